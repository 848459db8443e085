#pragma once
// "Einstellungen" (TFormPagesDlg): the settings dialog. A list of 20 entries
// on the left chooses the page; the title panel shows the page's caption;
// "&OK" stores every page into the settings, "&Abbruch" stores nothing,
// "&Sichern" stores and has the main window write the full set to the
// registry (through a hook the opener sets), "&Hilfe" opens the page's help.
//
// The dialog itself never writes the registry. Changes that handlers make at
// once (the curve menu items, the fill pattern, the gesture table ...) stay
// when the dialog is cancelled.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class SettingsPage;

// Calls out of the dialog that the program installs.
struct SettingsDialogHooks {
  // The main window's "als &Standard sichern" (writes every setting).
  std::function<void()> SaveAllSettings;
  // Opens the user symbols editor ("B&enutzerdef. Symbole" of the Legende page).
  std::function<void()> OpenUserSymbols;
};
SettingsDialogHooks& SettingsDialogServices();

class TFormPagesDlg : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultCancel = 2;

  explicit TFormPagesDlg(QWidget* parent = nullptr);
  ~TFormPagesDlg() override;

  // ---- Set by the opener before showing ------------------------------------------
  quint8 DialogMode = 0;          // 0 normal, 1 extended, 2 update check
  bool ImportantSetting = false;  // closing asks to save when not saved

  // ---- State of one showing -------------------------------------------------------
  bool SettingsSaved = true;
  int LastListIndex = 0;
  bool Activated = false;
  bool EscInCombo = false;  // the next close request is refused once
  bool BackgroundChanged = false;
  bool PowerFormulaChanged = false;
  bool FoldersEdited = false;
  bool MailAddressEdited = false;
  QString SecondPictureFolder;
  quint16 BalloonPictureWidth = 0;
  quint16 BalloonPictureHeight = 0;
  quint16 KmzPictureWidth = 0;
  quint16 KmzPictureHeight = 0;
  quint8 AccountTestCount = 0;
  // The profile fill shows the zone mode's replacement of a gradient.
  bool GradientReplaced = false;

  // A setting changed on which the loaded recording's derived values depend;
  // "&OK" rebuilds the recording. Shared by every showing.
  static bool RecalcPending;

  // The opening protocol: the list entry decides the page.
  void SelectListEntry(int listIndex);
  // Shows the dialog modally (FormShow, FormActivate, then the user); the
  // result is ResultOk, ResultCancel or 0.
  int ShowModal();
  // Tests take the shown dialog over.
  static void SetShowHook(std::function<void(TFormPagesDlg&)> hook);

  void FormShow();
  void FormActivate();
  void getValues();
  void setvalues();
  void ListBox1Click();
  void BitBtn1Click();  // "&OK"
  void BitBtn2Click();  // "&Abbruch"
  void BitBtn3Click();  // "&Hilfe"
  void BitBtn4Click();  // "&Sichern"
  bool FormCloseQuery();
  void FormClose();
  // The page keys: Ctrl with a dialog key steps the list (with Shift
  // backwards), wrapping at both ends.
  void StepPage(bool backwards);

  // The page at a list index, and the page of a type (null when absent).
  SettingsPage* PageAt(int listIndex) const;
  QWidget* TabSheet(int listIndex) const;
  template <class Page>
  Page* FindPage() const {
    for (SettingsPage* page : pages_)
      if (auto* p = dynamic_cast<Page*>(page)) return p;
    return nullptr;
  }
  int CurrentPageIndex() const;

  QListWidget* ListBox1 = nullptr;
  QStackedWidget* Einstellungen = nullptr;  // the page control
  QLabel* Panel3 = nullptr;                 // caption of the active page
  QPushButton* BitBtn1 = nullptr;           // "&OK"
  QPushButton* BitBtn2 = nullptr;           // "&Abbruch"
  QPushButton* BitBtn3 = nullptr;           // "&Hilfe"
  QPushButton* BitBtn4 = nullptr;           // "&Sichern"

  void done(int result) override;
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Shows a page; the others leave the page area's size to it.
  void ShowSheet(QWidget* sheet);
  std::vector<SettingsPage*> pages_;  // by list index; null for empty pages
  std::vector<QWidget*> sheets_;      // by list index
  QScrollArea* pageArea_ = nullptr;
  bool filtering_ = false;
  // The key press that stepped the list last and the widget it was at: a
  // key the focused control leaves goes on to each of its parents, and the
  // filter sees every one of these deliveries.
  const QEvent* steppedKey_ = nullptr;
  quint64 steppedTime_ = 0;
  QPointer<QObject> steppedAt_;
};
