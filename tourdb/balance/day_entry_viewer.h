#pragma once
// "Tageseintrag einsehen" (TFormbilanzeintrag): the summary of one stored
// tour, read straight from its profile file without loading the tour: the
// performance values, date, moving time, level and category stars, the time
// spent in each heart-rate zone with a gauge per zone and a stacked bar, the
// preview picture and, on request, the comment lines. The year balance page
// and the tour browser open it and act on its result (load, overlay, open in
// the outside analysis program).

#include "tourdb/frame/gradient_gauge_interface.h"

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

// ---- Reading the profile file ------------------------------------------------

// Into how many fields the summary line of a profile version is split; the
// split gives that many fields plus the rest of the line as the last one.
int DayEntrySummarySplit(int version);

// What the viewer takes from a profile file's lines. Number fields that are
// no numbers read as 0; fields a version's split does not reach are empty.
struct DayEntryProfile {
  bool KnownFormat = false;  // line 1 is the profile magic
  int Version = 0;
  QString MaxAltitude;      // header field 1
  bool HasSummary = false;  // a "***" line came; everything below is read
  QString AvgSpeed;         // "AV.-Speed" as shown
  QString MovingTime;       // summary field 14 (empty for older versions)
  QString Distance;         // "0.00" km
  QString Ascent;
  QString Descent;
  QString MaxSpeed;  // "0.00" km/h
  QString AvgHeartRate;
  QString MaxHeartRate;
  QString DateText;  // date line field 0
  QString Duration;  // date line field 2, "hh:mm:ss"
  int Level = 0;     // both 0 when either is no number
  int Category = 0;
  QString TourName;                  // rest of the date line
  std::array<int, 5> ZoneSeconds{};  // zones 1..5; reading stops at the first non-number
};

DayEntryProfile ParseDayEntryProfile(const QStringList& lines);

// ---- Zone distribution -------------------------------------------------------

// Seconds of an "hh:mm:ss" duration; false when a part is no number or the
// duration is not above 0: the zones then have no base.
bool DayEntryDurationSeconds(const QString& text, int& seconds);
// Share of each zone in whole percent of the duration, halves to the even
// neighbour.
std::array<int, 5> DayEntryZonePercents(const std::array<int, 5>& seconds, int durationSeconds);

// The bar picture: 270 pixels wide, filled between the pixel rows 1 and 20.
constexpr int DayEntryBarWidth = 270;
constexpr int DayEntryBarHeight = 21;
// x of a percentage on the bar (p * 270 div 100).
int DayEntryBarX(int64_t percent);

// One fill of the stacked bar: from Start to the bar's right end. Later
// fills paint over earlier ones.
struct DayEntryBarFill {
  QColor Colour;
  int Start = 0;
};
std::vector<DayEntryBarFill> DayEntryBarFills(const std::array<int, 5>& percents, const QColor& buttonFace);
// The whole bar with the sum of the percentages in bold over it; without
// percentages (no base) only the background.
QImage DrawDayEntryBar(const std::array<int, 5>* percents, const QColor& buttonFace);

// Hint of zone gauge 1..5 from the zone names and the limits L0..L5.
QString DayEntryGaugeHint(int zone);

// ---- The window --------------------------------------------------------------

class TFormbilanzeintrag : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultLoad = 3;         // load the tour
  static constexpr int ResultOverlay = 6;      // lay it over the loaded recording
  static constexpr int ResultOpenOutside = 4;  // open it in the outside analysis program

  explicit TFormbilanzeintrag(QWidget* parent = nullptr);

  // Set by the caller before showing: the profile file as a full path (a
  // bare file name once the window has been filled), the date (null: take
  // the file's), and the moving time (empty: take the file's).
  QString ProfilePath;
  QDate EntryDate;
  void SetMovingTime(const QString& text);

  // Shows the window modally and returns its result. Tests: the hook runs
  // with the shown, filled window instead of its event loop; a window still
  // open afterwards answers ResultOk.
  int ShowModal();
  static void SetShowHook(std::function<void(TFormbilanzeintrag&)> hook);

  // Fills the window from the file (also done when it is first shown).
  void Fill();
  // Shows or hides the comment lines over the performance values.
  void ToggleRemarks();

  std::array<int, 5> ZoneSeconds{};

  QLabel* Label67 = nullptr;
  QLineEdit* Edit17 = nullptr;  // distance
  QLineEdit* Edit18 = nullptr;  // maximum altitude
  QLineEdit* Edit25 = nullptr;  // average speed
  QLineEdit* Edit26 = nullptr;  // average heart rate
  QLineEdit* Edit20 = nullptr;  // ascent
  QLineEdit* Edit21 = nullptr;  // descent
  QLineEdit* Edit19 = nullptr;  // maximum speed
  QLineEdit* Edit22 = nullptr;  // maximum heart rate
  QPushButton* BitBtn25 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLineEdit* Edit29 = nullptr;      // tour name
  QDateEdit* Edit15 = nullptr;      // date
  QLineEdit* Edit16 = nullptr;      // moving time
  std::array<QLabel*, 12> Stars{};  // Image3..Image14
  QGroupBox* GroupBox1 = nullptr;
  std::array<QLineEdit*, 5> ZoneBoxes{};                       // Edit2, Edit3, Edit1, Edit6, Edit7
  std::array<std::unique_ptr<GradientGaugeView>, 5> Gauges{};  // gradgauge1..5
  QLineEdit* Edit4 = nullptr;                                  // duration
  QLabel* Image1 = nullptr;                                    // the bar
  QLabel* Image2 = nullptr;                                    // preview
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* Button1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Laden1 = nullptr;
  QAction* berblenden1 = nullptr;
  QAction* N1 = nullptr;
  QAction* Anwendungstarten1 = nullptr;

  // The picture the bar shows, and the base colour it was drawn on.
  QImage BarImage;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyProfile(const DayEntryProfile& profile);
  void ShowDistribution();
  void ShowPreview();
  void DrawEntryStars(int count, int firstImage);
  void KeepDate();
  // Widens every figure box to its text (and the widest figure it can take).
  void FitFigureBoxes();
  // A failure found while filling: said at once, or, while the window opens,
  // once it is on the screen at its size.
  void Report(const std::function<void()>& message);
  void ReportWhenOnScreen(const std::function<void()>& message, int attempts);

  bool filled_ = false;
  bool opening_ = false;
};

// The day-entry viewer for one profile file (full path); date null and
// moving time empty take the file's. Returns the window's result.
int ShowDayEntry(const QString& profilePath, const QDate& date, const QString& movingTime);
