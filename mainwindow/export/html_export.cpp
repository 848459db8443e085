/*
 * Publishes the loaded recording as a web page with its pictures beside it in the HTML folder.
 * RunHtmlExport first passes the checks that can refuse the export, then writes the pictures one
 * after another and notes in one HtmlPageValues what each step produced. The page is written last
 * from these values, so the pictures it names are already in place. Leaving early returns an empty
 * path, and files written up to then stay. The menu handler only collects the window's state into
 * a request.
 */
#include "mainwindow/export/html_export.h"

#include "formats/gps_multitrack.h"
#include "mainwindow/export/html_map_block.h"
#include "mainwindow/export/html_page_writer.h"
#include "mainwindow/export/html_pictures.h"
#include "mainwindow/export/picture_conversions.h"
#include "mainwindow/frame/form_trailvex.h"
#include "model/advisor_box.h"
#include "model/browser_start.h"
#include "model/data_folders.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/sounds.h"
#include "model/track_points.h"
#include "model/ui_services.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTabBar>

namespace {

QString Underscored(QString name) { return name.replace(QLatin1Char(' '), QLatin1Char('_')); }

void ShowError(const QString& text) {
  PlayWaveResource(15);
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), text);
}

// Puts the resampling setting and the cursor back on every way out.
class ExportScope {
 public:
  // Remembers the mode at construction, so the object has to exist before the export changes
  // Options.ResampleMode.
  ExportScope() : resampleMode_(Options.ResampleMode) {}
  // The cursor is reset only after Busy(), so an export refused earlier leaves it alone.
  ~ExportScope() {
    Options.ResampleMode = resampleMode_;
    if (busy_) MainWindow().SetCursor(CursorShape::Default);
  }
  void Busy() {
    busy_ = true;
    MainWindow().SetCursor(CursorShape::PageAnimation);
  }

 private:
  quint8 resampleMode_;
  bool busy_ = false;
};

// The HTML folder, asked for when it is not set; empty when there is none.
QString HtmlFolderOrAsk() {
  // Fewer than three characters count as no folder; a drive root such as "C:\" just passes.
  if (Options.HtmlFolder.size() >= 3) return Options.HtmlFolder;
  TMassi advisor;
  const auto answer =
      advisor.Execute(QStringLiteral("Sie müssen zuerst einen zulässigen Pfad für die HTML-Exporte in den "
                                     "Grundeinstellungen zuweisen!\rOhne Pfadangabe können keine HTML-Exporte erstellt "
                                     "werden.\r\rWollen Sie jetzt einen Export-Pfad zuweisen?"),
                      true);
  if (answer != kAdvisorOk) return QString();
  // The hook may be empty, and calling an empty std::function would throw. The folder is tested
  // again afterwards because the dialog can be left without setting one.
  if (HtmlExportHooks().ShowHtmlSettings) HtmlExportHooks().ShowHtmlSettings();
  if (Options.HtmlFolder.size() >= 3) return Options.HtmlFolder;
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Trailvex"),
                        QStringLiteral("Kein HTML-Export-Pfad angegeben!"));
  return QString();
}

qint64 FileBytes(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() ? info.size() : 0;
}

// Copies the static map picture into the HTML folder; false when it failed.
bool CopyMapPicture(const QString& source, const QString& target) {
  // The source is opened first, so an unreadable picture returns false before the target is
  // touched.
  QFile file(source);
  return file.open(QIODevice::ReadOnly) && WriteFileAtomically(target, file.readAll());
}

// The configured browser, else the desktop's; when none starts, the user
// learns where the page lies.
void OpenPage(const QString& page) {
  if (!OpenInBrowser(QUrl::fromLocalFile(page))) OpenWrittenFile(page);
}

}  // namespace

// One object lives for the whole program; it is handed out by reference so that a window set by
// one caller is seen by the export.
HtmlExportWindows& HtmlExportHooks() {
  static HtmlExportWindows windows;
  return windows;
}

// "See Tour.hrm" gives the page "See_Tour.htm" and the picture "See_Tour.jpg", or "See_Tour.png"
// when HtmlProfilePng is 1.
HtmlExportNames MakeHtmlExportNames(const QString& profileFileName) {
  QString base = QFileInfo(profileFileName).fileName();
  // A recording that was never saved has no file name of its own.
  if (base.isEmpty()) base = QStringLiteral("Tour");
  HtmlExportNames names;
  names.ProfilePicture =
      Underscored(ChangeFileExt(base, Options.HtmlProfilePng == 1 ? QStringLiteral(".png") : QStringLiteral(".jpg")));
  names.Page = Underscored(ChangeFileExt(base, QStringLiteral(".htm")));
  // The map source and the KMZ file keep their blanks because they are looked up under these
  // names: "mSee Tour.jpg" is read, "mSee_Tour.jpg" is written.
  const QString map = QLatin1Char('m') + ChangeFileExt(base, QStringLiteral(".jpg"));
  names.MapSource = IncludeBackslash(Options.MapPictureFolder) + map;
  names.MapPicture = Underscored(map);
  names.Kmz = IncludeBackslash(Options.KmzFolder) + ChangeFileExt(base, QStringLiteral(".kmz"));
  return names;
}

QString RunHtmlExport(const HtmlExportRequest& request) {
  if (!request.ProfileTabShown) {
    PlayWaveResource(15);
    TMassi advisor;
    advisor.Execute(QStringLiteral("HTML-Exporte können nur bei aktivierter Profildarstellung angefertigt werden!"),
                    false);
    return QString();
  }
  HtmlExportNames names = MakeHtmlExportNames(Options.ProfileFileName);
  // Either source is enough: a KMZ file on disk counts even when GPSCoordList is empty, matching
  // the choice CollectMapPoints makes later.
  const bool hasGps = QFileInfo(names.Kmz).isFile() || GPSCoordList.Count() > 0;
  ShowExportNotice();

  ExportScope scope;
  // The scope above already holds the old mode, so this change ends with the export.
  if (request.ShiftHeld) Options.ResampleMode = 0;
  HtmlPageValues values;
  // The build number behind the version's last dot, as the GPS files' creator
  // carries it ("4.0.152" gives "152").
  values.VersionText = request.FileVersion.mid(request.FileVersion.lastIndexOf(QLatin1Char('.')) + 1).right(4);
  if (!Options.RecordingLoaded) return QString();

  const QString folder = HtmlFolderOrAsk();
  if (folder.isEmpty()) return QString();
  QDir().mkpath(folder);
  if (IsWinNT() && !CheckWriteAccess(folder, false)) return QString();
  // Set only after the folder question, so that its dialogs do not appear under the busy cursor.
  scope.Busy();

  const QString target = IncludeBackslash(folder);
  const bool webMap = Options.MapApiEnabled && hasGps;
  // The web map takes the place of the static picture. The copy stands last in the condition and
  // so runs only when the other tests hold; if it fails, the export goes on without the picture.
  if (request.MapButtonEnabled && QFileInfo(names.MapSource).isFile() && !webMap &&
      CopyMapPicture(names.MapSource, target + names.MapPicture)) {
    values.MapCopied = true;
    values.MapPictureName = names.MapPicture;
    values.MapBytes = FileBytes(names.MapSource);
  }

  // The banner is optional: a missing resource or a failed write only clears the flag, while a
  // failed profile picture below ends the export.
  const QByteArray banner = LoadResourceJpeg(QStringLiteral("BANNER"));
  values.Banner = !banner.isEmpty() && WriteFileAtomically(target + QStringLiteral("banner.jpg"), banner);

  values.ProfilePictureName = names.ProfilePicture;
  if (!SaveProfilePicture(request.Profile, target + names.ProfilePicture)) {
    ShowError(QStringLiteral("Das Profilbild %1 konnte nicht geschrieben werden!").arg(target + names.ProfilePicture));
    return QString();
  }
  values.ProfileBytes = FileBytes(target + names.ProfilePicture);

  // Without thumbnails the page shows the full pictures; the thumbnail names replace these values
  // only when a thumbnail was made.
  values.ProfileThumbName = names.ProfilePicture;
  values.ProfileWidth = Options.ChartWidth;
  values.ProfileHeight = Options.ChartHeight;
  values.MapThumbName = values.MapPictureName;
  if (Options.HtmlThumbnails) {
    // Thumbnails are JPEG whatever the picture's format: "See_Tour.png" gives "tSee_Tour.jpg".
    const QString profileThumb = QLatin1Char('t') + ChangeFileExt(names.ProfilePicture, QStringLiteral(".jpg"));
    bool made = false;
    if (!MakeHtmlThumbnail(request.Profile, target + profileThumb, values.ProfileWidth, values.ProfileHeight, made)) {
      ShowError(QStringLiteral("Das Vorschaubild %1 konnte nicht geschrieben werden!").arg(target + profileThumb));
      return QString();
    }
    if (made) values.ProfileThumbName = profileThumb;
    if (values.MapCopied) {
      const QImage map(names.MapSource);
      values.MapWidth = map.width();
      values.MapHeight = map.height();
      const QString mapThumb = QLatin1Char('t') + names.MapPicture;
      if (!map.isNull() && !MakeHtmlThumbnail(map, target + mapThumb, values.MapWidth, values.MapHeight, made)) {
        ShowError(QStringLiteral("Das Vorschaubild %1 konnte nicht geschrieben werden!").arg(target + mapThumb));
        return QString();
      }
      // The null test is needed again here: for an undecodable map no thumbnail call ran, and made
      // still holds the answer for the profile picture.
      if (!map.isNull() && made) values.MapThumbName = mapThumb;
    }
  }

  const QString page = target + names.Page;
  try {
    if (webMap) values.MapPoints = CollectMapPoints(names.Kmz);
    QString error;
    if (!values.MapPoints.isEmpty() && !CopyLeafletFiles(folder, &error)) {
      ShowError(error);
      return QString();
    }
    // The page text is built completely before the write starts, so an exception while building it
    // leaves an earlier page as it was.
    if (!WriteFileAtomically(page, HtmlPageBytes(WriteHtmlPage(values)), &error)) {
      ShowError(QStringLiteral("Die Seite %1 konnte nicht geschrieben werden: %2").arg(page, error));
      return QString();
    }
  } catch (const HtmlTemplateError& e) {
    ShowError(e.Message());
    return QString();
  } catch (const GpsConversionError& e) {
    ShowError(QString::fromStdString(e.what()));
    return QString();
  }

  PlayWaveResource(8);
  // Puts the cursor back before a browser is started; the scope sets the same cursor once more on
  // return.
  MainWindow().SetCursor(CursorShape::Default);
  if (Options.HtmlStartBrowser) OpenPage(page);
  return page;
}

void HTMLExport1Click(TFormTrailvex& form) {
  HtmlExportRequest request;
  // A form without a tab set counts as not showing the profile, and the export is then refused
  // with its message.
  request.ProfileTabShown = form.TabSet1 && form.TabSet1->currentIndex() == 0;
  request.ShiftHeld = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
  request.MapButtonEnabled = form.IsCommandRequestedEnabled(QStringLiteral("Map"));
  request.Profile = form.ProfilPicture();
  request.FileVersion = QCoreApplication::applicationVersion();
  RunHtmlExport(request);
}

void BindHtmlExportCommands(TFormTrailvex& form) {
  // The handler keeps a plain pointer, so the form has to live as long as the handler can be
  // called.
  TFormTrailvex* f = &form;
  form.RegisterHandler(QStringLiteral("HTMLExport1Click"), [f](QAction*) { HTMLExport1Click(*f); });
}
