#pragma once
// The program's folder chooser as the windows below the main window reach it:
// the windows that ask for a folder ask through it once the program has
// installed it; without one the dialog service answers. An empty answer:
// cancelled.

#include <QString>
#include <functional>

using ProgramFolderChooser = std::function<QString(const QString& Title, const QString& Start)>;
void SetProgramFolderChooser(ProgramFolderChooser Chooser);
bool HasProgramFolderChooser();
QString ChooseProgramFolder(const QString& Title, const QString& Start);
