#pragma once
// The list window (TFormPagesDlg.ShowListWindow): lines of text in a plain
// modal window, read-only or editable by mode (see ShowListWindow in
// model/data_folders.h). Escape closes it in every mode.

#include <QDialog>
#include <QStringList>
#include <functional>

class QPlainTextEdit;

class ListWindow : public QDialog {
 public:
  ListWindow(const QString& name, const QString& caption, int mode, const QStringList& lines,
             QWidget* parent = nullptr);

  QPlainTextEdit* Memo = nullptr;
  int Mode = 0;

  // The memo's text as lines (what mode 2 hands back).
  QStringList EditedLines() const;
  int ShowModal();
  static void SetShowHook(std::function<void(ListWindow&)> hook);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows the list window and, in mode 2, gives Lines the edited text.
void ShowListWindowNow(const QString& name, const QString& caption, int mode, QStringList& lines);
// Makes it the list window of the program (model's ShowListWindow).
void InstallListWindow();
