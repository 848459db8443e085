/*
 * Runs the dialog that shows sunrise, sunset, a dusk notice and the moon for a place, date and
 * time zone. ShowModal calls FormShow, which restores the last place and zone from the registry
 * and computes once without sound; the compute button then repeats the work with sound. The text
 * fields hold the inputs, and each computation reads them afresh. Closing goes through done, which
 * saves place and zone once per showing. Places picked from the menu arrive through PlaceChosen.
 */
#include "analysis/calculators/sun_window.h"

#include "analysis/calculators/calculator_widgets.h"
#include "analysis/calculators/moon_picture.h"
#include "analysis/calculators/place_list.h"
#include "analysis/calculators/sun_times.h"
#include "model/browser_start.h"
#include "model/sounds.h"
#include "model/time_utils.h"
#include "model/ui_services.h"
#include "platform/format_settings.h"
#include "platform/modal_run.h"
#include "platform/registry_store.h"
#include "render/geo_data.h"
#include "widgets/date_time_edit.h"
#include "widgets/speed_button.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The hook lives inside the function, so it is constructed at first use and does not depend on the
// order in which statics are set up.
std::function<void(TFSun&)>& ShowHook() {
  static std::function<void(TFSun&)> hook;
  return hook;
}

const QString kSunSet = QStringLiteral("SunSet");
constexpr int kWarningSound = 3;

QLineEdit* Edit(const char* name, const QString& text, QWidget* parent) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

}  // namespace

TFSun::TFSun(QWidget* parent) : QDialog(parent), PlaceEntry(this) {
  setObjectName(QStringLiteral("FSun"));
  setWindowTitle(QStringLiteral("Sonnenuntergangskalkulator"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  Latitude = Edit("Latitude", QStringLiteral("50.1166667"), this);
  Longitude = Edit("Longitude", QStringLiteral("8.666667"), this);
  DateEdit1 = new TDateTimeEdit(this);
  DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
  ZoneBox = new QComboBox(this);
  ZoneBox->setObjectName(QStringLiteral("ZoneBox"));
  // Runs downwards, so index 0 is "+10", index 9 is "+1", index 10 is "0" and index 20 is "-10".
  // The saved setting stores this index, so changing the order or the range would change the
  // meaning of stored values.
  for (int zone = 10; zone >= -10; --zone)
    ZoneBox->addItem(zone > 0 ? QStringLiteral("+%1").arg(zone) : QString::number(zone));
  MySpeedButton1 = CalculatorSpeedButton("MySpeedButton1", QStringLiteral("..."), this);
  const struct {
    const char* caption;
    QWidget* field;
  } rows[] = {{"&Breitengrad", Latitude}, {"&Längengrad", Longitude}, {"&Datum", DateEdit1}, {"&Zeitzone", ZoneBox}};
  int row = 0;
  for (const auto& r : rows) {
    auto* caption = CalculatorCaption(QString::fromUtf8(r.caption), this);
    // The buddy makes the letter after "&" in the caption move the focus to its field.
    caption->setBuddy(r.field);
    grid->addWidget(caption, row, 0);
    grid->addWidget(r.field, row, 1);
    ++row;
  }
  grid->addWidget(MySpeedButton1, 0, 2);
  // The loop above left row at 4, the first free grid row; from here on row++ moves down after the
  // last widget of each line.
  auto* zoneHint = CalculatorCaption(QStringLiteral("GMT=0, MEZ=1, MESZ(Sommerzeit)=2"), this);
  grid->addWidget(zoneHint, row++, 1);
  Sunrise = CalculatorField("Sunrise", QString(), this);
  Sunset = CalculatorField("Sunset", QString(), this);
  grid->addWidget(CalculatorCaption(QStringLiteral("Sonnenaufgang"), this), row, 0);
  grid->addWidget(Sunrise, row++, 1);
  grid->addWidget(CalculatorCaption(QStringLiteral("Sonnenuntergang"), this), row, 0);
  grid->addWidget(Sunset, row++, 1);
  grid->addWidget(CalculatorCaption(QStringLiteral("Mondphase"), this), row, 0);
  auto* moon = new QHBoxLayout;
  MoonPhase = new QLabel(QStringLiteral("Neumond"), this);
  MoonPhase->setObjectName(QStringLiteral("MoonPhase"));
  Moon1 = new TMoon(this);
  moon->addWidget(MoonPhase);
  moon->addWidget(Moon1);
  grid->addLayout(moon, row++, 1);
  MoonFraction = Edit("MoonFraction", QString(), this);
  // Never shown; it only carries the raw phase fraction as text.
  MoonFraction->hide();
  layout->addLayout(grid);

  NoticeHeading = new QLabel(this);
  NoticeHeading->setObjectName(QStringLiteral("NoticeHeading"));
  NoticeText = new QLabel(this);
  NoticeText->setObjectName(QStringLiteral("NoticeText"));
  layout->addWidget(NoticeHeading);
  layout->addWidget(NoticeText);

  layout->addLayout(ComputeAbortButtons(*this, FlatButton1, FlatButton2, ResultAbort, [this] { FlatButton1Click(); }));

  // The place list is offered only where it is installed.
  MySpeedButton1->setVisible(GeoDataAvailable());
  connect(MySpeedButton1, &QToolButton::clicked, this,
          [this] { MySpeedButton1Click(QGuiApplication::keyboardModifiers()); });
  InstallEnterToNextControl(this);
}

TFSun::~TFSun() = default;

void TFSun::SetShowHook(std::function<void(TFSun&)> hook) { ShowHook() = std::move(hook); }

int TFSun::ShowModal() {
  // Fills the fields before the dialog runs and sets shown_, without which done would save
  // nothing.
  FormShow();
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultAbort); });
}

void TFSun::FormShow() {
  CentreOverMainWindow(*this);
  // The default goes in first, so a missing or unusable setting leaves a valid zone selected.
  ZoneBox->setCurrentIndex(DefaultZoneIndex);
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  if (store->OpenKey(QString::fromLatin1(kMainSettingsKey), false) && store->ValueExists(kSunSet)) {
    // The setting reads "latitude;longitude;index", for example "50.1;8.6;9" for zone "+1".
    // Missing parts come back as empty texts, so a short value does no harm here.
    const QStringList parts = store->ReadString(kSunSet).split(QLatin1Char(';'));
    Latitude->setText(parts.value(0));
    Longitude->setText(parts.value(1));
    // A zone that is no number or no item keeps "+1".
    int zone = 0;
    if (TryStrToInt(parts.value(2), zone) && zone >= 0 && zone < ZoneCount) ZoneBox->setCurrentIndex(zone);
  }
  DateEdit1->setDate(ClockToday());
  // At polar day or night the moon is left as well, as the sun's failure
  // ends the opening computation.
  if (ComputeSunTimes(false)) ComputeMoonPhase();
  // Set only once the fields hold real values, so that done cannot write back a form that was
  // never filled.
  shown_ = true;
  setResult(0);
}

void TFSun::FormClose() {
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  // Here the key is created when it is missing, unlike in FormShow. If it cannot be opened, the
  // inputs are not saved and the dialog still closes.
  if (!store->OpenKey(QString::fromLatin1(kMainSettingsKey), true)) return;
  store->WriteString(kSunSet, Latitude->text() + QLatin1Char(';') + Longitude->text() + QLatin1Char(';') +
                                  IntToStr(ZoneBox->currentIndex()));
}

void TFSun::FlatButton1Click() {
  ComputeSunTimes(true);
  // The moon is computed whatever the sun's result was, unlike at opening.
  ComputeMoonPhase();
}

bool TFSun::ComputeSunTimes(bool withSound) {
  const double latitude = ReadDegrees(Latitude->text());
  const double longitude = ReadDegrees(Longitude->text());
  int zone = 0;
  TryStrToInt(ZoneBox->currentText(), zone);
  // The leading "::" picks the free function; without it the name would mean this method.
  const SunTimes times = ::ComputeSunTimes(latitude, longitude, DayOfCurrentYear(DateEdit1->date()), zone);
  // Leaves the earlier times and notice in place; the return value tells FormShow to stop.
  if (!times.Defined) return false;
  Sunrise->setText(SunClockText(times.Sunrise));
  Sunset->setText(SunClockText(times.Sunset));
  const DuskNotice notice = MakeDuskNotice(times.Sunset, ClockNow());
  NoticeHeading->setText(notice.Heading);
  // Silent at opening, where withSound is false; the button asks for the sound.
  if (notice.Warning && withSound) PlayWaveResource(kWarningSound);
  NoticeText->setText(notice.Text);
  return true;
}

void TFSun::ComputeMoonPhase() {
  const QDate date = DateEdit1->date();
  const double fraction = MoonPhaseFraction(ClockToday().year(), DayOfCurrentYear(date));
  MoonFraction->setText(FloatToStr(fraction));
  MoonPhase->setText(MoonPhaseWord(fraction));
  // The picture comes from libnova, while the word comes from the fraction above, so the two can
  // differ slightly near a change of phase.
  Moon1->SetDate(date);
}

void TFSun::MySpeedButton1Click(Qt::KeyboardModifiers modifiers) {
  // With Shift held the typed coordinates open on the web map, and the place menu stays closed.
  if (modifiers.testFlag(Qt::ShiftModifier)) {
    OpenInBrowser(WebMapAddress(Latitude->text(), Longitude->text()));
    return;
  }
  PopUpPlacesBelow(MySpeedButton1);
}

void TFSun::PlaceChosen(const QString& latitude, const QString& longitude) {
  // Only the inputs change here; the times and the notice follow at the next computation.
  Latitude->setText(latitude);
  Longitude->setText(longitude);
}

void TFSun::done(int result) {
  // Clearing the flag after saving means that a second call writes nothing until FormShow has run
  // again.
  if (shown_) FormClose();
  shown_ = false;
  QDialog::done(result);
}

// Escape and the window's close button arrive here. Going through done gives them the result
// ResultAbort in place of Qt's own value and still saves the inputs.
void TFSun::reject() { done(ResultAbort); }
