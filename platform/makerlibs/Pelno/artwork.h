#pragma once
// The resource library's pictures, drawn in code so that the library carries
// no binary files.

#include <QImage>
#include <QString>

// The bitmap of that (upper-case) name; a null image for an unknown name.
QImage DrawBitmap(const QString& name);
// The picture stored as JPEG data under that (upper-case) name; null when unknown.
QImage DrawJpegPicture(const QString& name);
