#pragma once
// The about box's hidden helper (Shift + "&Credits"): the loaded profile
// file is written back as plain text, so that its lines can be read in an
// editor. Only a profile file (".kvq") is touched, its stored text inflated
// byte for byte and written atomically; any other file (an imported GPX,
// say) stays as it is.

#include <QString>

// False when the file is no ".kvq" file, cannot be read or inflated, or
// could not be written (the old file then stays).
bool WriteProfileAsPlainText(const QString& path);
