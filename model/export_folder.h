#pragma once
// The program's export folder, where exports go that have no folder of
// their own.

#include <QString>

// "Exporte" in the work folder, with its trailing separator; empty without a
// work folder.
QString ProgramExportFolder();

// Makes the export folder when it is missing (a fresh installation has
// none): a file dialog started there would otherwise open elsewhere. False
// without a work folder or when it cannot be made.
bool MakeProgramExportFolder();
