#include "model/file_reading.h"

#include "model/main_window_services.h"

namespace {

int g_reads = 0;

}  // namespace

FileReadScope::FileReadScope() { ++g_reads; }

FileReadScope::~FileReadScope() { --g_reads; }

bool FileBeingRead() { return g_reads > 0; }

QString FileBeingReadText() { return QStringLiteral("Es wird gerade eine Datei eingelesen."); }

bool RefusedWhileFileIsRead() {
  if (!FileBeingRead()) return false;
  // The reader puts its own status back when it is done: the note lasts as
  // long as the read.
  MainWindow().SetStatusText(FileBeingReadText());
  return true;
}
