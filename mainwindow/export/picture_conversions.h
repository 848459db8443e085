#pragma once
// The picture conversions through which the whole program writes and reads
// JPEG, PNG and Windows bitmap files. None of them shows a message: a caller
// that must report a failure does so from the result (and from the reason
// the writers put into error, when given).
//
// The "Img" variants take the picture an image control shows (the chart
// canvas Profil); the others take the picture itself.

#include <QImage>
#include <QString>

class ProfileCanvas;

// Name with its extension (the part from the last "." of the file name)
// replaced by extension, or extension appended when it has none.
QString ChangeFileExt(const QString& name, const QString& extension);

// The picture as a JPEG file through SaveJpegFallback (the JPEG quality of
// the settings, lowered step by step while saving fails). True when the file
// was written; a failure leaves any old file as it was.
bool ConvertBMP2JPEG(const QImage& bitmap, const QString& fileName, QString* error = nullptr);
bool ConvertImg2JPEG(const ProfileCanvas* image, const QString& fileName);

// The picture as a PNG file under fileName with the extension ".png",
// whatever extension fileName has. True when the file was written.
bool ConvertBMP2PNG(const QImage& bitmap, const QString& fileName, QString* error = nullptr);
bool ConvertImg2PNG(const ProfileCanvas* image, const QString& fileName);

// The picture as a 24-bit Windows bitmap file. True when it was written.
bool SaveBitmapFile(const QImage& bitmap, const QString& fileName, QString* error = nullptr);

// When the file exists (in any case) and loads as PNG, bitmap takes its
// picture and the result is true; otherwise bitmap is unchanged.
bool ConvertPNG2BMP(const QString& fileName, QImage& bitmap);

// When the file exists (in any case): loaded as JPEG into bitmap, or, when
// that fails, as a bitmap file. False, bitmap unchanged, when neither works.
bool ConvertJpg3BMP(const QString& fileName, QImage& bitmap);
