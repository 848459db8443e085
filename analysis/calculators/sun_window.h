#pragma once
// "Sonnenuntergangskalkulator" (TFSun): sunrise and sunset for a place and
// a date, the time left until dusk today, and the moon's phase as a word
// and a picture. The place and the zone are kept in the registry value
// "SunSet" ("latitude;longitude;zone index").

#include "analysis/calculators/place_entry.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDateTimeEdit;
class TMoon;
class TMySpeedButton;

class TFSun : public QDialog, public PlaceEntry {
 public:
  static constexpr int ResultAbort = 3;  // "&Abbruch", Escape
  // Zone items "+10" .. "+1", "0", "-1" .. "-10"; "+1" at this index.
  static constexpr int ZoneCount = 21;
  static constexpr int DefaultZoneIndex = 9;

  explicit TFSun(QWidget* parent = nullptr);
  ~TFSun() override;

  int ShowModal();
  static void SetShowHook(std::function<void(TFSun&)> hook);

  void FormShow();
  void FormClose();         // writes "SunSet"
  void FlatButton1Click();  // "&Berechnen"
  // False when the sun does not cross the horizon (texts unchanged).
  bool ComputeSunTimes(bool withSound);
  void ComputeMoonPhase();
  void MySpeedButton1Click(Qt::KeyboardModifiers modifiers);

  QLineEdit* Latitude = nullptr;       // "&Breitengrad"
  QLineEdit* Longitude = nullptr;      // "&Längengrad"
  TDateTimeEdit* DateEdit1 = nullptr;  // "&Datum"
  QComboBox* ZoneBox = nullptr;        // "&Zeitzone"
  QLineEdit* Sunrise = nullptr;        // "Sonnenaufgang"
  QLineEdit* Sunset = nullptr;         // "Sonnenuntergang"
  QLabel* MoonPhase = nullptr;         // the phase word
  QLineEdit* MoonFraction = nullptr;   // hidden
  TMoon* Moon1 = nullptr;
  QLabel* NoticeHeading = nullptr;
  QLabel* NoticeText = nullptr;
  TMySpeedButton* MySpeedButton1 = nullptr;  // places; with Shift the web map
  QPushButton* FlatButton1 = nullptr;        // "&Berechnen"
  QPushButton* FlatButton2 = nullptr;        // "&Abbruch"

  void reject() override;
  // Closing writes "SunSet" once the window was shown.
  void done(int result) override;

 protected:
  void PlaceChosen(const QString& latitude, const QString& longitude) override;

 private:
  bool shown_ = false;
};
