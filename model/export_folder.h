#pragma once
// The program's export folder, where exports go that have no folder of
// their own.

#include <QString>

// "Exporte" in the work folder, with its trailing separator; empty without a
// work folder.
QString ProgramExportFolder();
