#pragma once
// The tour entry page "Tourendaten" of the tour database window: the general
// data of the loaded recording (RecordingInfo) in edits, the recompute
// commands for the average speeds, a generated profile for recordings without
// speeds, the map picture and KMZ attachment links, OK and "Übernehmen".
// Numbers are shown and read with the program's decimal comma.

#include "tourdb/store/record_set_observer.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TFormTourenDaten;

// ---- Plain rules ---------------------------------------------------------------

// The link split for display: a text starting with "file://" (any case)
// gives "file://" and the rest, any other text "http://" and itself whole.
struct LinkParts {
  QString Scheme;
  QString Text;
};
LinkParts SplitLink(const QString& link);
// The stored link: scheme + text for "file://", else the text alone.
QString JoinLink(const QString& scheme, const QString& text);

// Seconds of "h:m:s"; false for anything else (blank parts count as 0).
bool TimeTextSeconds(const QString& text, int& seconds);
// "hh:mm:ss" of seconds of the day.
QString TimeOfDayText(int seconds);
// A time of day t shifted by the start-time move d (seconds): later adds d
// (wrapping past midnight); earlier subtracts d when d <= t, else gives
// t + (23:59:59 - d).
int ShiftTimeOfDay(int t, int d, bool later);
// The step of generated sample times: Trunc(durationSeconds / lastSample + 0.5).
int SampleTimeStep(int durationSeconds, int lastSample);
// The average speed of a distance over a duration in seconds (0 for 0 s).
double AverageSpeedOf(double distance, int seconds);

// ---- The page --------------------------------------------------------------------

class TTourEntryPage : public QWidget, public RecordSetObserver {
  Q_OBJECT

 public:
  explicit TTourEntryPage(TFormTourenDaten* window = nullptr, QWidget* parent = nullptr);
  ~TTourEntryPage() override;

  TFormTourenDaten* Window() const { return window_; }

  // Filling from RecordingInfo (the window's show) and the activation step.
  void FillPage();
  void ActivatePage();

  // Writes the page into RecordingInfo (OK step 1 without the sample shift).
  // storing: a blank start time is stored as "00:00:00". False, with a German
  // message, when a number box does not convert; nothing was written then.
  bool TakeIntoRecording(bool storing);

  // ComputeAverageSpeed: ok and the result text ("0,00" when not ok).
  bool ComputeAverageSpeed(bool silent, const QString& duration, QString& result);
  void RecomputeNetSpeed();    // "Netto-ø neu berechnen"
  void RecomputeAvgSpeed();    // "ø-Speed neu berechnen"
  void RecomputeBothSpeeds();  // "ø-Speed && Netto-ø neu berechnen"
  // "als Biketour berechnen" (1) / "als Wandertour berechnen" (0).
  void GenerateProfile(int mode);
  // "als selbstdefinierte Tour berechnen".
  void GenerateCustomProfile();
  bool GenerateSampleTimes();
  void ShiftSampleTimes();
  // OK: the page into the recording, the sample shift, the redraw, close.
  void OkClicked();

  // Level / category stars: count stars from image number first.
  void DrawStars(int count, int first);
  void ShowTourStars(int level, int category);

  // BitBtn6: link a map picture (clipboard or file).
  void LinkMapPicture();
  // FlatButton4: choose a KMZ file as the tour's attachment.
  bool LinkKmzAttachment();
  // The attachment of the loaded tour (KmzFolder + profile name + ".kmz").
  QString KmzAttachmentPath() const;

  // ---- RecordSetObserver ----------------------------------------------------------
  void EnableTakeOver(bool enabled) override;
  bool SavePreviewChecked() const override;
  QImage StoringPreview() const override;
  void SetStoringPreview(const QImage& picture) override;

  // The map page's file link of a map picture: the map page lives in a room
  // above this one, so the window's wiring sets it; unset, nothing happens.
  std::function<void()> LinkMapPictureFile;
  // The preview picture's menu: "Preview Speichern" and "Tour zu
  // Abspieldatei hinzufügen" ("Kalenderaufnahme" is Biketour1Click). Unset,
  // the page saves the preview and adds the tour itself; tests replace them.
  std::function<void()> SavePreviewNow;
  std::function<void()> AddToPlaylist;

  // "Kalenderaufnahme" → "Biketour" / "Wandertour": the loaded tour into the
  // bike or hiking year balance only.
  void Biketour1Click(bool hiking);

  // Controls under their names.
  QLineEdit *TKomment, *TStart, *TLength, *Edit30, *Edit36, *TDist, *TAVT, *Edit31, *TMAXT, *TMAXH, *Edit1, *TBAUF,
      *TBAB, *TMAXP, *TMProz, *TAVP, *TAProz, *Edit33, *Edit32, *EdKal;
  QDateEdit* TDatum;
  QComboBox *TLevel, *TKat;
  QPlainTextEdit* Memo1;
  QLabel *TDatas, *Label120, *Image1;
  std::array<QLabel*, 12> StarImages{};  // Image3 .. Image14
  QCheckBox* CheckBox1;
  QPushButton *BitBtn1, *BitBtn2, *FlatSpeedButton2, *btnGenerateKMH, *BitBtn6, *FlatButton4, *BUebernehm, *imgSnaps,
      *imgKMZ, *Hilfe;
  QPushButton* imgPicIA;   // the recording's background picture in the viewer
  QPushButton* imgAnwend;  // "Externes Auswertungsprogramm aufrufen"
  QMenu *PopupMenu9, *PopupMenu8, *Popupabfrage1, *PopupMenu15, *PopupMenu16, *PopupMenu3;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Modified();
  void LeaveDistance();
  void LeaveAvgSpeed();
  void LeaveSimple(QLineEdit* box);
  void LevelChanged();
  void HeartRateChanged(bool average);
  void LinkLeft();
  void StoreClicked(int mode);

  TFormTourenDaten* window_ = nullptr;
  QImage preview_;
  bool filling_ = false;
  bool changedSinceActivation_ = false;
};

// The page for the window's "TourDaten" slot.
QWidget* CreateTourEntryPage(TFormTourenDaten& window);
