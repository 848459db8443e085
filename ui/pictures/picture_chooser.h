#pragma once
// The picture chooser (TFormPicchoser): one modal window through which the
// program lets the user pick a JPG, BMP or PNG file from a folder tree with a
// live preview, a folder history ("Trailvex.his"), thumbnails, dropping and
// pasting files, the picture folder and "GPS_Map.jpg" buttons, the image
// editor and, in map mode, the scanner.
//
// Modes: 0 map picture, 1 author picture, 2 picture (background, snapshot,
// symbol). Modes 1 and 2 hide "&Start" and "S&can"; modes 0 and 1 take only
// JPG files. Results: 1 OK, 7 "&Verknüpfung aufheben", 3 "&Abbruch" or
// Escape, 2 any other way (also after a successful scan).
//
// In modes 0 and 1 a PNG or BMP that reaches OK (a drop, a paste, the
// thumbnails) is saved as JPEG into the chooser's private temporary folder
// and that file is answered, as is a scanned picture; the chooser itself
// never writes the map picture: its opener links the answered file.

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QFileSystemModel;
class SteadyTreeRows;
class QLabel;
class QLineEdit;
class QListWidget;
class QModelIndex;
class QMenu;
class QPushButton;
class QStatusBar;
class QTreeView;
class QGroupBox;

// What an opener presets.
struct PictureChooserRequest {
  QString Caption;  // empty: "Karten-JPG auswählen"
  int Mode = 0;
  bool TypeBoxEnabled = true;  // false: JPG files only, the type box disabled
  QString Folder;              // the folder tree's folder (empty: the work folder)
  QString File;                // a file name of Folder, or a full path, preselected
};

// What the chooser answers: its result, and with result 1 the chosen file.
struct PictureChooserAnswer {
  int Result = 2;
  QString File;
};

// Runs the chooser as every opener does.
PictureChooserAnswer RunPictureChooser(const PictureChooserRequest& request);

// The main window's keeping of the chooser's place for the program run.
struct PicChooserPlacement {
  int Width = 0, Height = 0, Top = 0, Left = 0, TreeWidth = 0;
  int State = 0;  // 0 normal, 2 maximized
};
PicChooserPlacement& PicChooserPlacementForRun();

// The full-size preview (TFormPicchoser.ShowPicturePreview): a window
// "PreviewForm" showing the picture, "D" closes it with 6, Escape closes it.
// A picture larger than the screen opens at screen size - 10.
int ShowPicturePreview(QWidget* owner, const QImage& picture, bool threeDHint);
// Tests: the hook gets the shown preview window instead of its event loop.
void SetPicturePreviewShowHook(std::function<void(QDialog&)> hook);

class TFormPicchoser : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultOther = 2;
  static constexpr int ResultCancel = 3;
  static constexpr int ResultUnlink = 7;

  explicit TFormPicchoser(QWidget* parent = nullptr);
  ~TFormPicchoser() override;

  int Mode = 0;

  int ShowModal();
  static void SetShowHook(std::function<void(TFormPicchoser&)> hook);

  // The folder of the tree, and moving it (GoToFolder goes through the
  // history's rules: nothing unless the folder exists).
  QString Folder() const;
  void SetFolder(const QString& folder);
  void GoToFolder(const QString& folder);
  // The files the list shows (names) under the present mask.
  QStringList ListedFiles() const;
  QString Mask() const { return mask_; }
  QStringList History() const { return history_; }
  // The chosen file after result 1 (with a JPEG stand-in in modes 0, 1).
  QString ChosenFile() const { return chosen_; }
  const QImage& FullPicture() const { return fullPicture_; }

  // The handlers.
  void FormShow();
  void FormActivate();
  void Foldertree1Change();
  void Edit1Change();
  void Button1Click();       // "&OK"
  void FlatButton1Click();   // "Voll&bild"
  void FlatButton3Click();   // "Such&en"
  void FlatButton5Click();   // the picture folder
  void FlatButton6Click();   // "&Thumbnails anzeigen"
  void MyBitBtn1Click();     // "GPS_Map.jpg öffnen"
  void SpeedButton1Click();  // "&Start"
  void BitBtn2Click();       // "S&can"
  void DropFiles(const QStringList& files);
  void PasteFile(const QString& file);
  void SelectFirstFile();
  void SetFilterIndex(int index);
  void DriveChanged(int index);

  QTreeView* Foldertree1 = nullptr;
  QListWidget* FileListBox1 = nullptr;
  QComboBox* DriveComboBox1 = nullptr;
  QComboBox* ComboBox1 = nullptr;  // history
  QPushButton* FlatButton5 = nullptr;
  QPushButton* MyBitBtn1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QComboBox* FilterComboBox1 = nullptr;
  QLabel* Label4 = nullptr;
  QGroupBox* Panel2 = nullptr;
  QLabel* Jpeg1 = nullptr;
  QPushButton* FlatButton1 = nullptr;
  QPushButton* FlatButton2 = nullptr;
  QPushButton* FlatButton3 = nullptr;
  QPushButton* FlatButton6 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* FlatButton4 = nullptr;
  QPushButton* SpeedButton1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QMenu* PopupMenu2 = nullptr;  // the preview's pop-up menu
  QAction* Einfgen1 = nullptr;  // "Bild aus Zwischenablage einfügen"

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Closing the window any other way than its buttons and Escape.
  void reject() override;

 private:
  void ApplyMask(const QString& mask);
  void ApplyFilePath(const QString& path);
  void LoadPreview(const QString& path);
  void FillFileList();
  bool AnswerJpeg(const QString& path);
  QString TreeFolder() const;
  // A history entry chosen (a click or Enter): its folder.
  void HistoryChosen(int index);
  // The tree shows the folder selected and scrolls it into sight.
  void ShowFolderInTree();

  QFileSystemModel* folders_ = nullptr;
  SteadyTreeRows* steadyRows_ = nullptr;
  QString folder_;
  QString mask_ = QStringLiteral("*.jpg");
  QStringList history_;
  QImage fullPicture_;
  QString chosen_;
  bool initialising_ = true;
  bool activated_ = false;
  bool inFolderChange_ = false;
  bool closing_ = false;
  bool takingGivenFile_ = false;  // a drop or paste is being taken
  // A key is held in the drive or history box: moving through its entries
  // goes nowhere.
  bool keyboardNavigation_ = false;
};
