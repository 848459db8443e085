// Memory images of the cycle computers (CM414M/HAC4 text images, HAC4 Pro
// and HAC5 binary images). Byte 0:
//   value % 4  decoder class: 0 text, 1 Pro, 2 H5, 3 as the probe decides
//   bit 2      the rest is padded with zeros (or cut) to the class's file
//              length, so that the layout checks pass and the scan runs
// The rest is the file. As the raw-data window does, the tours the scan lists
// (the first three after the device line) are extracted by a decoder of the kind the scan found.

#include <QFile>
#include <algorithm>
#include <cstring>

#include "formats/memory_image.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "platform/format_settings.h"

namespace {

constexpr const char* kTarget = "memory-image";

int ClassLength(int decoderClass) {
  switch (decoderClass) {
    case CicloClass::Pro:
      return CicloLayout::ProLength;
    case CicloClass::H5:
      return CicloLayout::H5Length;
    default:
      return CicloLayout::TextLength;
  }
}

}  // namespace

int FuzzMemoryImage(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size == 0) return 0;
  FuzzResetRecording();
  const uint8_t selector = data[0];
  FuzzFolder folder;
  if (!folder.IsValid()) return 0;
  const QString file = folder.File(QStringLiteral("memory.dat"));

  const int chosen = selector % 4;
  const qsizetype given = qsizetype(size - 1);
  // Made at its final size: a block grown to it would take the next power
  // of two.
  const qsizetype length = (selector & 4) && chosen != 3 ? ClassLength(chosen) : given;
  QByteArray bytes(length, '\0');
  std::memcpy(bytes.data(), data + 1, size_t(std::min(length, given)));
  if (!folder.Write(QStringLiteral("memory.dat"), bytes)) return 0;

  const int decoderClass = chosen == 3 ? ProbeCicloRawFile(file) : chosen;
  FUZZ_CHECK(kTarget,
             decoderClass == CicloClass::Text || decoderClass == CicloClass::Pro || decoderClass == CicloClass::H5,
             QStringLiteral("the probe answered class %1").arg(decoderClass));
  std::unique_ptr<TCicloDirekt> scanner = CreateCicloDecoderForClass(decoderClass);
  FUZZ_CHECK(kTarget, scanner != nullptr, QStringLiteral("no decoder for class %1").arg(decoderClass));
  scanner->FileName = file;
  const int status = scanner->ScanTours();
  CheckSampleIndexes(kTarget);
  FUZZ_CHECK(kTarget, FormatSettings::DecimalSeparator() == QLatin1Char(','),
             QStringLiteral("the scan left the decimal point"));
  if (status != CicloStatus::Ok && status != CicloStatus::BadChecksum) return 0;

  // Line 0 describes the device; every line after it is a tour.
  const QStringList tours = scanner->TourList;
  for (int t = 1; t < tours.size() && t < 4; ++t) {
    const QStringList fields = tours.at(t).split(QLatin1Char(';'));
    FUZZ_CHECK(kTarget, fields.size() == 9,
               QStringLiteral("tour line \"%1\" has %2 fields").arg(tours.at(t)).arg(fields.size()));
    std::unique_ptr<TCicloDirekt> extractor = CreateCicloDecoderForKind(scanner->HacHeader.Kind);
    if (!extractor) continue;
    FuzzResetRecording();
    extractor->FileName = file;
    extractor->SetModelCode(scanner->HacHeader.ModelCode);
    TCicloHeader header;
    header.TourName = QStringLiteral("Tour %1").arg(t);
    header.Date = fields.at(2);
    header.StartTime = fields.at(1) + QStringLiteral(":00");
    header.Duration = fields.at(3);
    extractor->SetHeader(header);
    const bool loaded = extractor->ExtractTour(fields.at(6).toInt(), fields.at(7).toInt(), scanner->HacHeader.Kind);
    CheckImportOutcome(kTarget, loaded);
  }
  return 0;
}
