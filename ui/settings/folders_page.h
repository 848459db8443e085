#pragma once
// "Verzeichnisse" (tabAllgemein): the folder of profile files, the import
// folder, the picture folders, the default background picture, the folder
// scan at start, the image editor and the outside analysis program.
//
// The folder buttons (and a click into the folder fields) open the folder
// chooser; Ctrl on the picture and data-path buttons lists the registered
// folders instead, Shift on the picture button chooses the second picture
// folder.

#include "ui/settings/settings_page.h"

#include <Qt>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks whether the missing folder is to be made and makes it (with every
// missing parent) on yes; true when it exists afterwards.
bool ConfirmCreateFolder(const QString& folder);

// The profile folder of a user below the configured one ("Master", and no
// user at all, use it directly).
QString UserProfileFolder(const QString& configured, const QString& userName);

class FoldersPage : public SettingsPage {
 public:
  explicit FoldersPage(TFormPagesDlg& dialog);

  void getValues() override;
  void setvalues() override;

  void Button1Click();                                 // profile files
  void Button2Click();                                 // import folder
  void Button3Click(Qt::KeyboardModifiers modifiers);  // picture folders
  void Button4Click();                                 // background picture
  void Button5Click(Qt::KeyboardModifiers modifiers);  // analysis data path
  void Button6Click();                                 // image editor
  void Button7Click();                                 // analysis program
  // Leaving the background field shows the default background at once.
  void Edit31Exit();

  QLabel* Label39 = nullptr;  // "KVQ-Daten": bold when an essential setting is asked for
  QLineEdit* EKVQDataDir = nullptr;
  QPushButton* Button1 = nullptr;
  QLineEdit* EJVQDataDir = nullptr;  // "Import-Daten"
  QPushButton* Button2 = nullptr;
  QLineEdit* EPics = nullptr;  // "BitMaps"
  QPushButton* Button3 = nullptr;
  QLineEdit* Edit31 = nullptr;  // "Hintergrund"
  QPushButton* Button4 = nullptr;
  QCheckBox* chkSubf = nullptr;        // "Unterordner beim Programmstart ermitteln"
  QLineEdit* FilenameEdit1 = nullptr;  // the image editor
  QPushButton* Button6 = nullptr;
  QLineEdit* FilenameEdit2 = nullptr;  // the analysis program
  QPushButton* Button7 = nullptr;
  QComboBox* Edit10 = nullptr;  // its file extension
  QLineEdit* Edit11 = nullptr;  // its data path
  QPushButton* Button5 = nullptr;
  QCheckBox* AUTStart = nullptr;  // "Autostart"
  QCheckBox* Aufverz = nullptr;   // "Startverzögerung"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool loading_ = false;
};
