#pragma once
// Recordings taken from the clipboard: GPX text, which goes through the
// import dispatcher, and the table text a training analyser (Tacx Analyser)
// copies, read by one of the two analyser readers.

#include <QString>
#include <QStringList>

#include <functional>

// ---- GPX text ------------------------------------------------------------------

// The second line a GPX text must have, exactly, to be taken.
inline constexpr const char* kClipboardGpxSecondLine = "<gpx version=\"1.1\"";

// The file the clipboard GPX is written to (UTF-8): the name part of a free
// "CP_<dated>.kvq" in the profile folder, with ".gpx", in Options.BaseFolder.
// Empty when no free name is left.
QString ClipboardGpxFile();

// mnuGPSClipClick: writes the clipboard's GPX text to ClipboardGpxFile(),
// imports it and deletes it again. True when the file was written (the import
// reports its own failures); otherwise the message "No GPS Datas found.".
bool ImportGpsFromClipboard();

// ---- Analyser text ---------------------------------------------------------------

// Whether the clipboard holds analyser text is asked through
// mainwindow/frame/clipboard_queries.h, which the menus ask too.

// mnuTacxAnalyserClipboardImportieren1Click: after the save question (Cancel
// keeps the loaded recording), clears the recording, asks the start altitude
// and reads the clipboard lines with the analyser reader the first line asks
// for; the result is named "IM_<dated>.kvq" in the profile folder.
void ImportAnalyserClipboard();

// The two analyser readers (lines, start altitude in m): true when they
// delivered a recording; an exception is a conversion failure. The program's
// readers are ReadAnalyserClipboard and ReadAnalyserClipboardTiny; tests may
// put others in their place, and empty functions restore the program's.
using AnalyserClipboardReader = std::function<bool(const QStringList& lines, int startAltitude)>;
void SetAnalyserClipboardReaders(AnalyserClipboardReader full, AnalyserClipboardReader tiny);
