#pragma once
// Loading pictures the user chose (a map, a preview, a snapshot, the
// author's picture, a profile photo): the image allocation limit that lets
// pictures of today's phones and cameras load, and the reason in German
// when one does not.

#include <QImage>
#include <QString>

// The most memory one decoded picture may take, in MB: a 16-bit picture of
// 100 megapixels (a medium-format camera) at 8 bytes a pixel fits, and
// every phone photo (48 to 200 megapixels at 4 bytes a pixel). Qt's own
// default (128 MB) refuses an 8000 x 6000 photo.
inline constexpr int kPictureAllocationLimitMB = 1024;

// Sets the limit for every picture the program reads; called once at the
// start, before any picture loads (the program and the test programs).
void AllowCameraSizedPictures();

// Loads the picture in file; false with the reason (German, naming the
// file) in why when it cannot be loaded.
bool LoadPictureFile(const QString& file, QImage& picture, QString* why = nullptr);
// The reason a picture file does not load (German, naming the file).
QString PictureLoadFailure(const QString& file);
