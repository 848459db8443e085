#pragma once
// BMP files of 16 bits per pixel in the 5-6-5 layout (BI_BITFIELDS with the
// masks F800, 07E0, 001F), as the symbol archive holds them. Qt writes no
// such BMP, so the few bytes are laid out here.

#include <QByteArray>
#include <QImage>

// The picture as a bottom-up 16-bit BMP; each row padded to 4 bytes.
QByteArray EncodeBmp565(const QImage& picture);

// The symbol (transparent where its alpha is 0) drawn over olive
// (red 128, green 128, blue 0), as a 16-bit BMP.
QByteArray SymbolBackupBitmap(const QImage& symbol);
