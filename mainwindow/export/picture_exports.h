#pragma once
// The chart as a picture: picture files of the loaded profile (BMP, JPEG,
// PNG, with a 300 or 600 dpi mark), the chart and a thumbnail on the
// clipboard, the outside image editor and the size calculator. The batch of
// profile pictures is profile_photo_batch.h; the conversions themselves are
// picture_conversions.h.
//
// Picture files go to the picture folder of the settings; while none is set
// they go to the work folder's "Exporte" folder. A file that cannot be
// written is reported, and only a written file gets the success sound.

#include <QImage>
#include <QString>
#include <functional>

class TFormTrailvex;

enum class ChartPictureFormat { Bmp, Jpeg, Png };

// ---- Where pictures go ------------------------------------------------------

// IncludeBackslash(Options.PictureFolder); when that is empty the work
// folder's "Exporte" folder, created when missing. Empty when there is no
// folder to write to (no work folder, or "Exporte" cannot be made).
QString PictureExportFolder();
// The picture file of the loaded profile: the folder above and the file name
// of Options.ProfileFileName with extension. Empty when there is no folder.
QString ChartPictureFileName(const QString& extension);

// ---- Picture files -----------------------------------------------------------

// Writes chart as the profile's picture file in format and, with dpi > 0,
// marks the saved file with that resolution (BMP: both resolution fields,
// JPEG: the JFIF density in dots per inch); the pixels stay. With the wait
// cursor. Success: sound "WAVE_9" and the file's path. Failure: the error
// sound and a German message naming the file, and an empty result.
QString ExportChartPicture(const QImage& chart, ChartPictureFormat format, int dpi);

// The screenshot commands: nothing while no recording is loaded.
void SaveChartPicture(TFormTrailvex& form, ChartPictureFormat format, int dpi);

// ---- Clipboard ---------------------------------------------------------------

// "Kopieren": the chart picture to the clipboard and sound "WAVE_17".
void Kopieren1Click(TFormTrailvex& form);

// The size a chart of width × height takes as a thumbnail within limit
// pixels (ShrinkToFit, both sides). False when the chart is neither as wide
// nor as high as limit: then there is no thumbnail.
bool ThumbnailSize(int width, int height, int limit, int& thumbWidth, int& thumbHeight);
// picture scaled to width × height: resampleMode 1 stretches smoothly, every
// other mode resamples with the Lanczos3 filter (support 3.0).
QImage ScaleChartPicture(const QImage& picture, int width, int height, int resampleMode);
// The thumbnail of chart by the settings (chart size, HtmlThumbMax,
// ResampleMode); null when the chart is too small for one.
QImage MakeThumbnail(const QImage& chart);
// "Thumbnail erzeugen & kopieren": the thumbnail to the clipboard with sound
// "WAVE_17"; nothing without a recording or when the chart is too small.
void Thumbnailkopieren1Click(TFormTrailvex& form);

// ---- Outside image editor ----------------------------------------------------

// The program of the setting ImageEditor: a path in double quotes without
// them, any other text as it is.
QString ImageEditorProgram(const QString& setting);
// "Bildbearbeitung starten": the chart picture to the clipboard, then the
// image editor started; when it cannot be started the error
// "Bildbearbeitungsprogramm konnte nicht aufgerufen werden" is shown.
void BildbearClick(TFormTrailvex& form);

// ---- Size calculator -----------------------------------------------------------

// The size calculator window (TFDPICalc): proposes a picture size and gives
// it back on OK (true). Until that window is installed nothing is shown and
// the answer is false. Empty restores that.
using DpiCalculatorDialog = std::function<bool(int& width, int& height)>;
void SetDpiCalculatorDialog(DpiCalculatorDialog dialog);

// "DPI-Kalkulator": on OK the chart takes the size (1 .. 65535 pixels each
// side), Panel7 shows it and a loaded recording is drawn anew.
void DPICalculator1Click(TFormTrailvex& form);

// ---- Binding -------------------------------------------------------------------

// Binds the picture commands, the batch of profile pictures included.
void BindPictureExportCommands(TFormTrailvex& form);
