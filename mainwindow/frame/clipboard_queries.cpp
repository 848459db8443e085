/*
 * Sorts the clipboard into plain text, analyser table text or a copied file, and switches the two
 * paste commands by the result. A file takes precedence: ClipboardHoldsAnalyserText gives up as
 * soon as ClipboardFileName finds one. PastedFileName looks further, trying the file managers' own
 * format when that first search is empty.
 */
#include "mainwindow/frame/clipboard_queries.h"

#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/string_utils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

namespace {

// "copy" or "cut" on the first line, then one URL per line.
QString GnomeCopiedFile(const QMimeData& data) {
  const QByteArray raw = data.data(QStringLiteral("x-special/gnome-copied-files"));
  const QStringList lines = QString::fromUtf8(raw).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (int i = 1; i < lines.size(); ++i) {
    const QUrl url(lines[i].trimmed());
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

}  // namespace

QString ClipboardText() {
  // The clipboard needs a GUI application; the cast also fails when no application exists.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return {};
  return data->text();
}

// ---- Analyser text ---------------------------------------------------------------

bool IsAnalyserClipboardText(const QString& text) {
  const QStringList lines = TextToStringList(text);
  const QLatin1String marker("(h:m:s)");
  // Index 3 needs at least four lines; shorter text can still match by its first line.
  if (lines.size() > 3) {
    const QString& fourth = lines.at(3);
    if (fourth.mid(2, 7) == marker || fourth.mid(4, 7) == marker) return true;
  }
  return !lines.isEmpty() && lines.first().contains(QLatin1String("Satz \tZeit "));
}

bool ClipboardHoldsAnalyserText() {
  if (!ClipboardFileName().isEmpty()) return false;
  const QString text = ClipboardText();
  return !text.isEmpty() && IsAnalyserClipboardText(text);
}

// ---- A copied file ---------------------------------------------------------------

QString PastedFileName() {
  const QString listed = ClipboardFileName();
  if (!listed.isEmpty()) return listed;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data ? GnomeCopiedFile(*data) : QString();
}

void EnablePasteCommands(MainWindowServices& window) {
  // Asked once, since either analyser text or a file enables the paste command.
  const bool analyserText = ClipboardHoldsAnalyserText();
  window.EnableCommand(QStringLiteral("mnuTacxAnalyserClipboardImportieren1"), analyserText);
  // A copied file as the paste reads it (also the file managers' own form).
  window.EnableCommand(QStringLiteral("Einfgen1"), analyserText || !PastedFileName().isEmpty());
}
