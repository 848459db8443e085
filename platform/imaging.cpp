/*
 * Paints vertical gradients straight into a QImage and resamples whole pictures through
 * ImageMagick. A gradient is clipped first and then computed row by row, either in the picture's
 * own 32-bit lines or in a strip that QPainter copies in. Resampling hands ImageMagick tightly
 * packed 32-bit pixels, and the finished result replaces the target only as the last step.
 */
#include "platform/imaging.h"

#include <QPainter>
#include <QtEndian>

#include <Magick++.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

namespace {

// Larger radii only cost time and memory: every contribution beyond the
// picture's edge is dropped anyway.
constexpr float kMaxResampleSupport = 100.0f;

// ImageMagick must be set up before the first Magick::Image; with the once_flag, threads arriving
// together wait until one of them has done it.
void EnsureMagickInitialised() {
  static std::once_flag once;
  std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
}

// Byte order of a Format_RGB32 pixel (0xffRRGGBB as a 32-bit word) in memory.
const char* Rgb32PixelMap(bool withAlpha) {
  // On a little-endian machine 0xffRRGGBB lies in memory as BB GG RR ff, hence blue first. P is a
  // padding byte that reading skips; writing uses A so that the top byte becomes 0xff.
  if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
    return withAlpha ? "BGRA" : "BGRP";
  else
    return withAlpha ? "ARGB" : "PRGB";
}

MagickCore::FilterTypes MagickFilter(ResampleFilter filter) {
  switch (filter) {
    case ResampleFilter::Box:
      return MagickCore::BoxFilter;
    case ResampleFilter::Triangle:
      return MagickCore::TriangleFilter;
    case ResampleFilter::Hermite:
      return MagickCore::HermiteFilter;
    case ResampleFilter::Spline:
      return MagickCore::SplineFilter;
    case ResampleFilter::Mitchell:
      return MagickCore::MitchellFilter;
    case ResampleFilter::Sinc:
      return MagickCore::SincFilter;
    case ResampleFilter::Lanczos:
      break;
  }
  // Lanczos breaks out of the switch to here, so a value outside the enum also gets a filter.
  return MagickCore::LanczosFilter;
}

// In these three formats an opaque pixel is the same 0xffRRGGBB word, so rows can be filled
// without conversion.
bool IsOpaque32BitFormat(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
         format == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

void DrawVerticalGradient(QImage* Picture, int X, int Y, int Width, int Height, QColor TopColor, QColor BottomColor) {
  if (Picture == nullptr || Picture->isNull() || Width <= 0 || Height <= 0) return;

  // Only the visible part of the gradient is built; 64-bit bounds because
  // X + Width may leave the int range.
  const int64_t left = std::max<int64_t>(X, 0);
  const int64_t right = std::min<int64_t>(int64_t(X) + Width, Picture->width());
  const int64_t top = std::max<int64_t>(Y, 0);
  const int64_t bottom = std::min<int64_t>(int64_t(Y) + Height, Picture->height());
  if (left >= right || top >= bottom) return;

  const int64_t t[3] = {TopColor.red(), TopColor.green(), TopColor.blue()};
  const int64_t b[3] = {BottomColor.red(), BottomColor.green(), BottomColor.blue()};
  // r counts from the rectangle's own top, not from the clipped one, so clipping does not shift
  // the colours: with Y = -10 the first painted row is r = 10. Height 4 from 0 to 100 gives 0, 25,
  // 50, 75; the last row stops short of BottomColor.
  auto rowColour = [&](int64_t r) {
    int c[3];
    for (int i = 0; i < 3; ++i) c[i] = int(((Height - r) * t[i] + r * b[i]) / Height);
    return qRgb(c[0], c[1], c[2]);
  };

  const int visibleWidth = int(right - left);
  if (IsOpaque32BitFormat(Picture->format())) {
    for (int64_t y = top; y < bottom; ++y) {
      auto* line = reinterpret_cast<QRgb*>(Picture->scanLine(int(y)));
      std::fill_n(line + left, visibleWidth, rowColour(y - Y));
    }
    return;
  }

  // Other pixel formats: build the visible strip and let Qt convert it once.
  QImage strip(visibleWidth, int(bottom - top), QImage::Format_RGB32);
  for (int64_t y = top; y < bottom; ++y) {
    auto* line = reinterpret_cast<QRgb*>(strip.scanLine(int(y - top)));
    std::fill_n(line, visibleWidth, rowColour(y - Y));
  }
  QPainter painter(Picture);
  // Source mode replaces the old pixels instead of blending with them.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(int(left), int(top), strip);
}

ResampleFilter ParseResampleFilter(const QString& Name) {
  const QString name = Name.trimmed().toLower();
  if (name == QLatin1String("box")) return ResampleFilter::Box;
  if (name == QLatin1String("triangle")) return ResampleFilter::Triangle;
  if (name == QLatin1String("hermite")) return ResampleFilter::Hermite;
  if (name == QLatin1String("spline")) return ResampleFilter::Spline;
  if (name == QLatin1String("mitchell")) return ResampleFilter::Mitchell;
  if (name == QLatin1String("sinc")) return ResampleFilter::Sinc;
  return ResampleFilter::Lanczos;  // "Lanczos", "Lanczos3" and anything unknown
}

QString DefaultResampleFilter() { return QStringLiteral("Lanczos3"); }

float DefaultResampleSupport() { return 3.0f; }

bool ResampleBitmap(const QImage& Source, QImage& Target, const QString& Filter, float Support) {
  return ResampleBitmap(Source, Target, ParseResampleFilter(Filter), Support);
}

bool ResampleBitmap(const QImage& Source, QImage& Target, ResampleFilter Filter, float Support) {
  if (Source.width() <= 0 || Source.height() <= 0) throw std::runtime_error("Source bitmap too small");

  // Source may be Target itself: take the source pixels before Target changes.
  QImage source = Source.convertToFormat(QImage::Format_RGB32);
  // ImageMagick reads the rows as one unbroken block. An image laid over a foreign buffer may have
  // padded lines, and copy() packs them.
  if (source.bytesPerLine() != qsizetype(source.width()) * 4) source = source.copy();
  // This comes before the resize, so Target's format changes even when false is returned later.
  if (Target.format() != QImage::Format_RGB32) Target = Target.convertToFormat(QImage::Format_RGB32);
  if (Target.width() <= 0 || Target.height() <= 0) return true;

  EnsureMagickInitialised();
  try {
    Magick::Image image;
    // Warnings no longer throw, so only real errors end in the catch below.
    image.quiet(true);
    image.read(size_t(source.width()), size_t(source.height()), Rgb32PixelMap(false), Magick::CharPixel,
               source.constBits());
    image.depth(8);
    image.filterType(MagickFilter(Filter));
    // Infinity keeps the filter's own radius too, while a finite 250 is cut to 100.
    if (std::isfinite(Support) && Support > 0.0f) {
      const float radius = std::min(Support, kMaxResampleSupport);
      image.artifact("filter:support", std::to_string(radius));
    }
    Magick::Geometry size(size_t(Target.width()), size_t(Target.height()));
    // Takes the size exactly; otherwise proportions would be kept, and 100 x 50 resized to 80 x 80
    // would come out as 80 x 40.
    size.aspect(true);
    image.resize(size);
    if (image.columns() != size_t(Target.width()) || image.rows() != size_t(Target.height())) return false;

    // Write into a fresh picture so that a failure leaves Target as it was.
    QImage result(Target.width(), Target.height(), QImage::Format_RGB32);
    // One call can fill the picture only if its lines have no padding; otherwise each row is
    // written to its own scan line.
    if (result.bytesPerLine() == qsizetype(result.width()) * 4) {
      image.write(0, 0, size_t(result.width()), size_t(result.height()), Rgb32PixelMap(true), Magick::CharPixel,
                  result.bits());
    } else {
      for (int y = 0; y < result.height(); ++y)
        image.write(0, y, size_t(result.width()), 1, Rgb32PixelMap(true), Magick::CharPixel, result.scanLine(y));
    }
    Target = std::move(result);
    return true;
  } catch (const Magick::Exception&) {
    return false;
  }
}
