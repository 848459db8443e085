#pragma once
// Picture services shared by the chart, the exports and several dialogs:
// robust JPEG saving, the resolution fields of saved BMP and JPEG files,
// picture sizes, fitting sizes down and the scan of a photo folder by
// capture date. A window's image and the picture preview, which take a
// widget, are widgets/window_pictures.h.
// The pictures of the resource library are LoadResourceBitmap and
// LoadResourceJpeg in model/maker_libraries.h.

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

// Saves Jpeg as a JPEG file at the quality of the settings
// (Options.JpegQuality); when saving fails the quality is lowered by one and
// saving tried again, 21 attempts in all. False when the last attempt failed
// (nothing was written then).
bool SaveJpegFallback(const QImage& Jpeg, const QString& FileName);
// The same from the given starting quality.
bool SaveJpegFallback(const QImage& Jpeg, const QString& FileName, int StartQuality);
// The same with the setting's quality; Error (when given) gets the system's
// reason of the last failed write.
bool SaveJpegFallback(const QImage& Jpeg, const QString& FileName, QString* Error);

// The picture as JPEG bytes at the given quality (1..100); empty when it
// cannot be encoded.
QByteArray EncodeJpeg(const QImage& picture, int quality);

// The attempts of SaveJpegFallback: TrySave(quality) for StartQuality,
// StartQuality - 1, ... until it succeeds, at most 21 times.
inline constexpr int kJpegSaveAttempts = 21;
bool SaveWithFallingQuality(int StartQuality, const std::function<bool(int)>& TrySave);

// Writes Round(Dpi × 39.370079) pixels per metre as 16-bit little-endian
// values into the horizontal and vertical resolution fields of a BMP file
// (offsets 38 and 42; the upper 16 bits of each field stay). A write that
// fails, or a file too short to hold the fields, shows "Error writing to
// Stream. Data not written." and gives false.
bool SetBmpResolution(const QString& FileName, int Dpi);

// When the first 50 bytes of the file hold "JFIF" and a zero byte at offset
// p, writes the unit byte 1 (dots per inch), XDpi and YDpi (16-bit
// big-endian) at offset p + 7. False, file untouched, otherwise.
bool SetJpegDensity(const QString& FileName, int XDpi, int YDpi);

// Size of a picture file: ".JPG" and ".PNG" (any case, blanks trimmed) by
// their format, anything else as a bitmap file; both 300 when it cannot be
// read.
void GetPictureSize(const QString& FileName, int& Width, int& Height);

// Divides both by √1.2 (truncating each time) at least once and again until
// Width ≤ MaxWidth and Height ≤ MaxHeight, or until the sizes stop changing
// (negative maxima cannot be reached).
void ShrinkToFit(int& Width, int& Height, int MaxWidth, int MaxHeight);

// The progress window of long scans (TFormBProgress).
class ScanProgressWindow {
 public:
  virtual ~ScanProgressWindow() = default;
  virtual void Show() = 0;
  // Brings the window to the front with its bar at Percent, the label texts
  // Percent + " %", State and Counter ("i/n").
  virtual void Step(int Percent, const QString& PercentText, const QString& State, const QString& Counter) = 0;
};

// Appends a line "dd.mm.yyyy hh:nn:ss;path" (the time left out at exactly
// midnight) for every ".JPG", ".BMP" and ".PNG" file of Folder and, with
// WithSubfolders, of all its sub-folders: the EXIF "DateTime" of a JPEG, else
// the file's modification time. Progress, when given, follows the files.
void ScanPictureDates(const QString& Folder, QStringList& List, bool WithSubfolders, ScanProgressWindow* Progress);

// A date-time as ScanPictureDates writes it.
QString PictureDateText(const QDateTime& DateTime);

// ---- Services of the picture windows, installed at start ---------------------

// Reads the EXIF tags of a JPEG as "Name=Value" lines; false when it has none.
// The program installs its EXIF reader at start; without it (a test) no tags
// are read, so pictures are dated by their file time.
using ExifTagReader = std::function<bool(const QString& FileName, QStringList& Tags)>;
void SetExifTagReader(ExifTagReader Reader);  // empty restores the seam
bool ReadExifTags(const QString& FileName, QStringList& Tags);
