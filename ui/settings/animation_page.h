#pragma once
// "Animation" (tabAnimat): the speed factors of the animation, the value
// texts, the snapshot preview (shown, waiting, sound, duration, window size,
// scaling), the start logo of the batch mode and the GPS track window.

#include "ui/settings/settings_page.h"

#include <QtGlobal>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The snapshot mode: 8 waiting with a sound, 2 waiting, 4 sound, 1 neither;
// negative while snapshots are not shown.
qint8 SnapshotModeOf(bool shown, bool waitForKey, bool sound);
bool SnapshotsShown(qint8 mode);
bool SnapshotWaitsForKey(qint8 mode);
bool SnapshotSounds(qint8 mode);
// The snapshot scaling: 4 both, 2 keeping the aspect, 1 resampling, 0 neither.
quint8 SnapshotScalingOf(bool keepAspect, bool resample);
bool SnapshotKeepsAspect(quint8 scaling);
bool SnapshotResamples(quint8 scaling);

class AnimationPage : public SettingsPage {
 public:
  explicit AnimationPage(TFormPagesDlg& dialog);

  void getValues() override;
  void setvalues() override;

  // The waiting and sound boxes follow "Snapsh&ots anzeigen", the duration
  // also the waiting box.
  void SnapshotBoxesClick();
  // "&Fenstergröße definieren...": the size dialog on the two fields.
  void FlatButton2Click();
  // A double click on a speed factor sets 0.
  void FactorDblClick(QSpinBox* factor);

  QSpinBox* FRate = nullptr;         // "Frameratefaktor"
  QSpinBox* RxSpinEdit10 = nullptr;  // "Defaultfaktor"
  QCheckBox* Anitextchecked = nullptr;
  QCheckBox* AniPulschecked = nullptr;
  QCheckBox* ChkMoodMeter = nullptr;
  QGroupBox* GroupBox33 = nullptr;     // the snapshot group
  QCheckBox* chkSnapshot = nullptr;    // "Snapsh&ots anzeigen"
  QCheckBox* chkSnapPause = nullptr;   // "Auf &Tastendruck warten"
  QCheckBox* chkSnapTon = nullptr;     // "&Hinweiston"
  QCheckBox* chkSnapMarker = nullptr;  // the main window's "Snapshotmarker1"
  QLineEdit* EdSnapSek = nullptr;      // seconds
  QLineEdit* edFBreite = nullptr;
  QLineEdit* edFHoehe = nullptr;
  QPushButton* FlatButton2 = nullptr;
  QCheckBox* chkSnapAutoSizing = nullptr;  // "Größenverhältnis beibehalten"
  QCheckBox* chkSnapResamplen = nullptr;   // "erweitertes Resamplen" (extended mode)
  QCheckBox* ChkStartscreen = nullptr;     // "Startlogo anzeigen"
  QCheckBox* chkGPSAni = nullptr;          // "GPS-Track einblenden"
  QCheckBox* chkGPSSize = nullptr;         // "Gr.-Verhältnis beibehalten"
  QCheckBox* chkGPSTran = nullptr;         // "transparentes Fenster"
  QLabel* lblGPSIS = nullptr;
  QLineEdit* edGPSIS = nullptr;  // "->Initialgröße" (extended mode)

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
