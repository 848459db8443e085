#pragma once
// Picture services on QImage: vertical colour gradients for backgrounds and
// filtered resampling of whole pictures (ImageMagick does the filtering).
// Pictures are 24-bit colour, held as QImage::Format_RGB32 in memory.

#include <QColor>
#include <QImage>
#include <QString>

// Fills the rectangle (X, Y, Width, Height) of Picture with a gradient from
// TopColor (first row) to BottomColor; row r gets, per channel,
// ((Height - r) * top + r * bottom) div Height. Clipped by the picture's size;
// a null picture or an empty rectangle draws nothing.
void DrawVerticalGradient(QImage* Picture, int X, int Y, int Width, int Height, QColor TopColor, QColor BottomColor);

// The filter functions the resampler offers.
enum class ResampleFilter { Box, Triangle, Hermite, Spline, Mitchell, Sinc, Lanczos };

// Filter by name, case-insensitive ("Box", "Triangle", "Hermite", "Spline",
// "Mitchell", "Sinc", "Lanczos", "Lanczos3"); any other name gives Lanczos.
ResampleFilter ParseResampleFilter(const QString& Name);

// The program's default filter and support radius.
QString DefaultResampleFilter();
float DefaultResampleSupport();

// Resamples the whole of Source onto Target at Target's current size. Target
// becomes Format_RGB32. Support is the filter's radius in source pixels; zero,
// negative or not-a-number keeps the filter's own radius.
// Throws std::runtime_error("Source bitmap too small") when Source has no
// pixels. Returns false when the resampler could not produce a picture (Target
// then keeps its pixels).
bool ResampleBitmap(const QImage& Source, QImage& Target, const QString& Filter, float Support);
bool ResampleBitmap(const QImage& Source, QImage& Target, ResampleFilter Filter, float Support);
