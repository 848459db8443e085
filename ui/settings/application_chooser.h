#pragma once
// The program-file question of the settings pages ("Anwendung wählen"): the
// open dialog for programs, starting at the current program's folder with
// that file preset when it exists. Empty when cancelled.

#include <QString>

QString ChooseApplicationFile(const QString& title, const QString& current);
