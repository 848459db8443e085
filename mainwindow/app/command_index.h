#pragma once
// The command index: every row of the command table with a handler, as the
// started program binds it (German caption, component, handler, the file that
// binds it). docs/commands.md holds it; a test keeps that file current.

#include <QString>

class TFormTrailvex;

QString CommandIndexMarkdown(const TFormTrailvex& form);
