#pragma once
// What the start of a file tells about it as a picture: whether it is one of
// the formats the program shows pictures in (JPEG, PNG, BMP, GIF), read by
// their structure up to where the pixel data begin, its size in pixels, and
// from that how many bytes such a picture can plausibly take. Archives judge
// their picture members with it before any byte of them is written.

#include "platform/zip_archive.h"

#include <QByteArray>
#include <QString>

enum class PictureKind { None, Jpeg, Png, Gif, Bmp };

struct PictureHead {
  bool IsPicture = false;  // the signature of a picture format (and, for a BMP, a length beyond its headers)
  PictureKind Kind = PictureKind::None;
  qint64 DeclaredBytes = -1;  // the whole file as a BMP's header gives it; -1: not told
  // The structure was read up to the pixel data: Width and Height hold the
  // picture's size, MaxBytes the most a picture of that size may take.
  bool Complete = false;
  int Width = 0;
  int Height = 0;
  qint64 MaxBytes = -1;
  // The structure is broken (German, without the file's name): no picture
  // of the kind, whatever follows.
  QString Broken;
  // The start ended before the structure did: this many bytes would tell.
  qint64 NeedBytes = 0;
};

// The largest picture taken, in pixels (16,384 x 16,384).
inline constexpr qint64 kPictureMaxPixels = qint64(1) << 28;
// An already compressed picture (JPEG, PNG, GIF) packs no further than a
// few times; what it may unpack to beyond kPicturePackedRatio times its
// packed bytes is kPicturePackedSpare (small flat pictures pack far better).
inline constexpr qint64 kPicturePackedRatio = 8;
inline constexpr qint64 kPicturePackedSpare = qint64(1) * 1024 * 1024;

// head: the file's start (all of a shorter file).
PictureHead ReadPictureHead(const QByteArray& head);

// What the archive does with a member that is no picture at all (empty, or
// without any picture format's signature): Required refuses the archive,
// Optional passes the member over (a stray file beside the pictures).
enum class PictureUse { Required, Optional };

// The verdict on an archive member that should be a picture (name as the
// archive holds it; head its start as ZipLimits::CheckHead hands it): more
// of its start asked for until its structure is read; refused when its
// structure is broken or no picture of a plausible size; capped at the bytes
// such a picture takes (a BMP: its header's size exactly) and, for a
// compressed kind, at kPicturePackedRatio times its packed bytes plus
// kPicturePackedSpare.
ZipHeadVerdict PictureMemberVerdict(const QString& name, const QByteArray& head, PictureUse use = PictureUse::Required);
