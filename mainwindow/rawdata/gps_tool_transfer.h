#pragma once
// Transfer from a GPS device through the outside GPS tool (GPSBabel or
// G7ToWin): the tool writes a GPX file into the data folder behind the wait
// window, the import dispatcher reads it, and the file is kept as
// "GPS_File.gpx" in the recent-files list.

#include <QString>
#include <QStringList>

class TFormTrailvex;

// Splits the tool's parameter setting into arguments the way a shell splits
// words, without ever running a shell: blanks separate; '...' is taken
// literally; in "..." a backslash escapes only " \ $ ` ; outside quotes a
// backslash escapes the next character; quoted and plain text with no blank
// between form one word; "" is an empty argument. An unclosed quote runs to
// the end. Nothing is expanded: ; | & $ * stay ordinary characters.
QStringList SplitToolParameters(const QString& text);

// The tool's arguments for a target file. GPSBabel: "-p", "" (no settings
// file), the trimmed parameter setting split into words, "-F" and the target.
// Any other tool (G7ToWin) gets the one argument "GPSt,," + target.
QStringList GpsToolArguments(const QString& toolPath, const QString& toolParams, const QString& targetFile);

// The dated file the tool writes, and the name it is kept under afterwards,
// both in Options.BaseFolder.
QString GpsTransferTargetFile();
QString GpsTransferCopyFile();

// Runs the tool of Options.GpsToolPath with Options.GpsToolParams behind the
// wait window and imports what it wrote. A missing tool, a cancelled or
// failed run, or no file written: nothing happens, no message.
void ConvertWithGpsBabel();

// Binds the clipboard import commands ("mnuGPSClipClick" and
// "mnuTacxAnalyserClipboardImportieren1Click") to the main window.
void BindGpsToolCommands(TFormTrailvex& form);
