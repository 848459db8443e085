#include "mainwindow/rawdata/raw_data_host.h"

#include "mainwindow/rawdata/gps_tool_transfer.h"

#include <QFileInfo>

namespace {

// The base host's decoder, for hosts without the memory-image decoders (the
// program's host answers with the real ones): it recognises no memory image.
class NoCicloDecoder final : public CicloRawDecoder {
 public:
  void SetFileName(const QString& file) override { file_ = file; }
  int ScanTours() override {
    return QFileInfo(file_).isFile() ? CicloScanStatus::NoRawFile : CicloScanStatus::FileMissing;
  }

 private:
  QString file_;
};

}  // namespace

int RawDataHost::ProbeCicloRawFile(const QString& file) {
  Q_UNUSED(file);
  return 0;
}

std::unique_ptr<CicloRawDecoder> RawDataHost::CreateCicloDecoder(int decoderClass) {
  Q_UNUSED(decoderClass);
  return std::make_unique<NoCicloDecoder>();
}

void RawDataHost::ConvertWithGpsBabel() { ::ConvertWithGpsBabel(); }
