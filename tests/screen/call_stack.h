#pragma once

#include <QStringList>

namespace screen {

// The calls that led here, innermost first, one line each: the module, the
// offset in it (for addr2line) and the function's name where the module
// exports it. A walk that finds a loop it cannot end names with this what
// started the loop, as the loop still runs below the walk's own step.
QStringList CallStackHere(int mostFrames = 80);

}  // namespace screen
