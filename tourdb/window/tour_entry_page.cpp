/*
 * Builds the entry form for the current tour and moves its values between the boxes and the shared
 * RecordingInfo. FillPage and then ActivatePage run when the window is shown and load the boxes,
 * with filling_ holding back the change handlers meanwhile. Later, typing marks the page modified,
 * and leaving certain boxes writes single values to the recording or works out a missing speed or
 * distance. OK checks the whole form in TakeIntoRecording, then ShiftSampleTimes moves the sample
 * times if the start time changed. Storing goes through Uebernahme, and the window's State carries
 * flags such as TourPageModified and StartTimeChanged between these steps.
 */
#include "tourdb/window/tour_entry_page.h"

#include "model/advisor_box.h"
#include "model/derived_series.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/maker_libraries.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/path_lookup.h"
#include "tourdb/frame/help_button.h"
#include "tourdb/frame/outside_programs.h"
#include "tourdb/frame/rating_stars.h"
#include "tourdb/frame/speed_defaults_form.h"
#include "tourdb/frame/tour_database_links.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/store/stored_names.h"
#include "tourdb/window/tour_storing.h"
#include "widgets/calendar_typing.h"
#include "widgets/date_box_typing.h"
#include "tourdb/frame/duration_box.h"
#include "widgets/leading_separator.h"
#include "widgets/window_pictures.h"

#include <QApplication>
#include <QBitmap>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// The underscore after the semicolon is the mask's blank character, which TimeBoxText later swaps
// for a space.
const QString kTimeMask = QStringLiteral("90:00:00;_");
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);

// Formatted by FormatFloat like the computed speeds, so it has the same decimal separator and can
// be compared with them as text. RecomputeNetSpeed and RecomputeAvgSpeed use that comparison to
// detect "no speed".
QString ZeroTwo() { return FormatFloat(QStringLiteral("0.00"), 0.0); }

// Changes just the Base colour in the box's own palette. The colour is a mark for the user (red
// for missing, yellow for doubtful values) and stays until PaintWindow replaces the palette.
void Paint(QWidget* box, const QColor& colour) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, colour);
  box->setPalette(palette);
}
// Puts back the application's palette for this kind of widget, which ends any mark set by Paint.
void PaintWindow(QWidget* box) { box->setPalette(QApplication::palette(box)); }
void PaintButtonFace(QWidget* box) { Paint(box, QApplication::palette().color(QPalette::Button)); }

// The text of a masked time box as the mask shows it, blanks as spaces
// ("  :  :  " when empty).
QString TimeBoxText(const QLineEdit* box) {
  // displayText keeps the blank places of the mask, while text() drops them. With text() a
  // half-filled hour could no longer be told from a full one.
  QString text = box->displayText();
  text.replace(QLatin1Char('_'), QLatin1Char(' '));
  return text;
}

// A time into a masked box; a one-digit hour gets its "0".
void SetTimeBox(QLineEdit* box, const QString& time) {
  // "8:05:00" has seven characters and becomes "08:05:00", so its digits fill both hour places of
  // the mask. Text of any other length goes in unchanged.
  box->setText(time.size() == 7 ? QLatin1Char('0') + time : time);
}

bool BoxFloat(const QLineEdit* box, double& value) { return TryStrToFloat(box->text().trimmed(), value); }
bool BoxInt(const QLineEdit* box, int& value) { return TryStrToInt(box->text().trimmed(), value); }
// Hands back the fallback itself on unreadable text, so callers don't depend on what a failed
// conversion leaves in the variable.
double BoxFloatOr(const QLineEdit* box, double fallback) {
  double value = fallback;
  return BoxFloat(box, value) ? value : fallback;
}

void ReportNotANumber(const QString& text, const QString& field) {
  // The two-argument arg() fills both places in one pass. A "%2" typed by the user therefore stays
  // as typed and isn't taken for the field's place.
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                        QStringLiteral("\"%1\" ist im Feld \"%2\" kein gültiger Zahlenwert.\r\n"
                                       "Bitte korrigieren Sie die Eingabe.")
                            .arg(text, field));
}

void ReportIncompleteDuration(const QString& text, const QString& field) {
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                        QStringLiteral("\"%1\" im Feld \"%2\" ist keine vollständige Zeitangabe.\r\n"
                                       "Bitte geben Sie Stunden, Minuten und Sekunden (h:mm:ss) vollständig ein.")
                            .arg(text, field));
}

// Drops the folder and swaps the last extension: "a.b.kvq" with ".kmz" gives "a.b.kmz". A dot in
// first place doesn't count as an extension, so ".kvq" becomes ".kvq.kmz".
QString WithExtension(const QString& name, const QString& extension) {
  const QString bare = QFileInfo(name).fileName();
  const int dot = bare.lastIndexOf(QLatin1Char('.'));
  return (dot > 0 ? bare.left(dot) : bare) + extension;
}

// Stands in for the window's State when the page was made without a window. It is one static
// object, so pages without a window share their flags.
TTourDatabaseState& FallbackState() {
  static TTourDatabaseState state;
  return state;
}

}  // namespace

// ---- Plain rules ---------------------------------------------------------------------

LinkParts SplitLink(const QString& link) {
  if (link.left(7).compare(QLatin1String("file://"), Qt::CaseInsensitive) == 0)
    return {QStringLiteral("file://"), link.mid(7)};
  return {QStringLiteral("http://"), link};
}

QString JoinLink(const QString& scheme, const QString& text) {
  return scheme == QLatin1String("file://") ? scheme + text : text;
}

// Needs exactly three parts between colons; a blank part counts as 0, so an empty mask gives 0
// seconds and still succeeds. "1:02:03" gives ((1 * 60) + 2) * 60 + 3 = 3723. Minutes and seconds
// above 59 are accepted and carried over. On failure the caller's variable keeps its value, which
// is why callers set it to 0 first.
bool TimeTextSeconds(const QString& text, int& seconds) {
  const QStringList parts = text.split(QLatin1Char(':'));
  if (parts.size() != 3) return false;
  int total = 0;
  for (const QString& part : parts) {
    const QString digits = part.trimmed();
    int value = 0;
    if (!digits.isEmpty()) {
      bool ok = false;
      value = digits.toInt(&ok);
      if (!ok || value < 0) return false;
    }
    total = total * 60 + value;
  }
  seconds = total;
  return true;
}

QString TimeOfDayText(int seconds) {
  // The remainder of a negative number is negative in C++, hence the added day and second
  // remainder. -60 becomes 86340, shown as "23:59:00", and 86400 becomes "00:00:00".
  seconds = ((seconds % 86400) + 86400) % 86400;
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Expects t within one day and d as a distance without sign. Later: 23:59:50 plus 20 s is 86410,
// which wraps to 00:00:10. Earlier: 00:00:10 minus 20 s gives 10 + 86379 = 86389, which is
// 23:59:49.
int ShiftTimeOfDay(int t, int d, bool later) {
  if (later) return (t + d) % 86400;
  // The earlier move wraps one second short of a day; a data file of the
  // program relies on this, so it stays.
  return d <= t ? t - d : t + (86399 - d);
}

// Whole seconds between neighbouring samples, rounded to the nearest: 3600 s over a last sample of
// 1000 is 3.6, plus 0.5 is 4.1, cut to 4. lastSample is an index and so equals the number of
// steps. Without any step the result is 0, which also keeps the division from meeting a zero.
int SampleTimeStep(int durationSeconds, int lastSample) {
  if (lastSample <= 0) return 0;
  return static_cast<int>(Trunc(static_cast<double>(durationSeconds) / lastSample + 0.5));
}

// Kilometres and seconds to km/h: 30 km in 5400 s gives 20. A zero duration yields 0 instead of a
// division by zero.
double AverageSpeedOf(double distance, int seconds) { return seconds == 0 ? 0.0 : distance * 3600.0 / seconds; }

// ---- Construction -------------------------------------------------------------------------

TTourEntryPage::TTourEntryPage(TFormTourenDaten* window, QWidget* parent) : QWidget(parent), window_(window) {
  setObjectName(QStringLiteral("Tourendaten"));
  auto* grid = new QGridLayout(this);
  int row = 0;
  // The event filter set on each box made here is what lets eventFilter see the focus leaving it.
  // A box made without this helper gets no exit handling.
  const auto edit = [this](const char* name) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    box->installEventFilter(this);
    return box;
  };
  // Puts one form row into the grid: caption, field and, where given, a third widget. The buddy
  // makes the "&" letter of the caption jump to the field, and row is captured by reference so
  // that each call moves one row down.
  const auto add = [grid, &row](const QString& caption, QWidget* field, QWidget* extra = nullptr) {
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    if (extra) grid->addWidget(extra, row, 2);
    ++row;
  };

  TKomment = edit("TKomment");
  TKomment->setMaxLength(55);
  TDatum = new QDateEdit(this);
  TDatum->setObjectName(QStringLiteral("TDatum"));
  TDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  TDatum->setCalendarPopup(true);
  TypeDatesBySection(TDatum);
  DropUntakenCalendarTypingOnHide(TDatum);
  TStart = edit("TStart");
  TLength = edit("TLength");
  Edit30 = edit("Edit30");
  // The start is a time of day; the two durations widen to the hours of
  // the recording they show.
  TStart->setInputMask(kTimeMask);
  for (QLineEdit* box : {TLength, Edit30}) box->setInputMask(DurationBoxMask(2));
  TLevel = new QComboBox(this);
  TLevel->setObjectName(QStringLiteral("TLevel"));
  TKat = new QComboBox(this);
  TKat->setObjectName(QStringLiteral("TKat"));
  for (QComboBox* box : {TLevel, TKat}) {
    for (int i = 1; i <= 6; ++i) box->addItem(QString::number(i));
    // A drop-down with a text of its own: a tour without level or category
    // shows (and keeps) its 0 instead of falling back to the first item.
    box->setEditable(true);
    // Typed text must not be added to the list as a new item.
    box->setInsertPolicy(QComboBox::NoInsert);
    // One character keeps the typed value to a single digit, which fits the uint8_t that
    // LevelChanged and TakeIntoRecording cast it to.
    box->lineEdit()->setMaxLength(1);
  }
  Edit36 = edit("Edit36");
  TDist = edit("TDist");
  TAVT = edit("TAVT");
  Edit31 = edit("Edit31");
  TMAXT = edit("TMAXT");
  TMAXH = edit("TMAXH");
  Edit1 = edit("Edit1");
  TBAUF = edit("TBAUF");
  TBAB = edit("TBAB");
  TMAXP = edit("TMAXP");
  TMProz = edit("TMProz");
  TAVP = edit("TAVP");
  TAProz = edit("TAProz");
  // The percentages are derived values: FillPage and HeartRateChanged write them from the pulse
  // and the maximum heart rate.
  TMProz->setReadOnly(true);
  TAProz->setReadOnly(true);
  Edit33 = edit("Edit33");
  // Holds just the scheme of the link; the rest stands in Edit32. It changes through PopupMenu16,
  // a followed link or LinkLeft, not by typing.
  Edit33->setReadOnly(true);
  // The right button opens PopupMenu16 (below); the edit's own menu would
  // cover it.
  Edit33->setContextMenuPolicy(Qt::PreventContextMenu);
  Edit33->setText(QStringLiteral("http://"));
  Edit32 = edit("Edit32");
  EdKal = edit("EdKal");
  EdKal->setReadOnly(true);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  TDatas = new QLabel(this);
  TDatas->setObjectName(QStringLiteral("TDatas"));
  Label120 = new QLabel(this);
  Label120->setObjectName(QStringLiteral("Label120"));
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setContextMenuPolicy(Qt::CustomContextMenu);
  // A picture of another size is stretched into the preview, never the
  // page (and the window) made larger by it.
  Image1->setFixedSize(kTourPreviewWidth, kTourPreviewHeight);
  Image1->setScaledContents(true);
  auto* stars = new QHBoxLayout;
  for (int i = 0; i < 12; ++i) {
    // The number i + 3 has to fit the names DrawStars looks up: 3 to 8 are the cells for the
    // level, 9 to 14 those for the category.
    StarImages[i] = NewRatingStarCell(this, i + 3);
    stars->addWidget(StarImages[i]);
  }
  CheckBox1 = new QCheckBox(QStringLiteral("Preview Speichern"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

  const auto button = [this](const char* name, const QString& caption, const QString& hint = {}) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
  };
  BitBtn1 = button("BitBtn1", QStringLiteral("&OK"));
  BitBtn2 = button("BitBtn2", QStringLiteral("&Abbruch"));
  FlatSpeedButton2 = button("FlatSpeedButton2", QStringLiteral("ø"), QStringLiteral("Netto-ø neu berechnen"));
  // The caption is chosen once, from the axis setting at construction.
  btnGenerateKMH = button("btnGenerateKMH", Options.TimeAxis ? QStringLiteral("Wegprofil generieren")
                                                             : QStringLiteral("km/h-Werte generieren"));
  BitBtn6 = button("BitBtn6", QStringLiteral("&Karte "), QStringLiteral("Karten JPG verknüpfen"));
  FlatButton4 = button("FlatButton4", QStringLiteral("Anhänge"), QStringLiteral("Anhänge (KMZ-Dateien) verknüpfen"));
  BUebernehm = button("BUebernehm", QStringLiteral("&Übernehmen"),
                      QStringLiteral("Speichern mit Datenbankaufnahme\r\n- linke Maustaste    -> "
                                     "Modusabhängig Speichern\r\n- rechte Maustaste -> Modus auswählen"));
  // A right click now raises customContextMenuRequested, which opens Popupabfrage1 to pick the
  // storing mode. The left click stores with mode 0.
  BUebernehm->setContextMenuPolicy(Qt::CustomContextMenu);
  imgSnaps = button("imgSnaps", QStringLiteral("Snapshots"));
  imgKMZ = button("imgKMZ", QStringLiteral("KMZ"));
  imgPicIA = button("imgPicIA", QStringLiteral("Bild"));
  imgAnwend = button("imgAnwend", QStringLiteral("Anwendung"), QStringLiteral("Externes Auswertungsprogramm aufrufen"));
  Hilfe = button("Hilfe", QStringLiteral("&Hilfe"));

  PopupMenu9 = new QMenu(this);
  PopupMenu9->setObjectName(QStringLiteral("PopupMenu9"));
  PopupMenu9->addAction(QStringLiteral("Netto-ø neu berechnen"), this, [this] { RecomputeNetSpeed(); });
  PopupMenu9->addAction(QStringLiteral("ø-Speed neu berechnen"), this, [this] { RecomputeAvgSpeed(); });
  // The doubled ampersand shows as one; a single one would mark a shortcut letter.
  PopupMenu9->addAction(QStringLiteral("ø-Speed && Netto-ø neu berechnen"), this, [this] { RecomputeBothSpeeds(); });
  PopupMenu8 = new QMenu(this);
  PopupMenu8->setObjectName(QStringLiteral("PopupMenu8"));
  PopupMenu8->addAction(QStringLiteral("als Biketour berechnen"), this, [this] { GenerateProfile(1); });
  PopupMenu8->addAction(QStringLiteral("als Wandertour berechnen"), this, [this] { GenerateProfile(0); });
  PopupMenu8->addAction(QStringLiteral("als selbstdefinierte Tour berechnen"), this,
                        [this] { GenerateCustomProfile(); });
  Popupabfrage1 = new QMenu(this);
  Popupabfrage1->setObjectName(QStringLiteral("Popupabfrage1"));
  // The menu opens with a separator above its first item, which Qt would
  // drop, and leave undrawn where kept.
  KeepLeadingSeparatorDrawn(Popupabfrage1);
  Popupabfrage1->addSeparator();
  Popupabfrage1->addAction(QStringLiteral("Biketour"), this, [this] { StoreClicked(1); });
  Popupabfrage1->addAction(QStringLiteral("Wandertour"), this, [this] { StoreClicked(2); });
  Popupabfrage1->addSeparator();
  Popupabfrage1->addAction(QStringLiteral("ohne Jahresbilanzübernahme"), this, [this] { StoreClicked(3); });
  PopupMenu15 = new QMenu(this);
  PopupMenu15->setObjectName(QStringLiteral("PopupMenu15"));
  PopupMenu15->addAction(QStringLiteral("Kartengrafik aus Zwischenablage übernehmen"), this, [this] {
    // The flag is set only after a picture was really taken from the clipboard.
    if (MapPictureFromClipboard(Options.ProfileFileName) && window_) window_->State.MapPictureChanged = true;
  });
  PopupMenu15->addAction(QStringLiteral("Kartengrafik (JPG-Datei) verknüpfen..."), this, [this] {
    if (LinkMapPictureFile) LinkMapPictureFile();
  });
  PopupMenu16 = new QMenu(this);
  PopupMenu16->setObjectName(QStringLiteral("PopupMenu16"));
  PopupMenu16->addAction(QStringLiteral("als URL verlinken"), this,
                         [this] { Edit33->setText(QStringLiteral("http://")); });
  PopupMenu16->addAction(QStringLiteral("als Datei verknüpfen"), this,
                         [this] { Edit33->setText(QStringLiteral("file://")); });
  PopupMenu3 = new QMenu(this);
  PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
  // A hook set from outside takes precedence; without one the window's own preview is saved. The
  // playlist entry below follows the same pattern.
  PopupMenu3->addAction(QStringLiteral("Preview Speichern"), this, [this] {
    if (SavePreviewNow)
      SavePreviewNow();
    else if (window_)
      SaveWindowPreview(*window_);
  });
  QMenu* entry = PopupMenu3->addMenu(QStringLiteral("Kalenderaufnahme"));
  entry->setObjectName(QStringLiteral("Kalenderaufnahme1"));
  entry->addAction(QStringLiteral("Biketour"), this, [this] { Biketour1Click(false); })
      ->setObjectName(QStringLiteral("Biketour1"));
  entry->addAction(QStringLiteral("Wandertour"), this, [this] { Biketour1Click(true); })
      ->setObjectName(QStringLiteral("Wandertour1"));
  PopupMenu3->addAction(QStringLiteral("Tour zu Abspieldatei hinzufügen"), this, [this] {
    if (AddToPlaylist)
      AddToPlaylist();
    else
      AddStoredTourToPlaylist(Options.ProfileFileName);
  });
  // The picture's menu acts on the loaded tour, so it stays closed while no recording is loaded.
  connect(Image1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (Options.RecordingLoaded) PopupMenu3->popup(Image1->mapToGlobal(at));
  });
  add(QStringLiteral("Tour-&Name"), TKomment);
  add(QStringLiteral("Datum"), TDatum);
  add(QStringLiteral("Start"), TStart);
  add(QStringLiteral("Dauer"), TLength);
  add(QStringLiteral("Netto-Fahrzeit"), Edit30);
  add(QStringLiteral("Schwierigkeit"), TLevel);
  add(QStringLiteral("Kategorie"), TKat);
  add(QStringLiteral("Temp. (ø) °C"), Edit36);
  add(QStringLiteral("Di&stanz km"), TDist, TDatas);
  add(QStringLiteral("ø-S&peed km/h"), TAVT, FlatSpeedButton2);
  add(QStringLiteral("Netto-ø km/h"), Edit31, Label120);
  add(QStringLiteral("Max-Speed km/h"), TMAXT);
  add(QStringLiteral("Höhe m"), TMAXH);
  add(QStringLiteral("Minimum m"), Edit1);
  add(QStringLiteral("Bergauf m"), TBAUF);
  add(QStringLiteral("Bergab m"), TBAB);
  add(QStringLiteral("Max-Puls P/min"), TMAXP, TMProz);
  add(QStringLiteral("ø-Puls P/min"), TAVP, TAProz);
  add(QStringLiteral("Energie kcal"), EdKal);
  add(QStringLiteral("Link"), Edit33, Edit32);
  add(QStringLiteral("&Bemerkungen"), Memo1);
  grid->addLayout(stars, row++, 1);
  // The preview covers rows 0 to 5 of the fourth column. The checkbox takes row 6, and the buttons
  // below count on from 7, so a taller preview means moving these numbers too.
  grid->addWidget(Image1, 0, 3, 6, 1);
  grid->addWidget(CheckBox1, 6, 3);
  int buttonRow = 7;
  for (QPushButton* b : {btnGenerateKMH, BitBtn6, FlatButton4, imgSnaps, imgKMZ}) grid->addWidget(b, buttonRow++, 3);
  // The picture and program buttons share a row below the other links.
  auto* pictureButtons = new QHBoxLayout;
  pictureButtons->addWidget(imgPicIA);
  pictureButtons->addWidget(imgAnwend);
  grid->addLayout(pictureButtons, buttonRow++, 3);
  for (QPushButton* b : {BUebernehm, BitBtn1, BitBtn2, Hilfe}) grid->addWidget(b, buttonRow++, 3);

  // Changes mark the page modified.
  for (QLineEdit* box : {TKomment, TStart, TLength, Edit30, Edit36, TDist, TAVT, Edit31, TMAXT, TMAXH, Edit1, TBAUF,
                         TBAB, TMAXP, TAVP, Edit32})
    connect(box, &QLineEdit::textChanged, this, [this] { Modified(); });
  // textChanged also fires when code sets the text. Modified therefore relies on filling_ to tell
  // a filled page from an edited one.
  connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { Modified(); });
  // Modified checks filling_ itself, but the sound needs its own check or it would play whenever
  // FillPage sets the date.
  connect(TDatum, &QDateEdit::dateChanged, this, [this] {
    Modified();
    if (!filling_) PlayWaveResource(11);
  });
  for (QComboBox* box : {TLevel, TKat}) connect(box, &QComboBox::currentTextChanged, this, [this] { LevelChanged(); });
  // The pulse boxes have a second handler besides Modified: it writes the number into the
  // recording and refreshes the percentage while the user types.
  connect(TAVP, &QLineEdit::textChanged, this, [this] { HeartRateChanged(true); });
  connect(TMAXP, &QLineEdit::textChanged, this, [this] { HeartRateChanged(false); });
  // textEdited comes from typing and not from setText, so the yellow mark that FillPage puts on
  // the duration survives filling and goes with the user's first change.
  for (QLineEdit* box : {TLength, Edit30}) connect(box, &QLineEdit::textEdited, this, [this] { PaintWindow(TLength); });
  // The grey "n.a." stays grey until it is replaced by something else.
  connect(Edit36, &QLineEdit::editingFinished, this, [this] {
    if (Edit36->text() != QLatin1String("n.a.")) PaintWindow(Edit36);
  });

  connect(FlatSpeedButton2, &QPushButton::clicked, this,
          [this] { PopupMenu9->popup(FlatSpeedButton2->mapToGlobal(QPoint(0, FlatSpeedButton2->height()))); });
  connect(btnGenerateKMH, &QPushButton::clicked, this,
          [this] { PopupMenu8->popup(btnGenerateKMH->mapToGlobal(QPoint(0, btnGenerateKMH->height()))); });
  connect(BitBtn6, &QPushButton::clicked, this, [this] { LinkMapPicture(); });
  connect(FlatButton4, &QPushButton::clicked, this, [this] { LinkKmzAttachment(); });
  connect(imgSnaps, &QPushButton::clicked, this, [] { ShowSnapshotOverview(); });
  connect(imgPicIA, &QPushButton::clicked, this, [this] {
    if (RecordingInfo) ShowPictureFile(QWidget::window(), RecordingInfo->BackgroundPicture, 0);
  });
  // Reads the file name and date at the moment of the click, so a date changed on the page but not
  // yet confirmed is the one handed over.
  connect(imgAnwend, &QPushButton::clicked, this, [this] {
    // The loaded tour, dated as the page shows it.
    Anwendungs(QFileInfo(Options.ProfileFileName).fileName(), TDatum->date().toString(QStringLiteral("dd.MM.yyyy")));
  });
  connect(imgKMZ, &QPushButton::clicked, this, [this] {
    // The callback receives whether the attachment still exists and switches the button to match.
    LinkButtonClick(window_ ? static_cast<QWidget*>(window_) : this, imgKMZ, LinkSource::Recording,
                    Options.ProfileFileName, [this](bool exists) { imgKMZ->setEnabled(exists); });
  });
  connect(BUebernehm, &QPushButton::clicked, this, [this] { StoreClicked(0); });
  connect(BUebernehm, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { Popupabfrage1->popup(BUebernehm->mapToGlobal(at)); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { OkClicked(); });
  ConnectHelpButton(Hilfe, 501);
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    if (window_) window_->done(TFormTourenDaten::ResultCancel);
  });

  if (window_) {
    // Registering as observer is how the window reaches the page's preview and store button. The
    // event filter on the window lets the page fill itself when the window is shown.
    window_->AddPageObserver(this);
    window_->installEventFilter(this);
  }
}

// Takes the page out of the window's observer list, which would otherwise keep a pointer to a
// destroyed page.
TTourEntryPage::~TTourEntryPage() {
  if (window_) window_->RemovePageObserver(this);
}

// Passes no parent, so whoever receives the page has to take it over.
QWidget* CreateTourEntryPage(TFormTourenDaten& window) { return new TTourEntryPage(&window); }

// ---- Filling ----------------------------------------------------------------------------

void TTourEntryPage::FillPage() {
  // While this is set, the change handlers return at once. Without it, setting the boxes one after
  // another would mark the page modified and let the pulse and level handlers write into the
  // recording during the filling.
  filling_ = true;
  // Gives the unconditional lines below something to read when there is no recording.
  const THRMGenType empty;
  const THRMGenType& info = RecordingInfo ? *RecordingInfo : empty;
  const bool loaded = Options.RecordingLoaded && RecordingInfo;

  EdKal->setText(QString::number(info.Energy));
  SetTimeBox(TStart, info.StartTime);
  // The durations are filled only into blank boxes. What the user typed thus survives another
  // FillPage, such as the one after GenerateProfile.
  if (IsBlankTime(TimeBoxText(TLength))) SetDurationBoxText(TLength, info.Duration);
  if (IsBlankTime(TimeBoxText(Edit30))) SetDurationBoxText(Edit30, info.MovingTime);

  if (loaded) {
    // Red shows that the recording brings no moving time, either zero or blank. The net speed
    // below is marked in the same way when it is 0.
    if (info.MovingTime == QLatin1String("00:00:00") || IsBlankTime(info.MovingTime))
      Paint(Edit30, kRed);
    else
      PaintWindow(Edit30);
    if (info.AvgMovingSpeed == 0) {
      Edit31->setText(QStringLiteral("0"));
      Paint(Edit31, kRed);
    } else {
      Edit31->setText(FormatFloat(QStringLiteral("0.00"), info.AvgMovingSpeed));
      PaintWindow(Edit31);
    }
  }
  // These marks come before the values are set. TAVT and TMAXT lose theirs when they are left with
  // a speed other than 0, TLength as soon as a duration is typed.
  if (Options.DataMode == 6) {
    Paint(TAVT, kRed);
    Paint(TMAXT, kRed);
    Paint(TLength, kYellow);
  }
  if (loaded) {
    TKomment->setText(info.TourName);
    const LinkParts link = SplitLink(info.Link);
    Edit33->setText(link.Scheme);
    Edit32->setText(link.Text);
    const QDate date = QDate::fromString(StoredTourDate(info.Date), QStringLiteral("dd.MM.yyyy"));
    // A date that can't be read shows as today, since the date box can't be empty.
    TDatum->setDate(date.isValid() ? date : QDate::currentDate());
    TDist->setText(FormatFloat(QStringLiteral("0.00"), info.Distance));
    QString index;
    FormatFitnessIndex(info.AvgHeartRate, index, info.AvgMovingSpeed);
    Label120->setText(QStringLiteral("(FIndex: ") + index + QLatin1Char(')'));
    TBAUF->setText(QString::number(info.Ascent));
    TBAB->setText(QString::number(info.Descent));
    TMAXT->setText(FormatFloat(QStringLiteral("0.00"), info.MaxSpeed));
    TMAXH->setText(QString::number(info.MaxAltitude));
    Edit1->setText(QString::number(info.MinAltitude));
    TMAXP->setText(QString::number(info.PeakHeartRate));
    double shown = 0;
    // An average other than 0 already in the box is kept, like the durations above; just an
    // unreadable or zero one is replaced from the recording.
    if (!BoxFloat(TAVT, shown) || shown == 0) TAVT->setText(FormatFloat(QStringLiteral("0.00"), info.AvgSpeed));
    TAVP->setText(QString::number(info.AvgHeartRate));
    // The average pulse decides for the four boxes together: at 0 they turn grey, peak values
    // included.
    for (QLineEdit* box : {TAVP, TAProz, TMAXP, TMProz}) {
      if (info.AvgHeartRate == 0)
        PaintButtonFace(box);
      else
        PaintWindow(box);
    }
    TMProz->setText(QString::number(info.PeakHeartRatePercent) + QLatin1Char('%'));
    TAProz->setText(QString::number(info.AvgHeartRatePercent) + QLatin1Char('%'));
    TLevel->setCurrentText(QString::number(info.Level));
    TKat->setCurrentText(QString::number(info.Category));
    ShowTourStars(info.Level, info.Category);
    // LastSample is the index of the last point, counted from 0, so the number of points is one
    // more.
    TDatas->setText(QString::number(LastSample + 1) + QStringLiteral(" Punkte"));
    Memo1->setPlainText(CommentLines.join(QLatin1Char('\n')));
  }
  BUebernehm->setEnabled(loaded);
  // The button works from either source: an attached file or GPS points in the recording itself.
  imgKMZ->setEnabled(QFileInfo::exists(KmzAttachmentPath()) || RecordingHasGpsPoints());
  const QString background = loaded ? info.BackgroundPicture : QString();
  imgPicIA->setEnabled(!background.isEmpty());
  imgPicIA->setToolTip(QStringLiteral("KVQ-Datei verknüpft mit Bild: '") + background + QLatin1Char('\''));
  imgAnwend->setEnabled(OutsideProgramReady());
  // From here on changes count as the user's again. The modified flag is cleared last because the
  // page now shows the recording's state.
  filling_ = false;
  (window_ ? window_->State : FallbackState()).TourPageModified = false;
}

// Shows the temperature and takes the start time as the reference for a later shift. It reads
// TStart, so FillPage must have run before it.
void TTourEntryPage::ActivatePage() {
  filling_ = true;
  const float temperature = RecordingInfo ? RecordingInfo->AvgTemperature : -40.0f;
  // -40 stands for "no temperature": TakeIntoRecording writes it when the box holds no number, and
  // here it turns back into "n.a.".
  if (temperature >= -39) {
    Edit36->setText(FormatFloat(QStringLiteral("0.0"), temperature));
    PaintWindow(Edit36);
  } else {
    Edit36->setText(QStringLiteral("n.a."));
    PaintButtonFace(Edit36);
  }
  filling_ = false;
  TTourDatabaseState& state = window_ ? window_->State : FallbackState();
  const QString start = TimeBoxText(TStart);
  // A blank start leaves the earlier reference untouched. Otherwise the text is brought into full
  // form, so " 8:05:00" is remembered as "08:05:00".
  if (!IsBlankTime(start)) {
    int seconds = 0;
    state.StartTimeAtActivation = TimeTextSeconds(start, seconds) ? TimeOfDayText(seconds) : QStringLiteral("00:00:00");
  }
  // ShiftSampleTimes measures from the reference just taken, so an earlier change of the start
  // must not count a second time.
  state.StartTimeChanged = false;
  changedSinceActivation_ = false;
}

bool TTourEntryPage::eventFilter(QObject* watched, QEvent* event) {
  // A spontaneous show comes from the window system, for example after minimising. Filling again
  // then would overwrite edits the user hasn't confirmed, so it is left out.
  if (watched == window_ && event->type() == QEvent::Show && !event->spontaneous()) {
    // The window fills the page before it opens its record set, which may
    // disable the store button again.
    FillPage();
    // Must follow FillPage, which has just put the start time into its box. Returning false lets
    // the window handle its own show event.
    ActivatePage();
    return false;
  }
  // The exit handlers run before the box sees the event, and the event still goes on to it
  // afterwards. For TStart just a flag is set, and only if something on the page changed since
  // activation; whether the time really differs is worked out in ShiftSampleTimes.
  if (event->type() == QEvent::FocusOut) {
    if (watched == TDist)
      LeaveDistance();
    else if (watched == TAVT)
      LeaveAvgSpeed();
    else if (watched == TMAXT || watched == Edit31 || watched == TBAUF || watched == TBAB)
      LeaveSimple(static_cast<QLineEdit*>(watched));
    else if (watched == Edit32)
      LinkLeft();
    else if (watched == TStart && changedSinceActivation_)
      (window_ ? window_->State : FallbackState()).StartTimeChanged = true;
  }
  // Both buttons are consumed here: the right one offers the choice of scheme, the left one
  // follows the link.
  if (watched == Edit33 && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      PopupMenu16->popup(Edit33->mapToGlobal(QPoint(0, Edit33->height())));
      return true;
    }
    if (mouse->button() == Qt::LeftButton) {
      // FollowLink works on copies. The boxes take over scheme and text only when it returns true.
      QString scheme = Edit33->text();
      QString text = Edit32->text();
      if (FollowLink(scheme, text)) {
        Edit33->setText(scheme);
        Edit32->setText(text);
      }
      return true;
    }
  }
  // The hint depends on what the two link boxes hold now, so it is set as the pointer enters.
  if (watched == Edit33 && event->type() == QEvent::Enter) {
    Edit33->setToolTip(Edit32->text().isEmpty()                     ? QStringLiteral("Datei verknüpfen...")
                       : Edit33->text() == QLatin1String("file://") ? QStringLiteral("Datei aufrufen...")
                                                                    : QStringLiteral("Visit Homepage..."));
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Change and exit handlers -------------------------------------------------------------

void TTourEntryPage::Modified() {
  // Changes made while filling aren't edits and leave the flags and hints alone.
  if (filling_) return;
  changedSinceActivation_ = true;
  (window_ ? window_->State : FallbackState()).TourPageModified = true;
  Edit32->setToolTip(Edit32->text().isEmpty() ? QStringLiteral("Keine Homepage angegeben.") : Edit32->text());
  TKomment->setToolTip(TKomment->text());
}

void TTourEntryPage::LevelChanged() {
  // Level and category go straight into the recording, without waiting for OK. Text that isn't a
  // number leaves the old value in place, and the stars are redrawn from the recording, not from
  // the boxes.
  if (filling_ || !RecordingInfo) return;
  Modified();
  PlayWaveResource(11);
  int value = 0;
  if (TryStrToInt(TLevel->currentText(), value)) RecordingInfo->Level = static_cast<uint8_t>(value);
  if (TryStrToInt(TKat->currentText(), value)) RecordingInfo->Category = static_cast<uint8_t>(value);
  ShowTourStars(RecordingInfo->Level, RecordingInfo->Category);
}

void TTourEntryPage::HeartRateChanged(bool average) {
  // Runs on each change of the text, so half-typed numbers reach the recording too until the full
  // one replaces them. An empty or unreadable box changes nothing.
  if (filling_ || !RecordingInfo) return;
  THRMGenType& info = *RecordingInfo;
  int value = 0;
  if (!BoxInt(average ? TAVP : TMAXP, value)) return;
  if (average) {
    info.AvgHeartRate = value;
    // Whole-number percentage, cut and not rounded: 150 of a maximum of 185 gives 15000 / 185 =
    // 81. A maximum of 0 gives 0 instead of a division by zero.
    info.AvgHeartRatePercent = info.MaxHeartRate == 0 ? 0 : static_cast<uint16_t>(value * 100 / info.MaxHeartRate);
    TAProz->setText(QString::number(info.AvgHeartRatePercent) + QLatin1Char('%'));
  } else {
    info.PeakHeartRate = value;
    info.PeakHeartRatePercent = info.MaxHeartRate < 1 ? 0 : static_cast<uint16_t>(value * 100 / info.MaxHeartRate);
    TMProz->setText(QString::number(info.PeakHeartRatePercent) + QLatin1Char('%'));
  }
}

void TTourEntryPage::LeaveSimple(QLineEdit* box) {
  // An emptied box becomes "0", which is then stored as a real 0. Text that isn't a number stays
  // in the box without touching the recording and is reported later by TakeIntoRecording or
  // corrected before that.
  if (box->text().trimmed().isEmpty()) box->setText(QStringLiteral("0"));
  if (!RecordingInfo) return;
  THRMGenType& info = *RecordingInfo;
  double speed = 0;
  int number = 0;
  if (box == TMAXT && BoxFloat(box, speed))
    info.MaxSpeed = speed;
  else if (box == Edit31 && BoxFloat(box, speed))
    info.AvgMovingSpeed = speed;
  else if (box == TBAUF && BoxInt(box, number))
    info.Ascent = number;
  else if (box == TBAB && BoxInt(box, number))
    info.Descent = number;
  // speed stays 0 for the ascent and descent boxes and for unreadable text, so the red mark goes
  // only once a real speed has been entered.
  if ((box == TMAXT || box == Edit31) && speed != 0) PaintWindow(box);
}

void TTourEntryPage::LeaveDistance() {
  if (TDist->text().trimmed().isEmpty()) TDist->setText(QStringLiteral("0"));
  if (TAVT->text().trimmed().isEmpty()) TAVT->setText(QStringLiteral("0"));
  // Fills in the average when it is missing (up to 0.1) and a distance is given (above 0.5): 30 km
  // in 1:30:00 gives 20 km/h. The call isn't silent, so the user may be asked first; after a
  // refusal the result is the box's present text and nothing changes.
  if (BoxFloatOr(TAVT, 0) <= 0.1 && BoxFloatOr(TDist, 0) > 0.5) {
    QString result;
    ComputeAverageSpeed(false, TimeBoxText(TLength), result);
    TAVT->setText(result);
    if (RecordingInfo) RecordingInfo->AvgSpeed = BoxFloatOr(TAVT, 0);
  }
}

void TTourEntryPage::LeaveAvgSpeed() {
  if (TDist->text().trimmed().isEmpty()) TDist->setText(QStringLiteral("0"));
  if (TAVT->text().trimmed().isEmpty()) TAVT->setText(QStringLiteral("0"));
  if (!RecordingInfo) return;
  double speed = 0;
  if (!BoxFloat(TAVT, speed)) return;
  RecordingInfo->AvgSpeed = speed;
  if (speed != 0) PaintWindow(TAVT);
  // The reverse of LeaveDistance: with a speed but no distance, the distance follows from the
  // duration. 20 km/h for 5400 s gives 5400 * 20 / 3600 = 30 km. The two conditions exclude each
  // other, so the handlers don't overwrite one another's result.
  if (BoxFloatOr(TDist, 0) <= 0.1 && speed > 0.5) {
    int seconds = 0;
    // An unreadable duration leaves 0 seconds and thus a distance of 0.
    TimeTextSeconds(TimeBoxText(TLength), seconds);
    const float distance = static_cast<float>(seconds * RecordingInfo->AvgSpeed / 3600.0);
    TDist->setText(FormatFloat(QStringLiteral("0.00"), distance));
    RecomputeDistanceFromTime(distance, RecordingInfo->AvgSpeed);
  }
}

void TTourEntryPage::LinkLeft() {
  const QString text = Edit32->text();
  // A file link typed or pasted whole is split, so that its scheme doesn't stand in both boxes.
  // Plain text keeps a file scheme chosen before; otherwise the web scheme is set.
  if (text.left(7).compare(QLatin1String("file://"), Qt::CaseInsensitive) == 0) {
    const LinkParts parts = SplitLink(text);
    Edit33->setText(parts.Scheme);
    Edit32->setText(parts.Text);
  } else if (!text.isEmpty() && Edit33->text() != QLatin1String("file://")) {
    Edit33->setText(QStringLiteral("http://"));
  }
}

// ---- Speeds ---------------------------------------------------------------------------------

bool TTourEntryPage::ComputeAverageSpeed(bool silent, const QString& duration, QString& result) {
  // There are three outcomes. A refusal returns false with the present average as result, a
  // distance of 0.5 or less returns false with "0.00", and otherwise it returns true with the new
  // speed. That speed can still be "0.00" when the duration is zero.
  result = ZeroTwo();
  // silent skips both this question and the recomputation of the distance series further down. The
  // recompute handlers use it; LeaveDistance and GenerateSampleTimes don't.
  if (!silent && !ConfirmSpeedRecalculation()) {
    result = TAVT->text();
    return false;
  }
  const double distance = BoxFloatOr(TDist, 0);
  if (distance > 0.5) {
    int seconds = 0;
    // A moving time of exactly "00:00:00" is replaced by the total duration, so the net speed then
    // equals the average. A blank time isn't replaced; it counts as 0 seconds and gives a speed of
    // 0.
    const QString used = duration == QLatin1String("00:00:00") ? TimeBoxText(TLength) : duration;
    TimeTextSeconds(used, seconds);
    const double speed = AverageSpeedOf(distance, seconds);
    result = FormatFloat(QStringLiteral("0.00"), speed);
    if (!silent) RecomputeDistanceFromTime(distance, speed);
    return true;
  }
  // Appears in silent mode as well, since without a distance there is nothing to compute.
  TMassi advisor;
  advisor.Execute(QStringLiteral("Diese Funktion kann nur aufgerufen werden, wenn ein Distanzwert zugewiesen ist!"),
                  false);
  return false;
}

void TTourEntryPage::RecomputeNetSpeed() {
  if (!Options.RecordingLoaded || !RecordingInfo) return;
  QString result;
  ComputeAverageSpeed(true, TimeBoxText(Edit30), result);
  // Without a usable result the earlier net speed stays, both in the box and in the recording.
  if (result == ZeroTwo()) return;
  Edit31->setText(result);
  PaintWindow(Edit31);
  RecordingInfo->AvgMovingSpeed = BoxFloatOr(Edit31, 0);
}

void TTourEntryPage::RecomputeAvgSpeed() {
  if (!Options.RecordingLoaded || !RecordingInfo) return;
  // Unlike the net speed, the old average is dropped first, so a failed computation leaves 0.
  // FillPage later takes a 0 here as missing and shows the recording's value.
  TAVT->setText(QStringLiteral("0"));
  RecordingInfo->AvgSpeed = 0;
  QString result;
  ComputeAverageSpeed(true, TimeBoxText(TLength), result);
  if (result == ZeroTwo()) return;
  TAVT->setText(result);
  RecordingInfo->AvgSpeed = BoxFloatOr(TAVT, 0);
}

void TTourEntryPage::RecomputeBothSpeeds() {
  RecomputeNetSpeed();
  RecomputeAvgSpeed();
}

// ---- Generated profiles -----------------------------------------------------------------------

bool TTourEntryPage::GenerateSampleTimes() {
  // Spreads the tour's duration evenly over the samples of a profile that has no times of its own.
  // False means nothing was written to the times: the user declined, the distance is missing or
  // there are too few samples.
  if (!Recording || !RecordingInfo) return false;
  QString result;
  if (!ComputeAverageSpeed(false, TimeBoxText(TLength), result)) return false;
  // The step divides by the last sample: a profile of fewer than two samples
  // has no times to spread.
  if (LastSample < 1) return false;
  TAVT->setText(result);
  RecordingInfo->AvgSpeed = BoxFloatOr(TAVT, 0);
  RecomputeNetSpeed();
  RecomputeAvgSpeed();

  int start = 0;
  // A blank start counts as midnight.
  TimeTextSeconds(TimeBoxText(TStart), start);
  const QString startText = TimeOfDayText(start);
  Recording->TimeText[0] = startText;
  // The import buffer, where there is one, gets the same times as the recording so that the two
  // stay in step.
  if (ImportBuffer) ImportBuffer->TimeText[0] = startText;
  Options.StartSeconds = start;
  int duration = 0;
  TimeTextSeconds(TimeBoxText(TLength), duration);
  const int step = SampleTimeStep(duration, LastSample);
  // Keeps the index within the bound MaxSamples sets for the time arrays.
  const int last = qMin(LastSample, MaxSamples);
  for (int i = 1; i <= last; ++i) {
    // 64 bits, because the index times the step may exceed an int. A tour past midnight wraps:
    // start 86000 with a step of 60 gives 86420 at i = 7, which becomes 20, "00:00:20". Exactly
    // 86400 passes the loop below and is turned to "00:00:00" by TimeOfDayText.
    qint64 seconds = start + static_cast<qint64>(i) * step;
    while (seconds > 86400) seconds -= 86400;
    const QString text = TimeOfDayText(static_cast<int>(seconds));
    Recording->TimeText[i] = text;
    if (ImportBuffer) ImportBuffer->TimeText[i] = text;
  }
  return true;
}

void TTourEntryPage::GenerateProfile(int mode) {
  // mode 1 computes as a bike tour and 0 as a hike; the speeds passed on are 0 in both cases,
  // while GenerateCustomProfile uses mode 2 with its own.
  if (!Options.RecordingLoaded) return;
  bool buildDistance = false;
  const bool manual =
      Options.DataMode == 3 || Options.DataMode == 6 || Options.DataSourceType == 3 || Options.DataSourceType == 6;
  if (manual) {
    // Without a time axis such a profile needs sample times before speeds can be computed.
    // GenerateSampleTimes asks for confirmation itself, through ComputeAverageSpeed.
    if (!Options.TimeAxis && !GenerateSampleTimes()) return;
  } else {
    // Other recordings don't pass through GenerateSampleTimes, so the question is asked here. On
    // the time axis the distance is built as well.
    if (!ConfirmSpeedRecalculation()) return;
    buildDistance = Options.TimeAxis;
  }
  // A failure ends here, before the graph and the page are refreshed.
  if (!RecomputeManualSpeeds(mode, 0, 0, 0, buildDistance)) return;
  MainWindow().UpdateAxisSwitch();
  MainWindow().IniGraph();
  (window_ ? window_->State : FallbackState()).PreviewScaled = false;
  // Comes last so that the boxes show the computed values. Durations and an average already on the
  // page are kept by FillPage.
  FillPage();
}

void TTourEntryPage::GenerateCustomProfile() {
  if (!Options.RecordingLoaded) return;
  TKMHForm form(this);
  // Closing the form in any way but OK leaves the recording as it is.
  if (form.ShowModal() != TKMHForm::ResultOk) return;
  if (!RecomputeManualSpeeds(2, form.AscentSpeed, form.DescentSpeed, form.FlatSpeed, Options.TimeAxis)) return;
  MainWindow().UpdateAxisSwitch();
  MainWindow().IniGraph();
  FillPage();
}

void TTourEntryPage::ShiftSampleTimes() {
  const TTourDatabaseState& state = window_ ? window_->State : FallbackState();
  // Does nothing unless the start box was left after a change and the samples have times; an empty
  // second time is taken as a profile without times.
  if (!state.StartTimeChanged || !Recording || LastSample < 1 || Recording->TimeText[1].isEmpty()) return;
  int now = 0, before = 0;
  TimeTextSeconds(TimeBoxText(TStart), now);
  if (!TimeTextSeconds(state.StartTimeAtActivation, before)) before = 0;
  // Start moved from 08:00:00 to 09:30:00 gives 5400, and each readable sample time moves 5400 s
  // later. The difference is split into direction and size because ShiftTimeOfDay wraps
  // differently each way.
  const int difference = now - before;
  if (difference == 0) return;
  const bool later = difference > 0;
  const int d = qAbs(difference);
  const int last = qMin(LastSample, MaxSamples);
  for (int i = 0; i <= last; ++i) {
    int t = 0;
    // A time that can't be read stays as it is, while the others still move.
    if (!TimeTextSeconds(Recording->TimeText[i], t)) continue;
    Recording->TimeText[i] = TimeOfDayText(ShiftTimeOfDay(t, d, later));
  }
}

// ---- OK -----------------------------------------------------------------------------------

bool TTourEntryPage::TakeIntoRecording(bool storing) {
  // Works in two passes: first the values are read into local variables, then they are written. A
  // false return therefore leaves the recording unchanged, and the user has been told which entry
  // to correct. It also returns false, without a message, when there is no recording.
  if (!RecordingInfo) return false;
  struct FloatField {
    QLineEdit* box;
    const char* name;
    double value;
  };
  struct IntField {
    QLineEdit* box;
    const char* name;
    int value;
  };
  // The order matters: the values are taken out by position further down, floats[0] as distance up
  // to ints[5] as average pulse. A new field has to be added at the end, or those indexes must
  // move with it.
  FloatField floats[] = {{TDist, "Distanz", 0}, {TMAXT, "Max-Speed", 0}};
  IntField ints[] = {{TMAXH, "Höhe", 0},  {Edit1, "Minimum", 0},  {TBAUF, "Bergauf", 0},
                     {TBAB, "Bergab", 0}, {TMAXP, "Max-Puls", 0}, {TAVP, "ø-Puls", 0}};
  // Every number is checked before anything is written.
  for (FloatField& field : floats)
    if (!BoxFloat(field.box, field.value)) {
      // The names hold umlauts, so they are decoded as UTF-8.
      ReportNotANumber(field.box->text(), QString::fromUtf8(field.name));
      return false;
    }
  for (IntField& field : ints)
    if (!BoxInt(field.box, field.value)) {
      ReportNotANumber(field.box->text(), QString::fromUtf8(field.name));
      return false;
    }
  // A duration with blanks among its digits is none the page could write.
  QString duration, movingTime;
  // Reports a duration that isn't complete and puts the cursor into its box.
  const auto take = [](QLineEdit* box, QString& taken, const QString& field) {
    if (TakeDurationBox(box, taken)) return true;
    ReportIncompleteDuration(box->displayText(), field);
    box->setFocus();
    return false;
  };
  // Stops at the first faulty duration, so the user gets one message at a time.
  if (!take(TLength, duration, QStringLiteral("Dauer")) || !take(Edit30, movingTime, QStringLiteral("Netto-Fahrzeit")))
    return false;
  int level = 0, category = 0;
  // Both drop-downs share one message, which shows their texts as "level/category".
  if (!TryStrToInt(TLevel->currentText(), level) || !TryStrToInt(TKat->currentText(), category)) {
    ReportNotANumber(TLevel->currentText() + QLatin1Char('/') + TKat->currentText(),
                     QStringLiteral("Schwierigkeit/Kategorie"));
    return false;
  }

  THRMGenType& info = *RecordingInfo;
  info.TourName = TKomment->text();
  info.Link = JoinLink(Edit33->text(), Edit32->text());
  // The recording keeps its date text as its file wrote it ("02.05.10")
  // while the page shows that day.
  const QString pageDate = TDatum->date().toString(QStringLiteral("dd.MM.yyyy"));
  // Compares the days in the page's form and keeps the recording's own spelling when they match.
  // If its date was unreadable, the page showed today, and that day is then written.
  if (pageDate != StoredTourDate(info.Date)) info.Date = pageDate;
  const QString start = TimeBoxText(TStart);
  // Storing needs a full time, so a blank start becomes midnight. With OK the blank is kept.
  info.StartTime = storing && IsBlankTime(start) ? QStringLiteral("00:00:00") : start;
  info.Duration = duration;
  info.MovingTime = movingTime;
  info.Distance = floats[0].value;
  info.MaxSpeed = floats[1].value;
  info.MaxAltitude = ints[0].value;
  info.MinAltitude = ints[1].value;
  info.Ascent = ints[2].value;
  info.Descent = ints[3].value;
  info.PeakHeartRate = ints[4].value;
  info.AvgHeartRate = ints[5].value;
  info.Level = static_cast<uint8_t>(level);
  info.Category = static_cast<uint8_t>(category);
  double temperature = 0;
  QString text = Edit36->text().trimmed();
  // Tries the text as typed, then with a comma for the point, so "21.5" is also read where the
  // comma is the decimal separator. "n.a." fails both times and becomes -40, the value
  // ActivatePage shows as "n.a." again.
  if (!TryStrToFloat(text, temperature) &&
      !TryStrToFloat(text.replace(QLatin1Char('.'), QLatin1Char(',')), temperature))
    temperature = -40;
  info.AvgTemperature = static_cast<float>(temperature);
  CommentLines = Memo1->toPlainText().split(QLatin1Char('\n'));
  // Splitting an empty text yields one empty line. Clearing it makes "no comment" an empty list.
  if (CommentLines.size() == 1 && CommentLines.first().isEmpty()) CommentLines.clear();
  return true;
}

void TTourEntryPage::OkClicked() {
  if (Options.RecordingLoaded && RecordingInfo) {
    // A faulty entry keeps the window open with the user's input. The shift comes after the check,
    // so sample times don't move when OK is refused.
    if (!TakeIntoRecording(false)) return;
    ShiftSampleTimes();
  } else if (RecordingInfo) {
    // Without a loaded recording nothing is taken from the boxes; just the rating is reset.
    RecordingInfo->Category = 0;
    RecordingInfo->Level = 0;
  }
  // The main window's toggle flips the axis back and resets paging and
  // sections; when its switch is off the flag is put back here.
  Options.TimeAxis = !Options.TimeAxis;
  if (!MainWindow().SpeedItem18Click()) Options.TimeAxis = !Options.TimeAxis;
  // Redraws with the accepted values before the window closes.
  MainWindow().IniGraph();
  if (window_) window_->done(TFormTourenDaten::ResultOk);
}

void TTourEntryPage::StoreClicked(int mode) {
  // Mode 0 comes from the button, 1 to 3 from its menu. The bound is applied before the cast, so
  // that no value outside this range becomes a StoreMode.
  const bool passed = Uebernahme(*this, static_cast<StoreMode>(qBound(0, mode, 3)));
  // The advisor's task counts as done only if the storing went through.
  if (passed && window_) window_->AdvisorTaskDone(AdvisorTask::StoreTour);
}

// ---- Stars ----------------------------------------------------------------------------------

void TTourEntryPage::DrawStars(int count, int first) {
  // Fills cells from the given number upwards: first 3 and four stars give "Image3" to "Image6".
  // It only adds stars, so the caller has to clear the old ones.
  if (count <= 0) return;
  const QPixmap cell = RatingStarPicture();
  const int drawn = RatingStarsShown(count);
  for (int k = 1; k <= drawn; ++k) {
    const QString name = QStringLiteral("Image%1").arg(first + k - 1);
    // The cells are found by object name, first on the page and then in the whole window; a number
    // without a cell is passed over.
    QLabel* image = findChild<QLabel*>(name);
    if (!image && window_) image = window_->findChild<QLabel*>(name);
    if (!image) continue;
    image->setPixmap(cell);
  }
}

void TTourEntryPage::ShowTourStars(int level, int category) {
  // Cleared first, or a drop from five stars to two would leave three old ones standing.
  for (QLabel* image : StarImages) image->clear();
  DrawStars(level, 3);
  DrawStars(category, 9);
}

// ---- Map picture and KMZ ----------------------------------------------------------------------

void TTourEntryPage::LinkMapPicture() {
  // An existing picture is replaced only after the user agrees. The question comes before the
  // choice of source, so it covers both ways of linking.
  if (QFileInfo::exists(MapPictureFileFor(Options.ProfileFileName))) {
    const DialogAnswer answer = Dialogs().ask(
        DialogKind::Question, QStringLiteral("Frage"),
        QStringLiteral("\rDie Kartenverknüpfung existiert bereits. Wollen Sie eine neue Verknüpfung anlegen?"),
        DialogButtons::YesNo);
    if (answer != DialogAnswer::Yes) return;
  }
  const QMimeData* data = QApplication::clipboard()->mimeData();
  const QString extension = QFileInfo(Options.ProfileFileName.trimmed()).suffix().toLower();
  // The menu with the clipboard entry makes sense only with an image in the clipboard and a kvq or
  // crp file loaded. In other cases the file choice opens directly, if its hook is set.
  if (!data || !data->hasImage() || (extension != QLatin1String("kvq") && extension != QLatin1String("crp"))) {
    if (LinkMapPictureFile) LinkMapPictureFile();
    return;
  }
  PopupMenu15->popup(BitBtn6->mapToGlobal(QPoint(0, BitBtn6->height())));
}

QString TTourEntryPage::KmzAttachmentPath() const {
  // The attachment bears the tour's name: "tour.kvq" belongs to "tour.kmz" in the KMZ folder. An
  // empty result means that there is no folder or that the name isn't accepted, and
  // LinkKmzAttachment then stops.
  const QString name = WithExtension(Options.ProfileFileName, QStringLiteral(".kmz"));
  if (Options.KmzFolder.isEmpty() || !IsSafeStoredName(name)) return {};
  return ResolveCaseInsensitive(IncludeBackslash(Options.KmzFolder) + name);
}

bool TTourEntryPage::LinkKmzAttachment() {
  const QString attachment = KmzAttachmentPath();
  if (attachment.isEmpty()) return false;
  const bool exists = QFileInfo(attachment).isFile();
  if (exists) {
    const DialogAnswer answer =
        Dialogs().ask(DialogKind::Question, QStringLiteral("Frage"),
                      QStringLiteral("Eine Verknüpfung auf eine KMZ-Datei existiert bereits.\r\nWollen Sie eine neue "
                                     "Verknüpfung anlegen?"),
                      DialogButtons::YesNo);
    if (answer != DialogAnswer::Yes) return false;
  }
  // The dialog opens at the present attachment if there is one, else in the work folder's "KMZ"
  // subfolder, else without a given start.
  QString start = IncludeBackslash(Options.WorkFolder) + QStringLiteral("KMZ");
  if (!QFileInfo(start).isDir()) start.clear();
  if (exists) start = attachment;
  const QString chosen =
      Dialogs().chooseOpenFile(QStringLiteral("Anhang auswählen"), start, QStringLiteral("KMZ-Dateien (*.kmz)"));
  if (chosen.isEmpty()) return false;

  // Stays true if the user picks the attachment itself. Copying it onto itself is skipped, and the
  // link counts as made.
  bool linked = true;
  if (QFileInfo(chosen).absoluteFilePath().compare(QFileInfo(attachment).absoluteFilePath(), Qt::CaseInsensitive) !=
      0) {
    // Straight to the attachment's own name; the old attachment is replaced
    // only by a complete copy.
    QDir().mkpath(Options.KmzFolder);
    QFile source(chosen);
    QString error;
    linked = source.open(QIODevice::ReadOnly);
    if (linked) {
      const QByteArray bytes = source.readAll();
      // A failed read can still return part of the data, so the source's error is checked before
      // anything is written; the old attachment is then left alone.
      linked = source.error() == QFileDevice::NoError && WriteFileAtomically(attachment, bytes, &error);
    }
    if (!linked)
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                            QStringLiteral("Die KMZ-Datei \"%1\" konnte nicht übernommen werden.\r\n"
                                           "Die bisherige Verknüpfung bleibt erhalten.")
                                    .arg(QFileInfo(chosen).fileName()) +
                                (error.isEmpty() ? QString() : QStringLiteral("\r\n") + error));
  }
  // Looks at the disk again instead of at linked, because after a failed copy an earlier
  // attachment may still be there.
  imgKMZ->setEnabled(QFileInfo(attachment).isFile() || RecordingHasGpsPoints());
  // A linked KMZ file gives the map commands something to show, so they are enabled right away.
  if (linked)
    for (const char* command : {"Karte1", "Karte2", "Map"}) MainWindow().EnableCommand(QLatin1String(command), true);
  return linked;
}

// ---- Observer ------------------------------------------------------------------------------

void TTourEntryPage::EnableTakeOver(bool enabled) { BUebernehm->setEnabled(enabled); }
bool TTourEntryPage::SavePreviewChecked() const { return CheckBox1->isChecked(); }
QImage TTourEntryPage::StoringPreview() const { return preview_; }
// Keeps the picture in its own size for StoringPreview; the label merely shows a copy stretched to
// the preview's fixed size.
void TTourEntryPage::SetStoringPreview(const QImage& picture) {
  preview_ = picture;
  Image1->setPixmap(QPixmap::fromImage(picture));
}

// Called from the "Kalenderaufnahme" submenu, with false for the bike tour and true for the hike.
// It doesn't pass through StoreClicked, so the advisor isn't told here.
void TTourEntryPage::Biketour1Click(bool hiking) { StoreTourInYearBalanceOnly(*this, hiking); }
