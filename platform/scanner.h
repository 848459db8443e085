#pragma once
// Scanning one picture. The scanner is reached through SANE's command-line
// program "scanimage" when it is installed; without it every operation takes
// the "no scanner" path (-1).

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <stdexcept>

// Raised by TTwainControl::AcquireToPicture without a picture.
class TwainError : public std::runtime_error {
 public:
  explicit TwainError(const char* message) : std::runtime_error(message) {}
};

class TTwainControl : public QObject {
 public:
  using TNotifyEvent = std::function<void(QObject* Sender)>;

  explicit TTwainControl(QObject* parent = nullptr);

  // -1 without the scanner program, 0 when it finds no scanner, 1 otherwise.
  int IsAvailable();
  // The scanner program's version × 100 (1.2.1 gives 102); -1 without it,
  // 0 when it names none.
  int EasyVersion();
  // Chooses the scanner (the first one found): 1 when one was chosen, 0 when
  // there is none, -1 without the scanner program. OnBeforeSelect(Sender)
  // before, OnAfterSelect(Sender) after.
  int SelectSource(QObject* Sender);
  // Scans one picture into the BMP file FileName: 0 on success, 1 when the
  // scan or the file failed, -1 without the scanner program. OnBeforeScan
  // before, OnAfterScan after.
  int AcquireToFile(const QString& FileName);
  // Scans one picture into Picture through a private temporary file: 1 on
  // success, 2 when the scan failed, 0 without the scanner program.
  // OnBeforeScan first; then a null Picture raises TwainError("Image ist
  // Nullpointer"); OnAfterScan after the scan.
  int AcquireToPicture(QImage* Picture);

  // The scanner SelectSource chose; empty means the program's default one.
  QString SourceName() const { return source_; }

  TNotifyEvent OnBeforeScan;
  TNotifyEvent OnAfterScan;
  TNotifyEvent OnBeforeSelect;
  TNotifyEvent OnAfterSelect;

 private:
  // The result of a scan into FileName, without the events.
  int Acquire(const QString& fileName);

  QString source_;
};
