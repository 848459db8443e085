/*
 * Builds the help page from a built-in resource, writes it to disk and asks the shell to open it
 * at an anchor. Menu commands enter through OpenHelp with a HelpContext, window help buttons
 * through OpenHelpAt with a number; both end in OpenHelpAtAnchor. The page is rebuilt from the
 * command table and key map on every opening, so the file on disk is only a product and gets
 * overwritten. The folder in g_folder is shared state and has to be set before the opening it
 * should affect.
 */
#include "mainwindow/frame/help_page.h"

#include "mainwindow/frame/command_table.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/key_list.h"
#include "platform/dialog_service.h"
#include "platform/shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QUrl>

// Q_INIT_RESOURCE declares a function and therefore must not be expanded inside a namespace, so
// this wrapper stands outside the anonymous ones.
static void InitHelpResource() { Q_INIT_RESOURCE(help_page); }

namespace {

QString g_folder;

// Has to match the placeholder in the HTML page exactly; otherwise the replacement finds nothing
// and the key list is missing.
const char kKeyListMark[] = "<!--TASTENLISTE-->";

// Drops the mnemonic marks but keeps literal ampersands: "&&" is parked as \x01 while single marks
// are removed, so "A && &B" becomes "A & B".
QString PlainCaption(QString caption) {
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(QLatin1Char('&'));
  caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return caption;
}

}  // namespace

QString HelpAnchor(HelpContext context) {
  switch (context) {
    case HelpContext::HelpOnHelp:
      return QStringLiteral("hilfe-benutzen");
    case HelpContext::Search:
      return QStringLiteral("suchen");
    case HelpContext::KeyList:
      return QStringLiteral("tastaturbelegung");
    case HelpContext::Faq:
      return QStringLiteral("faq");
    case HelpContext::Contents:
      break;
  }
  return QStringLiteral("inhalt");
}

QString HelpAnchorOfNumber(int context) {
  switch (context) {
    case 100:
      return HelpAnchor(HelpContext::Search);
    case 102:
      return HelpAnchor(HelpContext::KeyList);
    case 205:
      return HelpAnchor(HelpContext::Faq);
    // The tour database's windows.
    case 210:
      return QStringLiteral("druckvorschau");
    case 501:
      return QStringLiteral("tourendaten");
    case 502:
      return QStringLiteral("gesamtdaten");
    case 505:
      return QStringLiteral("logview");
    case 506:
      return QStringLiteral("import-export");
    case 507:
      return QStringLiteral("signatur");
    case 508:
      return QStringLiteral("karte");
    case 509:
      return QStringLiteral("jahresbilanz");
    case 520:
      return QStringLiteral("abgleich");
    case 701:
      return QStringLiteral("benutzer");
    default:
      return HelpAnchor(HelpContext::Contents);
  }
}

QString HelpKeyText(const QKeySequence& key) {
  // The names printed on German keyboards, as the key map writes them.
  QString text = key.toString(QKeySequence::PortableText);
  // PortableText spells the modifiers in English whatever the system language, so these
  // replacements match everywhere.
  text.replace(QStringLiteral("Ctrl+"), QStringLiteral("Strg+"));
  text.replace(QStringLiteral("Shift+"), QStringLiteral("Umschalt+"));
  return text;
}

QString HelpKeyListHtml() {
  // The same choice the main window makes: a key several rows carry belongs
  // to the first visible one; a hidden row keeps only a key nobody else has.
  QString rows;
  QSet<QKeySequence> used;
  struct Entry {
    QString Key;
    QString Caption;
  };
  QList<QPair<int, Entry>> entries;
  int index = 0;
  // Visible rows claim their keys first. If hidden row 3 and visible row 7 both carry F5, row 7
  // takes it and row 3 is skipped in the second pass.
  for (const bool visiblePass : {true, false}) {
    index = 0;
    for (const CommandRow& row : CommandTable()) {
      ++index;
      if (row.Visible != visiblePass) continue;
      QKeySequence key = CommandKeySequence(row.Key);
      if (key.isEmpty()) key = RecordStepShortcut(row.Name);  // given when the window is made
      if (key.isEmpty() || used.contains(key)) continue;
      used.insert(key);
      entries.append({index, {HelpKeyText(key), PlainCaption(row.Caption)}});
    }
  }
  // Hidden rows were appended after the visible ones; sorting by index, which restarts with each
  // pass, brings back the table order.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  rows += QStringLiteral("<table class=\"tasten\">\n<tr><th>Taste</th><th>Befehl</th></tr>\n");
  // Both values go into one arg call, so a "%2" inside a key text is not replaced as well.
  for (const auto& entry : entries)
    rows += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n")
                .arg(entry.second.Key.toHtmlEscaped(), entry.second.Caption.toHtmlEscaped());
  rows += QStringLiteral("</table>\n");

  // The window's own keys, outside the menus.
  const QList<KeyBinding> ownKeys = KeyMapEntries();
  if (!ownKeys.isEmpty()) {
    rows += QStringLiteral(
        "<h3>Weitere Tasten</h3>\n<table class=\"tasten\">\n"
        "<tr><th>Taste</th><th>Wirkung</th></tr>\n");
    for (const KeyBinding& binding : ownKeys)
      rows += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n")
                  .arg(binding.Keys.toHtmlEscaped(), binding.Meaning.toHtmlEscaped());
    rows += QStringLiteral("</table>\n");
  }
  return rows;
}

QString HelpPageHtml() {
  InitHelpResource();
  QFile file(QStringLiteral(":/help/trailvex-hilfe.html"));
  // The empty result makes OpenHelpAtAnchor give up before it touches the disk.
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString page = QString::fromUtf8(file.readAll());
  page.replace(QLatin1String(kKeyListMark), HelpKeyListHtml());
  return page;
}

void SetHelpFolder(const QString& folder) { g_folder = folder; }

QString HelpPagePath() {
  const QString folder = g_folder.isEmpty() ? QDir::temp().filePath(QStringLiteral("trailvex-hilfe")) : g_folder;
  return QDir(folder).filePath(QStringLiteral("trailvex-hilfe.html"));
}

namespace {

void HelpNotOpened() {
  Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Hilfe"),
                        QStringLiteral("Die Hilfe konnte nicht geöffnet werden: kein Programm zum Anzeigen von "
                                       "HTML-Seiten (Browser) ließ sich starten."));
}

bool OpenHelpAtAnchor(const QString& anchor, QObject* owner) {
  const QString path = HelpPagePath();
  const QString page = HelpPageHtml();
  if (page.isEmpty()) return false;
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return false;
  // The result of write needs no check here: QSaveFile remembers a write error and commit then
  // fails, leaving an earlier page intact.
  out.write(page.toUtf8());
  if (!out.commit()) return false;
  QUrl url = QUrl::fromLocalFile(path);
  // Set separately from the path, so that a "#" in a folder name is not taken for the start of the
  // anchor.
  url.setFragment(anchor);
  Shell().OpenUrlThen(url, owner, [](bool opened) {
    if (!opened) HelpNotOpened();
  });
  return true;
}

}  // namespace

bool OpenHelp(HelpContext context, QObject* owner) { return OpenHelpAtAnchor(HelpAnchor(context), owner); }
bool OpenHelpAt(int context, QObject* owner) { return OpenHelpAtAnchor(HelpAnchorOfNumber(context), owner); }

void TFormTrailvex::ShowHelp(int context) { OpenHelpAt(context, this); }

void BindHelpCommands(TFormTrailvex& form) {
  const struct {
    const char* Handler;
    HelpContext Context;
  } kHelp[] = {
      {"Inhalt1Click", HelpContext::Contents},
      {"Suchen1Click", HelpContext::Search},
      {"Hilfebenutzen1Click", HelpContext::HelpOnHelp},
      {"Tastaturblegung1Click", HelpContext::KeyList},
      {"FAQ1Click", HelpContext::Faq},
  };
  for (const auto& item : kHelp) {
    const HelpContext context = item.Context;
    // Captures the context by value because the handler outlives this loop and its table. The form
    // serves as owner, which ties the late failure message to the window's lifetime.
    form.RegisterHandler(QString::fromLatin1(item.Handler),
                         [context, owner = &form](QAction*) { OpenHelp(context, owner); });
  }
}
