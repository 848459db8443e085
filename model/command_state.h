#pragma once
// Whether a command of the main window (menu item or tool button, by its
// component name) can be used now. The main window answers while it exists;
// without one no command can be used.

#include <QString>

#include <functional>

bool IsMainWindowCommandEnabled(const QString& name);
void SetMainWindowCommandQuery(std::function<bool(const QString& name)> query);
