#include "mainwindow/import/other_ways_in.h"

#include "mainwindow/frame/clipboard_queries.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/save_question.h"
#include "mainwindow/import/clipboard_imports.h"
#include "mainwindow/import/concatenate_files.h"
#include "mainwindow/import/recent_files.h"
#include "mainwindow/view/view_state.h"
#include "model/file_reading.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "model/sounds.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace {

OpenTarget* g_target = nullptr;
double g_snapshotDropPosition = 0;

bool IsPictureExtension(const QString& upperExtension) {
  return upperExtension == QLatin1String(".BMP") || upperExtension == QLatin1String(".JPG") ||
         upperExtension == QLatin1String(".PNG");
}

bool ProfileTabShown() {
  const TFormTrailvex* form = FormTrailvex();
  return form && form->TabSet1 && form->TabSet1->currentIndex() == 0;
}

// The position of pixel column X of the chart; false while the chart has no
// horizontal scale (nothing drawn yet), where every column would stand for
// the start of the view.
bool ColumnPosition(int x, double& position) {
  const ViewMapping view = ViewMapping::FromOptions(Options);
  if (!(view.PixelsPerKm > 0) || !std::isfinite(view.PixelsPerKm)) return false;
  position = PixelToPosition(x, view);
  return true;
}

void ShowBackgroundPicture(const QString& picture) {
  Options.BackgroundPicturePath = picture;
  Options.BackgroundActive = true;
  MainWindow().CheckCommand(QStringLiteral("HintergrundAusblenden1"), true);
}

void AttachSnapshot(const QString& picture, int profilX) {
  double position = 0;
  if (!ColumnPosition(profilX, position)) return;
  g_snapshotDropPosition = position;
  const int sample = SampleAtPosition(position, Options.TimeAxis);
  if (sample < 0) return;
  Recording->Snapshot[sample] = QFileInfo(picture).absoluteFilePath();
  // The snapshot is part of the profile: loading another asks first.
  Options.Modified = true;
  MainWindow().MarkModified();
}

}  // namespace

// ---- Destinations ------------------------------------------------------------------

bool OpenTarget::LoadProfileFile(bool nameGiven, bool addToRecentFiles, const QString& file) {
  return ::LoadProfileFile(nameGiven, addToRecentFiles, file);
}

OpenTarget& CurrentOpenTarget() {
  static OpenTarget programTarget;
  return g_target ? *g_target : programTarget;
}

void SetOpenTarget(OpenTarget* target) { g_target = target; }

QString UpperFileExtension(const QString& file) {
  const int slash = qMax(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
  const int dot = file.lastIndexOf(QLatin1Char('.'));
  return dot > slash ? file.mid(dot).toUpper() : QString();
}

// ---- Opening by extension ------------------------------------------------------------

void OpenFileByExtension(const QString& fileName, const OpenGesture& gesture) {
  // A reader lets events through: nothing comes in, not even a picture for
  // the chart, until its read is done.
  if (RefusedWhileFileIsRead()) return;
  const bool shift = gesture.Modifiers.testFlag(Qt::ShiftModifier);
  const QString extension = UpperFileExtension(fileName);
  OpenTarget& target = CurrentOpenTarget();

  if (IsPictureExtension(extension)) {
    const QString picture = ExistingFileAnyCase(fileName);
    if (picture.isEmpty()) return;
    if (!shift)
      ShowBackgroundPicture(picture);
    else if (Options.RecordingLoaded && ProfileTabShown())
      AttachSnapshot(picture, gesture.ProfilPosition.x());
    MainWindow().IniGraph();
  } else if (RefusedWhileCombineWaits()) {
    // A concatenation waits for its second tour: no other recording comes in.
    return;
  } else if (extension == QLatin1String(".KVQ")) {
    // As every other way a recording comes in: an edited one is offered for
    // saving first.
    if (ChangeAbfrage()) target.LoadProfile(fileName);
  } else if (extension == QLatin1String(".HSP") || extension == QLatin1String(".HCP")) {
    target.RunPresentation(fileName);
  } else if (extension == QLatin1String(".ZIP")) {
    target.OpenArchive(fileName);
  } else {
    target.Import(fileName);
  }
}

int SnapshotSampleAt(int profilX) {
  double position = 0;
  if (!ColumnPosition(profilX, position)) return -1;
  return SampleAtPosition(position, Options.TimeAxis);
}

double LastSnapshotDropPosition() { return g_snapshotDropPosition; }

// ---- Drag and drop ------------------------------------------------------------------

QString FirstDroppedFile(const QList<QUrl>& urls) {
  for (const QUrl& url : urls)
    if (url.isLocalFile()) return url.toLocalFile();
  return {};
}

bool ProfilDragOver(const QObject* source) { return source && source->objectName() == QLatin1String("ListView1"); }

bool AcceptsDrag(TFormTrailvex& form, const QMimeData& data, const QObject* source, const QPoint& windowPosition) {
  if (!FirstDroppedFile(data.urls()).isEmpty()) return true;
  if (!ProfilDragOver(source) || !form.Profil) return false;
  return form.Profil->rect().contains(form.Profil->mapFrom(&form, windowPosition));
}

void DropFiles(TFormTrailvex& form, const QList<QUrl>& urls, Qt::KeyboardModifiers modifiers,
               const QPoint& windowPosition) {
  form.raise();
  form.activateWindow();
  const QString file = FirstDroppedFile(urls);
  if (file.isEmpty()) return;
  OpenGesture gesture;
  gesture.Modifiers = modifiers;
  if (form.Profil) gesture.ProfilPosition = form.Profil->mapFrom(&form, windowPosition);
  OpenFileByExtension(ToLongPathName(file), gesture);
}

// The main window's own drag and drop events.
void TFormTrailvex::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData() && AcceptsDrag(*this, *event->mimeData(), event->source(), event->position().toPoint()))
    event->acceptProposedAction();
}

void TFormTrailvex::dropEvent(QDropEvent* event) {
  if (!event->mimeData()) return;
  event->acceptProposedAction();
  // Opened once the drop has finished: a load may ask questions, and the
  // program the files came from waits until the drop is over.
  const QList<QUrl> urls = event->mimeData()->urls();
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const QPoint position = event->position().toPoint();
  QTimer::singleShot(0, this, [this, urls, modifiers, position] { DropFiles(*this, urls, modifiers, position); });
}

// ---- Paste ----------------------------------------------------------------------------

void Einfgen1Click() {
  if (RefusedWhileFileIsRead()) return;
  if (ClipboardHoldsAnalyserText()) {
    ImportAnalyserClipboard();
    return;
  }
  const QString file = PastedFileName();
  if (file.isEmpty()) return;
  PlayWaveResource(9);
  if (!IsPictureExtension(UpperFileExtension(file))) {
    OpenFileByExtension(file);
    return;
  }
  // A pasted picture only ever becomes the background: paste has no mouse
  // position to find a sample by.
  const QString picture = ExistingFileAnyCase(file);
  Options.BackgroundPicturePath = picture.isEmpty() ? file : picture;
  if (picture.isEmpty()) return;
  ShowBackgroundPicture(picture);
  MainWindow().IniGraph();
}

// ---- Profile commands ---------------------------------------------------------------

void DateiLaden1Click() {
  // The loader asks for the file itself; the name is not used.
  if (ChangeAbfrage()) CurrentOpenTarget().LoadProfileFile(false, true, QStringLiteral("dummy"));
}

void DateiSpeichern1Click() { SaveProfileFile(); }

void DateiSpeichernunter1Click() { SaveProfileAs(); }

void BindOtherWaysIn(TFormTrailvex& form) {
  for (const char* handler : {"DateiLaden1Click", "Laden1Click"})
    form.RegisterHandler(QLatin1String(handler), [](QAction*) { DateiLaden1Click(); });
  for (const char* handler : {"DateiSpeichern1Click", "Speichern1Click"})
    form.RegisterHandler(QLatin1String(handler), [](QAction*) { DateiSpeichern1Click(); });
  form.RegisterHandler(QStringLiteral("DateiSpeichernunter1Click"), [](QAction*) { DateiSpeichernunter1Click(); });
  form.RegisterHandler(QStringLiteral("Einfgen1Click"), [](QAction*) { Einfgen1Click(); });
  // The paste item follows the clipboard, not only the last opening of its
  // menu, so that Shift+Ins pastes a file copied after that opening.
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    QObject::connect(clipboard, &QClipboard::dataChanged, &form, [&form] { EnablePasteCommands(form); });

  // The menus are refilled when they open, so that the favourite entry's
  // state follows the loaded profile.
  FillHistoryMenu(form);
  FillBookmarksMenu(form);
  if (QMenu* history = form.Surface(QStringLiteral("History1")))
    QObject::connect(history, &QMenu::aboutToShow, &form, [&form] { FillHistoryMenu(form); });
  if (QMenu* bookmarks = form.Surface(QStringLiteral("Lesezeichen1")))
    QObject::connect(bookmarks, &QMenu::aboutToShow, &form, [&form] { FillBookmarksMenu(form); });
}
