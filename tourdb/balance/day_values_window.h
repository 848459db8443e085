#pragma once
// "Werte ändern" (TFormWerteanp): all values of one day of the year balance
// in one dialog: the tour data (comment, distance, ascent, speed, heart rate,
// duration, two event markers), the weather and the personal data (weight,
// resting heart rate, mood, overtraining and supercompensation markers).
// Wertefenster prepares it for one of four purposes, shows it modally and on
// OK writes the day into the year balance file.

#include "tourdb/store/year_balance_record.h"

#include <QDate>
#include <QDialog>
#include <QIcon>
#include <QString>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class TYearPage;

// What the dialog is opened for.
enum DayValuesMode {
  DayValuesZone = 0,        // a zone command on a day without tour entry
  DayValuesDetails = 1,     // "Tagesdetails": personal values only, comment "Mood"
  DayValuesAfterStore = 2,  // right after a tour was stored into its day
  DayValuesChange = 3       // "Eintrag ändern"
};

// The comment that marks a day of personal values only.
inline constexpr char DayValuesMoodComment[] = "Mood";
// The profile name of an entry made by hand.
inline constexpr char DayValuesDummyProfile[] = "Dummy";
// The zone value of a day that holds values only.
constexpr uint16_t DayValuesOnlyZone = 65535;

// Icons of the weather list ("sonnig" .. "Indoor") and the mood list
// ("sehr gut" .. "kränklich"), 20 x 20 pixels, index 0..5.
QIcon WeatherIcon(int index);
QIcon MoodIcon(int index);

class TFormWerteanp : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultCancel = 3;  // "&Abbruch", Escape

  explicit TFormWerteanp(QWidget* parent = nullptr);

  // Fills the controls from a day slot. Markers are filled when withMarkers.
  void FillFromDay(const TYearBalanceType& record, int month, int day, bool withMarkers);
  // Fields still empty take the remembered values of the current user.
  void ApplyRememberedValues();
  // Copies the controls into the day slot: mode rules of ProfileName and
  // ZoneHeartRate as StoreDayValues describes (see Wertefenster).
  void StoreDayValues(TYearBalanceType& record, int month, int day, int mode, int zonePreset) const;
  // The duration as stored: the masked text, empty when nothing was typed.
  QString DurationText() const;
  // EventMarker value of the two marker boxes: 1, 2 or 0.
  int EventMarkerValue() const;

  // Shows the dialog modally. Tests: the hook runs with the shown dialog
  // instead of its event loop; a dialog still open afterwards is cancelled.
  int ShowModal();
  static void SetShowHook(std::function<void(TFormWerteanp&)> hook);

  QLineEdit* Edit1 = nullptr;             // comment
  QDoubleSpinBox* RxSpinEdit1 = nullptr;  // km
  QSpinBox* RxSpinEdit3 = nullptr;        // ascent
  QDoubleSpinBox* RxSpinEdit4 = nullptr;  // average speed
  QSpinBox* RxSpinEdit2 = nullptr;        // average heart rate
  QLineEdit* MaskEdit1 = nullptr;         // duration
  QMenu* PopupMenu1 = nullptr;            // duration presets
  QCheckBox* Ereignismarker = nullptr;
  QCheckBox* Ereignismarker2 = nullptr;
  QDoubleSpinBox* SpinSliderEdit1 = nullptr;  // temperature
  QComboBox* ComboBox1 = nullptr;             // weather
  QDoubleSpinBox* SpinSliderEdit2 = nullptr;  // weight
  QSpinBox* SpinSliderEdit3 = nullptr;        // resting heart rate
  QComboBox* ComboBox2 = nullptr;             // mood
  QCheckBox* BitCheckBox1 = nullptr;          // overtraining
  QCheckBox* Superkomp = nullptr;             // supercompensation
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

  // Set when neither the tour nor the day gives a temperature: the box's
  // untouched 0 is then no temperature, and the day stores none.
  bool NoTemperatureGiven = false;

 public:
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Accept();
  void ResetSteps();

  bool temperatureTouched_ = false;  // the temperature box changed since it was shown
};

// The save of the current user's record after OK (remembered values); the
// default reads the current user from the users file's header and saves
// Options into that user's record. An empty function restores the default.
void SetDayValuesUserSaver(std::function<bool()> saver);

enum class DayValuesOutcome {
  NotShown,     // no record-set folder: the advice was shown instead
  Cancelled,    // closed without OK; nothing written
  Stored,       // the day was written
  CheckFailed,  // the format check refused the file: nothing written, no reload
  WriteFailed   // reading or writing failed (a message was shown)
};

// Extra inputs of Wertefenster.
struct DayValuesContext {
  // Heart rate the zone commands and "Eintrag ändern" set before opening.
  int ZonePreset = 0;
  // Mode 2: the tour page's temperature field; "n.a." means none.
  QString TourTemperature = QStringLiteral("n.a.");
  // Mode 2: the date as the tour page's date control shows it (empty: the
  // date as "dd.mm.yyyy").
  QString DateCaption;
};

// Opens the day values window for the day date of the bike or hiking year
// (modes 0, 1 and 3: the year page's hovered day and kind; mode 2: the
// stored tour's date and kind) and writes the day on OK. The caller reloads
// the year page afterwards unless the outcome is CheckFailed.
DayValuesOutcome Wertefenster(int mode, const QDate& date, bool hiking, const DayValuesContext& context = {});

// Lets the year page's day commands (zone commands, "Tagesdetails",
// "Eintrag ändern") open the window for the planner's hovered day of the
// shown year and kind. The hook answers the DayValuesOutcome as int.
void ConnectDayValuesWindow(TYearPage& page);
