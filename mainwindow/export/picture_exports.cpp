/*
 * Carries out the picture commands of the main window: saving the chart as a file, copying it or a
 * thumbnail to the clipboard, opening an outside editor and changing the chart size.
 * BindPictureExportCommands ties handler names to these functions. A save goes through
 * SaveChartPicture to ExportChartPicture, which picks folder and name, writes the file, marks its
 * resolution and reports the outcome by sound or message. Thumbnails take their size from
 * ThumbnailSize and their pixels from ScaleChartPicture. The size calculator works only after
 * SetDpiCalculatorDialog has supplied a dialog.
 */
#include "mainwindow/export/picture_exports.h"

#include "mainwindow/export/export_columns.h"

#include "mainwindow/export/picture_conversions.h"
#include "mainwindow/export/profile_photo_batch.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/chart_size_commands.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/pictures.h"
#include "model/sounds.h"
#include "model/string_utils.h"
#include "platform/dialog_service.h"
#include "platform/imaging.h"
#include "platform/shell.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <stdexcept>

namespace {

constexpr int WaveError = 10;
constexpr int WavePictureWritten = 9;
constexpr int WaveCopied = 17;

DpiCalculatorDialog& DpiCalculatorHook() {
  // Empty until SetDpiCalculatorDialog fills it; being static inside the function, it is
  // constructed at the first call, whatever the start order of other globals.
  static DpiCalculatorDialog hook;
  return hook;
}

// The wait cursor for the lifetime of the object, restored on every way out.
class WaitCursor {
 public:
  WaitCursor() { MainWindow().SetCursor(CursorShape::Hourglass); }
  // Sets the default shape and not the one shown before, so a nested object would end the
  // hourglass early.
  ~WaitCursor() { MainWindow().SetCursor(CursorShape::Default); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

QString ExtensionOf(ChartPictureFormat format) {
  switch (format) {
    case ChartPictureFormat::Bmp:
      return QStringLiteral(".bmp");
    case ChartPictureFormat::Jpeg:
      return QStringLiteral(".jpg");
    case ChartPictureFormat::Png:
      return QStringLiteral(".png");
  }
  return QString();
}

bool WritePicture(const QImage& chart, ChartPictureFormat format, const QString& file, QString* reason) {
  switch (format) {
    case ChartPictureFormat::Bmp:
      return SaveBitmapFile(chart, file, reason);
    case ChartPictureFormat::Jpeg:
      return ConvertBMP2JPEG(chart, file, reason);
    case ChartPictureFormat::Png:
      return ConvertBMP2PNG(chart, file, reason);
  }
  return false;
}

// Works on the file on disk, so it has to run after WritePicture.
bool MarkResolution(ChartPictureFormat format, const QString& file, int dpi) {
  switch (format) {
    case ChartPictureFormat::Bmp:
      return SetBmpResolution(file, dpi);
    case ChartPictureFormat::Jpeg:
      return SetJpegDensity(file, dpi, dpi);
    case ChartPictureFormat::Png:
      return true;  // the commands mark BMP and JPEG only
  }
  return false;
}

// The reason of the writer (a read-only file, a full disk) tells the user
// what to change before the next try.
void ReportNotWritten(const QString& file, const QString& reason) {
  PlayWaveResource(WaveError);
  // An empty file name means that no picture folder could be had.
  const QString name = file.isEmpty() ? QStringLiteral("(kein Bildordner)") : QDir::toNativeSeparators(file);
  QString text = QStringLiteral("Die Bilddatei konnte nicht geschrieben werden:\r\n") + name;
  if (!reason.isEmpty()) text += QStringLiteral("\r\n") + reason;
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), text);
}

void CopyToClipboard(const QImage& picture) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(picture);
}

// The smooth stretch that stands for halftone stretching.
QImage Stretched(const QImage& picture, int width, int height) {
  // RGB32 is also the format of the target that ScaleChartPicture resamples into.
  return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// ---- Where pictures go ------------------------------------------------------

QString PictureExportFolder() {
  // A folder from the settings is taken without testing that it exists, so a wrong one shows up
  // only when the file is written. Without a setting MakeExportFolder must succeed, and an empty
  // result means that it did not.
  if (!Options.PictureFolder.isEmpty()) return IncludeBackslash(Options.PictureFolder);
  return MakeExportFolder() ? ExportFolder() : QString();
}

QString ChartPictureFileName(const QString& extension) {
  const QString folder = PictureExportFolder();
  if (folder.isEmpty()) return QString();
  // Only the name: a stored path must not lead the picture out of its folder.
  QString name = QFileInfo(Options.ProfileFileName).fileName();
  if (name.isEmpty()) name = QStringLiteral("Profil");
  // For instance alpen.kvq with .jpg gives alpen.jpg in that folder; an empty profile name gives
  // Profil.jpg.
  return folder + ChangeFileExt(name, extension);
}

// ---- Picture files -----------------------------------------------------------

QString ExportChartPicture(const QImage& chart, ChartPictureFormat format, int dpi) {
  QString file;
  QString reason;
  bool written = false;
  {
    // The inner block ends the hourglass before the sound or the message box, so the user does not
    // answer the message under a wait cursor.
    WaitCursor wait;
    file = ChartPictureFileName(ExtensionOf(format));
    // The chain stops at the first failure: without a folder nothing is written, and without a
    // file nothing is marked. A dpi of 0 skips the marking.
    written = !file.isEmpty() && WritePicture(chart, format, file, &reason) &&
              (dpi <= 0 || MarkResolution(format, file, dpi));
  }
  if (!written) {
    ReportNotWritten(file, reason);
    return QString();
  }
  PlayWaveResource(WavePictureWritten);
  return file;
}

void SaveChartPicture(TFormTrailvex& form, ChartPictureFormat format, int dpi) {
  if (!Options.RecordingLoaded) return;
  ExportChartPicture(form.ProfilPicture(), format, dpi);
}

// ---- Clipboard ---------------------------------------------------------------

void Kopieren1Click(TFormTrailvex& form) {
  const QImage& chart = form.ProfilPicture();
  if (chart.isNull()) return;
  CopyToClipboard(chart);
  PlayWaveResource(WaveCopied);
}

// Both sides must be below the limit to go without a thumbnail: at 200, a size of 199 x 199
// returns false with the outputs untouched, while 200 x 50 goes on to be shrunk. A side that falls
// to 0 also gives false, so callers must test the result before using the sizes.
bool ThumbnailSize(int width, int height, int limit, int& thumbWidth, int& thumbHeight) {
  if (width < limit && height < limit) return false;
  thumbWidth = width;
  thumbHeight = height;
  ShrinkToFit(thumbWidth, thumbHeight, limit, limit);
  return thumbWidth > 0 && thumbHeight > 0;
}

// Null input or a side below 1 gives a null picture. Mode 1 stretches; other modes resample, and
// both a false result and a standard exception from the resampler lead to the stretch.
QImage ScaleChartPicture(const QImage& picture, int width, int height, int resampleMode) {
  if (picture.isNull() || width <= 0 || height <= 0) return QImage();
  if (resampleMode == 1) return Stretched(picture, width, height);
  QImage target(width, height, QImage::Format_RGB32);
  target.fill(Qt::white);
  bool resampled = false;
  try {
    resampled = ResampleBitmap(picture, target, QStringLiteral("Lanczos3"), 3.0f);
  } catch (const std::exception&) {
    resampled = false;
  }
  // A picture the resampler refuses is still scaled, never left blank.
  return resampled ? target : Stretched(picture, width, height);
}

QImage MakeThumbnail(const QImage& chart) {
  int width = 0, height = 0;
  // The size is derived from ChartWidth and ChartHeight in the settings, not from the picture
  // passed in.
  if (!ThumbnailSize(Options.ChartWidth, Options.ChartHeight, Options.HtmlThumbMax, width, height)) return QImage();
  return ScaleChartPicture(chart, width, height, Options.ResampleMode);
}

void Thumbnailkopieren1Click(TFormTrailvex& form) {
  if (!Options.RecordingLoaded) return;
  const QImage thumbnail = MakeThumbnail(form.ProfilPicture());
  if (thumbnail.isNull()) return;
  PlayWaveResource(WaveCopied);
  CopyToClipboard(thumbnail);
}

// ---- Outside image editor ----------------------------------------------------

QString ImageEditorProgram(const QString& setting) { return WithoutSurroundingQuotes(setting); }

void BildbearClick(TFormTrailvex& form) {
  const QImage& chart = form.ProfilPicture();
  // The chart is copied before the program starts, so that it is ready to paste; without a chart
  // the editor is still started.
  if (!chart.isNull()) CopyToClipboard(chart);
  // The whole setting is the program name and no arguments are split off, so quotes around a path
  // must go first.
  const QString program = ImageEditorProgram(Options.ImageEditor);
  if (program.isEmpty() || !Shell().StartDetached(program, QStringList())) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Bildbearbeitungsprogramm konnte nicht aufgerufen werden"));
  }
}

// ---- Size calculator -----------------------------------------------------------

void SetDpiCalculatorDialog(DpiCalculatorDialog dialog) { DpiCalculatorHook() = std::move(dialog); }

void DPICalculator1Click(TFormTrailvex& form) {
  const DpiCalculatorDialog& dialog = DpiCalculatorHook();
  if (!dialog) return;
  // The dialog works on copies, so a cancelled or rejected entry leaves the settings as they were.
  int width = Options.ChartWidth;
  int height = Options.ChartHeight;
  if (!dialog(width, height)) return;
  // The casts below keep 16 bits: 65536 would become 0.
  if (width < 1 || width > 0xFFFF || height < 1 || height > 0xFFFF) return;
  Options.ChartWidth = quint16(width);
  Options.ChartHeight = quint16(height);
  form.SetPanelText(7, ChartSizePanelText());
  if (Options.RecordingLoaded) RedrawResizedChart(form);
}

// ---- Binding -------------------------------------------------------------------

void BindPictureExportCommands(TFormTrailvex& form) {
  // The handlers keep this pointer, so the form must outlive them.
  TFormTrailvex* f = &form;
  struct Screenshot {
    const char* handler;
    ChartPictureFormat format;
    int dpi;
  };
  static const Screenshot kScreenshots[] = {
      {"BMPmap1Click", ChartPictureFormat::Bmp, 0},          {"JPGeg1Click", ChartPictureFormat::Jpeg, 0},
      {"alsPNG1Click", ChartPictureFormat::Png, 0},          {"alsBMP300dpi1Click", ChartPictureFormat::Bmp, 300},
      {"alsJPG300dpi1Click", ChartPictureFormat::Jpeg, 300}, {"alsBMP600dpi1Click", ChartPictureFormat::Bmp, 600},
      {"alsJPG600dpi1Click", ChartPictureFormat::Jpeg, 600},
  };
  for (const Screenshot& shot : kScreenshots) {
    const ChartPictureFormat format = shot.format;
    const int dpi = shot.dpi;
    form.RegisterHandler(QLatin1String(shot.handler),
                         [f, format, dpi](QAction*) { SaveChartPicture(*f, format, dpi); });
  }
  form.RegisterHandler(QStringLiteral("Kopieren1Click"), [f](QAction*) { Kopieren1Click(*f); });
  form.RegisterHandler(QStringLiteral("Thumbnailkopieren1Click"), [f](QAction*) { Thumbnailkopieren1Click(*f); });
  form.RegisterHandler(QStringLiteral("BatchImport1Click"), [f](QAction*) { BatchImport1Click(*f); });
  form.RegisterHandler(QStringLiteral("DPICalculator1Click"), [f](QAction*) { DPICalculator1Click(*f); });
  form.RegisterHandler(QStringLiteral("BildbearClick"), [f](QAction*) { BildbearClick(*f); });
}
