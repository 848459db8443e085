#pragma once
// The cross-hair over the profile picture, the values of the sample under it
// (Panel9, Panel10), the Shift-click balloon, the mouse cursors of the
// picture, and the calls into windows that do not exist yet.

#include <QImage>
#include <QString>
#include <functional>

class TFormTrailvex;

// ---- Mouse cursors of the picture ------------------------------------------------
enum class ProfilCursor {
  Default,  // the picture's own cursor
  Cross,    // 1: pointing at a value (balloon, measuring)
  Hand,     // 30: dragging the picture
  Gesture,  // 32: a mouse gesture runs
  Hidden,   // the cross-hair follows the mouse
};
void SetProfilCursor(TFormTrailvex& form, ProfilCursor cursor);

// ---- Overlays in not-exclusive-or mode -------------------------------------------
// Lines drawn this way vanish when drawn again, but only in the picture they
// were drawn into: a picture made anew (ProofMode, a chart size change) has
// already lost them. The identity tells the pictures apart; drawing into the
// same picture keeps it.
qint64 PictureIdentity(const QImage& picture);

// The cross-hair lines. Options.CrosshairX/CrosshairY say where they are
// (-1 = that line is not drawn). Every draw goes through these two, so that
// each line is erased exactly once.
namespace CrosshairLines {
// Erases the drawn lines (when the picture still holds them) and parks both
// at -1.
void Erase(TFormTrailvex& form);
// Erases the old lines and draws new ones at x and y; -1 draws no line.
void Place(TFormTrailvex& form, int x, int y);
}  // namespace CrosshairLines

// ---- Values display ---------------------------------------------------------------
// The slope text of sample i: "0" for the first sample, else the percent to
// the sample before ("0.0", 0 without distance step).
QString SampleSlopeText(int sample);

// Wind chill text of the balloon: "WC: 0 °C" without a temperature (-40),
// the temperature itself below 8 km/h, else the wind-chill formula.
QString WindChillText(double temperature, double speed);

// The balloon of the Shift-click (object name "ValueBalloon"): the values at
// (x, y) on the profile, the day's entries of the year balance on the year
// tabs. Lives until the mouse button goes up (FreeValueBalloon).
void ShowCursorTooltip(TFormTrailvex& form, int x, int y);
void FreeValueBalloon(TFormTrailvex& form);

// ---- Calls into other rooms, installed at program start -------------------------------
// Unset, each answers "nothing there"; tests install their own. An empty
// function restores that.

// Whether a raw-data window of the device read-out (Ciclo, CM or Polar) is
// open; the key map's cross-hair moves pause while one is. Unset, the
// program's own raw-data windows answer.
using RawDataWindowProbe = std::function<bool()>;
void SetRawDataWindowProbe(RawDataWindowProbe probe);
bool RawDataWindowOpen();
// The program's own answer: the raw-data room's windows (linked in app/,
// the raw-data room lying above the view).
bool ProgramRawDataWindowOpen();

// The year chart's month (1..12) and day under a pixel column; false when the
// column is no day.
using YearChartDayLookup = std::function<bool(int x, int& month, int& day)>;
void SetYearChartPosToDay(YearChartDayLookup lookup);
bool YearChartPosToDay(int x, int& month, int& day);

// One day of the year balance.
struct YearBalanceDay {
  double Km = 0;
  QString Duration;  // "h:mm:ss"
  double AvgSpeed = 0;
  int Ascent = 0;
  int AvgHeartRate = 0;
  double Weight = 0;
  int RestingHeartRate = 0;
  double Temperature = -40;  // -39 and below: no value
  int Weather = -1;          // 0..5
  int Mood = -1;             // 0..5
};
// Reads the day (month 1..12) from the shown year's balance file (the year
// charts' reader: the year before when the file is missing); false when
// there is no file to read or the day is outside the year. A reader set
// here takes its place (tests); an empty one restores the file.
using YearBalanceReader = std::function<bool(const QString& file, int month, int day, YearBalanceDay& entry)>;
void SetYearBalanceReader(YearBalanceReader reader);
bool ReadYearBalanceFile(const QString& file, int month, int day, YearBalanceDay& entry);

// The balloon text of a year-balance day, lines separated by "@"; tab 1 is
// the year balance, tab 3 the day details.
QString YearBalanceBalloonText(int tab, int day, int month, const QString& year, const YearBalanceDay& entry);
// The four digits of the year in a year-balance file name (characters 2 to 5).
QString YearOfBalanceFile(const QString& file);
