/*
 * Computes the great-circle distance between two points and opens a web route for them. A point is
 * typed, or comes from the place menu: the button notes in PlaceTarget which point is meant, and
 * PlaceChosen later fills that pair of fields. FlatButton1Click reads the four texts, computes and
 * writes both results. EnterMovesFocus links it with the event filter, so that Enter either walks
 * through the fields or repeats the computation.
 */
#include "analysis/calculators/distance_window.h"

#include "analysis/calculators/calculator_widgets.h"
#include "analysis/calculators/place_list.h"
#include "model/browser_start.h"
#include "model/geo_utils.h"
#include "platform/format_settings.h"
#include "platform/modal_run.h"
#include "widgets/speed_button.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

std::function<void(TFormDist&)>& ShowHook() {
  static std::function<void(TFormDist&)> hook;
  return hook;
}

// The start text is written with a point whatever separator is in force. Under a decimal comma an
// untouched first latitude therefore reads only at the second attempt in FlatButton1Click.
QLineEdit* CoordinateEdit(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(QStringLiteral("0.00000"), parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

// Looks at the first character only, in either case. Empty text gives a null QChar, which matches
// no letter.
bool StartsWithHemisphere(const QString& text) {
  const QChar letter = text.isEmpty() ? QChar() : text.at(0).toUpper();
  return letter == QLatin1Char('N') || letter == QLatin1Char('S') || letter == QLatin1Char('E') ||
         letter == QLatin1Char('W');
}

// One typed coordinate with the separator in force: a plain number, or the
// hemisphere form that starts with its letter. A number written with the
// other separator is no coordinate here, so that it is never read as
// another number.
bool ReadTypedCoordinate(const QString& text, double& value) {
  double plain = 0;
  // The finite test keeps an infinity or a NaN from passing as a coordinate.
  if (TryStrToFloat(text, plain) && std::isfinite(plain)) {
    value = plain;
    return true;
  }
  // The letter is tested first, so a plain number that failed above never reaches the more general
  // parser, which might read it differently.
  return StartsWithHemisphere(text) && TryParseCoordinate(text, true, value);
}

}  // namespace

TFormDist::TFormDist(QWidget* parent) : QDialog(parent), PlaceEntry(this) {
  setObjectName(QStringLiteral("FormDist"));
  setWindowTitle(QStringLiteral("Entfernungskalkulator ('Luftlinie')"));
  auto* layout = new QVBoxLayout(this);
  auto* hint = new QLabel(
      QString::fromUtf8("Geben Sie Breiten- und Längengrad beider Punkte ein, z. B. 50.1166667 / 8.666667."), this);
  hint->setObjectName(QStringLiteral("lblHint"));
  hint->setStyleSheet(QStringLiteral("color: maroon"));
  hint->setWordWrap(true);
  layout->addWidget(hint);

  auto* grid = new QGridLayout;
  Latitude1 = CoordinateEdit("Latitude1", this);
  Longitude1 = CoordinateEdit("Longitude1", this);
  Latitude2 = CoordinateEdit("Latitude2", this);
  Longitude2 = CoordinateEdit("Longitude2", this);
  MySpeedButton1 = CalculatorSpeedButton("MySpeedButton1", QStringLiteral("..."), this);
  MySpeedButton2 = CalculatorSpeedButton("MySpeedButton2", QStringLiteral("..."), this);
  MySpeedButton3 = CalculatorSpeedButton("MySpeedButton3", QStringLiteral("Route"), this);
  MySpeedButton3->setToolTip(QStringLiteral("Virtual Earth Websuche"));
  // Only the latitude rows carry a place button, because one choice fills latitude and longitude
  // together.
  const struct {
    const char* caption;
    QLineEdit* edit;
    TMySpeedButton* places;
  } rows[] = {{"&Latitude1", Latitude1, MySpeedButton1},
              {"L&ongitude1", Longitude1, nullptr},
              {"Latit&ude2", Latitude2, MySpeedButton2},
              {"Lon&gitude2", Longitude2, nullptr}};
  int row = 0;
  for (const auto& r : rows) {
    auto* caption = CalculatorCaption(QString::fromLatin1(r.caption), this);
    // The buddy makes the caption's underlined letter move the focus to its edit.
    caption->setBuddy(r.edit);
    grid->addWidget(caption, row, 0);
    grid->addWidget(r.edit, row, 1);
    if (r.places) grid->addWidget(r.places, row, 2);
    ++row;
  }
  // Column 2 of row 1 is free because Longitude1 has no place button. The loop has used rows 0 to
  // 3, so the kilometres go into row 4 and the metres into row 5.
  grid->addWidget(MySpeedButton3, 1, 2);
  ResultKm = CalculatorField("ResultKm", QStringLiteral("0"), this);
  ResultM = CalculatorField("ResultM", QStringLiteral("0"), this);
  grid->addWidget(CalculatorCaption(QStringLiteral("Entfernung"), this), row, 0);
  grid->addWidget(ResultKm, row, 1);
  grid->addWidget(CalculatorCaption(QStringLiteral("km"), this), row, 2);
  ++row;
  grid->addWidget(ResultM, row, 1);
  grid->addWidget(CalculatorCaption(QStringLiteral("m"), this), row, 2);
  layout->addLayout(grid);

  layout->addLayout(ComputeAbortButtons(*this, FlatButton1, FlatButton2, ResultAbort, [this] { FlatButton1Click(); }));

  // The clicked signal does not tell whether Shift was held, so the modifiers are asked for at the
  // moment of the click.
  connect(MySpeedButton1, &QToolButton::clicked, this,
          [this] { MySpeedButton1Click(QGuiApplication::keyboardModifiers()); });
  connect(MySpeedButton2, &QToolButton::clicked, this, [this] { MySpeedButton2Click(); });
  connect(MySpeedButton3, &QToolButton::clicked, this, [this] { MySpeedButton3Click(); });
  // The filter sits on the four inputs only; Enter on a button keeps its usual meaning.
  for (QLineEdit* edit : {Latitude1, Longitude1, Latitude2, Longitude2}) edit->installEventFilter(this);
}

TFormDist::~TFormDist() = default;

void TFormDist::SetShowHook(std::function<void(TFormDist&)> hook) { ShowHook() = std::move(hook); }

int TFormDist::ShowModal() {
  FormShow();
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultAbort); });
}

// Typed points and results are left alone, so a window shown again still has them. Only the Enter
// behaviour and the result code start afresh.
void TFormDist::FormShow() {
  CentreOverMainWindow(*this);
  EnterMovesFocus = true;
  setResult(0);
}

// Enter moves on while EnterMovesFocus is set; right after a computation
// one key passes as it is, so that Enter reaches "&Berechnen" again.
bool TFormDist::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The flag is read and then set again for whatever key arrives, so any key uses up the one
    // free pass. If a digit is typed after a computation, the next Enter moves the focus again.
    const bool moves = EnterMovesFocus;
    EnterMovesFocus = true;
    if (enter && moves) {
      // Shift+Enter goes backwards. Returning true swallows the key; otherwise it would also reach
      // the dialog and start the computation.
      focusNextPrevChild(!key->modifiers().testFlag(Qt::ShiftModifier));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormDist::FlatButton1Click() {
  // A first latitude that does not read with the comma is read with a
  // point, and the point then holds for the other three and the results.
  // A point typed in one field and a comma in another do not read.
  std::optional<DecimalPointGuard> point;
  double latitude1 = 0, latitude2 = 0, longitude1 = 0, longitude2 = 0;
  bool read = ReadTypedCoordinate(Latitude1->text(), latitude1);
  // With a decimal comma in force, "50.1" fails at first, then reads as 50.1 once the guard is
  // set. The guard lives until the method ends, so the results are written with a point too. It is
  // declared outside this block for that reason.
  if (!read) {
    point.emplace(QLatin1Char('.'));
    read = ReadTypedCoordinate(Latitude1->text(), latitude1);
  }
  // Reading stops at the first field that fails. Nothing is computed then, and the earlier results
  // stay in place.
  read = read && ReadTypedCoordinate(Latitude2->text(), latitude2) &&
         ReadTypedCoordinate(Longitude1->text(), longitude1) && ReadTypedCoordinate(Longitude2->text(), longitude2);
  if (read) {
    // Both latitudes come first, then both longitudes, unlike the order of the fields on the
    // window.
    const double km = GreatCircleKm(latitude1, latitude2, longitude1, longitude2);
    if (std::isfinite(km)) {
      ResultKm->setText(FormatFloat(QStringLiteral("0.00"), km));
      ResultM->setText(FormatFloat(QStringLiteral("0.00"), km * 1000));
    }
  }
  // This happens after a failed reading as well: the cursor returns to the first field, and the
  // next Enter computes again instead of moving on.
  EnterMovesFocus = false;
  Latitude1->setFocus();
}

// With Shift held the button opens the web route and leaves PlaceTarget as it was.
void TFormDist::MySpeedButton1Click(Qt::KeyboardModifiers modifiers) {
  if (modifiers.testFlag(Qt::ShiftModifier)) {
    OpenWebRoute();
    return;
  }
  // The target is noted only when the menu really came up. It is set after the call, so
  // PlaceChosen has to run later than that to find it.
  if (PopUpPlacesBelow(MySpeedButton1)) PlaceTarget = 1;
}

void TFormDist::MySpeedButton2Click() {
  if (PopUpPlacesBelow(MySpeedButton2)) PlaceTarget = 2;
}

void TFormDist::MySpeedButton3Click() { OpenWebRoute(); }

// With no target the choice changes nothing. Clearing the target afterwards keeps a further choice
// from overwriting a point. The distance is not recomputed here.
void TFormDist::PlaceChosen(const QString& latitude, const QString& longitude) {
  if (PlaceTarget == 1) {
    Latitude1->setText(latitude);
    Longitude1->setText(longitude);
  } else if (PlaceTarget == 2) {
    Latitude2->setText(latitude);
    Longitude2->setText(longitude);
  }
  PlaceTarget = 0;
}

// The texts go out as typed, without the reading and checking that the distance gets.
void TFormDist::OpenWebRoute() {
  OpenInBrowser(WebRouteAddress(Latitude1->text(), Longitude1->text(), Latitude2->text(), Longitude2->text()));
}

// Escape ends with the same code as "&Abbruch" instead of QDialog's 0.
void TFormDist::reject() { done(ResultAbort); }
