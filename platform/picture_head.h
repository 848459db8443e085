#pragma once
// What a picture file's structure tells about it: whether it is one of the
// formats the program shows pictures in (JPEG, PNG, BMP, GIF), its size in
// pixels, and from that how many bytes such a picture can hold. The
// structure is read as the bytes come, piece by piece: metadata are passed
// over by their lengths without being held, so a photo with megabytes of
// metadata costs no more memory than one without. Archives judge their
// picture members with it while they unpack them (record sets, compiled
// playlists, the archive viewer): one rule for every archive.

#include "platform/zip_archive.h"

#include <QByteArray>
#include <QString>

enum class PictureKind { None, Jpeg, Png, Gif, Bmp };

struct PictureHead {
  bool IsPicture = false;  // the signature of a picture format (and, for a BMP, a plausible length field)
  PictureKind Kind = PictureKind::None;
  qint64 DeclaredBytes = -1;  // the whole file as a BMP's header gives it (0: not told); -1: no BMP
  // The structure was read up to the pixel data: Width and Height hold the
  // picture's size, MaxBytes the most a picture of that size may take.
  bool Complete = false;
  int Width = 0;
  int Height = 0;
  qint64 MaxBytes = -1;
  // Metadata before the pixel data (segments, chunks) and stray bytes
  // between them: passed over, never held.
  qint64 MetadataBytes = 0;
  // The bytes from the file's start its structure accounts for, so far: a
  // BMP's headers and rows (MaxBytes); a PNG's chunks within what its size
  // and the metadata limit take (the most they may take until its end chunk
  // is read, then up to that end); a JPEG's or GIF's metadata. What lies
  // beyond them is bounded only by how far it packs.
  qint64 AccountedBytes = 0;
  // The structure is broken (German, without the file's name): no picture
  // of the kind, whatever follows.
  QString Broken;
  // The picture carries more metadata than any picture does (German,
  // without the file's name): a limit, not damage.
  QString Limit;
  // The bytes read so far ended before the structure did: this many bytes
  // from the start would tell more.
  qint64 NeedBytes = 0;
};

// The largest picture taken, in pixels (16,384 x 16,384).
inline constexpr qint64 kPictureMaxPixels = qint64(1) << 28;
// The metadata a picture may carry before its pixel data (a camera's Exif
// and extended XMP, colour profiles, a phone's depth map), and what some
// writers append after the picture (a second picture, a clip).
inline constexpr qint64 kPictureMetadataBytes = qint64(16) * 1024 * 1024;
inline constexpr qint64 kPictureTrailingBytes = qint64(16) * 1024 * 1024;
// The most of a picture's start its scan reads before it decides: the
// metadata it may carry, the headers around them and the piece of a zip
// read that brought the last of them. An archive holds a picture back
// unwritten up to this (ZipHeadVerdict::HoldBytes).
inline constexpr qint64 kPictureDecisionBytes = kPictureMetadataBytes + qint64(1) * 1024 * 1024;
// What a BMP may hold beyond the pixel rows its header describes (writers
// pad the file, some append a few bytes their header counts).
inline constexpr qint64 kBmpTrailingBytes = 64 * 1024;
// A picture's bytes beyond what its structure accounts for (a JPEG's or
// GIF's compressed pixels, what follows a PNG's end) may unpack to at most
// kPicturePackedRatio times its packed bytes plus a spare: compressed data
// pack no further than a few times. What the structure accounts for (a
// BMP's rows, a PNG's image data, metadata) packs as far as it is flat: a
// flat map's pixels are bounded by the picture's size, not by its packing.
inline constexpr qint64 kPicturePackedRatio = 8;
inline constexpr qint64 kPicturePackedSpare = qint64(1) * 1024 * 1024;
// All pictures of one archive together unpack to at most
// kPicturePackedRatio times what they take packed plus this: room for a
// dozen flat maps of a user who saves every map without compression, far
// below what a few lying picture headers would have the import write.
inline constexpr qint64 kPicturesTotalSpare = qint64(256) * 1024 * 1024;
inline constexpr qint64 PicturesTotalLimit(qint64 packedBytes) {
  return kPicturePackedRatio * packedBytes + kPicturesTotalSpare;
}
// The kind the archives' limits name pictures by.
inline const QString& PictureKindName() {
  static const QString name = QStringLiteral("Bilder");
  return name;
}

// Reads a picture's structure from bytes handed to it in order.
class PictureScan {
 public:
  // The next bytes of the file.
  void Take(const char* data, qint64 size);
  void Take(const QByteArray& bytes) { Take(bytes.constData(), bytes.size()); }
  // The file ended.
  void End();
  // What is known so far.
  PictureHead Head() const;
  // Whether the start told the format (or that there is none).
  bool KindKnown() const { return step_ != Step::Signature; }
  qint64 Seen() const { return seen_; }
  bool Ended() const { return ended_; }
  // The structure's steps taken one at a time (a step's bytes gathered,
  // then judged); runs of markers, segments, extensions and chunks that
  // lie whole in a piece are read in bulk and do not count.
  qint64 SingleSteps() const { return singleSteps_; }

 private:
  enum class Step {
    Signature,
    Done,  // nothing more to read in the structure
    JpegMarker,
    JpegCode,
    JpegLength,
    JpegFrame,
    PngHeader,
    PngChunk,
    BmpInfoSize,
    BmpInfo,
    GifScreen,
    GifBlock,
    GifLabel,
    GifSubBlock,
    GifImage,
  };
  void Feed(const char* data, qint64 size);
  qint64 Bulk(const quint8* data, qint64 size);
  qint64 JpegRun(const quint8* data, qint64 size);
  qint64 PngRun(const quint8* data, qint64 size);
  qint64 GifRun(const quint8* data, qint64 size);
  bool PassOver(qint64 body, qint64 metadata, qint64& at, qint64 size);
  qint64 EndRun(Step step, qint64 need, qint64 read, qint64 metadata);
  void Process();
  void Need(Step step, qint64 bytes);
  void Detect(bool ended);
  void Fail(const QString& why);
  void Sized(qint64 width, qint64 height, qint64 maxBytes);
  void CountMetadata(qint64 bytes);
  void ProcessJpeg();
  void ProcessPng();
  void ProcessBmp();
  void ProcessGif();

  PictureHead head_;
  Step step_ = Step::Signature;
  QByteArray buffer_;  // the bytes of the current step
  qint64 need_ = 3;    // the bytes the current step takes
  qint64 skip_ = 0;    // bytes to pass over unheld
  qint64 seen_ = 0;
  qint64 pos_ = 0;  // the bytes the steps have read or passed over
  qint64 singleSteps_ = 0;
  bool ended_ = false;
  // JPEG: the frame's size and components, the current marker.
  qint64 width_ = 0, height_ = 0, components_ = 0;
  int marker_ = 0;
  qint64 stray_ = 0;
  // PNG: the bytes of image data so far and the most its size holds;
  // whether the chunk after the header is metadata.
  qint64 pngRaw_ = 0;
  qint64 imageData_ = 0;
  qint64 imageDataLimit_ = 0;
  bool afterEnd_ = false;
  qint64 trailing_ = 0;
  qint64 pngEnd_ = -1;  // where the end chunk ends, once read
};

// head: the file's start (all of a shorter file, which End() is not told).
PictureHead ReadPictureHead(const QByteArray& head);

// What the archive does with a member that is no picture at all (empty, or
// without any picture format's signature): Required refuses the archive,
// Optional passes the member over (a stray file beside the pictures).
enum class PictureUse { Required, Optional };

// The verdict on an archive member that should be a picture (name as the
// archive holds it; head its start as ZipLimits::CheckHead hands it): when
// the start does not tell yet, the verdict is Undecided and carries the
// scan that reads the rest as it inflates. Refused when its structure is
// broken or no picture of a plausible size, as a limit when it carries
// more than kPictureMetadataBytes of metadata; capped at the bytes such a
// picture takes (a BMP: its header's sizes and kBmpTrailingBytes; a PNG:
// image data no larger than its size needs, the scan watching its chunks
// to the end) and, beyond what its structure accounts for (PackedFrom:
// AccountedBytes, which no packing ratio of the archive counts either), at
// kPicturePackedRatio times its packed bytes plus kPicturePackedSpare.
ZipHeadVerdict PictureMemberVerdict(const QString& name, const QByteArray& head, PictureUse use = PictureUse::Required);
