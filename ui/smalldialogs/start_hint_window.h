#pragma once
// "Advisor's first words..." (TStarthint): the advice at the very first
// start, a greeting above the memo's own text, shown modally once.

#include <QDialog>
#include <QStringList>
#include <functional>

class QPlainTextEdit;
class QPushButton;

class TStarthint : public QDialog {
 public:
  static constexpr int ResultOk = 1;

  explicit TStarthint(QWidget* parent = nullptr);

  // Puts lines above the advice.
  void InsertLines(const QStringList& lines);

  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* Button1 = nullptr;  // "&OK"
};

// The advice's own text, line by line.
QStringList StartHintAdvice();

// Shows the hint with lines above the advice. Under the program's widget
// dialog service it runs modally; under another (tests, headless runs) only
// a show hook sees it. True when the hint was shown.
bool RunStartHint(const QStringList& lines);
void SetStartHintShowHook(std::function<void(TStarthint&)> hook);
