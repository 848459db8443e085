#pragma once
// The folder chooser (TGetDirectory): a modal window with a folder tree
// (TFormVerzeichnis) in which the user picks a folder or creates a new
// sub-folder (TFormNeuVerz) on the way. Chosen folders end with "/".

#include <QDialog>
#include <QString>
#include <functional>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class TFormVerzeichnis;
class TFormNeuVerz;

class TGetDirectory {
 public:
  QString Caption = QString::fromUtf8("Verzeichnis wählen");

  // The folder shown first and, after a confirmed choice, the chosen one.
  const QString& Directory() const { return directory_; }
  // Takes only a non-empty path of an existing folder; ignores anything else.
  void SetDirectory(const QString& path);

  // Shows the chooser modally; true when the user confirmed a folder.
  // An empty Directory starts in the user's home folder.
  bool Execute(QWidget* parent = nullptr);

 private:
  QString directory_;
};

class TFormVerzeichnis : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultCancel = 3;

  TFormVerzeichnis(TGetDirectory& owner, QWidget* parent = nullptr);

  QLabel* Label3 = nullptr;                // the selected folder, shortened
  QTreeView* DirectoryListBox1 = nullptr;  // folders only
  QPushButton* BitBtn2 = nullptr;          // "&Neu"
  QPushButton* BitBtn1 = nullptr;          // "&OK"
  QPushButton* BitBtn3 = nullptr;          // "&Abbruch"

  QString SelectedFolder() const;
  void SelectFolder(const QString& path);
  void BitBtn1Click();
  void BitBtn2Click();

  int ShowModal();
  static void SetShowHook(std::function<void(TFormVerzeichnis&)> hook);
  static bool HasShowHook();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowSelection();
  // Scrolls the selected folder into the middle of the tree while it is the
  // one SelectFolder chose.
  void KeepSelectionInView();
  TGetDirectory& owner_;
  QFileSystemModel* model_ = nullptr;
  bool selecting_ = false;
  bool followSelection_ = false;
};

class TFormNeuVerz : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultCancel = 2;

  TFormNeuVerz(const QString& parentFolder, QWidget* parent = nullptr);

  QLabel* Label2 = nullptr;    // the current folder, shortened
  QLineEdit* Edit1 = nullptr;  // the new folder's name
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

  // Creates the folder and closes with ResultOk; Created tells whether the
  // folder now exists.
  void BitBtn1Click();
  bool Created = false;
  QString NewFolder() const;

  int ShowModal();
  static void SetShowHook(std::function<void(TFormNeuVerz&)> hook);

 private:
  QString parentFolder_;
};
