#pragma once
// The ISBN check of the map page's "&ISBN:" box: ten-digit ISBNs written with
// their hyphens, as printed on map sheets (3-12-345678-1).

#include <QString>

// The last character is the check character ("0".."9" or "X" for ten); the
// character before it (normally a hyphen) is skipped and the rest, the body,
// must be exactly 11 characters long. The check character's value plus every
// digit of the body weighted 10, 9, 8, ... in order (other characters of the
// body are skipped) must be divisible by 11.
bool IsValidIsbn10(const QString& text);
