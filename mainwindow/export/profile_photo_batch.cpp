/*
 * Turns a list of recordings into one picture of the chart per file that could be read and
 * written. BatchImport1Click asks for size and format, then for the files, makes the target folder
 * and passes each file through ReadRecording and WritePhoto. Both work on the program's single
 * loaded recording and the global Options, so each file replaces the one before it and the order
 * read, draw, write must stay. BatchScope holds the settings changed meanwhile and puts them back
 * before the last file is read a second time.
 */
#include "mainwindow/export/profile_photo_batch.h"

#include "mainwindow/frame/escape_watch.h"

#include "mainwindow/export/picture_conversions.h"
#include "mainwindow/export/picture_exports.h"
#include "mainwindow/frame/form_trailvex.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/pictures.h"
#include "model/profile_file.h"
#include "platform/dialog_service.h"
#include "ui/smalldialogs/form_photo_series.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>

namespace {

// Set and cleared by BatchScope alone. The batch lets events run between files, so the command
// could arrive again; this flag turns that second call away.
bool g_batchRunning = false;

// The options window "Profil-Fotos anfertigen", preset with the proposal.
bool ShowPhotoOptionsWindow(ProfilePhotoOptions& options) {
  TFormPShots dialog(DialogParentWindow());
  dialog.SetPictureSize(options.MaxHeight, options.MaxWidth);
  dialog.SetFormatIndex(static_cast<int>(options.Format));
  if (dialog.ShowModal() != TFormPShots::ResultOk) return false;
  options.MaxHeight = dialog.PictureHeight();
  options.MaxWidth = dialog.PictureWidth();
  // The cast needs an index the enum knows. A list without a selection, reported as -1, becomes 0
  // and so Bmp.
  options.Format = static_cast<ProfilePhotoFormat>(qBound(0, dialog.FormatIndex(), 2));
  return true;
}

// The hooks are statics inside functions, so they are built on first use, and the returned
// reference lets the setters replace them.
ProfilePhotoDialog& DialogHook() {
  static ProfilePhotoDialog hook = ShowPhotoOptionsWindow;
  return hook;
}
// Starts empty, which makes ChooseFiles fall through to the program's own dialog.
ProfilePhotoFileChooser& ChooserHook() {
  static ProfilePhotoFileChooser hook;
  return hook;
}
ProfilePhotoEscapeProbe& EscapeHook() {
  static ProfilePhotoEscapeProbe hook;
  return hook;
}

QStringList ChooseFiles(const QString& title, const QString& folder, const QString& filter) {
  if (const ProfilePhotoFileChooser& chooser = ChooserHook()) return chooser(title, folder, filter);
  // The program's open dialog in multi-selection: its places bar, and the
  // filter the import dialog used last.
  DialogService::FileRequest request;
  request.Title = title;
  request.InitialDir = folder;
  request.Filter = filter;
  // Filter positions count from 1; a stored 0 is raised to the first entry.
  request.FilterIndex = qMax(1, LooseSettings.OpenFilterIndex);
  request.AllowMultiSelect = true;
  request.ShowPlacesBar = true;
  const DialogService::FileAnswer answer = Dialogs().runFileDialog(request);
  // A cancelled dialog returns before the next line, so the remembered filter stays as it was.
  if (!answer.Accepted) return {};
  LooseSettings.OpenFilterIndex = answer.FilterIndex;
  return answer.Files;
}

// The state the batch changes, put back on every way out.
class BatchScope {
 public:
  // The initializers save the old values before the body switches AutoProfileSize off; an
  // assignment moved ahead of them would save the wrong value.
  BatchScope() : panel10_(MainWindow().PanelText(10)), autoProfileSize_(Options.AutoProfileSize) {
    Options.AutoProfileSize = false;  // every picture at the chart size
    g_batchRunning = true;
  }
  ~BatchScope() {
    if (!restored_) RestoreSettings();
    // Cleared last, so the second reading of the final file still counts as part of the batch.
    g_batchRunning = false;
  }
  BatchScope(const BatchScope&) = delete;
  BatchScope& operator=(const BatchScope&) = delete;

  // Before the last file is read again: the window as it was. What that
  // load shows afterwards stays.
  void RestoreSettings() {
    MainWindow().SetPanelText(10, panel10_);
    Options.AutoProfileSize = autoProfileSize_;
    restored_ = true;
  }

 private:
  QString panel10_;
  bool autoProfileSize_;
  bool restored_ = false;
};

// Spaces around the name and the case of the suffix don't matter: "tour.kvq " counts as a profile
// file.
bool IsProfileFile(const QString& file) { return QFileInfo(file.trimmed()).suffix().toUpper() == QLatin1String("KVQ"); }

// Loads (profile file) or imports Options.ProfilePath; true when a
// recording was loaded from it.
bool ReadRecording(const QString& file) {
  // Set before both branches, because Import is handed no file name and depends on this path. It
  // stays set when reading fails.
  Options.ProfilePath = file;
  if (IsProfileFile(file)) {
    if (ExistingFileAnyCase(file.trimmed()).isEmpty()) return false;
    return LoadProfileFile(true, false, file) && Options.RecordingLoaded;
  }
  if (!QFileInfo::exists(file)) return false;
  return MainWindow().Import(false, true, false, false, false, QString());
}

QString PhotoExtension(ProfilePhotoFormat format) {
  switch (format) {
    case ProfilePhotoFormat::Bmp:
      return QStringLiteral(".bmp");
    case ProfilePhotoFormat::Jpg:
      return QStringLiteral(".jpg");
    case ProfilePhotoFormat::Png:
      return QStringLiteral(".png");
  }
  return QStringLiteral(".png");
}

// The picture of the loaded chart in the photo folder; true when written.
bool WritePhoto(const QImage& chart, const ProfilePhotoOptions& options, const QString& folder) {
  MainWindow().SetCursor(CursorShape::Hourglass);
  QImage picture;
  // At the chart's own size the picture goes out unscaled. Otherwise width and height start at the
  // chart size and ShrinkToFit changes them in place to respect the chosen limits.
  if (options.MaxWidth == Options.ChartWidth && options.MaxHeight == Options.ChartHeight) {
    picture = chart;
  } else {
    int width = Options.ChartWidth;
    int height = Options.ChartHeight;
    ShrinkToFit(width, height, options.MaxWidth, options.MaxHeight);
    picture = ScaleChartPicture(chart, width, height, Options.ResampleMode);
  }
  // The name comes from the loaded profile, not from the list of chosen files. With Jpg,
  // "tour.kvq" becomes "tour.jpg"; without a name the result is "Profil.jpg".
  QString name = QFileInfo(Options.ProfileFileName).fileName();
  if (name.isEmpty()) name = QStringLiteral("Profil");
  const QString file = folder + ChangeFileExt(name, PhotoExtension(options.Format));
  bool written = false;
  switch (options.Format) {
    case ProfilePhotoFormat::Bmp:
      written = SaveBitmapFile(picture, file);
      break;
    case ProfilePhotoFormat::Jpg:
      written = ConvertBMP2JPEG(picture, file);
      break;
    case ProfilePhotoFormat::Png:
      written = ConvertBMP2PNG(picture, file);
      break;
  }
  MainWindow().SetCursor(CursorShape::Default);
  return written;
}

}  // namespace

void SetProfilePhotoDialog(ProfilePhotoDialog dialog) {
  // An empty dialog is replaced by the built-in window right here, while the two setters below
  // store emptiness as the sign for the default.
  DialogHook() = dialog ? std::move(dialog) : ProfilePhotoDialog(ShowPhotoOptionsWindow);
}
void SetProfilePhotoFileChooser(ProfilePhotoFileChooser chooser) { ChooserHook() = std::move(chooser); }
void SetProfilePhotoEscapeProbe(ProfilePhotoEscapeProbe probe) { EscapeHook() = std::move(probe); }

QString ProfilePhotoFilter() {
  // Label and pattern alternate between the bars. The remembered filter index is a position in
  // this list, so moving an entry changes what that index selects.
  return QStringLiteral(
      "KVQ-Dateien (*.kvq)|*.kvq|HRM-Dateien (*.hrm)|*.hrm|Tur-Dateien (*.tur)|*.tur|"
      "Outbreaker Pro Dateien (*.trp)|*.trp|Text-Exporte (*.txt)|*.txt|HST-Dateien (*.hst)|*.hst|"
      "TCX-Dateien (*.tcx)|*.tcx|CRS-Dateien (*.crs)|*.crs|GPX-Dateien (*.gpx)|*.gpx|"
      "PCX5-Dateien (*.trk)|*.trk|Suunto T6 SDF-Dateien (*.sdf)|*.sdf|"
      "Suunto T6 STE-Dateien (*.ste)|*.ste|Google Earth KMZ-Dateien (*.kml;*.kmz)|*.kml;*.kmz|"
      "Sigma SLF-Dateien (*.slf)|*.slf|iBike CSV-Dateien (*.csv)|*.csv");
}

QString ProfilePhotoMessage(int count) {
  return QStringLiteral("Es ") + (count == 1 ? QStringLiteral("wurde ") : QStringLiteral("wurden ")) +
         QString::number(count) + QLatin1Char(' ') +
         (count == 1 ? QStringLiteral("Profil-Foto ") : QStringLiteral("Profil-Fotos ")) +
         QStringLiteral("angefertigt.");
}

bool PictureBatchRunning() { return g_batchRunning; }

int BatchImport1Click(TFormTrailvex& form) {
  if (g_batchRunning) return 0;
  const ProfilePhotoDialog& dialog = DialogHook();
  if (!dialog) return 0;
  ProfilePhotoOptions options;
  // The proposal is the current chart size, so confirming it unchanged writes the pictures without
  // scaling.
  options.MaxWidth = Options.ChartWidth;
  options.MaxHeight = Options.ChartHeight;
  options.Format = ProfilePhotoFormat::Png;
  if (!dialog(options)) return 0;

  const QStringList files =
      ChooseFiles(QStringLiteral("Tourdaten Importieren"), Options.DeviceFileFolder, ProfilePhotoFilter());
  if (files.isEmpty()) return 0;

  // Without a work folder "Profilfotos" would land in the current folder.
  const QString folder = Options.WorkFolder.isEmpty()
                             ? QString()
                             : IncludeBackslash(IncludeBackslash(Options.WorkFolder) + QStringLiteral("Profilfotos"));
  // mkpath also succeeds when the folder already exists, so later batches reuse it.
  if (folder.isEmpty() || !QDir().mkpath(folder)) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Der Ordner für die Profil-Fotos konnte nicht angelegt werden:\r\n") +
                              QDir::toNativeSeparators(folder));
    return 0;
  }

  int count = 0;
  {
    // The block ends only after the closing message, so the running flag covers that window too.
    BatchScope scope;
    EscapeWatch escape(true);  // the key belongs to the batch, not to a window under it
    const ProfilePhotoEscapeProbe& probe = EscapeHook();
    const int n = int(files.size());
    // Holds the last file tried, even one that failed. It stays empty when the batch is stopped
    // before the first file, and then nothing is read again.
    QString lastRead;
    for (int i = 1; i <= n; ++i) {
      // Asked between files only, so a file already begun is finished.
      if (probe ? probe() : escape.Pressed()) break;
      // With 12 files, pending events run before the fifth and the tenth.
      if (i % 5 == 0) MainWindow().ProcessEvents();
      const QString& file = files[i - 1];
      lastRead = file;
      // A file that cannot be read skips WritePhoto, isn't counted and doesn't end the batch. The
      // panel moves on either way.
      if (ReadRecording(file) && WritePhoto(form.ProfilPicture(), options, folder)) ++count;
      MainWindow().SetPanelText(10, QString::number(i) + QStringLiteral(" / ") + QString::number(n));
    }
    // Must come before the reading below, which is meant to draw with the user's AutoProfileSize;
    // the destructor then leaves the panel text alone.
    scope.RestoreSettings();
    // Read once more at the usual size.
    if (!lastRead.isEmpty()) ReadRecording(lastRead);
    if (count > 0)
      Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"), ProfilePhotoMessage(count));
  }
  return count;
}
