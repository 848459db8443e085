#pragma once
// The windows the program offers to its opener commands. Each window's unit
// registers its maker under the window's class name; the program installs
// the resulting factory before the main window binds its commands, so the
// rows of a window that exists are enabled and the others stay disabled.

#include "mainwindow/frame/command_openers.h"

#include <functional>

using WindowMaker = std::function<std::unique_ptr<OpenedWindow>()>;

// Registers (or replaces) the maker of one window class.
void RegisterProgramWindow(const QString& windowClass, WindowMaker maker);

// The factory that makes the registered windows.
WindowFactory& ProgramWindows();

// The window classes registered so far, sorted.
QStringList ProgramWindowClasses();

// Registers every window of the program and makes their factory the one the
// commands use. The list of registrations is wiring: it stands in
// mainwindow/app/window_registrations.cpp.
void InstallProgramWindows();
