#pragma once
// Runs a command-line tool (pdfinfo, pdftotext, qpdf ...) on a file the test
// wrote and returns what it printed.

#include <QProcess>
#include <QString>
#include <QStringList>

// Standard output of the tool; empty when it could not start or did not end
// in time.
inline QString RunTool(const QString& program, const QStringList& arguments, int timeoutMs = 120000) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(timeoutMs)) return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}
