#pragma once
// What hangs on a tour besides its record, as the tour database window
// handles it: the log view's summary box (TSummary), the snapshot list of the
// loaded recording, the earth-viewer file and the track preview of a tour,
// the map picture taken from the clipboard, the link field of the storing
// page, the last search result, the year planner's value kind and the start
// button of the outside evaluation program.

#include <QDate>
#include <QImage>
#include <QMenu>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QWidget;
class TFormTourenDaten;

// ---- Summary of the log view ------------------------------------------------

class TSummary {
 public:
  TSummary() = default;

  // All fields 0, MinDuration "none yet".
  void ResetSummary();
  // One listed tour: durations as "h:mm:ss" (a text that does not convert
  // counts as 0 seconds).
  void AddTour(double distance, double maxSpeed, double avgSpeed, int32_t ascent, const QString& duration,
               int32_t peakHeartRate, int32_t avgHeartRate);

  static constexpr int32_t NoDuration = 999999;

  double MaxDistance = 0;
  double TotalDistance = 0;
  double MaxSpeed = 0;
  double MaxAvgSpeed = 0;
  double AvgSpeedSum = 0;
  int32_t MaxAscent = 0;
  int32_t MaxDuration = 0;
  int32_t MinDuration = NoDuration;
  int32_t TotalDuration = 0;
  int32_t MaxHeartRate = 0;
  int32_t AvgHeartRateSum = 0;
  int32_t MaxAvgHeartRate = 0;
  int32_t TotalAscent = 0;
  int32_t HeartRateCount = 0;
};

// The texts of the summary box for a log view of rowCount rows (the title
// row included); the number of tours divides, at least 1. AvgHeartRate is
// empty when no tour had an average heart rate (the box keeps its text).
struct SummaryTexts {
  QString MaxDistance, AvgDistance, TotalDistance;      // Edit37, Edit38, Edit47
  QString MaxAscent, AvgAscent, TotalAscent;            // Edit39, Edit40, Edit48
  QString MaxDuration, MinDuration, TotalDuration;      // Edit45, Edit46, Edit49
  QString MaxSpeed, AvgSpeed, MaxAvgSpeed;              // Edit41, Edit42, Edit50
  QString MaxHeartRate, AvgHeartRate, MaxAvgHeartRate;  // Edit43, Edit44, Edit51
};
SummaryTexts SummaryTextsFor(const TSummary& summary, int rowCount);
// "hh:mm:ss h" of a number of seconds (the hours may have more digits).
QString SummaryDuration(int32_t seconds);

// Writes the summary into the line edits named Edit37 .. Edit51 below box,
// only while Options.ShortSummary is set.
void ShowSummary(const TSummary& summary, int rowCount, QWidget* box);

// ---- Snapshots --------------------------------------------------------------

// "$Snap <n>-> <path>;<d,dd>;<hh:mm:ss>".
QString SnapshotLine(int number, const QString& path, double distance, const QString& time);
// Where a snapshot picture is: its stored path, then its file name in
// Options.PictureFolder, then in each of SnapshotFolders; empty when nowhere.
QString FindSnapshotPicture(const QString& stored);
// The lines of every sample of the loaded recording whose snapshot text is
// longer than 2 characters and whose picture was found, numbered from 1.
QStringList SnapshotLines();

// The snapshot overview window (mode 4) shown with the lines; until that
// window is present the lines go nowhere. Empty restores that.
using SnapshotOverviewShower = std::function<void(const QStringList& lines)>;
void SetSnapshotOverviewShower(SnapshotOverviewShower shower);
// imgSnapsClick: the lines to the overview, or the German message that none
// were found. True when the overview was asked to show.
bool ShowSnapshotOverview();

// ---- Earth viewer and preview -------------------------------------------------

// Which tour the earth-viewer and preview commands act on.
enum class LinkSource : uint8_t { Recording = 1, MapPage = 2, TourPage = 3 };
// KmzFolder + the tour name with ".kmz"; empty for an unsafe name.
QString KmzFileFor(const QString& profileName);
// MapPictureFolder + "M" + the tour name with ".jpg"; empty for an unsafe name.
QString MapPictureFileFor(const QString& profileName);
// PreviewFolder + the tour name with ".jpg"; empty for an unsafe name.
QString PreviewFileFor(const QString& profileName);

// Calls to other parts of the program, installed at program start; unset
// (in tests) each does nothing.
struct TourLinkHooks {
  std::function<void(const QString& kmzPath)> OpenInEarthViewer;  // default: OpenKmzInEarthViewer
  std::function<void()> WriteRecordingKmz;                        // main window writes the recording's KMZ
  std::function<void(const QString& kmzPath)> PreviewKmz;         // track view of a KMZ file
  std::function<void()> PreviewRecording;                         // track view of the recording's points
  std::function<bool()> RecordingHasGps;                          // default: GPSCoordList not empty
  std::function<void(const QImage& picture)> ShowMapPagePicture;  // KartenPic
  std::function<void()> MapPictureLinked;                         // map tab visible, map button enabled
  std::function<Qt::KeyboardModifiers()> Modifiers;               // default: the application's
};
TourLinkHooks& TourLinks();

// The loaded recording has GPS points.
bool RecordingHasGpsPoints();

// "Google Earth öffnen" for the tour name of the source.
void OpenEarthViewerFile(LinkSource source, const QString& profileName);
// "Previewansicht öffnen".
void OpenTrackPreview(const QString& profileName);
// "KMZ-Verknüpfung löschen": asks, deletes, disables the main window's map
// commands when no map picture is left. Answers whether the file still exists
// (imgKMZ is enabled exactly then).
bool DeleteKmzLink(const QString& profileName);

// The pop-up menu PopupMenu14 that the three earth-viewer buttons (imgKMZ,
// FlatButton7, GoogleBut) share: "Google Earth öffnen", "Previewansicht
// öffnen" and "KMZ-Verknüpfung löschen" act on the tour of the button last
// pressed.
class TourLinkMenu : public QMenu {
 public:
  // The menu of window (a child named PopupMenu14), made on first use.
  static TourLinkMenu* Of(QWidget* window);
  LinkSource Source = LinkSource::Recording;
  QString ProfileName;
  // Told after a delete whether the tour's file still exists.
  std::function<void(bool kmzExists)> AfterDelete;

 private:
  explicit TourLinkMenu(QWidget* parent);
};
// A press on an earth-viewer button: remembers source and tour; with Shift
// held the track preview opens at once, otherwise the menu below button.
void LinkButtonClick(QWidget* window, QWidget* button, LinkSource source, const QString& profileName,
                     std::function<void(bool kmzExists)> afterDelete = {});

// ---- Map picture ----------------------------------------------------------------

// Saves picture as the loaded tour's map picture (JPEG at the settings'
// quality, written atomically, replacing an older one). False for a null
// picture or a failed write (reported).
bool SaveMapPicture(const QImage& picture, const QString& profileName);
// "Kartengrafik aus Zwischenablage übernehmen": nothing when the clipboard
// holds no picture. True when a map picture was written.
bool MapPictureFromClipboard(const QString& profileName);

// ---- Link field -----------------------------------------------------------------

// True for a file the desktop would run as a program: execute permission or
// one of the extensions .desktop .exe .bat .cmd .com .scr .msi .jar .sh.
bool IsExecutableTarget(const QString& path);
// The left click on the scheme field: opens scheme + text (web addresses with
// the browser, files with their document program, never a program), or with
// an empty text asks for a file and answers "file://" + the chosen path in
// scheme and text. True when something was opened or chosen.
bool FollowLink(QString& scheme, QString& text);

// ---- Last search result, planner value kind, outside evaluation ------------------

// The lines of the main window's last search result (empty when none).
QStringList LastSearchResultLines();
// Names for the planner's value kinds 0..4 ("Puls", "Zeit", "km", "km/h", "hm").
QString PlannerValueKindName(int kind);
// Sets Options.CalendarMode to kind (0..4); other values change nothing.
bool SetPlannerValueKind(int kind);
// Name 2 of the outside program's data file: yymmdd + "01." + extension.
QString OutsideDataFileName2(const QDate& date, const QString& extension);
// The start button's state: nullopt-like -1 when no program is set (nothing
// changes), else 1 when one of the two names is found in
// ExternalDataFolders, 0 when not.
int EvaluationStartState(const QString& profileName, const QDate& date);
// UpdateEvaluationStart on a window: enables BitBtn16 as above.
void UpdateEvaluationStart(QWidget* window, const QString& profileName, const QDate& date);
