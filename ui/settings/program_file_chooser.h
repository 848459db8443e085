#pragma once
// Choosing an outside program (or an HTML file) for a field of the settings
// dialog through the open dialog: the current file is preset when it exists,
// and the dialog starts in its folder.

#include <QString>

enum class ProgramFileKind { Program, HtmlFile };

// The filter of the kind: programs "Anwendungen (*.exe)" first, HTML files
// after "Alle Dateien (*.*)".
QString ProgramFileFilter(ProgramFileKind kind);

// The chosen file, or an empty text when the dialog was cancelled (the field
// then keeps its text).
QString ChooseProgramFile(const QString& title, const QString& current, ProgramFileKind kind);
