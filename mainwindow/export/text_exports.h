#pragma once
// The text table of the loaded recording ("&Textdatei erstellen"): one
// TAB-separated line per sample of the whole recording, "." decimals,
// Windows-1252 with CR LF, written to the "Exporte" folder under the
// profile's name with ".txt".

#include <QString>
#include <QStringList>

// The header and one line per sample from 0 to LastSample.
QStringList TextTableLines();

// The command. Does nothing without a loaded recording. Writes atomically
// (an old file stays as it was when writing fails) and reports the written
// file, or the error; with showList the written table then opens in the
// list window.
void CreateTextTable(bool showList);
