#pragma once
// What the first bytes of a file tell about it as a picture: whether it is
// one of the formats the program shows pictures in (JPEG, PNG, BMP, GIF),
// by their signatures, and for a BMP the length its file header declares.

#include "platform/zip_archive.h"

#include <QByteArray>
#include <QString>

struct PictureHead {
  bool IsPicture = false;
  qint64 DeclaredBytes = -1;  // the whole file as a BMP's header gives it; -1: not told
};

// head: the file's first kZipHeadBytes bytes (all of a shorter file).
PictureHead ReadPictureHead(const QByteArray& head);

// The verdict on an archive member that must be a picture (name as the
// archive holds it): refused unless its head is one, and a BMP no longer
// than its header declares.
ZipHeadVerdict PictureMemberVerdict(const QString& name, const QByteArray& head);
