#include "platform/dialog_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <cstdio>

namespace {

class HeadlessDialogService final : public DialogService {
 public:
  void showMessage(DialogKind, const QString& title, const QString& text) override {
    std::fprintf(stderr, "[%s] %s\n", qPrintable(title), qPrintable(text));
  }
  DialogAnswer ask(DialogKind, const QString&, const QString&, DialogButtons buttons) override {
    switch (buttons) {
      case DialogButtons::Ok: return DialogAnswer::Ok;
      case DialogButtons::YesNo:
      case DialogButtons::YesNoAll:
        return DialogAnswer::No;
      case DialogButtons::YesNoAbort: return DialogAnswer::Abort;
      default: return DialogAnswer::Cancel;
    }
  }
  bool inputText(const QString&, const QString&, QString&) override { return false; }
  QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
  QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
};

QMessageBox::Icon IconOf(DialogKind kind) {
  switch (kind) {
    case DialogKind::Information: return QMessageBox::Information;
    case DialogKind::Warning: return QMessageBox::Warning;
    case DialogKind::Error: return QMessageBox::Critical;
    case DialogKind::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QWidget* DialogParent() { return DialogParentWindow(); }

class WidgetDialogServiceImpl final : public DialogService {

 public:
  void showMessage(DialogKind kind, const QString& title, const QString& text) override {
    QMessageBox box(IconOf(kind), title, text, QMessageBox::Ok, DialogParent());
    box.exec();
  }
  DialogAnswer ask(DialogKind kind, const QString& title, const QString& text,
                   DialogButtons buttons) override {
    QMessageBox::StandardButtons std = QMessageBox::Ok;
    switch (buttons) {
      case DialogButtons::Ok: std = QMessageBox::Ok; break;
      case DialogButtons::OkCancel: std = QMessageBox::Ok | QMessageBox::Cancel; break;
      case DialogButtons::YesNo: std = QMessageBox::Yes | QMessageBox::No; break;
      case DialogButtons::YesNoCancel: std = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
      case DialogButtons::YesNoAbort: std = QMessageBox::Yes | QMessageBox::No | QMessageBox::Abort; break;
      case DialogButtons::YesNoAll:
        std = QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll;
        break;
    }
    QMessageBox box(IconOf(kind), title, text, std, DialogParent());
    if (buttons == DialogButtons::YesNoAll) {
      box.button(QMessageBox::YesToAll)->setText(QStringLiteral("&Alle"));
      box.setEscapeButton(QMessageBox::No);
    }
    switch (box.exec()) {
      case QMessageBox::Ok: return DialogAnswer::Ok;
      case QMessageBox::Yes: return DialogAnswer::Yes;
      case QMessageBox::No: return DialogAnswer::No;
      case QMessageBox::Abort: return DialogAnswer::Abort;
      case QMessageBox::YesToAll:
        return DialogAnswer::All;
      default:
        return buttons == DialogButtons::YesNo || buttons == DialogButtons::YesNoAll ? DialogAnswer::No
                                                                                     : DialogAnswer::Cancel;
    }
  }
  bool inputText(const QString& title, const QString& prompt, QString& value) override {
    bool ok = false;
    const QString text = QInputDialog::getText(DialogParent(), title, prompt,
                                               QLineEdit::Normal, value, &ok);
    if (ok) value = text;
    return ok;
  }
  QString chooseOpenFile(const QString& title, const QString& folder, const QString& filter) override {
    return QFileDialog::getOpenFileName(DialogParent(), title, folder, QtFilter(filter));
  }
  QString chooseOpenFileWithFilter(const QString& title, const QString& folder,
                                   const QString& filter, int& filterIndex) override {
    const QStringList filters = QtFilterList(filter);
    QString selected = filters.value(filterIndex - 1, filters.value(0));
    const QString chosen = QFileDialog::getOpenFileName(
        DialogParent(), title, folder, filters.join(QStringLiteral(";;")), &selected);
    const int index = int(filters.indexOf(selected));
    if (!chosen.isEmpty() && index >= 0) filterIndex = index + 1;
    return chosen;
  }
  QString chooseSaveFile(const QString& title, const QString& folder, const QString& filter) override {
    return QFileDialog::getSaveFileName(DialogParent(), title, folder, QtFilter(filter));
  }
};

// Every spelling of a pattern a device or program may have written: as
// given, in lower and in upper case.
void AddCaseVariants(const QString& pattern, QStringList& out) {
  for (const QString& variant : {pattern, pattern.toLower(), pattern.toUpper()})
    if (!out.contains(variant)) out << variant;
}

// A trailing "(...)" of a name that holds patterns (the name shows them).
qsizetype PatternGroupStart(const QString& name) {
  const QString trimmed = name.trimmed();
  if (!trimmed.endsWith(QLatin1Char(')'))) return -1;
  const qsizetype open = trimmed.lastIndexOf(QLatin1Char('('));
  if (open < 0 || !trimmed.mid(open).contains(QLatin1Char('*'))) return -1;
  return open;
}

HeadlessDialogService g_headless;
DialogService* g_current = nullptr;

}  // namespace

QWidget* DialogParentWindow() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  const QList<QWidget*> windows = QApplication::topLevelWidgets();
  for (QWidget* window : windows)
    if (window->isVisible() && window->inherits("QMainWindow")) return window;
  return nullptr;
}

DialogService& Dialogs() { return g_current ? *g_current : g_headless; }

void SetDialogService(DialogService* service) { g_current = service; }

QStringList QtFilterList(const QString& filter) {
  if (!filter.contains(QLatin1Char('|')))
    return filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
  static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(separators, Qt::SkipEmptyParts))
      AddCaseVariants(pattern, patterns);
    QString name = parts[i].trimmed();
    // Qt reads the patterns from the name's last "(...)" only: the name's own
    // pattern list is replaced by the converted one.
    const qsizetype group = PatternGroupStart(name);
    if (group >= 0) name = name.left(group).trimmed();
    out << name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return out;
}

QString QtFilter(const QString& filter) { return QtFilterList(filter).join(QStringLiteral(";;")); }

DialogService* WidgetDialogService() {
  static WidgetDialogServiceImpl service;
  return &service;
}
