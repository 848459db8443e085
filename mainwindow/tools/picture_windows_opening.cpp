#include "mainwindow/tools/picture_windows_opening.h"

#include "model/pictures.h"
#include "ui/pictures/exif_reader.h"

void RegisterPictureWindows() {
  SetExifTagReader([](const QString& file, QStringList& tags) { return ReadJpegExifTags(file, tags); });
}
