#pragma once
// The Ciclosport memory-image decoders as the raw-data import meets them:
// the probe's class picks the decoder, which scans the file and is handed to
// the HAC raw-data window while the import holds it.

#include "formats/memory_image.h"
#include "mainwindow/rawdata/raw_data_host.h"

#include <memory>

class CicloDecoderHandle final : public CicloRawDecoder {
 public:
  explicit CicloDecoderHandle(std::unique_ptr<TCicloDirekt> decoder) : decoder_(std::move(decoder)) {}
  void SetFileName(const QString& file) override { decoder_->FileName = file; }
  int ScanTours() override { return decoder_->ScanTours(); }
  TCicloDirekt& Decoder() { return *decoder_; }

 private:
  std::unique_ptr<TCicloDirekt> decoder_;
};

// A listing decoder of the class ProbeCicloRawFile answered.
std::unique_ptr<CicloRawDecoder> CreateCicloRawDecoder(int decoderClass);

// The memory-image decoder behind a decoder the import hands over; null when
// it is none of ours.
TCicloDirekt* CicloDecoderOf(CicloRawDecoder& decoder);
