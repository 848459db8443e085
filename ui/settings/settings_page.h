#pragma once
// One page of the settings dialog and the dialog's table of pages.
//
// A page is one class: getValues puts the settings into its controls,
// setvalues puts the controls back into the settings (memory only; the
// registry is written by the main window's "als Standard sichern" alone).
// A store straight after a load leaves the settings as they were.
//
// Adding a page: write its class, then set its maker in the page's row of
// SettingsPageTable (settings_page_table.cpp). Rows without a maker show an
// empty page and leave their settings untouched.

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class TFormPagesDlg;

class SettingsPage : public QWidget {
 public:
  explicit SettingsPage(TFormPagesDlg& dialog);
  // Settings into the controls, derived states included.
  virtual void getValues() {}
  // Controls into the settings, with the page's immediate effects.
  virtual void setvalues() {}
  // Runs the exit validations of the page's fields (as when each field is
  // left); setvalues of the dialog runs them first.
  virtual void ValidateFields() {}
  // Called as the dialog closes (whatever button closed it).
  virtual void DialogClosing() {}

 protected:
  TFormPagesDlg& Dialog;
};

using SettingsPageMaker = std::function<SettingsPage*(TFormPagesDlg&)>;

struct SettingsPageRow {
  QString ListEntry;       // the list box text, leading blanks included
  QString TabSheet;        // object name of the page
  QString Caption;         // the page's caption in the title panel
  int PageIndex = 0;       // position of the page in the page control
  SettingsPageMaker Make;  // empty: the page has no controls yet
};

// The 20 entries in list order.
const std::vector<SettingsPageRow>& SettingsPageTable();
inline constexpr int kSettingsPageCount = 20;

// Help context of a page: 800 + page index up to 18, else 401.
int SettingsHelpContext(int pageIndex);
// List index of the page with that caption (or list entry, blanks ignored);
// -1 when none.
int SettingsListIndexOfCaption(const QString& caption);
