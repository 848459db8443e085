/*
 * Shows one year of daily training entries in a planner, coloured by the chosen mode, and lets the
 * user change, view, load or delete a day. DateEdit1Change reads the year's file into yearRecord_
 * and fills the planner cells, then hands over to Modecheck, which sets legend, colours, symbols
 * and map marks from that record without reading it again. The free functions at the top hold the
 * rules and take their data as arguments. The handlers act on the day the planner reports as
 * hovered, and mode, limits and the hiking flag live in the shared settings.
 */
#include "tourdb/balance/year_page.h"

#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/partial_profile_readers.h"
#include "model/profile_file.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "model/time_utils.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "render/image_lists.h"
#include "render/named_colors.h"
#include "render/readable_text_colour.h"
#include "tourdb/balance/day_entry_viewer.h"
#include "tourdb/balance/day_values_window.h"
#include "tourdb/balance/year_planner.h"
#include "tourdb/frame/help_button.h"
#include "tourdb/frame/in_place_editor.h"
#include "tourdb/frame/outside_programs.h"
#include "tourdb/store/year_balance_file.h"
#include "widgets/window_pictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kGreen(0, 128, 0);
const QColor kBtnFace(240, 240, 240);
const QColor kHintYellow(255, 255, 189);
// A day with this profile name has values but no recording behind it: the page looks for no map
// files for it, does not load it on a double click and does not lay it over.
const QString kDummy = QStringLiteral("Dummy");
const QString kRule = QStringLiteral("-------------------------------");

// Day cells and legend panels both take their colours from here, so index i must mean the same
// band in YearDayColor and YearLegendTexts. Index 0 is the lowest band.
const std::array<QColor, 5>& LegendColors() {
  static const std::array<QColor, 5> colors{kGreen, kBlue, kAqua, kYellow, kRed};
  return colors;
}

// The stored number is the index into the names, so their order must not change. Anything outside
// 0 to 5 reads "n.a.".
QString WeatherName(int value) {
  static const char* const names[6] = {"sonnig", "wechselhaft", "bewölkt", "Regen", "Schnee", "Indoor"};
  return value >= 0 && value <= 5 ? QString::fromUtf8(names[value]) : QStringLiteral("n.a.");
}

// Works like WeatherName. Value 5 is also tested by number in YearDaySymbol and
// YearDayMarkerSound, so a new order here would have to be followed there.
QString MoodName(int value) {
  static const char* const names[6] = {"sehr gut", "gut", "normal", "mäßig", "schlecht", "kränklich"};
  return value >= 0 && value <= 5 ? QString::fromUtf8(names[value]) : QStringLiteral("n.a.");
}

// Index into the 5 legend colours for a value against four ascending limits.
int Band(int64_t value, quint16 a, quint16 b, quint16 c, quint16 d) {
  // A limit belongs to the band below it. With 20, 40, 60 and 80 the value 40 gives 1, 41 gives 2
  // and 81 gives 4. The first match wins, so the limits have to ascend, which FixYearLimits sees
  // to.
  if (value <= a) return 0;
  if (value <= b) return 1;
  if (value <= c) return 2;
  if (value <= d) return 3;
  return 4;
}

// The year box: its arrows (and arrow keys) step with the slide sound.
class YearSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  // Sits on stepBy because setValue does not pass through it: a year set by the page's own code
  // makes no step sound.
  void stepBy(int steps) override {
    PlayWaveResource(9);
    QSpinBox::stepBy(steps);
  }
};

QString TwoDigit(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

// A mode outside the list gives a null string. The names serve both the mode menu and the mode
// button.
QString YearModeName(int mode) {
  switch (mode) {
    case YearModeZone:
      return QStringLiteral("Puls");
    case YearModeDuration:
      return QStringLiteral("Zeit");
    case YearModeDistance:
      return QStringLiteral("km");
    case YearModeSpeed:
      return QStringLiteral("km/h");
    case YearModeAscent:
      return QStringLiteral("hm");
  }
  return QString();
}

// Month and day count from 1, the record's arrays from 0. There is no range check, so callers pass
// 1 to 12 and 1 to 31. A duration without a comment, or the reverse, is not enough.
bool YearPageDayHasHint(const TYearBalanceType& r, int month, int day) {
  return !r.Duration[month - 1][day - 1].isEmpty() && !r.Comment[month - 1][day - 1].isEmpty();
}

// An empty result means "no entry": DateEdit1Change marks a cell as filled by this text alone.
// Each line is a label, a tab and the value, with carriage returns between the lines.
QString YearDayHint(const TYearBalanceType& r, int month, int day) {
  if (!YearPageDayHasHint(r, month, day)) return QString();
  const int m = month - 1, d = day - 1;
  const float temperature = r.Temperature[m][d];
  // Temperatures of -39 and below count as not recorded: -39.0 reads "n.a.", -38.5 is printed.
  const QString temperatureText = temperature > -39.0f
                                      ? FormatFloat(QStringLiteral("0.0"), temperature) + QStringLiteral(" °C")
                                      : QStringLiteral("n.a.");
  QString hint =
      QStringLiteral("Kommentar:\t") + r.Comment[m][d] + QStringLiteral("\r") + QStringLiteral("Kilometer:\t") +
      FormatFloat(QStringLiteral("0.00"), r.Distance[m][d]) + QStringLiteral(" km \r") + QStringLiteral("Aufstieg:\t") +
      QString::number(r.Ascent[m][d]) + QStringLiteral(" hm\r") + QStringLiteral("ø-Tempo:\t") +
      FormatFloat(QStringLiteral("0.00"), r.AvgSpeed[m][d]) + QStringLiteral(" km/h\r") + QStringLiteral("ø-Puls:\t") +
      QString::number(r.AvgHeartRate[m][d]) + QStringLiteral(" P/min \r") + QStringLiteral("Dauer:\t") +
      r.Duration[m][d] + QStringLiteral(" h\r") + kRule + QStringLiteral("\r") + QStringLiteral("Temperatur:\t") +
      temperatureText + QStringLiteral("\r") + QStringLiteral("Wetter:\t") + WeatherName(r.Weather[m][d]) +
      QStringLiteral("\r") + kRule + QStringLiteral("\r") + QStringLiteral("Gewicht:\t") +
      FormatFloat(QStringLiteral("0.0"), r.Weight[m][d]) + QStringLiteral(" kg\r") + QStringLiteral("Ruhepuls:\t") +
      QString::number(r.RestingHeartRate[m][d]) + QStringLiteral(" P/min\r") + QStringLiteral("Stimmung:\t") +
      MoodName(r.Mood[m][d]);
  // One closing line at most: a day with both flags set shows the overtraining.
  if (r.Overtraining[m][d])
    hint += QStringLiteral("\r") + kRule + QStringLiteral("\rÜbertrain.:\tja!");
  else if (r.Supercompensation[m][d])
    hint += QStringLiteral("\r") + kRule + QStringLiteral("\rSuperkomp.:\tja!");
  return hint;
}

// Returns an invalid colour when the mode has nothing to say about the day, as in duration mode
// with an empty duration; Modecheck then leaves the cell's colour alone. The silver test at the
// end comes after the switch so that it overrides the mode colour in every mode.
QColor YearDayColor(int mode, const TYearBalanceType& r, int month, int day, const std::array<qint32, 6>& L,
                    const std::array<quint16, 12>& T) {
  const int m = month - 1, d = day - 1;
  const auto& colors = LegendColors();
  QColor color;
  switch (mode) {
    case YearModeZone: {
      // The stored value is compared less one, which fits the values YearZoneCommandValue writes.
      // With L = 120, 130, 131, 150, 151, 170 the fifth zone is stored as 171; 170 is not below
      // 170, so it gets the last colour. L[2] and L[4] are lower ends of bands and matter only to
      // the legend.
      const int z = int(r.ZoneHeartRate[m][d]) - 1;
      color = z < L[0] ? colors[0] : z < L[1] ? colors[1] : z < L[3] ? colors[2] : z < L[5] ? colors[3] : colors[4];
      break;
    }
    case YearModeDuration: {
      const QString& duration = r.Duration[m][d];
      if (duration.isEmpty()) break;
      bool ok = false;
      // Takes the hours from the first two characters: "02:45" gives 2 and the third colour,
      // matching the legend's "2 - 3 h", and "04:10" gives the last. Two characters that do not
      // form a number count as 0 hours.
      int h = duration.left(2).toInt(&ok);
      if (!ok) h = 0;
      color = h >= 0 && h <= 3 ? colors[h] : colors[4];
      break;
    }
    case YearModeDistance:
      // The fraction is cut off before the comparison, so with a limit of 40 a day of 40.9 km is
      // still in the lower band and the bands fit the whole numbers of the legend.
      color = colors[Band(int64_t(Trunc(r.Distance[m][d])), T[0], T[1], T[2], T[3])];
      break;
    case YearModeSpeed:
      color = colors[Band(int64_t(Trunc(r.AvgSpeed[m][d])), T[4], T[5], T[6], T[7])];
      break;
    case YearModeAscent:
      color = colors[Band(r.Ascent[m][d], T[8], T[9], T[10], T[11])];
      break;
  }
  // "Above 65000": a day stored with exactly 65000 keeps its mode colour.
  if (r.ZoneHeartRate[m][d] > YearValuesOnlyZone) color = kSilver;
  return color;
}

// Makes the four limits of the given mode ascend, in place; zone and duration mode have no limits
// here and are left alone. One pass from the left is enough, as a raised limit is compared with
// its right neighbour next: 50, 40, 45, 60 becomes 50, 52, 54, 60.
void FixYearLimits(int mode, std::array<quint16, 12>& T) {
  if (mode < YearModeDistance || mode > YearModeAscent) return;
  // Each mode owns four neighbouring limits: distance 0 to 3, speed 4 to 7, ascent 8 to 11. The
  // sum relies on these three modes being numbered in that order without gaps, and the same sum is
  // used in the legend and its editor.
  const int first = (mode - YearModeDistance) * 4;
  for (int i = first; i < first + 3; ++i)
    if (T[i] >= T[i + 1]) T[i + 1] = quint16(std::min(65535, int(T[i]) + 2));  // never wraps
}

// Texts for the five panels in the order of LegendColors. They repeat the band borders of
// YearDayColor in words, so a change of the borders there needs one here.
std::array<QString, 5> YearLegendTexts(int mode, const std::array<qint32, 6>& L, const std::array<quint16, 12>& T) {
  const auto n = [](int64_t v) { return QString::number(v); };
  switch (mode) {
    case YearModeZone:
      // The zone limits come as pairs: L[1] closes the second band and L[2] opens the third, L[3]
      // closes it and L[4] opens the fourth.
      return {QStringLiteral("< ") + n(L[0]), n(L[0]) + QStringLiteral(" - ") + n(L[1]),
              n(L[2]) + QStringLiteral(" - ") + n(L[3]), n(L[4]) + QStringLiteral(" - ") + n(L[5]),
              QStringLiteral("> ") + n(L[5])};
    case YearModeDuration:
      return {QStringLiteral("0 - 1 h"), QStringLiteral("1 - 2 h"), QStringLiteral("2 - 3 h"),
              QStringLiteral("3 - 4 h"), QStringLiteral("> 4 h")};
    case YearModeDistance:
    case YearModeSpeed:
    case YearModeAscent: {
      const int f = (mode - YearModeDistance) * 4;
      const QString unit = mode == YearModeDistance ? QStringLiteral(" km")
                           : mode == YearModeSpeed  ? QStringLiteral(" km/h")
                                                    : QStringLiteral(" hm");
      // A band starts one above the limit before it, because the limit itself belongs to the lower
      // band. Distance limits 20, 40, 60, 80 read "<= 20", "21 - 40", "41 - 60", "61 - 80" and ">=
      // 81 km"; only the last panel carries the unit.
      return {QStringLiteral("<= ") + n(T[f]), n(T[f] + 1) + QStringLiteral(" - ") + n(T[f + 1]),
              n(T[f + 1] + 1) + QStringLiteral(" - ") + n(T[f + 2]),
              n(T[f + 2] + 1) + QStringLiteral(" - ") + n(T[f + 3]), QStringLiteral(">= ") + n(T[f + 3] + 1) + unit};
    }
  }
  // An unknown mode gives five empty texts.
  return {};
}

// Index of the day's picture in the planner's image list, or -1 for none. A cell has room for one,
// so the order of the tests is a ranking: event markers, then mood 5, supercompensation and
// overtraining. The underline goes with the overtraining picture alone; a day with event marker 1
// and overtraining gives 4 and no underline.
int YearDaySymbol(const TYearBalanceType& r, int month, int day, bool& underline) {
  const int m = month - 1, d = day - 1;
  underline = false;
  if (r.EventMarker[m][d] == 1) return 4;
  if (r.EventMarker[m][d] == 2) return 3;
  if (r.Mood[m][d] == 5) return 1;
  if (r.Supercompensation[m][d]) return 2;
  if (r.Overtraining[m][d]) {
    underline = true;
    return 0;
  }
  return -1;
}

// Number of the sound for a marked day, 0 for silence. The ranking differs from YearDaySymbol:
// here overtraining comes first and the event markers last, so a day with both shows the marker's
// picture and plays sound 21.
int YearDayMarkerSound(const TYearBalanceType& r, int month, int day) {
  const int m = month - 1, d = day - 1;
  if (r.Overtraining[m][d]) return 21;
  if (r.Mood[m][d] == 5) return 3;
  if (r.Supercompensation[m][d]) return 1;
  if (r.EventMarker[m][d]) return 7;
  return 0;
}

// Turns a zone menu tag into a pulse value that YearDayColor puts into that zone. Tags 1, 2, 4 and
// 6 name the upper limit at L[tag - 1]; tag 0 is the open zone above the last limit. With L[1] =
// 130 tag 2 gives 129, with L[5] = 170 tag 0 gives 171. Other tags give 0.
int YearZoneCommandValue(int tag, const std::array<qint32, 6>& L) {
  if (tag == 0) return L[5] + 1;
  if (tag < 1 || tag > 6) return 0;
  return L[tag - 1] - 1;
}

// Works out the menu from plain values, without touching a widget. The rules build on one another
// and later ones overwrite earlier ones, so their order matters. In zone mode an empty day with
// zone 0 keeps the zone items, the day details and the separator between them, and nothing else.
YearDayMenuState YearDayMenuVisibility(const YearDayMenuInput& in) {
  YearDayMenuState s;
  s.Delete = s.Change = s.View = s.Outside = s.N4 = s.Details = true;
  s.Zones = s.HFZwechseln = s.N5 = in.Mode == YearModeZone;
  const bool hasName = !in.ProfileName.isEmpty();
  const bool dummy = in.ProfileName == kDummy;
  // A dummy day has no recording, so there is nothing to view or to hand to the outside program.
  // It keeps the day details, which a day with a real profile loses.
  if (dummy) {
    s.Outside = s.View = s.N4 = false;
  } else if (hasName) {
    s.Details = s.N5 = false;
  }
  if (hasName) {
    // Laying over needs a recording that is already loaded and a real profile on the day.
    s.N2 = s.Overlay = in.RecordingLoaded && !dummy;
  } else {
    s.Delete = s.Change = s.View = s.Outside = s.N4 = s.HFZwechseln = s.N2 = s.Overlay = false;
  }
  // A zone value from 1 to 599 takes the day details away, whatever the profile name.
  if (in.Zone >= 1 && in.Zone <= 599) {
    s.Details = s.N5 = false;
  } else if (in.Zone > 65300) {
    s.Change = false;
    // The N2 separator steps in when neither of the other two would divide the items.
    if (!s.N4 && !s.HFZwechseln) s.N2 = true;
  }
  if (!in.OutsideConfigured) s.Outside = s.N4 = false;
  // Without a data file for the day the item stays visible but grey; without a configured program
  // it was hidden just above.
  s.OutsideEnabled = s.Outside && in.OutsideDataFound;
  return s;
}

// ---- the page ---------------------------------------------------------------

TYearPage::TYearPage(QWidget* parent) : QWidget(parent), yearRecord_(NewYearBalance()) {
  setObjectName(QStringLiteral("Jahresbil"));
  // Stands in until the owner sets its own question. It agrees to a load only while nothing is
  // modified, so LoadHoveredProfile then leaves unsaved changes alone.
  Hooks.SaveQuestion = [] { return !Options.Modified; };
  // Opens the values window for the hovered day. Callers make sure that a day is hovered, since
  // month or day 0 would give an invalid date.
  Hooks.ShowDayValues = [this](int mode, int preset) {
    const TYearPlanner& p = *YearPlanner1;
    DayValuesContext context;
    context.ZonePreset = preset;
    return int(Wertefenster(mode, QDate(ShownYear(), p.HoverMonth, p.HoverDay), LooseSettings.CalendarHiking, context));
  };

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);

  DateEdit1 = new YearSpinBox(this);
  DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
  // The same bounds are used to clamp today's year at the end of the constructor.
  DateEdit1->setRange(1990, 2400);
  top->addWidget(DateEdit1);
  BitBtn20 = new QPushButton(QStringLiteral(" &Mode"), this);
  BitBtn20->setObjectName(QStringLiteral("BitBtn20"));
  top->addWidget(BitBtn20);
  Label115 = new QLabel(QStringLiteral("Anzeigemodi:"), this);
  Label115->setObjectName(QStringLiteral("Label115"));
  top->addWidget(Label115);
  RXSpeedButton1 = new QToolButton(this);
  RXSpeedButton1->setObjectName(QStringLiteral("RXSpeedButton1"));
  RXSpeedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  top->addWidget(RXSpeedButton1);
  FlatButton3 = new QPushButton(QStringLiteral("&Legende:"), this);
  FlatButton3->setObjectName(QStringLiteral("FlatButton3"));
  top->addWidget(FlatButton3);
  for (int i = 0; i < 5; ++i) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("Panel%1").arg(8 + i));
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, LegendColors()[i]);
    // The text colour is chosen against the panel's colour so that the limits can be read on the
    // dark bands as well as on the light ones.
    pal.setColor(QPalette::WindowText,
                 ReadableTextColour(LegendColors()[i], pal.color(QPalette::WindowText)));
    panel->setPalette(pal);
    // The legend panels keep their width of 75: the in-place editor of a limit
    // is laid out against it.
    panel->setFixedWidth(75);
    // A line high, whatever the page's height: a taller page gives its room
    // below the planner, not to the legend row above it.
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A QLabel has no click signal; clicks and the cursor change reach the page through
    // eventFilter.
    panel->installEventFilter(this);
    Panels[i] = panel;
    top->addWidget(panel);
  }

  YearPlanner1 = new TYearPlanner(this);
  YearPlanner1->setFixedSize(658, 405);
  YearPlanner1->SetBackgroundColor(kSilver);
  YearPlanner1->SetGridPen(QPen(kGrey));
  YearPlanner1->SetImages(YearIconList());
  YearPlanner1->SetHeadingColor(kBtnFace);
  YearPlanner1->SetMonthColor(kBtnFace);
  YearPlanner1->SetNoDayColor(kBtnFace);
  YearPlanner1->SetNoDayPriority(true);
  YearPlanner1->SetHintColor(kHintYellow);
  QFont hintFont(QStringLiteral("Arial"));
  hintFont.setPixelSize(12);
  YearPlanner1->SetHintFont(hintFont);
  YearPlanner1->SetWeekendColor(QColor(238, 239, 237));
  YearPlanner1->SetWeekendHeadingColor(kTeal);
  YearPlanner1->SetYearNavigators(false);
  YearPlanner1->SetMapCircle(false);
  QFont cellFont(QStringLiteral("MS Sans Serif"));
  cellFont.setPixelSize(13);
  YearPlanner1->setFont(cellFont);
  YearPlanner1->SetDayFont(cellFont);
  YearPlanner1->SetMonthFont(cellFont);
  YearPlanner1->SetYearFont(cellFont);
  layout->addWidget(YearPlanner1);

  auto* bottom = new QHBoxLayout;
  layout->addLayout(bottom);
  MarkerCheckBox = new QCheckBox(QStringLiteral(" Marker"), this);
  MarkerCheckBox->setObjectName(QStringLiteral("MarkerCheckBox"));
  // Set before the toggled signals are connected further down, so the handlers with their sounds
  // do not run while the page is being built. The same holds for the MapHint box.
  MarkerCheckBox->setChecked(true);
  MarkerCheckBox->setToolTip(QStringLiteral("Symbolmarker ausblenden"));
  bottom->addWidget(MarkerCheckBox);
  MapHintChk = new QCheckBox(QStringLiteral(" MapHint"), this);
  MapHintChk->setObjectName(QStringLiteral("MapHintChk"));
  MapHintChk->setChecked(true);
  // The hint names what a click does next.
  const auto mapHintTip = [box = MapHintChk](bool checked) {
    box->setToolTip(checked ? QStringLiteral("Maphints ausblenden") : QStringLiteral("Maphints einblenden"));
  };
  mapHintTip(true);
  connect(MapHintChk, &QCheckBox::toggled, MapHintChk, mapHintTip);
  bottom->addWidget(MapHintChk);
  Label113 = new QLabel(QStringLiteral("Dateiname:"), this);
  Label113->setObjectName(QStringLiteral("Label113"));
  Label118 = new QLabel(this);
  Label118->setObjectName(QStringLiteral("Label118"));
  Label114 = new QLabel(QStringLiteral("Datum:"), this);
  Label114->setObjectName(QStringLiteral("Label114"));
  Label119 = new QLabel(this);
  Label119->setObjectName(QStringLiteral("Label119"));
  for (QLabel* l : {Label113, Label118, Label114, Label119}) bottom->addWidget(l);
  auto button = [&](const char* name, const QString& caption, const QString& hint) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) b->setToolTip(hint);
    bottom->addWidget(b);
    return b;
  };
  BitBtn24 = button("BitBtn24", QStringLiteral("&Print"), QStringLiteral("Jahresbilanz ausdrucken"));
  FlatButton2 =
      button("FlatButton2", QStringLiteral("&Copy"), QStringLiteral("Jahresbilanz in Zwischenablage kopieren"));
  FlatButton6 = button("FlatButton6", QStringLiteral("&Report"), QString());
  BitBtn19 = button("BitBtn19", QStringLiteral("&Hilfe"), QString());
  Button4 = button("Button4", QStringLiteral("&OK"), QString());
  layout->addStretch(1);

  // Day menu, in its order.
  PopupMenu5 = new QMenu(this);
  PopupMenu5->setObjectName(QStringLiteral("PopupMenu5"));
  auto item = [&](const char* name, const QString& caption) {
    QAction* a = PopupMenu5->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  auto separator = [&](const char* name) {
    QAction* a = PopupMenu5->addSeparator();
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  // The items are created once and stay in the menu. PrepareDayMenu shows or hides them before
  // each popup.
  Eintragndern1 = item("Eintragndern1", QStringLiteral("Eintrag ändern"));
  Eintraglschen1 = item("Eintraglschen1", QStringLiteral("Eintrag löschen"));
  Eintragansehen1 = item("Eintragansehen1", QStringLiteral("Eintrag einsehen"));
  N4 = separator("N4");
  Anwendungaufrufen2 = item("Anwendungaufrufen2", QStringLiteral("Anwendung aufrufen"));
  N2 = separator("N2");
  berblenden2 = item("berblenden2", QStringLiteral("Überblenden"));
  HFZwechseln1 = separator("HFZwechseln1");
  Details1 = item("Details1", QStringLiteral("Tagesdetails"));
  N5 = separator("N5");
  static const char* const zoneNames[5] = {"Zone11", "Zone21", "Zone31", "Zone41", "Zone51"};
  // Tags for YearZoneCommandValue, not zone numbers: 1, 2, 4 and 6 are the places of the four
  // upper limits, counted from 1, and 0 stands for the fifth zone.
  static const int zoneTags[5] = {1, 2, 4, 6, 0};
  for (int i = 0; i < 5; ++i) {
    // A zone without a name of its own is listed as "Zone1" to "Zone5".
    const QString caption = Options.ZoneNames[i].isEmpty() ? QStringLiteral("Zone%1").arg(i + 1) : Options.ZoneNames[i];
    ZoneItems[i] = item(zoneNames[i], caption);
    const int tag = zoneTags[i];
    connect(ZoneItems[i], &QAction::triggered, this, [this, tag] { ZoneCommand(tag); });
  }
  connect(Eintragndern1, &QAction::triggered, this, &TYearPage::ChangeEntry);
  connect(Eintraglschen1, &QAction::triggered, this, &TYearPage::DeleteEntry);
  connect(Eintragansehen1, &QAction::triggered, this, &TYearPage::ViewEntry);
  connect(Anwendungaufrufen2, &QAction::triggered, this, &TYearPage::RunOutside);
  connect(berblenden2, &QAction::triggered, this, &TYearPage::Overlay);
  connect(Details1, &QAction::triggered, this, &TYearPage::DayDetails);

  PopupMenu10 = new QMenu(this);
  PopupMenu10->setObjectName(QStringLiteral("PopupMenu10"));
  for (int mode = 0; mode < YearModeCount; ++mode) {
    QAction* a = PopupMenu10->addAction(YearModeName(mode));
    connect(a, &QAction::triggered, this, [this, mode] { SetMode(mode); });
  }

  connect(YearPlanner1, &TYearPlanner::mouseMoved, this, [this] { PlannerMouseMove(); });
  connect(YearPlanner1, &TYearPlanner::clicked, this, &TYearPage::PlannerClick);
  connect(YearPlanner1, &TYearPlanner::doubleClicked, this, [this] { PlannerDoubleClick(); });
  connect(YearPlanner1, &TYearPlanner::mousePressed, this,
          [this](Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers) {
            if (button == Qt::RightButton) PlannerRightButton(pos);
          });
  connect(DateEdit1, &QSpinBox::valueChanged, this, [this] { DateEdit1Change(); });
  connect(BitBtn20, &QPushButton::clicked, this, &TYearPage::ToggleKind);
  RXSpeedButton1->installEventFilter(this);
  DateEdit1->installEventFilter(this);
  // A double click lands in the spin box's inner line edit, not in the box, so that child needs
  // the filter too.
  if (QLineEdit* edit = DateEdit1->findChild<QLineEdit*>()) edit->installEventFilter(this);
  // The button starts the editing at the first limit; Enter leads on from there.
  connect(FlatButton3, &QPushButton::clicked, this, [this] { EditLegendLimit(1); });
  connect(MarkerCheckBox, &QCheckBox::toggled, this, &TYearPage::MarkerToggled);
  connect(MapHintChk, &QCheckBox::toggled, this, &TYearPage::MapHintToggled);
  connect(BitBtn24, &QPushButton::clicked, this, [this] { Print(); });
  connect(FlatButton2, &QPushButton::clicked, this, &TYearPage::CopyPicture);
  connect(FlatButton6, &QPushButton::clicked, this, &TYearPage::Report);
  ConnectHelpButton(BitBtn19, 509);
  connect(Button4, &QPushButton::clicked, this, &TYearPage::CloseOk);

  BitBtn20->setToolTip(LooseSettings.CalendarHiking ? QStringLiteral("Wandermode") : QStringLiteral("Bikemode"));
  // The mode comes from the stored options. It is put right before ShowModeGlyph uses it as an
  // index into its glyph table.
  if (Options.CalendarMode >= YearModeCount) Options.CalendarMode = 0;
  {
    // Setting the year would load it through valueChanged, and not at all if the box already held
    // that year. With the signal blocked, the call at the end of the constructor loads it exactly
    // once.
    const QSignalBlocker block(DateEdit1);
    DateEdit1->setValue(std::clamp(ClockToday().year(), 1990, 2400));
  }
  ShowModeGlyph();
  DateEdit1Change();
}

TYearPage::~TYearPage() = default;

int TYearPage::ShownYear() const { return DateEdit1->value(); }

// QSpinBox reports a change only when the value differs. For the year already shown the reload is
// therefore called directly, so the file is read again either way.
void TYearPage::SetShownYear(int year) {
  if (DateEdit1->value() == year)
    DateEdit1Change();
  else
    DateEdit1->setValue(year);  // reloads
}

QString TYearPage::YearFileName() const { return YearBalanceFileName(ShownYear(), LooseSettings.CalendarHiking); }

bool TYearPage::YearFileExists() const {
  return QFileInfo::exists(YearBalanceFilePath(ShownYear(), LooseSettings.CalendarHiking));
}

// Reloads the whole year. It runs after a change of year or kind and after edits that went to the
// file, and ends in Modecheck, so callers need no repaint of their own.
void TYearPage::DateEdit1Change() {
  // Forgets which month hint was last built, so that hovering the same month heading builds it
  // afresh from the new record.
  YearPlanner1->MonthHintShown = 0;
  YearPlanner1->SetYear(ShownYear());
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= 31; ++d) {
      // All 31 slots of each month are emptied first, those beyond the month's end included, so
      // that nothing of the year shown before stays behind, whichever way the function is left.
      TDayCell& cell = YearPlanner1->Day(m, d);
      cell.ProfileName.clear();
      cell.Hint.clear();
      cell.HasEntry = 0;
    }
  const bool hiking = LooseSettings.CalendarHiking;
  const QString path = YearBalanceFilePath(ShownYear(), hiking);
  if (QFileInfo::exists(path)) {
    const QFileInfo info(path);
    // The format check has to pass before the file is read. A refusal leaves the planner with the
    // emptied cells.
    if (!checkandconvert(IncludeBackslash(info.absolutePath()), info.completeBaseName())) return;
    // A failed read leaves the record as a new file: no entries.
    ReadYearBalance(path, yearRecord_);
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= PlannerDaysInMonth(ShownYear(), m); ++d) {
        if (yearRecord_.Duration[m - 1][d - 1].isEmpty()) continue;
        TDayCell& cell = YearPlanner1->Day(m, d);
        cell.Hint = YearDayHint(yearRecord_, m, d);
        // The hint needs a comment as well as a duration, so a day with a duration alone stays
        // without entry and without profile name.
        if (!cell.Hint.isEmpty()) {
          cell.HasEntry = 1;
          cell.ProfileName = yearRecord_.ProfileName[m - 1][d - 1];
        }
      }
  } else {
    // Without a file the record must be emptied too, or Modecheck would colour the days from the
    // year shown before.
    yearRecord_ = NewYearBalance();
  }
  Modecheck();
}

// Brings everything up to date that depends on mode, limits or the MapHint box. It works from
// yearRecord_ and the cells' profile names, so a new mode or limit needs no reading of the year
// file.
void TYearPage::Modecheck() {
  const int mode = Options.CalendarMode;
  // Comes before the legend and the colours so that both use the same ascending limits. The
  // correction is written straight into the options.
  FixYearLimits(mode, Options.YearPlannerThresholds);
  const auto legend = YearLegendTexts(mode, Options.ZoneLimits, Options.YearPlannerThresholds);
  for (int i = 0; i < 5; ++i) Panels[i]->setText(legend[i]);
  const int year = ShownYear();
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= PlannerDaysInMonth(year, m); ++d) {
      TDayCell& cell = YearPlanner1->Day(m, d);
      cell.Underline = 0;
      cell.MapMark = 0;
      cell.KmzMark = 0;
      cell.ImageIndex = -1;
      const QString& name = cell.ProfileName;
      if (MapHintChk->isChecked() && !name.isEmpty() && name != kDummy) {
        // A profile named "Tour1.hrm" is looked up as "MTour1.jpg" in the map folder and
        // "Tour1.kmz" in the KMZ folder. Only the last extension is dropped, so "a.b.hrm" gives
        // "a.b".
        const QString base = QFileInfo(name).completeBaseName();
        cell.MapMark = !ExistingFileAnyCase(IncludeBackslash(Options.MapPictureFolder) + QStringLiteral("M") + base +
                                            QStringLiteral(".jpg"))
                            .isEmpty();
        cell.KmzMark =
            !ExistingFileAnyCase(IncludeBackslash(Options.KmzFolder) + base + QStringLiteral(".kmz")).isEmpty();
      }
      bool underline = false;
      cell.ImageIndex = YearDaySymbol(yearRecord_, m, d, underline);
      cell.Underline = underline ? 1 : 0;
      const QColor color = YearDayColor(mode, yearRecord_, m, d, Options.ZoneLimits, Options.YearPlannerThresholds);
      // An invalid colour means "no statement": the cell keeps the colour it had.
      if (color.isValid()) cell.Color = color;
    }
  YearPlanner1->update();
}

// Sets the look of the mode and legend buttons. The current mode must be in range, as it is the
// index into the glyph table.
void TYearPage::ShowModeGlyph() {
  const int mode = Options.CalendarMode;
  RXSpeedButton1->setText(YearModeName(mode));
  QFont f = RXSpeedButton1->font();
  f.setBold(mode == YearModeZone);
  RXSpeedButton1->setFont(f);
  // Any picture that tells the modes apart serves.
  const QVector<QImage> symbols = BuiltInSymbolList();
  static const int glyphs[YearModeCount] = {42, 12, 6, 13, 4};
  if (glyphs[mode] < symbols.size()) RXSpeedButton1->setIcon(QIcon(QPixmap::fromImage(symbols[glyphs[mode]])));
  QFont lf = FlatButton3->font();
  // From distance mode on the limits can be edited. There the legend button is bold and has its
  // Alt key; in zone and duration mode it has neither.
  lf.setBold(mode >= YearModeDistance);
  FlatButton3->setFont(lf);
  FlatButton3->setText(mode >= YearModeDistance ? QStringLiteral("&Legende") : QStringLiteral("Legende"));
}

// The single way to change the mode from menu, mouse or keys; a number out of range is ignored.
// The option is written first because both calls below read it from there.
void TYearPage::SetMode(int mode) {
  if (mode < 0 || mode >= YearModeCount) return;
  Options.CalendarMode = quint8(mode);
  PlayWaveResource(17);
  ShowModeGlyph();
  Modecheck();
}

void TYearPage::NextMode() { SetMode((Options.CalendarMode + 1) % YearModeCount); }

// Adding the count before the subtraction keeps the remainder from going negative: from mode 0 it
// is (0 + 5 - 1) % 5 = 4, the last mode.
void TYearPage::PreviousMode() { SetMode((Options.CalendarMode + YearModeCount - 1) % YearModeCount); }

// Hiking and bike tours have separate year files, so switching the flag needs a full reload, not
// just Modecheck.
void TYearPage::ToggleKind() {
  PlayWaveResource(17);
  LooseSettings.CalendarHiking = !LooseSettings.CalendarHiking;
  const QVector<QImage> symbols = BuiltInSymbolList();
  const int glyph = LooseSettings.CalendarHiking ? 15 : 6;  // hiking and bike pictures
  if (glyph < symbols.size()) BitBtn20->setIcon(QIcon(QPixmap::fromImage(symbols[glyph])));
  BitBtn20->setToolTip(LooseSettings.CalendarHiking ? QStringLiteral("Wandermode") : QStringLiteral("Bikemode"));
  DateEdit1Change();
}

void TYearPage::StepYear(bool up) {
  // At either end of the range the value stays the same, the box reports no change and nothing is
  // reloaded.
  DateEdit1->setValue(std::clamp(ShownYear() + (up ? 1 : -1), DateEdit1->minimum(), DateEdit1->maximum()));
}

void TYearPage::CurrentYear() {
  PlayWaveResource(18);
  SetShownYear(std::clamp(ClockToday().year(), DateEdit1->minimum(), DateEdit1->maximum()));
}

QString TYearPage::HoveredDateText() const {
  return TwoDigit(YearPlanner1->HoverDay) + QStringLiteral(".") + TwoDigit(YearPlanner1->HoverMonth) +
         QStringLiteral(".") + DateEdit1->text();
}

// Handles two cases: over a day it fills the labels and picks the hint colour, over a month
// heading it builds the month's summary hint.
void TYearPage::PlannerMouseMove() {
  TYearPlanner& p = *YearPlanner1;
  const bool onTour = !p.HoverProfileName.isEmpty();
  p.setCursor(onTour || p.HighlightMonth ? Qt::PointingHandCursor : Qt::ArrowCursor);
  p.MonthHint.clear();
  if (!p.HighlightMonth) {
    QFont plain = Label118->font();
    plain.setBold(false);
    Label118->setFont(plain);
    Label119->setFont(plain);
    if (onTour && p.HoverMonth >= 1 && p.HoverDay >= 1) {
      // The sounds take the place of the symbols: they play while the marker box is off.
      // Remembering the day keeps a sound from repeating with each small movement inside the cell.
      if (p.HoverDay != lastSoundDay_ && !MarkerCheckBox->isChecked()) {
        const int sound = YearDayMarkerSound(yearRecord_, p.HoverMonth, p.HoverDay);
        if (sound) PlayWaveResource(sound);
      }
      if (p.HoverProfileName != kDummy) {
        p.SetHintColor(kHintYellow);
        QFont bold = plain;
        bold.setBold(true);
        Label118->setFont(bold);
        Label119->setFont(bold);
      } else {
        const int zone = yearRecord_.ZoneHeartRate[p.HoverMonth - 1][p.HoverDay - 1];
        // Repeats the colour rule of the cells: days above the values-only limit are silver there
        // and get a silver hint here.
        p.SetHintColor(zone <= YearValuesOnlyZone ? kAqua : kSilver);
      }
      lastSoundDay_ = p.HoverDay;
      Label118->setText(p.HoverProfileName);
      Label119->setText(HoveredDateText());
    }
  } else if (p.HighlightMonth != p.MonthHintShown) {
    // Reached once per month heading, since MonthHintShown is set below even when there is no file
    // and so no text. DateEdit1Change sets it back to 0.
    p.SetHintColor(kWhite);
    if (YearFileExists()) {
      p.MonthHintMonth = p.HighlightMonth;
      p.MonthHint = YearMonthHint(yearRecord_, p.HighlightMonth);
    }
    p.MonthHintShown = p.HighlightMonth;
  }
}

// A click counts only on a month heading, and only if the year has a file for the chart to read.
// It stores the chart's settings, calls the hook and closes the window.
void TYearPage::PlannerClick() {
  TYearPlanner& p = *YearPlanner1;
  if (!p.HighlightMonth || !YearFileExists()) return;
  const int month = p.HighlightMonth;
  const QString name = YearFileName();
  // The kind is read from the file name, where bike files begin with "B".
  Options.YearBalanceHiking = !name.startsWith(QLatin1Char('B'));
  p.CloseHint();
  Options.YearBalanceFile = name;
  Options.YearChartFirstMonth = quint8(month);
  // The end is the month after the clicked one; December gives 12 and 13.
  Options.YearChartEndMonth = quint8(month + 1);
  Options.YearChartWidth = 31;
  if (Hooks.ShowMonthChart) Hooks.ShowMonthChart(month);
  MainWindow().IniGraph();
  CloseWith(ResultMonthChart);
}

// Loads the hovered day's recording if the save question agrees. The result is the program's
// general "recording loaded" state after the call, not a report on this one load.
bool TYearPage::LoadHoveredProfile() {
  Options.ForTourDatabase = false;
  if (Hooks.SaveQuestion && Hooks.SaveQuestion())
    LoadProfileFile(true, false, IncludeBackslash(Options.ProfileFolder) + YearPlanner1->HoverProfileName);
  return Options.RecordingLoaded;
}

// The load comes before the log row is selected, and the window closes only if a recording is
// loaded afterwards.
void TYearPage::PlannerDoubleClick() {
  TYearPlanner& p = *YearPlanner1;
  p.CloseHint();
  if (p.HoverProfileName.isEmpty() || p.HoverProfileName == kDummy) return;
  PlayWaveResource(18);
  LoadHoveredProfile();
  if (Hooks.SelectLogRow) Hooks.SelectLogRow(p.HoverProfileName);
  if (Options.RecordingLoaded) CloseWith(ResultLoad);
}

void TYearPage::PrepareDayMenu() {
  const TYearPlanner& p = *YearPlanner1;
  YearDayMenuInput in;
  in.Mode = Options.CalendarMode;
  in.ProfileName = p.HoverProfileName;
  in.RecordingLoaded = Options.RecordingLoaded;
  // With no day hovered the index would be -1, so the zone keeps its default.
  if (p.HoverMonth >= 1 && p.HoverDay >= 1) in.Zone = yearRecord_.ZoneHeartRate[p.HoverMonth - 1][p.HoverDay - 1];
  in.OutsideConfigured = Hooks.OutsideProgramConfigured ? Hooks.OutsideProgramConfigured() : OutsideProgramReady();
  // Month and day are raised to at least 1 so that the date stays valid when no day is hovered.
  const QDate date(ShownYear(), std::max(1, p.HoverMonth), std::max(1, p.HoverDay));
  // The search for a data file is skipped when no outside program is configured. A hook, where
  // set, replaces the built-in search.
  in.OutsideDataFound =
      in.OutsideConfigured &&
      (Hooks.OutsideDataFound ? Hooks.OutsideDataFound(p.HoverProfileName, date)
                              : OutsideDataFileFound(p.HoverProfileName, date.toString(QStringLiteral("dd.MM.yyyy"))));
  const YearDayMenuState s = YearDayMenuVisibility(in);
  Eintragndern1->setVisible(s.Change);
  Eintraglschen1->setVisible(s.Delete);
  Eintragansehen1->setVisible(s.View);
  N4->setVisible(s.N4);
  Anwendungaufrufen2->setVisible(s.Outside);
  Anwendungaufrufen2->setEnabled(s.OutsideEnabled);
  N2->setVisible(s.N2);
  berblenden2->setVisible(s.Overlay);
  HFZwechseln1->setVisible(s.HFZwechseln);
  Details1->setVisible(s.Details);
  N5->setVisible(s.N5);
  for (QAction* a : ZoneItems) a->setVisible(s.Zones);
}

// The menu has to be prepared for the hovered day before it opens, and an open hint is closed
// first.
void TYearPage::PlannerRightButton(QPoint pos) {
  YearPlanner1->CloseHint();
  PrepareDayMenu();
  PopupMenu5->popup(YearPlanner1->mapToGlobal(pos));
}

void TYearPage::ChangeEntry() {
  const TYearPlanner& p = *YearPlanner1;
  if (p.HoverMonth < 1 || p.HoverDay < 1) return;
  // The day's stored average heart rate is what the window starts with.
  const int preset = yearRecord_.AvgHeartRate[p.HoverMonth - 1][p.HoverDay - 1];
  OpenDayValues(DayValuesChange, preset);
}

void TYearPage::DayDetails() {
  if (YearPlanner1->HoverMonth < 1 || YearPlanner1->HoverDay < 1) return;
  OpenDayValues(DayValuesDetails, 0);
}

// A day that has a comment and is not above the values-only limit gets its new zone value written
// straight to the file. Other days go through the values window, with the value as its preset.
void TYearPage::ZoneCommand(int tag) {
  const TYearPlanner& p = *YearPlanner1;
  if (p.HoverMonth < 1 || p.HoverDay < 1) return;
  const int value = YearZoneCommandValue(tag, Options.ZoneLimits);
  const int m = p.HoverMonth - 1, d = p.HoverDay - 1;
  if (!yearRecord_.Comment[m][d].isEmpty() && yearRecord_.ZoneHeartRate[m][d] <= YearValuesOnlyZone) {
    Pulswertchange(ShownYear(), LooseSettings.CalendarHiking, p.HoverMonth, p.HoverDay, value);
    // The value went to the file by year, kind, month and day, not through yearRecord_, so the
    // page reads the year again to show it.
    DateEdit1Change();
  } else {
    OpenDayValues(DayValuesZone, value);
  }
}

// Common way into the values window for change, details and zone. The year is reloaded after every
// outcome but a failed check, even when no window was shown.
void TYearPage::OpenDayValues(int mode, int preset) {
  const int outcome = Hooks.ShowDayValues ? Hooks.ShowDayValues(mode, preset) : int(DayValuesOutcome::NotShown);
  // A file refused by the format check is not shown again.
  if (outcome != int(DayValuesOutcome::CheckFailed)) DateEdit1Change();
}

// Asks first and does nothing unless the answer is OK. The cell is emptied before the day is
// cleared in the file.
void TYearPage::DeleteEntry() {
  TYearPlanner& p = *YearPlanner1;
  if (p.HoverProfileName.isEmpty() || p.HoverMonth < 1 || p.HoverDay < 1) return;
  const QString caption = QStringLiteral("Löschen von (") + TwoDigit(p.HoverDay) + QStringLiteral(".") +
                          TwoDigit(p.HoverMonth) + QStringLiteral(".") + QString::number(ShownYear()) +
                          QStringLiteral(")");
  if (Dialogs().ask(DialogKind::Question, caption,
                    QStringLiteral("Soll der gewählte Tageseintrag wirklich gelöscht werden?"),
                    DialogButtons::OkCancel) != DialogAnswer::Ok)
    return;
  PlayWaveResource(12);
  TDayCell& cell = p.Day(p.HoverMonth, p.HoverDay);
  cell.Hint.clear();
  cell.ProfileName.clear();
  cell.HasEntry = 0;
  cell.ImageIndex = -1;
  // Draws at once instead of waiting for the event loop, so the day is seen to vanish before the
  // file is written.
  p.repaint();
  if (YearFileExists()) ClearYearBalanceDay(ShownYear(), LooseSettings.CalendarHiking, p.HoverMonth, p.HoverDay);
  PlayWaveResource(12);
}

// Shows the stored recording of the hovered day, provided its file is found, and carries out what
// the user chose there.
void TYearPage::ViewEntry() {
  const TYearPlanner& p = *YearPlanner1;
  if (p.HoverProfileName.isEmpty() || p.HoverMonth < 1 || p.HoverDay < 1) return;
  const QString path = ExistingFileAnyCase(IncludeBackslash(Options.ProfileFolder) + p.HoverProfileName);
  if (path.isEmpty()) return;
  const QDate date(ShownYear(), p.HoverMonth, p.HoverDay);
  const QString duration = yearRecord_.Duration[p.HoverMonth - 1][p.HoverDay - 1] + QStringLiteral(" h");
  const int result = ShowDayEntry(path, date, duration);
  if (result == TFormbilanzeintrag::ResultLoad) {
    // Loads and overlays started from the viewer close with ResultLoaded, while the double click
    // and the menu item use ResultLoad. The receiver can tell the two ways apart.
    if (LoadHoveredProfile()) CloseWith(ResultLoaded);
  } else if (result == TFormbilanzeintrag::ResultOverlay) {
    if (LoadOverlay()) CloseWith(ResultLoaded);
  } else if (result == TFormbilanzeintrag::ResultOpenOutside) {
    RunOutside();
  }
}

// Shared by the menu item and the viewer. It reports whether the tour was laid over and leaves the
// closing, with its own result code, to the caller.
bool TYearPage::LoadOverlay() {
  const TYearPlanner& p = *YearPlanner1;
  if (p.HoverProfileName.isEmpty() || p.HoverProfileName == kDummy) return false;
  // A file that cannot be laid over keeps the window open.
  return OverlayStoredTour(p.HoverProfileName);
}

void TYearPage::Overlay() {
  if (LoadOverlay()) CloseWith(ResultLoad);
}

// A hook receives the date as such, the built-in start as text like "05.03.2024".
void TYearPage::RunOutside() {
  const TYearPlanner& p = *YearPlanner1;
  if (p.HoverMonth < 1 || p.HoverDay < 1) return;
  const QDate date(ShownYear(), p.HoverMonth, p.HoverDay);
  if (Hooks.RunOutsideProgram)
    Hooks.RunOutsideProgram(p.HoverProfileName, date);
  else
    PrepareAndStartAnalysis(p.HoverProfileName, date.toString(QStringLiteral("dd.MM.yyyy")));
}

bool TYearPage::Print() { return YearPlanner1->PrintPlanner(); }

void TYearPage::CopyPicture() {
  CopyWindowImage(YearPlanner1);
  PlayWaveResource(17);
}

// The report is named by kind and a four-digit year, for example "B2024" for bike and "W2024" for
// hiking.
void TYearPage::Report() {
  // The preview opens without a printer; it asks for one when it prints.
  const QString kindAndYear = (LooseSettings.CalendarHiking ? QStringLiteral("W") : QStringLiteral("B")) +
                              QStringLiteral("%1").arg(ShownYear(), 4, 10, QLatin1Char('0'));
  if (Hooks.ShowYearReport) Hooks.ShowYearReport(kindAndYear);
  if (window()) window()->raise();
}

void TYearPage::CloseOk() {
  YearPlanner1->CloseHint();
  MainWindow().IniGraph();
  CloseWith(ResultOk);
}

// Closes nothing itself: the signal carries the result code to whoever holds the page.
void TYearPage::CloseWith(int result) { emit closeWindowRequested(result); }

// The tooltip names what the next click does. With the symbols off, PlannerMouseMove plays sounds
// for marked days instead.
void TYearPage::MarkerToggled(bool checked) {
  PlayWaveResource(17);
  MarkerCheckBox->setToolTip(checked ? QStringLiteral("Symbolmarker ausblenden")
                                     : QStringLiteral("Symbolmarker einblenden"));
  YearPlanner1->SetShowMarker(checked);
}

void TYearPage::MapHintToggled(bool checked) {
  PlayWaveResource(17);
  YearPlanner1->SetShowMap(checked);
  // The marks are looked up only while the box is checked, so switching it on has to run the
  // search for files again.
  Modecheck();
}

// Opens the editor on the limit with this number, 1 to 4. The fifth panel has no limit of its own,
// and zone and duration mode have none that can be edited here. One line edit serves all four
// panels and is moved between them.
void TYearPage::EditLegendLimit(int number) {
  const int mode = Options.CalendarMode;
  if (mode < YearModeDistance || number < 1 || number > 4) return;
  if (!LegendEditor) {
    LegendEditor = new QLineEdit(this);
    LegendEditor->setObjectName(QStringLiteral("LegendEditor"));
    // Up to four digits or spaces can be typed; LegendEnter takes the spaces out before it reads
    // the number.
    LegendEditor->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,4}")), LegendEditor));
    LegendEditor->setFrame(false);
    MarkInPlaceEditor(LegendEditor);
    LegendEditor->installEventFilter(this);
  }
  legendNumber_ = number;
  QLabel* panel = Panels[number - 1];
  // The left part of the panel stays uncovered, so the start of the legend text remains visible
  // beside the editor: 40 pixels of editor on the first panel, 35 on the others.
  const int left = number == 1 ? 35 : 40;
  // Qt hides a widget when its parent changes, hence the show() further down.
  LegendEditor->setParent(panel);
  LegendEditor->setGeometry(left, 0, 75 - left, 16);
  QPalette pal = LegendEditor->palette();
  pal.setColor(QPalette::Base, LegendColors()[number - 1]);
  pal.setColor(QPalette::Text, ReadableTextColour(LegendColors()[number - 1], palette().color(QPalette::Text)));
  LegendEditor->setPalette(pal);
  const int first = (mode - YearModeDistance) * 4;
  LegendEditor->setText(QString::number(Options.YearPlannerThresholds[first + number - 1]));
  LegendEditor->show();
  LegendEditor->setFocus();
}

// Enter stores the limit and moves on to the next panel, staying on the fourth at the end.
// Shift+Enter goes back one panel without storing. Number 0 means that the editor is closed.
void TYearPage::LegendEnter(bool shift) {
  if (!LegendEditor || legendNumber_ < 1) return;
  const int mode = Options.CalendarMode;
  const int number = legendNumber_;
  if (!shift && mode >= YearModeDistance) {
    QString text = LegendEditor->text();
    text.remove(QLatin1Char(' '));
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok && value >= 0 && value <= 65535)  // a text that is no number keeps the limit
      Options.YearPlannerThresholds[(mode - YearModeDistance) * 4 + number - 1] = quint16(value);
    PlayWaveResource(18);
  }
  // Has to run before the editor moves on, so that the next panel opens with a corrected limit. If
  // the first limit is set to 50 while the second is 40, the second becomes 52 and the editor
  // shows 52.
  Modecheck();
  LegendEditor->clear();
  if (shift) {
    if (number > 1) EditLegendLimit(number - 1);
  } else if (number < 4) {
    EditLegendLimit(number + 1);
  } else {
    EditLegendLimit(number);
  }
}

// Gathers the input that the widgets do not report by signals. Returning true uses the event up;
// other events go on to the base class.
bool TYearPage::eventFilter(QObject* watched, QEvent* event) {
  // A double click on the year jumps to the current year. The second test covers the line edit
  // inside the box.
  if (event->type() == QEvent::MouseButtonDblClick && (watched == DateEdit1 || watched->parent() == DateEdit1)) {
    CurrentYear();
    return true;
  }
  if (watched == LegendEditor && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      LegendEnter(key->modifiers() & Qt::ShiftModifier);
      return true;
    }
  }
  if (watched == LegendEditor && event->type() == QEvent::FocusOut) {
    // Moving the editor to the next panel takes its focus for a moment; it
    // closes only when the focus has gone elsewhere.
    QPointer<TYearPage> self(this);
    // Queued, so that the check runs after the focus has settled. The call is dropped if the
    // editor is destroyed first, and the guarded pointer covers the page.
    QMetaObject::invokeMethod(
        LegendEditor,
        [self] {
          if (!self || !self->LegendEditor || self->LegendEditor->hasFocus()) return;
          self->LegendEditor->hide();
          self->legendNumber_ = 0;
        },
        Qt::QueuedConnection);
  }
  // On the mode button a left click takes the next mode, Shift with the right button the previous
  // one, and the right button alone opens the mode menu. Presses are used up here, so the button's
  // own click handling does not start.
  if (watched == RXSpeedButton1) {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        NextMode();
      } else if (mouse->button() == Qt::RightButton) {
        if (mouse->modifiers() & Qt::ShiftModifier) {
          PreviousMode();
        } else {
          // The limit being edited belongs to the current mode, so the editor is closed before
          // another mode can be chosen.
          if (LegendEditor) LegendEditor->hide();
          legendNumber_ = 0;
          PopupMenu10->popup(mouse->globalPosition().toPoint());
        }
      }
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // The keypad flag is removed so that it does not spoil the comparison with Shift and Alt
      // below.
      const auto mods = key->modifiers() & ~Qt::KeypadModifier;
      const int k = key->key();
      const bool modifierOnly = k == Qt::Key_Shift || k == Qt::Key_Alt || k == Qt::Key_Control;
      const bool excluded = k == Qt::Key_Plus || k == Qt::Key_Minus || k == Qt::Key_Asterisk;
      // A key steps the mode unless it is a bare modifier, plus, minus or asterisk, or is held
      // with Shift alone or Alt alone. Every key press is used up, even those that do not step.
      if (!modifierOnly && !excluded && mods != Qt::ShiftModifier && mods != Qt::AltModifier) NextMode();
      return true;
    }
  }
  // Four panels, as the fifth has no limit. EditLegendLimit itself turns down the modes without
  // editable limits, while the cursor shows the hand only where editing works.
  for (int i = 0; i < 4; ++i) {
    if (watched != Panels[i]) continue;
    if (event->type() == QEvent::MouseButtonPress) {
      EditLegendLimit(i + 1);
      return true;
    }
    if (event->type() == QEvent::Enter) {
      const int mode = Options.CalendarMode;
      Panels[i]->setCursor(mode >= YearModeDistance ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
  }
  // In zone mode the panels show the zone names as tooltips. They are read at each entry, so a
  // renamed zone appears without rebuilding the page.
  if (event->type() == QEvent::Enter && Options.CalendarMode == YearModeZone)
    for (int i = 0; i < 5; ++i)
      if (watched == Panels[i]) Panels[i]->setToolTip(Options.ZoneNames[i]);
  return QWidget::eventFilter(watched, event);
}
