#pragma once
// The file list of the program's own file dialog speaks German whatever the
// system's language and formats: the type, size and date columns are written
// as a German Explorer shows them, and the columns are as wide as their texts.

#include <QString>

class QFileDialog;
class QFileInfo;

// "Dateiordner" for a folder; the German name of a known file type; "GPX-Datei"
// for a file whose type is not known; "Datei" for one without an extension.
QString GermanFileTypeText(const QFileInfo& info);
// Kilobytes rounded up with a thousands dot, "0 KB" for an empty file.
QString GermanFileSizeText(qint64 bytes);
// "dd.mm.yyyy hh:nn", the program's date and time format.
QString GermanFileDateText(const QFileInfo& info);

// Puts the German columns into a dialog of Qt's own (not the system's) and
// sizes each column to its texts whenever a folder has been read.
void ShowFileListInGerman(QFileDialog& dialog);
