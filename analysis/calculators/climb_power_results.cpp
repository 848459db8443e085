/*
 * Holds the result fields and the time entry that a climbing-power window builds into itself.
 * MakeResultsBox and AddTimeRow create the widgets and must run before the other methods touch
 * them; edClimbRate is not created here and has to come from the window. Time travels from the
 * edits through TakeTime into members and from there into TimeSeconds. Computed values reach the
 * fields through the two Show methods, and Summary reads the field texts back for the clipboard.
 */
#include "analysis/calculators/climb_power_results.h"

#include "analysis/calculators/calculator_widgets.h"
#include "analysis/calculators/duration_edits.h"
#include "model/sounds.h"
#include "platform/format_settings.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kCopySound = 17;

QString Fixed(const char* pattern, double value) { return FormatFloat(QLatin1String(pattern), value); }

}  // namespace

// Defined where DurationEdits is a complete type, since deleting the object held by Time requires
// it.
ClimbPowerResults::ClimbPowerResults() = default;
ClimbPowerResults::~ClimbPowerResults() = default;

// The fields belong to the returned box, and the box to parent. Without a heart rate edHeartRate
// has to be null, because the table below tells by the pointer whether the row exists.
QGroupBox* ClimbPowerResults::MakeResultsBox(bool withHeartRate, QWidget* parent) {
  auto* powers = new QGroupBox(QStringLiteral("Errechnete Leistungswerte"), parent);
  auto* powerGrid = new QGridLayout(powers);
  if (withHeartRate) edHeartRate = CalculatorField("edHeartRate", QStringLiteral("0"), powers);
  edClimbPower = CalculatorField("edClimbPower", QStringLiteral("0"), powers);
  edAirPower = CalculatorField("edAirPower", QStringLiteral("0"), powers);
  edRollingPower = CalculatorField("edRollingPower", QStringLiteral("0"), powers);
  edTotalPower = CalculatorField("edTotalPower", QStringLiteral("0"), powers);
  edSpeed = CalculatorField("edSpeed", QStringLiteral("0"), powers);
  const struct {
    const char* caption;
    QLineEdit* field;
    const char* unit;
  } powerRows[] = {{"\u00f8-Puls", edHeartRate, "P/min"},    {"Steigungsleistung", edClimbPower, "Watt"},
                   {"Luftwiderstand", edAirPower, "Watt"},   {"Rollwiderstand", edRollingPower, "Watt"},
                   {"Gesamtleistung", edTotalPower, "Watt"}, {"Durchschnittstempo", edSpeed, "km/h"}};
  int row = 0;
  for (const auto& r : powerRows) {
    // A missing field takes up no row: row ends at 5 without the pulse and at 6 with it, and the
    // energy line follows directly.
    if (!r.field) continue;
    // Captions are read as UTF-8 because of the "ø"; the units are plain ASCII.
    powerGrid->addWidget(CalculatorCaption(QString::fromUtf8(r.caption), powers), row, 0);
    powerGrid->addWidget(r.field, row, 1);
    powerGrid->addWidget(CalculatorCaption(QString::fromLatin1(r.unit), powers), row, 2);
    ++row;
  }
  edKcal = CalculatorField("edKcal", QStringLiteral("0"), powers);
  edKj = CalculatorField("edKj", QStringLiteral("0"), powers);
  powerGrid->addWidget(CalculatorCaption(QString::fromUtf8("gesch\u00e4tzter\nKalorienverbrauch"), powers), row, 0);
  auto* energy = new QHBoxLayout;
  energy->addWidget(edKcal);
  energy->addWidget(CalculatorCaption(QStringLiteral("Kcal"), powers));
  energy->addWidget(edKj);
  energy->addWidget(CalculatorCaption(QStringLiteral("KJ"), powers));
  // Spans the value and unit columns, as each energy field brings its own unit.
  powerGrid->addLayout(energy, row, 1, 1, 2);
  return powers;
}

// Replaces any earlier Time, so handlers such as Changed must be attached after this call.
void ClimbPowerResults::AddTimeRow(QGridLayout& grid, int row, QWidget* parent) {
  Time = std::make_unique<DurationEdits>(parent);
  auto* timeCaption = CalculatorCaption(QString::fromUtf8("benötigte &Zeit"), parent);
  // The "&Z" in the caption makes Alt+Z move the focus to the hours.
  timeCaption->setBuddy(Time->Edit2);
  grid.addWidget(timeCaption, row, 0);
  auto* time = new QHBoxLayout;
  time->addWidget(Time->Edit2);
  time->addWidget(Time->Edit17);
  time->addWidget(Time->Edit18);
  grid.addLayout(time, row, 1, 1, 2);
}

// TimeSeconds sees only what was copied here, so a change in the edits has no effect on a
// calculation until this has run.
void ClimbPowerResults::TakeTime() {
  Hours = quint16(Time->Hours());
  Minutes = quint16(Time->Minutes());
  Seconds = quint16(Time->Seconds());
}

// 1:30:15 gives 3600 + 1800 + 15 = 5415. Even 65535 hours, the most TakeTime can store, come to
// about 236 million seconds and fit an int.
int ClimbPowerResults::TimeSeconds() const { return Hours * 3600 + Minutes * 60 + Seconds; }

void ClimbPowerResults::ShowMotionValues(const ClimbPowerValues& values) {
  // Without a time the climb rate keeps its previous text, while the speed below is shown as 0.
  if (values.HasTime) edClimbRate->setText(Fixed("0.0", values.ClimbRate));
  edAirPower->setText(Fixed("0.0", values.AirPower));
  edRollingPower->setText(Fixed("0.00", values.RollingPower));
  edSpeed->setText(Fixed("0.00", values.Speed));
}

void ClimbPowerResults::ShowClimbAndEnergy(const ClimbPowerValues& values) {
  edClimbPower->setText(Fixed("0.0", values.ClimbPower));
  edTotalPower->setText(Fixed("0.00", values.TotalPower));
  edKcal->setText(Fixed("0.0", values.Kcal));
  edKj->setText(Fixed("0.0", values.Kj));
}

// Needs the time edits and edClimbRate to exist; only the heart-rate field may be null. The slope
// is passed in, as its field belongs to the window.
QString ClimbPowerResults::Summary(const QString& distance, const QString& ascent, const QString& weight,
                                   const QString& slope) const {
  ClimbSummaryFields fields;
  fields.Distance = distance;
  fields.Ascent = ascent;
  fields.Weight = weight;
  if (edHeartRate) fields.HeartRate = edHeartRate->text();
  fields.Hours = Time->Edit2->text();
  fields.Minutes = Time->Edit17->text();
  fields.Seconds = Time->Edit18->text();
  fields.Slope = slope;
  fields.ClimbRate = edClimbRate->text();
  fields.ClimbPower = edClimbPower->text();
  fields.AirPower = edAirPower->text();
  fields.RollingPower = edRollingPower->text();
  fields.TotalPower = edTotalPower->text();
  fields.Speed = edSpeed->text();
  fields.Kcal = edKcal->text();
  fields.Kj = edKj->text();
  // The same pointer test decides whether the pulse line appears, so a window without the field
  // never prints an empty one.
  return ClimbSummaryText(fields, edHeartRate != nullptr);
}

// Replaces whatever text the clipboard held.
void ClimbPowerResults::CopySummary(const QString& summary) {
  PlayWaveResource(kCopySound);
  QGuiApplication::clipboard()->setText(summary);
}
