#pragma once
// Files that reach the main window without the import dialog: opening by
// extension, files dropped on the window, a file pasted from the clipboard
// and the profile commands of the File menu. Everything ends in the profile
// loader, the import dispatcher, the presentation runner or the archive
// viewer; pictures become the chart's background, or with Shift the
// snapshot of the sample under the mouse.

#include <QtCore/qnamespace.h>
#include <QList>
#include <QPoint>
#include <QString>

class QMimeData;
class QObject;
class QUrl;
class TFormTrailvex;

// The places a command-line file ends up; the program's own one calls the
// profile loader, the presentation runner, the archive window and the import
// dispatcher. Its calls are defined with the command line in app/, which
// reaches every one of them. Tests put a fake in.
class CommandLineTarget {
 public:
  virtual ~CommandLineTarget() = default;
  virtual void LoadProfile(const QString& file);
  virtual void RunPresentation(const QString& file);
  virtual void OpenArchive(const QString& file);
  virtual void Import(const QString& file);
};

// The destinations a file is handed to. The command line's own ones, plus the
// profile loader with free flags. Tests install one that records.
class OpenTarget : public CommandLineTarget {
 public:
  // The profile loader (LoadProfileFile).
  virtual bool LoadProfileFile(bool nameGiven, bool addToRecentFiles, const QString& file);
  // By extension a profile is loaded with both flags set.
  void LoadProfile(const QString& file) override { LoadProfileFile(true, true, file); }
};

// The target in use: the program's own unless another was installed.
OpenTarget& CurrentOpenTarget();
void SetOpenTarget(OpenTarget* target);  // nullptr restores the program's own

// The extension of a file name with its dot, upper case; empty when none.
QString UpperFileExtension(const QString& file);

// The keys held and the mouse position (client coordinates of the profile
// picture Profil) when a file came in. Callers without an event pass none:
// without Shift a picture always becomes the background.
struct OpenGesture {
  Qt::KeyboardModifiers Modifiers;
  QPoint ProfilPosition;
};

// Opens a file by its extension (any case):
// ".bmp", ".jpg", ".png": an existing picture becomes the background picture,
//   or with Shift, while a recording is loaded and the profile tab is shown,
//   the snapshot of the sample under the mouse; the chart is redrawn either
//   way. A missing picture does nothing.
// ".kvq": the profile loader; ".hsp", ".hcp": the presentation runner;
// ".zip": the archive viewer; anything else: the import dispatcher.
void OpenFileByExtension(const QString& fileName, const OpenGesture& gesture = {});

// The sample whose snapshot a picture dropped at pixel column ProfilX of the
// chart becomes: the first one at or right of that column's position (km, or
// seconds on the time axis, from the view in Options). -1 when none does or
// the chart has no horizontal scale yet.
int SnapshotSampleAt(int profilX);
// The position the last Shift-drop of a picture computed (km or seconds).
double LastSnapshotDropPosition();

// The first local file among dropped URLs; empty when there is none.
QString FirstDroppedFile(const QList<QUrl>& urls);
// Whether the window takes a drag: files always; anything else only over the
// profile picture and only from a tour list (ProfilDragOver).
bool AcceptsDrag(TFormTrailvex& form, const QMimeData& data, const QObject* source, const QPoint& windowPosition);
// The profile picture accepts a dragged object exactly when it comes from a
// component named "ListView1" (the tour lists of the raw-data windows).
bool ProfilDragOver(const QObject* source);
// A drop on the window (position in window coordinates): the window comes to
// the front and the first dropped file, in its long spelling, is opened by
// its extension with the keys and mouse position of the drop.
void DropFiles(TFormTrailvex& form, const QList<QUrl>& urls, Qt::KeyboardModifiers modifiers,
               const QPoint& windowPosition);

// ---- Commands ----------------------------------------------------------------------

// "Ein&fügen": analyser text on the clipboard goes to its own import; a copied
// picture file becomes the background (never a snapshot), any other copied
// file is opened by its extension.
void Einfgen1Click();
// "Profil &Laden...": after the save question the loader asks for the file.
void DateiLaden1Click();
// "Profil &Speichern".
void DateiSpeichern1Click();
// "Speichern &unter...".
void DateiSpeichernunter1Click();

// Binds the profile commands and paste, and fills the recent-files and
// favourites menus.
void BindOtherWaysIn(TFormTrailvex& form);
