#pragma once
// The page "IMEX" ("Import/Export") of the tour database window: export of a
// record set (and mailing it), the signature of an archive, the archive
// viewer and the import of a record set, with the remaining-time progress
// of the ZIP work.

#include "model/remaining_time.h"
#include "tourdb/exchange/record_set_export.h"
#include "tourdb/exchange/record_set_import.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TFormTourenDaten;

// Calls out of the page; each unset one does nothing visible.
struct ImportExportHooks {
  // Mails a file (the main window's mail service).
  std::function<void(const QString& path)> Send;
  // The name of the current user (empty counts as "Master").
  std::function<QString()> CurrentUserName;
  // The archive viewer (TFormArchiv) for an archive; it answers 6 (Yes) when
  // it loaded a tour into the main window. It belongs to a window of its own;
  // until that is installed it shows nothing and answers 0.
  std::function<int(const QString& archive)> ArchiveViewer;
};
ImportExportHooks& ImportExportPageHooks();

// The single-tour export of the log grid's popup with the page's progress
// when the page exists.
ExportResult ExportTourArchive(const QString& currentProfile, const QStringList& profileNames, bool send);

// What the signature view found.
enum class SignatureView { Cancelled, Refused, Missing, Shown };
// Unpacks only the record set (or the map pictures of a single-tour archive),
// the signature and the author picture of archive into a private folder and
// shows the signature in the dialog's view mode.
SignatureView ViewArchiveSignature(const QString& archive, const ZipProgressSink& progress = {});

class TImportExportPage : public QWidget {
 public:
  explicit TImportExportPage(TFormTourenDaten& window, QWidget* parent = nullptr);
  ~TImportExportPage() override;

  void BImExportClick();
  void BImSendClick();
  void BImSigClick();
  void FlatButton1Click();
  ImportResult BImImportClick();
  void Image39Click();

  // The progress the ZIP work reports to; the labels and bars of the page.
  ZipProgressSink Progress();
  // Escape during ZIP work.
  void CancelZip() { cancelled_ = true; }
  // Remaining seconds of the current ZIP work as estimated now from
  // ProgressBar2's position; -1 before its first step.
  qint64 RemainingSeconds() const;

  QComboBox* ComboBox2 = nullptr;
  QCheckBox* Prevcheck = nullptr;
  QPushButton* BImExport = nullptr;
  QPushButton* BImSend = nullptr;
  QPushButton* BImSig = nullptr;
  QPushButton* FlatButton1 = nullptr;
  QPushButton* BImImport = nullptr;
  QPushButton* BitBtn21 = nullptr;
  QPushButton* Button8 = nullptr;
  QProgressBar* ProgressBar2 = nullptr;
  QLabel* Label107 = nullptr;
  QLabel* Label108 = nullptr;
  QLabel* Label109 = nullptr;
  QLabel* Label123 = nullptr;
  QLabel* Label124 = nullptr;
  QLabel* Image39 = nullptr;

  bool ShowZipCounts = false;
  bool ZipCancelled() const { return cancelled_; }
  qint64 ZipBytesTotal = 0;
  qint64 ZipBytesDone = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Export(bool send);
  void ShowProgressControls(bool visible);
  void ClearLabels();
  void ShowZipProgress();

  TFormTourenDaten& window_;
  bool cancelled_ = false;
  RemainingTimeClock clock_;
  // The member the ZIP work is at, and since when the page last showed it.
  QString zipFile_;
  QElapsedTimer zipShown_;
};

// The page's creation for the window.
QWidget* CreateImportExportPage(TFormTourenDaten& window);
