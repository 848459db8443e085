/*
 * Scans pictures by running the external scanimage program and waiting for it, so the calls block
 * their thread, for a scan up to minutes. Each operation looks the program up first and takes the
 * -1 path when there is none. SelectSource stores a device name that Acquire later passes on.
 * AcquireToFile and AcquireToPicture wrap Acquire with the scan events and differ in where the
 * picture ends up.
 */
#include "platform/scanner.h"

#include "platform/atomic_file.h"

#include "platform/shell.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace {

constexpr int kMissing = -1;
constexpr int kScanFailed = 1;
constexpr int kListTimeoutMs = 60 * 1000;
// A scan at high resolution can take minutes.
constexpr int kScanTimeoutMs = 10 * 60 * 1000;

// Looked up anew for each operation through Shell(), so an installed shell service decides the
// answer.
QString ScannerProgram() { return Shell().FindExecutable(QStringLiteral("scanimage")); }

// Runs the program with arguments; its standard output, or a null array when
// it could not run or failed.
QByteArray RunForOutput(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  // With the null device as input, a program that reads its input meets the end at once instead of
  // waiting.
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted() || !process.waitForFinished(kListTimeoutMs)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
  QByteArray output = process.readAllStandardOutput();
  // Null is kept for failure, so a good run that printed nothing gives an empty but non-null
  // array.
  if (output.isNull()) output = QByteArray("");
  return output;
}

// Names of the scanners the program lists ("device `name' is a ...").
QStringList ListScanners(const QString& program) {
  const QByteArray output = RunForOutput(program, {QStringLiteral("-L")});
  // MultilineOption lets ^ match at each line start; a line beginning "device `test:0' is a"
  // yields test:0.
  static const QRegularExpression line(QStringLiteral("^device `(.+)' is "), QRegularExpression::MultilineOption);
  QStringList names;
  auto matches = line.globalMatch(QString::fromLocal8Bit(output));
  while (matches.hasNext()) names << matches.next().captured(1);
  return names;
}

// Calling an empty std::function throws, so events nobody has set are skipped here.
void Fire(const TTwainControl::TNotifyEvent& event, QObject* sender) {
  if (event) event(sender);
}

}  // namespace

TTwainControl::TTwainControl(QObject* parent) : QObject(parent) {}

int TTwainControl::IsAvailable() {
  const QString program = ScannerProgram();
  if (program.isEmpty()) return kMissing;
  return ListScanners(program).isEmpty() ? 0 : 1;
}

int TTwainControl::EasyVersion() {
  const QString program = ScannerProgram();
  if (program.isEmpty()) return kMissing;
  const QString text = QString::fromLocal8Bit(RunForOutput(program, {QStringLiteral("--version")}));
  static const QRegularExpression version(QStringLiteral(R"((\d+)\.(\d+))"));
  // The first pair of numbers joined by a dot counts and later parts are dropped: 1.0.32 gives 1 *
  // 100 + 0 = 100.
  const auto match = version.match(text);
  if (!match.hasMatch()) return 0;
  return match.captured(1).toInt() * 100 + match.captured(2).toInt();
}

int TTwainControl::SelectSource(QObject* Sender) {
  Fire(OnBeforeSelect, Sender);
  int result = kMissing;
  const QString program = ScannerProgram();
  if (!program.isEmpty()) {
    const QStringList scanners = ListScanners(program);
    result = scanners.isEmpty() ? 0 : 1;
    // When no scanner is found, an earlier choice stays in source_.
    if (!scanners.isEmpty()) source_ = scanners.first();
  }
  Fire(OnAfterSelect, Sender);
  return result;
}

int TTwainControl::Acquire(const QString& fileName) {
  const QString program = ScannerProgram();
  if (program.isEmpty()) return kMissing;
  if (fileName.isEmpty()) return kScanFailed;

  // The scan lands in a private temporary file first (PNM, which every
  // version of the program writes), and becomes a BMP only when it is whole.
  QTemporaryFile raw(QDir::tempPath() + QStringLiteral("/trailvex-scan-XXXXXX.pnm"));
  if (!raw.open()) return kScanFailed;
  // Closing keeps the file on disk under its name, for the scanner process to write into; it is
  // removed when raw goes out of scope.
  raw.close();

  QStringList arguments;
  if (!source_.isEmpty()) arguments << QStringLiteral("-d") << source_;
  arguments << QStringLiteral("--format=pnm");
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(raw.fileName(), QIODevice::Truncate);
  process.start();
  if (!process.waitForStarted()) return kScanFailed;
  if (!process.waitForFinished(kScanTimeoutMs)) {
    process.kill();
    process.waitForFinished();
    return kScanFailed;
  }
  // A failed run may leave part of a picture behind, so the exit status is checked before the file
  // is read.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return kScanFailed;

  QImageReader reader(raw.fileName());
  const QImage image = reader.read();
  if (image.isNull()) return kScanFailed;
  // The BMP is built in memory first, so a failed conversion never touches fileName.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "BMP") || !WriteFileAtomically(fileName, bytes)) return kScanFailed;
  return 0;
}

int TTwainControl::AcquireToFile(const QString& FileName) {
  Fire(OnBeforeScan, this);
  const int result = Acquire(FileName);
  Fire(OnAfterScan, this);
  return result;
}

int TTwainControl::AcquireToPicture(QImage* Picture) {
  Fire(OnBeforeScan, this);
  // The check follows OnBeforeScan, so with a null Picture that event has fired but OnAfterScan
  // does not.
  if (!Picture) throw TwainError("Image ist Nullpointer");
  int result = kMissing;
  {
    // The inner block removes this file before OnAfterScan fires. Picture is assigned only after a
    // scan that could be read back.
    QTemporaryFile bitmap(QDir::tempPath() + QStringLiteral("/trailvex-scan-XXXXXX.bmp"));
    if (bitmap.open()) {
      bitmap.close();
      result = Acquire(bitmap.fileName());
      if (result == 0) {
        QImage scanned(bitmap.fileName(), "BMP");
        if (scanned.isNull()) {
          result = kScanFailed;
        } else {
          *Picture = scanned;
        }
      }
    } else if (!ScannerProgram().isEmpty()) {
      // Without a temporary file Acquire never ran, so the program is looked up here to tell a
      // failure (1) from a missing program (-1).
      result = kScanFailed;
    }
  }
  Fire(OnAfterScan, this);
  // Shifts Acquire's codes by one: -1 becomes 0, 0 becomes 1 and 1 becomes 2.
  return result + 1;
}
