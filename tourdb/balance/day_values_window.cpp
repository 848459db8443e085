/*
 * Lets the user enter or change one day's values of the year balance in a modal window and writes
 * them back. Wertefenster reads the day, fills the boxes by mode and calls ShowModal, which puts
 * remembered values from Options into boxes still empty. OK runs Accept, which checks the
 * duration, keeps the personal values in Options and saves the user; after that StoreDayValues
 * copies the boxes into the record UpdateYearBalanceDay hands out. NoTemperatureGiven and
 * temperatureTouched_ carry from filling to storing whether a temperature of 0 was meant.
 */
#include "tourdb/balance/day_values_window.h"

#include "model/advisor_box.h"
#include "model/options.h"
#include "model/sounds.h"
#include "model/time_utils.h"
#include "model/ui_services.h"
#include "model/user_profile.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/main_window_centring.h"
#include "platform/modal_run.h"
#include "platform/path_lookup.h"
#include "tourdb/balance/year_page.h"
#include "tourdb/balance/year_planner.h"
#include "tourdb/store/year_balance_file.h"
#include "tourdb/frame/duration_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString kStepHint = QStringLiteral("Shift/Maus synchron = Schrittfaktor 0.1");

// The hook lives in a function-local static, so it exists from its first use on, whatever the
// order in which other statics are set up. It is empty until SetShowHook fills it.
std::function<void(TFormWerteanp&)>& ShowHook() {
  static std::function<void(TFormWerteanp&)> hook;
  return hook;
}

// The header is read into a fresh profile first; when that fails nothing is saved and the answer
// is false.
bool SaveCurrentUserFromHeader() {
  TUserProfile user;
  return user.ReadHeader() && user.SaveCurrentUser(false);
}

// Starts with the real saver and is handed out by reference, so that SetDayValuesUserSaver can
// exchange it.
std::function<bool()>& UserSaver() {
  static std::function<bool()> saver = SaveCurrentUserFromHeader;
  return saver;
}

QString DateCaptionText(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

// A list index as stored in a day slot; anything but 0..5 shows no selection.
int ListIndexOf(uint8_t stored) { return stored <= 5 ? int(stored) : -1; }

// The spin boxes step by the factors their keys set; the style's own
// tenfold step while Ctrl is held would multiply them again.
class PlainStepStyle : public QProxyStyle {
 public:
  // Only the step modifier is answered here, every other hint goes to the base style. Without
  // this, a step of 0.1 set by Ctrl would move the value by 1.0, since Ctrl would also multiply it
  // by ten.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_SpinBox_StepModifier) return Qt::NoModifier;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// Sets a spin box's step for the arrows without touching what the user is
// typing: setting the step rewrites the box's text from its value, which
// would turn "72," into "72,0" and drop a lone "-". Only a different step is
// set, and the text and cursor stay as they were.
template <class Spin, class Step>
void SetStepKeepingText(Spin* spin, Step step) {
  // An equal step returns before the box is touched, so a held key that repeats its press costs
  // nothing.
  if (spin->singleStep() == step) return;
  QLineEdit* edit = spin->template findChild<QLineEdit*>();
  const QString text = edit ? edit->text() : QString();
  const int cursor = edit ? edit->cursorPosition() : 0;
  spin->setSingleStep(step);
  // The text goes back first and the cursor second, because setText moves the cursor to the end.
  if (edit && edit->text() != text) {
    edit->setText(text);
    edit->setCursorPosition(cursor);
  }
}

// The box rounds what it is given to its decimals: with one decimal a stored 72.46 becomes 72.5,
// and that is what value() returns when the day is stored.
QDoubleSpinBox* DecimalSpin(const QString& name, int decimals, double minimum, double maximum, QWidget* parent) {
  auto* spin = new QDoubleSpinBox(parent);
  spin->setObjectName(name);
  spin->setDecimals(decimals);
  spin->setRange(minimum, maximum);
  spin->setSingleStep(1);
  // The program writes numbers with a decimal comma.
  QLocale locale(QLocale::German, QLocale::Germany);
  // Without group separators 1234.5 stands in the box as "1234,50", not as "1.234,50".
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  spin->setLocale(locale);
  return spin;
}

// The range also bounds values set by the program: one outside it is moved to the nearer limit.
QSpinBox* IntegerSpin(const QString& name, int minimum, int maximum, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(minimum, maximum);
  return spin;
}

// ---- Icons of the two lists ----------------------------------------------------

constexpr int kIconSize = 20;

// A new pixmap has undefined content, so it is cleared to transparent; the list's background then
// shows around the drawing.
QPixmap Canvas() {
  QPixmap pixmap(kIconSize, kIconSize);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

void DrawSun(QPainter& p, QPointF centre, double radius) {
  p.setPen(QPen(QColor(230, 160, 0), 1.5));
  for (int k = 0; k < 8; ++k) {
    const double a = k * M_PI / 4;
    p.drawLine(centre + QPointF(std::cos(a), std::sin(a)) * (radius + 1.5),
               centre + QPointF(std::cos(a), std::sin(a)) * (radius + 4));
  }
  p.setPen(QPen(QColor(230, 160, 0), 1));
  p.setBrush(QColor(255, 210, 0));
  p.drawEllipse(centre, radius, radius);
}

// The cloud is 10 pixels high from top on: with top 2 it ends at 12 and leaves room below for rain
// or snow. simplified() merges the three ellipses and the rectangle into one shape, so the pen
// follows only the outer edge and draws no lines inside the cloud.
void DrawCloud(QPainter& p, const QColor& colour, double top) {
  QPainterPath cloud;
  cloud.addEllipse(QRectF(2, top + 3, 9, 7));
  cloud.addEllipse(QRectF(6, top, 9, 9));
  cloud.addEllipse(QRectF(10, top + 3, 8, 7));
  cloud.addRect(QRectF(5, top + 5, 10, 5));
  p.setPen(QPen(colour.darker(140), 1));
  p.setBrush(colour);
  p.drawPath(cloud.simplified());
}

// mouthBend moves the control point of the mouth's curve. As y grows downwards, a positive bend
// smiles and a negative one frowns; the curve's middle moves by half of it, so 4.5 lowers it by
// 2.25 pixels. With wavy set, the bend is not used.
void DrawFace(QPainter& p, const QColor& colour, double mouthBend, bool wavy) {
  p.setPen(QPen(colour.darker(170), 1.2));
  p.setBrush(colour);
  p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
  p.setBrush(Qt::black);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(6, 6.5, 2.2, 2.2));
  p.drawEllipse(QRectF(11.8, 6.5, 2.2, 2.2));
  p.setPen(QPen(Qt::black, 1.3));
  p.setBrush(Qt::NoBrush);
  QPainterPath mouth;
  if (wavy) {
    mouth.moveTo(6, 14);
    mouth.cubicTo(8, 12, 9, 16, 10, 14);
    mouth.cubicTo(11, 12, 12, 16, 14, 14);
  } else {
    mouth.moveTo(6, 13);
    mouth.quadTo(10, 13 + mouthBend, 14, 13);
  }
  p.drawPath(mouth);
}

}  // namespace

// The index is the position in ComboBox1 and the number stored in the day, so the cases must keep
// the order of that list. An index outside 0..5 gives a fully transparent icon.
QIcon WeatherIcon(int index) {
  QPixmap pixmap = Canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (index) {
    case 0:  // sonnig
      DrawSun(p, QPointF(10, 10), 4.5);
      break;
    case 1:  // wechselhaft
      // The sun is painted first so that the cloud covers its lower right part.
      DrawSun(p, QPointF(7, 7), 3.5);
      DrawCloud(p, QColor(235, 235, 240), 8);
      break;
    case 2:  // bewölkt
      DrawCloud(p, QColor(160, 165, 175), 5);
      break;
    case 3:  // Regen
      DrawCloud(p, QColor(140, 145, 160), 2);
      p.setPen(QPen(QColor(30, 90, 220), 1.5));
      for (double x : {6.0, 10.0, 14.0}) p.drawLine(QPointF(x, 14), QPointF(x - 1.5, 18.5));
      break;
    case 4:  // Schnee
      DrawCloud(p, QColor(190, 195, 205), 2);
      p.setPen(QPen(QColor(60, 120, 230), 1.2));
      for (double x : {6.0, 10.5, 15.0}) {
        p.drawLine(QPointF(x - 1.5, 16), QPointF(x + 1.5, 16));
        p.drawLine(QPointF(x, 14.5), QPointF(x, 17.5));
      }
      break;
    case 5: {  // Indoor
      p.setPen(QPen(QColor(120, 60, 20), 1.2));
      p.setBrush(QColor(200, 60, 40));
      p.drawPolygon(QPolygonF({QPointF(2, 10), QPointF(10, 2.5), QPointF(18, 10)}));
      p.setBrush(QColor(240, 225, 190));
      p.drawRect(QRectF(4.5, 10, 11, 8));
      p.setBrush(QColor(120, 60, 20));
      p.drawRect(QRectF(8.5, 13, 3, 5));
      break;
    }
    default:
      break;
  }
  // Painting has to be finished before the pixmap is handed to the icon; a picture still under an
  // active painter should not be shared.
  p.end();
  return QIcon(pixmap);
}

// Follows the order of ComboBox2 in the same way as WeatherIcon follows ComboBox1. The mouth bends
// fall from 4.5 to -4 over the first five moods; the sixth takes the wavy mouth instead.
QIcon MoodIcon(int index) {
  QPixmap pixmap = Canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (index) {
    case 0:
      DrawFace(p, QColor(60, 190, 60), 4.5, false);
      break;  // sehr gut
    case 1:
      DrawFace(p, QColor(160, 215, 70), 2.5, false);
      break;  // gut
    case 2:
      DrawFace(p, QColor(250, 215, 60), 0, false);
      break;  // normal
    case 3:
      DrawFace(p, QColor(250, 160, 50), -2, false);
      break;  // mäßig
    case 4:
      DrawFace(p, QColor(230, 70, 50), -4, false);
      break;  // schlecht
    case 5:
      DrawFace(p, QColor(170, 200, 140), 0, true);
      break;  // kränklich
    default:
      break;
  }
  p.end();
  return QIcon(pixmap);
}

// An empty function brings back the default saver, so a test can undo its replacement by passing
// nothing.
void SetDayValuesUserSaver(std::function<bool()> saver) {
  UserSaver() = saver ? std::move(saver) : std::function<bool()>(SaveCurrentUserFromHeader);
}

// ---- The dialog ------------------------------------------------------------------

TFormWerteanp::TFormWerteanp(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormWerteanp"));
  setWindowTitle(QStringLiteral("Werte ändern"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(429, 420);

  auto* top = new QVBoxLayout(this);

  auto* tour = new QGroupBox(QStringLiteral("Tourendaten"), this);
  tour->setObjectName(QStringLiteral("GroupBoxTour"));
  auto* tourGrid = new QGridLayout(tour);
  Edit1 = new QLineEdit(QStringLiteral("Vorgabetext"), tour);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMaxLength(55);
  tourGrid->addWidget(new QLabel(QStringLiteral("Kommentar"), tour), 0, 0);
  tourGrid->addWidget(Edit1, 0, 1, 1, 3);

  RxSpinEdit1 = DecimalSpin(QStringLiteral("RxSpinEdit1"), 2, 0, 99999, tour);
  RxSpinEdit1->setToolTip(
      QStringLiteral("Shift/Maus synchron = Schrittfaktor 50\r\nStrg/Maus synchron = Schrittfaktor 0.1"));
  RxSpinEdit3 = IntegerSpin(QStringLiteral("RxSpinEdit3"), 0, 999999, tour);
  RxSpinEdit3->setToolTip(QStringLiteral("Shift/Maus synchron = Schrittfaktor 100"));
  RxSpinEdit4 = DecimalSpin(QStringLiteral("RxSpinEdit4"), 2, 0, 999, tour);
  RxSpinEdit4->setToolTip(kStepHint);
  // The upper limit is the largest uint16_t, the type the day keeps this value in, so the cast in
  // StoreDayValues loses nothing.
  RxSpinEdit2 = IntegerSpin(QStringLiteral("RxSpinEdit2"), 0, 65535, tour);
  tourGrid->addWidget(new QLabel(QStringLiteral("Kilometer"), tour), 1, 0);
  tourGrid->addWidget(RxSpinEdit1, 1, 1);
  tourGrid->addWidget(new QLabel(QStringLiteral("Aufstieg"), tour), 1, 2);
  tourGrid->addWidget(RxSpinEdit3, 1, 3);
  tourGrid->addWidget(new QLabel(QStringLiteral("AV-Tempo"), tour), 2, 0);
  tourGrid->addWidget(RxSpinEdit4, 2, 1);
  tourGrid->addWidget(new QLabel(QStringLiteral("AV-Puls"), tour), 2, 2);
  tourGrid->addWidget(RxSpinEdit2, 2, 3);

  MaskEdit1 = new QLineEdit(tour);
  MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
  SetDurationBoxText(MaskEdit1, QStringLiteral("00:00:00"));
  MaskEdit1->setToolTip(QStringLiteral("Linke Maustaste öffnet PopUpmenü"));
  MaskEdit1->installEventFilter(this);
  tourGrid->addWidget(new QLabel(QStringLiteral("Dauer"), tour), 3, 0);
  tourGrid->addWidget(MaskEdit1, 3, 1);
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  // Offers twelve durations in half-hour steps from "0.5 h" to "6 h". For half = 3 the minutes are
  // 90, the caption is 3 / 2 = 1 plus ".5", thus "1.5 h", and FormatHms gets 5400 seconds.
  for (int half = 1; half <= 12; ++half) {
    const int minutes = half * 30;
    const QString caption =
        (half % 2 == 0 ? QString::number(half / 2) : QString::number(half / 2) + QStringLiteral(".5")) +
        QStringLiteral(" h");
    const QString text = FormatHms(minutes * 60);
    QAction* item = PopupMenu1->addAction(caption);
    item->setObjectName(QStringLiteral("Duration") + QString::number(half));
    // The text is captured by value because the loop variable is gone when the item is chosen.
    connect(item, &QAction::triggered, this, [this, text] { SetDurationBoxText(MaskEdit1, text); });
  }

  Ereignismarker = new QCheckBox(QStringLiteral("Ereignismarker1"), tour);
  Ereignismarker->setObjectName(QStringLiteral("Ereignismarker"));
  Ereignismarker->setToolTip(QStringLiteral("Rennen, Marathon oder sonstiges Ereignis"));
  Ereignismarker2 = new QCheckBox(QStringLiteral("Ereignismarker2"), tour);
  Ereignismarker2->setObjectName(QStringLiteral("Ereignismarker2"));
  tourGrid->addWidget(Ereignismarker, 4, 1);
  tourGrid->addWidget(Ereignismarker2, 4, 3);
  top->addWidget(tour);

  auto* weather = new QGroupBox(QStringLiteral("Wetterdaten"), this);
  weather->setObjectName(QStringLiteral("GroupBoxWeather"));
  auto* weatherGrid = new QGridLayout(weather);
  SpinSliderEdit1 = DecimalSpin(QStringLiteral("SpinSliderEdit1"), 1, -99, 99, weather);
  SpinSliderEdit1->setToolTip(kStepHint);
  // This also fires when the program sets the value, so ShowModal clears the flag once the filling
  // is over.
  connect(SpinSliderEdit1, &QDoubleSpinBox::valueChanged, this, [this] { temperatureTouched_ = true; });
  ComboBox1 = new QComboBox(weather);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setIconSize(QSize(kIconSize, kIconSize));
  const char* const weathers[] = {"sonnig", "wechselhaft", "bewölkt", "Regen", "Schnee", "Indoor"};
  for (int i = 0; i < 6; ++i) ComboBox1->addItem(WeatherIcon(i), QString::fromUtf8(weathers[i]));
  // Adding the first item to an empty combo box selects it, so the selection is cleared after
  // filling the list. -1 then means "nothing chosen", which ApplyRememberedValues and
  // StoreDayValues both look for.
  ComboBox1->setCurrentIndex(-1);
  weatherGrid->addWidget(new QLabel(QStringLiteral("Temperatur"), weather), 0, 0);
  weatherGrid->addWidget(SpinSliderEdit1, 0, 1);
  weatherGrid->addWidget(new QLabel(QStringLiteral("Wetter"), weather), 0, 2);
  weatherGrid->addWidget(ComboBox1, 0, 3);
  top->addWidget(weather);

  auto* person = new QGroupBox(QStringLiteral("Personendaten"), this);
  person->setObjectName(QStringLiteral("GroupBoxPerson"));
  auto* personGrid = new QGridLayout(person);
  SpinSliderEdit2 = DecimalSpin(QStringLiteral("SpinSliderEdit2"), 1, 0, 500, person);
  SpinSliderEdit2->setToolTip(kStepHint);
  // 0..255 is the range of the uint8_t the resting heart rate is stored in, here and in Options.
  SpinSliderEdit3 = IntegerSpin(QStringLiteral("SpinSliderEdit3"), 0, 255, person);
  ComboBox2 = new QComboBox(person);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->setIconSize(QSize(kIconSize, kIconSize));
  // The position in this list is what the day stores as its mood, so a reordering would change the
  // meaning of days already saved.
  const char* const moods[] = {"sehr gut", "gut", "normal", "mäßig", "schlecht ", "kränklich"};
  for (int i = 0; i < 6; ++i) ComboBox2->addItem(MoodIcon(i), QString::fromUtf8(moods[i]));
  ComboBox2->setCurrentIndex(-1);
  BitCheckBox1 = new QCheckBox(QStringLiteral("Übertrainingsmarker"), person);
  BitCheckBox1->setObjectName(QStringLiteral("BitCheckBox1"));
  Superkomp = new QCheckBox(QStringLiteral("Superkompensationsmarker"), person);
  Superkomp->setObjectName(QStringLiteral("Superkomp"));
  personGrid->addWidget(new QLabel(QStringLiteral("Gewicht"), person), 0, 0);
  personGrid->addWidget(SpinSliderEdit2, 0, 1);
  personGrid->addWidget(new QLabel(QStringLiteral("Ruhepuls"), person), 0, 2);
  personGrid->addWidget(SpinSliderEdit3, 0, 3);
  personGrid->addWidget(new QLabel(QStringLiteral("Stimmung"), person), 1, 0);
  personGrid->addWidget(ComboBox2, 1, 1, 1, 3);
  personGrid->addWidget(BitCheckBox1, 2, 0, 1, 2);
  personGrid->addWidget(Superkomp, 2, 2, 1, 2);
  top->addWidget(person);

  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton(QStringLiteral("&OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(QStringLiteral("&Abbruch"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  // Enter on a button presses it: the Enter that walks the fields ends on
  // "&OK" and stores.
  for (QPushButton* button : {Button1, Button2}) {
    button->setAutoDefault(true);
    buttons->addWidget(button);
  }
  top->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, [this] { Accept(); });
  connect(Button2, &QPushButton::clicked, this, [this] { done(ResultCancel); });

  // The markers exclude each other in pairs.
  auto exclusive = [this](QCheckBox* a, QCheckBox* b) {
    connect(a, &QCheckBox::toggled, this, [b](bool on) {
      if (on) b->setChecked(false);
    });
    connect(b, &QCheckBox::toggled, this, [a](bool on) {
      if (on) a->setChecked(false);
    });
  };
  exclusive(BitCheckBox1, Superkomp);
  exclusive(Ereignismarker, Ereignismarker2);

  // setStyle does not take ownership, so the dialog becomes the parent of this one style, which
  // all the spin boxes share.
  auto* stepStyle = new PlainStepStyle;
  stepStyle->setParent(this);
  for (QWidget* spin : std::initializer_list<QWidget*>{RxSpinEdit1, RxSpinEdit3, RxSpinEdit4, RxSpinEdit2,
                                                       SpinSliderEdit1, SpinSliderEdit2, SpinSliderEdit3}) {
    spin->setStyle(stepStyle);
    spin->installEventFilter(this);
  }
  InstallEnterToNextControl(this);
}

void TFormWerteanp::SetShowHook(std::function<void(TFormWerteanp&)> hook) { ShowHook() = std::move(hook); }

// Month and day count from 1, the record's arrays from 0: 31 March is read from [2][30]. A date
// without a slot leaves the boxes as they are. Without withMarkers the four check boxes keep their
// state.
void TFormWerteanp::FillFromDay(const TYearBalanceType& r, int month, int day, bool withMarkers) {
  if (YearSlotIndex(month, day) < 0) return;
  const int m = month - 1, d = day - 1;
  Edit1->setText(r.Comment[m][d]);
  RxSpinEdit1->setValue(r.Distance[m][d]);
  RxSpinEdit2->setValue(r.AvgHeartRate[m][d]);
  RxSpinEdit3->setValue(r.Ascent[m][d]);
  RxSpinEdit4->setValue(r.AvgSpeed[m][d]);
  SetDurationBoxText(MaskEdit1, r.Duration[m][d]);
  SpinSliderEdit2->setValue(r.Weight[m][d]);
  SpinSliderEdit3->setValue(r.RestingHeartRate[m][d]);
  SpinSliderEdit1->setValue(r.Temperature[m][d]);
  ComboBox2->setCurrentIndex(ListIndexOf(r.Mood[m][d]));
  ComboBox1->setCurrentIndex(ListIndexOf(r.Weather[m][d]));
  if (withMarkers) {
    BitCheckBox1->setChecked(r.Overtraining[m][d] != 0);
    Superkomp->setChecked(r.Supercompensation[m][d] != 0);
    // Both event boxes share one stored number: 1 checks the first, 2 the second, anything else
    // neither. EventMarkerValue is the way back.
    Ereignismarker->setChecked(r.EventMarker[m][d] == 1);
    Ereignismarker2->setChecked(r.EventMarker[m][d] == 2);
  }
}

// Fills only what is still empty, so values of the day itself win over those confirmed last time.
// For the numbers 0 counts as empty, for the lists a missing selection. A remembered index outside
// 0..5 leaves the list without one.
void TFormWerteanp::ApplyRememberedValues() {
  if (SpinSliderEdit2->value() == 0) SpinSliderEdit2->setValue(Options.PersonWeight);
  if (SpinSliderEdit3->value() == 0) SpinSliderEdit3->setValue(Options.RestingHeartRate);
  // A temperature below -39 counts as none given, while exactly -39 is kept. Wertefenster uses the
  // same limit, so the two must be changed together.
  if (SpinSliderEdit1->value() == 0 || SpinSliderEdit1->value() < -39)
    SpinSliderEdit1->setValue(Options.TourTemperature);
  if (ComboBox1->currentIndex() < 0) ComboBox1->setCurrentIndex(ListIndexOf(Options.WeatherIndex));
  if (ComboBox2->currentIndex() < 0) ComboBox2->setCurrentIndex(ListIndexOf(Options.MoodIndex));
}

QString TFormWerteanp::DurationText() const {
  // A box cleared of every digit holds no duration, not its separators.
  const QString text = MaskEdit1->text();
  if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); })) return {};
  QString duration;
  // An incomplete duration comes back as the raw text of the box. Accept refuses that case while
  // the box is enabled, so it can arise only for a disabled box or a caller that did not go
  // through Accept.
  return TakeDurationBox(MaskEdit1, duration) ? duration : text;
}

int TFormWerteanp::EventMarkerValue() const {
  if (Ereignismarker->isChecked()) return 1;
  if (Ereignismarker2->isChecked()) return 2;
  return 0;
}

// Writes every box into the day's slot, disabled ones included, and leaves the record alone when
// the date has no slot. The mode decides only the profile name and the zone heart rate.
void TFormWerteanp::StoreDayValues(TYearBalanceType& r, int month, int day, int mode, int zonePreset) const {
  if (YearSlotIndex(month, day) < 0) return;
  const int m = month - 1, d = day - 1;
  // After a tour was stored, the day points to that tour: only the last suffix is replaced, so
  // "a.b.xyz" becomes "a.b.kvq", and an empty name keeps the old entry. In the other modes an
  // existing name stays and only an empty one gets the dummy, so changing a day does not cut its
  // link to the tour.
  if (mode == DayValuesAfterStore) {
    const QString name = BareFileName(Options.ProfileFileName);
    if (!name.isEmpty()) r.ProfileName[m][d] = QFileInfo(name).completeBaseName() + QStringLiteral(".kvq");
  } else if (r.ProfileName[m][d].isEmpty()) {
    r.ProfileName[m][d] = QLatin1String(DayValuesDummyProfile);
  }
  r.Comment[m][d] = Edit1->text();
  r.Distance[m][d] = static_cast<float>(RxSpinEdit1->value());
  r.Ascent[m][d] = RxSpinEdit3->value();
  r.AvgSpeed[m][d] = static_cast<float>(RxSpinEdit4->value());
  r.AvgHeartRate[m][d] = static_cast<uint16_t>(RxSpinEdit2->value());
  r.Duration[m][d] = DurationText();
  r.EventMarker[m][d] = static_cast<uint8_t>(EventMarkerValue());
  // A 0 in the box can be a real temperature or just an empty box. It is stored as "none" only if
  // neither tour nor day gave one and the user did not touch the box; a typed 0 stays 0. A
  // remembered temperature other than 0 that ShowModal filled in is stored as a normal value.
  const bool noTemperature = NoTemperatureGiven && !temperatureTouched_ && SpinSliderEdit1->value() == 0;
  r.Temperature[m][d] = noTemperature ? YearNoTemperature : static_cast<float>(SpinSliderEdit1->value());
  // No selection is stored as "none", never as a stray index.
  r.Weather[m][d] = ComboBox1->currentIndex() >= 0 ? uint8_t(ComboBox1->currentIndex()) : YearNoMoodWeather;
  r.Weight[m][d] = static_cast<float>(SpinSliderEdit2->value());
  r.RestingHeartRate[m][d] = static_cast<uint8_t>(SpinSliderEdit3->value());
  r.Mood[m][d] = ComboBox2->currentIndex() >= 0 ? uint8_t(ComboBox2->currentIndex()) : YearNoMoodWeather;
  r.Overtraining[m][d] = BitCheckBox1->isChecked() ? 1 : 0;
  r.Supercompensation[m][d] = Superkomp->isChecked() ? 1 : 0;
  // The zone value depends on what opened the window: the average heart rate after storing a tour,
  // the caller's preset for the zone command, a fixed mark for mere day details.
  switch (mode) {
    case DayValuesAfterStore:
      r.ZoneHeartRate[m][d] = static_cast<uint16_t>(RxSpinEdit2->value());
      break;
    case DayValuesZone:
      // The preset comes in as an int and would wrap in the 16-bit field: 70000 is limited to
      // 65535 instead of turning into 4464.
      r.ZoneHeartRate[m][d] = static_cast<uint16_t>(std::clamp(zonePreset, 0, 65535));
      break;
    case DayValuesDetails:
      r.ZoneHeartRate[m][d] = DayValuesOnlyZone;
      break;
    default:  // a change keeps the day's zone value
      break;
  }
}

// Must run after the caller has filled the boxes, because the remembered values go only into those
// still empty.
int TFormWerteanp::ShowModal() {
  setResult(0);
  // Centred over the program's main window, not over the tour database
  // window it is opened from, by the size its layout gives it on showing,
  // not by the size it was made with.
  CentreOverProgramMainWindow(*this);
  ApplyRememberedValues();
  // Cleared only after the remembered values are in, since setting them raises the flag through
  // valueChanged. From here on it stands for input made in the open window.
  temperatureTouched_ = false;
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultCancel); });
}

// The check comes before anything is remembered, so a refused OK leaves Options and the user as
// they were and the window open. A disabled duration box, as in the details mode, is not checked,
// because the user could not correct it.
void TFormWerteanp::Accept() {
  // A duration with blanks among its digits is none the day could keep.
  if (QString duration; MaskEdit1->isEnabled() && !TakeDurationBox(MaskEdit1, duration)) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Die Dauer \"%1\" ist keine vollständige Zeitangabe.\r\n"
                                         "Bitte geben Sie Stunden, Minuten und Sekunden (h:mm:ss) vollständig ein.")
                              .arg(MaskEdit1->displayText()));
    MaskEdit1->setFocus();
    return;
  }
  Options.PersonWeight = SpinSliderEdit2->value();
  Options.RestingHeartRate = static_cast<quint8>(SpinSliderEdit3->value());
  Options.TourTemperature = static_cast<float>(SpinSliderEdit1->value());
  // Without a selection the last remembered index stays; casting -1 would have stored 255.
  if (ComboBox1->currentIndex() >= 0) Options.WeatherIndex = static_cast<quint8>(ComboBox1->currentIndex());
  if (ComboBox2->currentIndex() >= 0) Options.MoodIndex = static_cast<quint8>(ComboBox2->currentIndex());
  if (UserSaver()) UserSaver()();
  done(ResultOk);
}

// Escape and the window's close button arrive here. The override makes them end with the same
// result as "&Abbruch" instead of QDialog's own rejected code.
void TFormWerteanp::reject() { done(ResultCancel); }

// Covers the boxes whose step a key can change; the two heart-rate boxes always step by 1. The
// literals have to match the box's type, an int for RxSpinEdit3 and a double for the rest.
void TFormWerteanp::ResetSteps() {
  SetStepKeepingText(RxSpinEdit1, 1.0);
  SetStepKeepingText(RxSpinEdit3, 1);
  SetStepKeepingText(RxSpinEdit4, 1.0);
  SetStepKeepingText(SpinSliderEdit1, 1.0);
  SetStepKeepingText(SpinSliderEdit2, 1.0);
}

// Sees the events of the spin boxes and the duration box before they do. It only adds side effects
// and passes each event on to QDialog::eventFilter, so typing and stepping work as usual.
bool TFormWerteanp::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SpinSliderEdit1 && event->type() == QEvent::KeyPress) {
    // A typed figure is an entry even where it leaves the value as it was.
    const auto* key = static_cast<QKeyEvent*>(event);
    // Backspace and Delete carry no printable text and need their own test. Arrow keys are not
    // counted here; when they change the value, valueChanged sets the flag.
    const bool edits = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
    if (edits || (!key->text().isEmpty() && key->text().at(0).isPrint())) temperatureTouched_ = true;
  }
  if (watched == MaskEdit1) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      // popup() returns at once, unlike exec(), so the click still reaches the box and places its
      // cursor.
      PopupMenu1->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    }
    return QDialog::eventFilter(watched, event);
  }
  switch (event->type()) {
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // The step changes when the key goes down, so the next arrow or mouse step already uses it:
      // with Shift held, one step in RxSpinEdit1 moves by 50, in RxSpinEdit4 by 0.1.
      if (key == Qt::Key_Shift) {
        if (watched == RxSpinEdit1)
          SetStepKeepingText(RxSpinEdit1, 50.0);
        else if (watched == RxSpinEdit3)
          SetStepKeepingText(RxSpinEdit3, 100);
        else if (watched == RxSpinEdit4)
          SetStepKeepingText(RxSpinEdit4, 0.1);
        else if (watched == SpinSliderEdit1)
          SetStepKeepingText(SpinSliderEdit1, 0.1);
        else if (watched == SpinSliderEdit2)
          SetStepKeepingText(SpinSliderEdit2, 0.1);
      } else if (key == Qt::Key_Control && watched == RxSpinEdit1) {
        SetStepKeepingText(RxSpinEdit1, 0.1);
      }
      break;
    }
    case QEvent::KeyRelease:
      // A held arrow key sends repeated releases of its own; resetting on those would lose the
      // Shift step after the first one. A real release of any key sets all steps back.
      if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) ResetSteps();
      break;
    // Once the focus is elsewhere, the release of Shift or Ctrl may never arrive here, and the box
    // would keep the changed step.
    case QEvent::FocusOut:
      if (watched == RxSpinEdit1)
        SetStepKeepingText(RxSpinEdit1, 1.0);
      else if (watched == RxSpinEdit4)
        SetStepKeepingText(RxSpinEdit4, 1.0);
      else if (watched == SpinSliderEdit2)
        SetStepKeepingText(SpinSliderEdit2, 1.0);
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

// ---- Opening the window ------------------------------------------------------------

DayValuesOutcome Wertefenster(int mode, const QDate& date, bool hiking, const DayValuesContext& context) {
  // Without the data folder there is no year file to read or write, so the user is told and the
  // window is not opened.
  if (Options.DatasFolder.isEmpty() || !QFileInfo(Options.DatasFolder).isDir()) {
    PlayWaveResource(10);
    TMassi().Execute(QStringLiteral("Es wurde noch kein Datensatz angelegt!\r\rDie Jahresbilanz ist "
                                    "daher noch nicht verfügbar."),
                     false);
    return DayValuesOutcome::NotShown;
  }
  // The range test relies on DayValuesZone being the lowest mode and DayValuesChange the highest;
  // a new mode has to lie between them.
  if (!date.isValid() || mode < DayValuesZone || mode > DayValuesChange) return DayValuesOutcome::NotShown;

  const int year = date.year(), month = date.month(), day = date.day();
  const int m = month - 1, d = day - 1;
  // The day as the file holds it now; a missing or unreadable file shows
  // an empty day.
  TYearBalanceType record;
  ReadYearBalance(YearBalanceFilePath(year, hiking), record);

  // The dialog lives to the end of the function because StoreDayValues reads its boxes after the
  // window has closed.
  TFormWerteanp dialog(DialogParentWindow());
  const QString dateText = DateCaptionText(date);
  const QString changeCaption = dialog.windowTitle();
  switch (mode) {
    case DayValuesDetails:
      dialog.setWindowTitle(QStringLiteral("Tagesdetails anlegen (") + dateText + QLatin1Char(')'));
      dialog.Edit1->setText(QLatin1String(DayValuesMoodComment));
      // A details entry has no tour, so the tour boxes are locked. Locking the duration box also
      // makes Accept skip its check.
      for (QWidget* w : std::initializer_list<QWidget*>{dialog.Edit1, dialog.MaskEdit1, dialog.RxSpinEdit1,
                                                        dialog.RxSpinEdit2, dialog.RxSpinEdit3, dialog.RxSpinEdit4})
        w->setEnabled(false);
      // Only a weight the day really has is taken over; otherwise the box stays 0 and ShowModal
      // puts the remembered weight in.
      if (record.Weight[m][d] != 0.0f) dialog.SpinSliderEdit2->setValue(record.Weight[m][d]);
      break;
    case DayValuesAfterStore: {
      dialog.setWindowTitle(QStringLiteral("Werte eingeben (") +
                            (context.DateCaption.isEmpty() ? dateText : context.DateCaption) + QLatin1Char(')'));
      // The markers come from the day as in the other modes, so that storing
      // a tour again keeps them.
      dialog.FillFromDay(record, month, day, true);
      const float temperature = record.Temperature[m][d];
      // A stored value below -39 means there is none, and the box starts at 0, which ShowModal
      // treats as empty.
      dialog.SpinSliderEdit1->setValue(temperature >= -39.0f ? temperature : 0.0);
      double tourTemperature = 0;
      // The tour's own temperature wins over the day's. With "n.a." or text that is no number the
      // day's value stays, and if that is missing too, NoTemperatureGiven lets an untouched 0 be
      // stored as "none".
      if (context.TourTemperature != QLatin1String("n.a.") &&
          TryStrToFloat(context.TourTemperature.trimmed(), tourTemperature))
        dialog.SpinSliderEdit1->setValue(tourTemperature);
      else
        dialog.NoTemperatureGiven = temperature < -39.0f;
      dialog.SpinSliderEdit1->setFocus();
      break;
    }
    default:  // zone command, change
      // A comment marks the day as already having an entry: it is then shown for changing.
      // Otherwise the window starts blank with only the heart rate preset.
      if (!record.Comment[m][d].isEmpty()) {
        dialog.setWindowTitle(changeCaption + QStringLiteral(" (") + dateText + QLatin1Char(')'));
        dialog.FillFromDay(record, month, day, true);
        // The zone command puts its preset over the day's average heart rate, so OK stores the
        // preset as the average too unless the user alters it.
        dialog.RxSpinEdit2->setValue(mode == DayValuesZone ? context.ZonePreset : record.AvgHeartRate[m][d]);
      } else {
        dialog.setWindowTitle(QStringLiteral("Werte eingeben (") + dateText + QLatin1Char(')'));
        dialog.RxSpinEdit2->setValue(context.ZonePreset);
      }
      break;
  }

  // Any result other than OK ends here, before the year file is touched.
  if (dialog.ShowModal() != TFormWerteanp::ResultOk) return DayValuesOutcome::Cancelled;

  // The boxes go into the record handed to the callback, not into the one read above, which served
  // only to fill the window. Changes made to the file while the window was open are thus not
  // replaced by the older copy.
  const YearUpdateResult result = UpdateYearBalanceDay(year, hiking, month, day, true, [&](TYearBalanceType& r) {
    dialog.StoreDayValues(r, month, day, mode, context.ZonePreset);
    return true;
  });
  switch (result) {
    case YearUpdateResult::Written:
      return DayValuesOutcome::Stored;
    case YearUpdateResult::Failed:
      return DayValuesOutcome::WriteFailed;
    default:
      return DayValuesOutcome::CheckFailed;
  }
}

// Lets the year page open this window for the day under the mouse. The lambda keeps a reference to
// the page and is stored in that page's own hooks, so it does not outlive it there. The outcome
// goes back as a plain int.
void ConnectDayValuesWindow(TYearPage& page) {
  page.Hooks.ShowDayValues = [&page](int mode, int preset) {
    TYearPlanner& planner = *page.YearPlanner1;
    planner.CloseHint();
    // The day is taken from the planner before the window opens. If the mouse is over no real day,
    // such as day 0, the date is invalid and Wertefenster answers NotShown.
    const QDate day(page.ShownYear(), planner.HoverMonth, planner.HoverDay);
    DayValuesContext context;
    context.ZonePreset = preset;
    return int(Wertefenster(mode, day, LooseSettings.CalendarHiking, context));
  };
}
