#pragma once
// "Userverwaltung" (TFormUserwahl): the users of the users file as a tree;
// chooses the current user and creates, renames and deletes users. The name
// rules and the file changes are the user profile's; the dialog asks, shows
// the messages and follows what the profile did.

#include <QDialog>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TUserProfile;

class TFormUserwahl : public QDialog {
 public:
  static constexpr int ResultChosen = 1;  // OK, Enter, double click
  static constexpr int ResultCancel = 3;  // "&Abbruch", Escape: "Master"

  explicit TFormUserwahl(TUserProfile& profile, QWidget* parent = nullptr);

  // Fills the tree (FormShow), shows the dialog modally, centred over the
  // main window; ResultChosen or ResultCancel.
  int ShowModal();
  // Tests: called with the shown dialog instead of its event loop; a dialog
  // still open afterwards counts as cancelled. An empty function removes it.
  static void SetShowHook(std::function<void(TFormUserwahl&)> hook);

  void FormShow();
  // Choosing: OK (the root counts as "Master"), Enter in the tree, a double
  // click on a user (the root does nothing); cancel makes "Master" current.
  void FlatButton1Click();
  void TreeView1DblClick();
  void FlatButton2Click();
  // The pop-up menu's commands (also Ctrl+N, Ctrl+R, Ctrl+D).
  void Neu1Click();
  void Userumbenennen1Click();
  void Userlschen1Click();
  // Asks for a name and checks it by the user-name rules (one error box per
  // forbidden character); false when cancelled, empty or refused.
  bool GetUsername(QString& name, bool rename);
  // False (with "Username existiert bereits!") when a user of the tree has
  // the name in any letter case.
  bool CheckUsername(const QString& name);
  // What a right click shows of the pop-up menu: the rename and delete items
  // only for a user other than "Master".
  void PreparePopup();

  // The users of the tree (children of the root) in their order.
  QStringList UserNames() const;
  QString SelectedName() const;  // the selected node's text; empty for none
  bool SelectUser(const QString& name);
  void SelectRoot();

  QTreeWidget* TreeView1 = nullptr;
  QTreeWidgetItem* Root = nullptr;  // "User"
  QLabel* Label1 = nullptr;         // "User (n)"
  QPushButton* FlatButton1 = nullptr;
  QPushButton* FlatButton2 = nullptr;
  QPushButton* FlatButton3 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Neu1 = nullptr;
  QAction* Userumbenennen1 = nullptr;
  QAction* Userlschen1 = nullptr;

  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Choose(const QString& name, int result);
  QTreeWidgetItem* AddUserNode(const QString& name);
  void UpdateCountLabel();
  // The index and folders that exist before a rename and are not renamed
  // afterwards are named to the user.
  void ReportFailedRenames(const QString& oldName, const QString& newName);

  TUserProfile& profile_;
};
