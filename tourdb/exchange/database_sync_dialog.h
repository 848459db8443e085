#pragma once
// "Datenbank synchronisieren" (TDAbgleich): brings this computer's tour
// database up to date from another installation. The first page chooses the
// sources and groups and scans; the second shows what is missing or out of
// date here in a tree and copies it ("&Aufholen"). The work itself is in
// database_sync.h; the window keeps its choices below the program's settings
// ("Abgleich").

#include "tourdb/exchange/database_sync.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TDAbgleich : public QDialog {
 public:
  // The modal result of "&Abbruch".
  static constexpr int ResultAbort = 3;

  // userName: the current user ("Master" uses the data folders directly).
  explicit TDAbgleich(const QString& userName = QStringLiteral("Master"), QWidget* parent = nullptr);

  // FormShow (centred, registry values read), the modal loop, FormClose
  // (registry values written). With a show hook the window is shown and the
  // hook runs in place of the loop.
  int ShowModal();
  static void SetShowHook(std::function<void(TDAbgleich&)> hook);

  // The choices of the controls.
  SyncSettings CurrentSettings() const;
  void ApplySettings(const SyncSettings& settings);

  // "&Scannen": true when the scan ran through; the copy page follows when
  // the chosen record set was there.
  bool Scan();
  // "&Aufholen": copies the lists, scans again and has the main window
  // reload its tour count. True when every listed file was copied.
  bool CatchUp();

  const SyncScanResult& LastScan() const { return scan_; }
  int PendingCount() const { return scan_.PendingCount; }
  qint64 PendingBytes() const { return scan_.PendingBytes; }

  // Set by Escape during a scan; the next close is refused once.
  quint8 ScanContinue = 1;

  QStackedWidget* PageControl1 = nullptr;
  QWidget* TabAuswahl = nullptr;
  QWidget* TabCopy = nullptr;
  QLineEdit* ComboEdit1 = nullptr;
  QLineEdit* ComboEdit2 = nullptr;
  QPushButton* Button3 = nullptr;  // ">>" of ComboEdit1
  QPushButton* Button4 = nullptr;  // ">>" of ComboEdit2
  QCheckBox* ChkbKVQ = nullptr;
  QCheckBox* ChkbIDX = nullptr;
  QCheckBox* ChkbDat = nullptr;
  QCheckBox* ChkbJahresdaten = nullptr;
  QCheckBox* ChkbPreview = nullptr;
  QCheckBox* ChkbMaps = nullptr;
  QCheckBox* chkKMZ = nullptr;
  QCheckBox* ChkbOverwrite = nullptr;
  QCheckBox* chkCRC32 = nullptr;
  QCheckBox* ChkbDataset = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* Button1 = nullptr;      // "&Scannen"
  QPushButton* Button2 = nullptr;      // "&Aufholen"
  QPushButton* FlatButton1 = nullptr;  // "&Zurück"
  QPushButton* FlatButton2 = nullptr;  // "&Abbruch"
  QPushButton* FlatButton3 = nullptr;  // "&Abbruch"
  QPushButton* FlatButton4 = nullptr;  // "&Hilfe"
  QTreeWidget* TreeView1 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* lblCounter = nullptr;
  QLabel* lblCounter2 = nullptr;
  QLabel* lblFilename = nullptr;

 protected:
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class Observer;
  QCheckBox* GroupBox(int group) const;
  void DatasetClicked();
  void Browse(QLineEdit* edit);
  void ShowProgressLabels(bool visible);
  void ShowCounters();

  QString userName_;
  SyncScanResult scan_;
  QTreeWidgetItem* root_ = nullptr;
  QTreeWidgetItem* groupNodes_[kSyncGroupCount] = {};
  bool closed_ = false;
  bool scanning_ = false;
  bool copying_ = false;
};

// The folder browser of ">>" (title, start folder); empty when cancelled.
// Without a browser set, the program's folder dialog when its dialogs are
// installed, else nothing is chosen.
using SyncFolderBrowser = std::function<QString(const QString& title, const QString& start)>;
void SetSyncFolderBrowser(SyncFolderBrowser browser);
QString BrowseSyncFolder(const QString& title, const QString& start);

// Makes the folder browser the one the take-over of another database asks.
void InstallSyncFolderBrowser();
