#pragma once
// The two tone operations on pictures: a brightness shift of every colour
// byte (the background picture's correction and a key of the profile view)
// and the conversion to grey (a key of the profile view and printing in grey).

#include <QImage>

// High when value > high, low when value < low, else value.
int ClampByte(int value, int high, int low);

// Adds amount to red, green and blue of every pixel, limited to 0..255. The
// picture keeps its format; alpha is left alone. A null picture stays null.
void BrightenBitmap(QImage& bitmap, int amount);

// The picture in grey: every pixel becomes (red + green + blue) div 3 in all
// three channels, as a 32-bit RGB picture of the same size.
QImage GrayscaleImage(const QImage& bitmap);

// Converts bitmap to grey and puts the result into bitmap itself (intoBitmap)
// or draws it onto canvas at (0, 0) (the profile picture; nothing happens
// without one), leaving bitmap as it was. Returns bitmap.
QImage& GrayscaleBitmap(QImage& bitmap, bool intoBitmap, QImage* canvas = nullptr);
