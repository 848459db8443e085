#pragma once
// The pages of how recordings go out: "Datenübergabe" (tabDatenUEB: the HTML
// export with its folder, templates, colours and options, the web map key,
// the course export interval) and "Google Earth" (tabGoogle: the KMZ files
// and their picture sizes). The colour buttons write their colour into the
// settings at once; everything else is stored with the dialog.

#include "ui/settings/settings_page.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class QPushButton;
class TColourButton;

// "-> Größe: (WxH)", the label of a picture size (TFormPagesDlg.ShowPictureSizeLabel).
QString PictureSizeLabel(int width, int height);

class DataExportPage : public SettingsPage {
 public:
  explicit DataExportPage(TFormPagesDlg& dialog);

  void getValues() override;
  void setvalues() override;

  // ">>" of the export folder (also a click into the field): the folder
  // chooser from the field's text; a choice makes the settings unsaved.
  void Button9Click();
  // ">>" of the header and footer templates.
  void Button10Click();
  void Button11Click();
  // Ticked once the dialog is active: the key is asked for.
  void chkGApiTicked();

  QLineEdit* DirectoryEdit1 = nullptr;  // "Exportverzeichnis"
  QPushButton* Button9 = nullptr;
  QLineEdit* FilenameEdit3 = nullptr;  // "Header"
  QPushButton* Button10 = nullptr;
  QLineEdit* FilenameEdit4 = nullptr;  // "Footer"
  QPushButton* Button11 = nullptr;
  TColourButton* ColorButton1 = nullptr;  // background
  TColourButton* ColorButton2 = nullptr;  // table head
  TColourButton* ColorButton3 = nullptr;  // table head text
  TColourButton* ColorButton4 = nullptr;  // shading
  QSpinBox* RxSpinEdit8 = nullptr;        // thumbnail limit 100..550
  QCheckBox* HTMLThumb1 = nullptr;
  QCheckBox* ZwischenTab = nullptr;
  QCheckBox* TbBox1 = nullptr;
  QCheckBox* BrowserBox1 = nullptr;
  QCheckBox* ProfilalsBitmap = nullptr;
  QCheckBox* chkGApi = nullptr;
  QLineEdit* EdGApiKey = nullptr;
  QLabel* Label92 = nullptr;
  QSpinBox* RxSpinEdit7 = nullptr;  // course interval 1..1000 m

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int loadedThumbLimit_ = 0;
  int loadedInterval_ = 0;
};

class GoogleEarthPage : public SettingsPage {
 public:
  explicit GoogleEarthPage(TFormPagesDlg& dialog);

  void getValues() override;
  void setvalues() override;

  // The enabled states that follow the boxes.
  void chkGEarthClick();
  void chkGEPSizeClick();
  // The size dialog on the dialog's working copies.
  void FlatButton5Click();  // balloon pictures
  void FlatButton7Click();  // picture files

  QCheckBox* chkGEarth = nullptr;
  QComboBox* cmbGEAS = nullptr;  // "nie", "bestätigen", "immer"
  QCheckBox* chkGEAlt = nullptr;
  QSpinBox* edGEStr = nullptr;               // line width 1..6
  TColourButton* dfsColorButton1 = nullptr;  // path
  TColourButton* dfsColorButton2 = nullptr;  // polygon
  QCheckBox* chkGEKom = nullptr;             // flag bit 0
  QCheckBox* chkGESnap = nullptr;            // bit 1
  QCheckBox* chkGESPath = nullptr;           // bit 2
  QCheckBox* chkSymbol = nullptr;            // bit 3
  QCheckBox* chkGEPSize = nullptr;           // bit 4
  QToolButton* FlatButton5 = nullptr;
  QLabel* lblSSize = nullptr;
  QToolButton* FlatButton7 = nullptr;
  QLabel* lblSSize2 = nullptr;

 private:
  void ShowPictureSizeLabels();
  int loadedLineWidth_ = 0;
};
