#pragma once
// Handing a stored tour to something else: the outside analysis program of
// the heart-rate monitor maker (started with the tour's data file or with
// the file's path on the clipboard), the comparison overlay, chaining a tour
// to the loaded recording, the playback list and the preview pictures.
//
// Programs are always started with an argument list, never through a command
// line that a blank or a quote in a path could split. Waiting until the
// program takes input, finding its window and typing the keys that open the
// file exist only on Windows; elsewhere the program is started and nothing
// is typed.

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class TFormTourenDaten;

// A program path of the settings (analysis program, image editor) with its
// surrounding double quotes removed (when it holds a double quote its first
// and last characters go).
QString OutsideProgramPath(const QString& setting);
// True for the Polar PPP software: the lower-cased path contains
// "polar 32.exe".
bool IsPolarPppProgram(const QString& program);
// Name 1 of a tour's data file: the profile file name with "." + extension.
QString OutsideDataFileName1(const QString& profileName, const QString& extension);
// Name 2 from a date text "dd.mm.yyyy": yy, mm, dd, "01", "." + extension
// (07.05.2009 gives 09050701.hrm); empty for a text shorter than 10.
QString OutsideDataFileName2Text(const QString& dateText, const QString& extension);

// The outcome of a start.
enum class OutsideStart { NoDataFile, Failed, Started };

// Calls out of the unit; each has a default that does the real thing (the
// starter, the wait) or nothing (the main window's steps).
struct OutsideProgramHooks {
  // Starts program with arguments in the program's folder, detached; false
  // when it could not be started. Default: QProcess::startDetached.
  std::function<bool(const QString& program, const QStringList& arguments, qint64* pid)> Start;
  // Waits ms milliseconds while messages go on. Default: an event loop.
  std::function<void(int ms)> Wait;
  // After a comparison recording was loaded: the axis controls and the whole
  // profile with the overlay (UpdateAxisControls, Unzoom1Click).
  std::function<void()> AfterOverlay;
  // After a tour was chained: the whole profile (Unzoom1Click).
  std::function<void()> AfterChain;
  // The main window's chart tab index (0: the profile view).
  std::function<int()> ChartTabIndex;
};
OutsideProgramHooks& OutsidePrograms();

// Anwendungs: starts the configured program for a tour. The Polar PPP
// software gets the first data file found (name 1, then name 2, folder by
// folder of ExternalDataFolders) as its one argument, nothing is started when
// there is none; any other program is started without arguments (its file
// path was put on the clipboard by PrepareAndStartAnalysis).
OutsideStart Anwendungs(const QString& profileName, const QString& dateText);
// PrepareAndStartAnalysis: unless the program is the Polar PPP software the
// clipboard gets ExternalDataPath + name 1; then Anwendungs.
OutsideStart PrepareAndStartAnalysis(const QString& profileName, const QString& dateText);
// A program is configured and its file exists.
bool OutsideProgramReady();
// Whether one of the tour's data files is found for the program.
bool OutsideDataFileFound(const QString& profileName, const QString& dateText);

// "Überblenden": only with a loaded recording, ProfileFolder + the tour's
// file is read as the comparison recording. True when it was laid over
// (AfterOverlay ran); false when nothing was loaded or the load failed (its
// message was shown), the comparison recording is then freed and the
// overlay switched off while the loaded recording stays.
bool OverlayStoredTour(const QString& profileName);
// "Tour verketten": only with a loaded recording, appends ProfileFolder +
// the tour's file to it. True when it was appended.
bool ChainStoredTour(const QString& profileName);
// "Tour zu Abspieldatei hinzufügen": ProfileFolder + the tour's file at the
// end of the playback list.
bool AddStoredTourToPlaylist(const QString& profileName);
// "Preview-Bitmap kopieren": the picture to the clipboard.
void CopyPreviewPicture(const QImage& picture);

// "Preview Speichern" of the tour entry page. chartIsProfile: the main
// window's chart tab shows the profile (otherwise the advisor asks first).
// preview: the picture shown (scaled already when previewScaled); chart: the
// main window's profile picture it is resampled from when not. The written
// file, empty when nothing was written.
QString SavePreviewPicture(bool chartIsProfile, const QImage& preview, bool previewScaled, const QImage& chart);
// The same for the window's tour entry page (its preview Image1); after a
// save the record set is opened again on its first tour so the browser shows
// the new preview.
QString SaveWindowPreview(TFormTourenDaten& window);
