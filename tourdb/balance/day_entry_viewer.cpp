/*
 * Shows one recorded tour in a modal window that edits nothing: figures, date, star ratings, heart
 * rate zones, remarks and a preview picture. ShowDayEntry hands over path, date and moving time,
 * and the first show event then runs the filling. That reads the profile lines, parses them into a
 * plain DayEntryProfile, copies this into the boxes and derives the zone percentages and the bar
 * picture from it. The parsing and drawing helpers are free functions that need no window. The
 * window closes with a result code that tells the caller what to do next with the tour.
 */
#include "tourdb/balance/day_entry_viewer.h"

#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/partial_profile_readers.h"
#include "model/profile_codec.h"
#include "model/profile_file.h"
#include "model/read_list.h"
#include "model/sounds.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/main_window_centring.h"
#include "platform/modal_run.h"
#include "platform/path_lookup.h"
#include "widgets/date_box_typing.h"

#include <QAction>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// Bar colours in zone order; green is the first zone, red the fifth.
const QColor kBarGreen(0, 128, 0);
const QColor kBarBlue(0, 0, 255);
const QColor kBarAqua(0, 255, 255);
const QColor kBarYellow(255, 255, 0);
const QColor kBarRed(255, 0, 0);
// Pixels of exactly this grey count as background in the star picture and are cut out by
// DrawEntryStars.
const QColor kStarTransparent(192, 192, 192);
// The zone gauges as the form places them.
constexpr int kZoneGaugeWidth = 160;
constexpr int kZoneGaugeHeight = 21;

// One hook shared by all windows of this class. As a function-local static it exists from the
// first call on, so it can be set at any time during start-up; it stays empty until SetShowHook
// fills it.
std::function<void(TFormbilanzeintrag&)>& ShowHook() {
  static std::function<void(TFormbilanzeintrag&)> hook;
  return hook;
}

// A field of a split line; fields past the split are empty.
QString FieldAt(const QStringList& fields, int index) {
  return index >= 0 && index < fields.size() ? fields.at(index) : QString();
}

// A number field as the window shows it: the number scaled, "0.00"; a text
// that is no number counts as 0.
QString HundredthsText(const QString& field) {
  // The stored figure counts hundredths: 1234 is scaled to 12.34. An empty field gives zero with
  // two decimals, not an empty box.
  return FormatFloat(QStringLiteral("0.00"), StrToFloatDef(field, 0) * 0.01);
}

// The width a line edit needs to show text whole: the text with the
// style's frame and the box's own margins around it.
int BoxWidthFor(const QLineEdit* box, const QString& text) {
  // The style is asked for the text area of a trial box 1000 pixels wide; what is missing from
  // 1000 is the frame's share. With a text area of 994, a text 50 wide and no text margins the
  // result is 50 + 6 + 4 + 1 = 61.
  constexpr int kProbe = 1000;
  QStyleOptionFrame option;
  option.initFrom(box);
  option.rect = QRect(0, 0, kProbe, box->sizeHint().height());
  option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  if (box->isReadOnly()) option.state |= QStyle::State_ReadOnly;
  const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
  const QMargins margins = box->textMargins();
  constexpr int kLineEditMargin = 2;  // QLineEdit's own space left and right of the text
  return box->fontMetrics().horizontalAdvance(text) + (kProbe - contents.width()) + margins.left() + margins.right() +
         2 * kLineEditMargin + 1;
}

QLineEdit* ReadOnlyBox(const QString& name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setReadOnly(true);
  return box;
}

}  // namespace

// ---- Reading ---------------------------------------------------------------------

int DayEntrySummarySplit(int version) {
  // The result is a split count, which is also the highest field index the caller may expect.
  // Versions outside the three ranges, including 0 for an unreadable version number, get 10, which
  // still covers the fields 0 to 6 read for the basic figures.
  if (version >= 1 && version <= 2) return 12;
  if (version >= 3 && version <= 102) return 15;
  if (version >= 103 && version <= 105) return 16;
  return 10;
}

// Reads the profile front to back with a single cursor: magic line, header, everything up to the
// section end, then summary, date and zone line. Each call of next() uses up a line, so the order
// of the reads is the file format. A return on the way leaves the later members at their initial
// values; KnownFormat and HasSummary tell the caller how far the reading came.
DayEntryProfile ParseDayEntryProfile(const QStringList& lines) {
  DayEntryProfile entry;
  int position = 0;
  auto atEnd = [&] { return position >= lines.size(); };
  // Past the end every further line reads as empty, as the list reader does.
  auto next = [&]() -> QString { return atEnd() ? QString() : lines.at(position++); };
  const QChar tab(QLatin1Char('\t'));

  if (next() != ProfileMagic) return entry;
  entry.KnownFormat = true;

  const QStringList header = SplitFields(2, tab, next());
  // An unreadable version becomes 0 and does not stop the reading; the version only decides how
  // the summary line is split.
  entry.Version = StrToIntDef(header.at(0), 0);
  entry.MaxAltitude = header.at(1);

  // Skips the recorded data. The loop ends with the cursor just behind the marker, so the next
  // line read is the summary.
  while (!atEnd()) {
    if (next() == ProfileSectionEnd) {
      entry.HasSummary = true;
      break;
    }
  }
  // A profile without the marker delivers just its version and maximum altitude.
  if (!entry.HasSummary) return entry;

  // Fields 14 and 15 exist only in the newer summaries; an older line split
  // into fewer fields leaves them empty.
  const QStringList summary = SplitFields(DayEntrySummarySplit(entry.Version), tab, next());
  // Field 15 is preferred and shown as it stands, but only when it is a number above 0.2.
  // Otherwise field 4 is used, which counts hundredths: 2150 becomes 21.50.
  double avgMovingSpeed = 0;
  const QString field15 = FieldAt(summary, 15);
  if (TryStrToFloat(field15, avgMovingSpeed) && avgMovingSpeed > 0.2)
    entry.AvgSpeed = field15;
  else
    entry.AvgSpeed = HundredthsText(FieldAt(summary, 4));
  entry.MovingTime = FieldAt(summary, 14);
  entry.Distance = HundredthsText(FieldAt(summary, 0));
  entry.Ascent = FieldAt(summary, 1);
  entry.Descent = FieldAt(summary, 2);
  entry.MaxSpeed = HundredthsText(FieldAt(summary, 3));
  entry.AvgHeartRate = FieldAt(summary, 5);
  entry.MaxHeartRate = FieldAt(summary, 6);

  // The fields are taken with at() up to index 5, so SplitFields must deliver one field more than
  // its count even for a short or empty line. The zone line below relies on the same.
  const QStringList date = SplitFields(5, tab, next());
  entry.DateText = date.at(0);
  entry.Duration = date.at(2);
  int level = 0, category = 0;
  // Level and category are taken together or not at all: if one of them is no number, neither is
  // set.
  if (TryStrToInt(date.at(3), level) && TryStrToInt(date.at(4), category)) {
    entry.Level = level;
    entry.Category = category;
  }
  entry.TourName = date.at(5);

  const QStringList zones = SplitFields(4, tab, next());
  // Stops at the first field that is no number. With 600, 900, x, 300, 0 the first two zones are
  // set and the other three keep their initial value, the readable 300 included.
  for (int k = 0; k < 5; ++k) {
    int seconds = 0;
    if (!TryStrToInt(zones.at(k), seconds)) break;
    entry.ZoneSeconds[k] = seconds;
  }
  return entry;
}

// ---- Distribution ----------------------------------------------------------------

bool DayEntryDurationSeconds(const QString& text, int& seconds) {
  // A duration of zero is refused like an unreadable one, because the result serves as divisor for
  // the zone percentages. On failure the caller's variable stays untouched.
  int value = 0;
  if (!HmsToSeconds(text, value) || value <= 0) return false;
  seconds = value;
  return true;
}

// Each zone is rounded on its own, so the five need not add up to 100: three zones of 1200 s in
// 3600 s give 33 each, 99 together. Without a positive duration all are 0.
std::array<int, 5> DayEntryZonePercents(const std::array<int, 5>& seconds, int durationSeconds) {
  std::array<int, 5> percents{};
  if (durationSeconds <= 0) return percents;
  // Zone times of a damaged file may lie far beyond the duration.
  constexpr int64_t kBound = 1000000;
  // The product is formed in double, since seconds times 100 would overflow an int from about 21.5
  // million seconds on. The bound makes the result fit into an int.
  for (int k = 0; k < 5; ++k)
    percents[k] =
        static_cast<int>(std::clamp<int64_t>(Round(double(seconds[k]) * 100.0 / durationSeconds), -kBound, kBound));
  return percents;
}

// Turns a percentage into a pixel column of the bar, cut to whole pixels; 50 gives half the bar's
// width. The first clamp keeps the product within 64 bits, the second the result within int.
int DayEntryBarX(int64_t percent) {
  // Far outside the bar every position draws the same.
  const int64_t x = std::clamp<int64_t>(percent, -1000000000, 1000000000) * DayEntryBarWidth / 100;
  return static_cast<int>(std::clamp<int64_t>(x, -100000, 100000));
}

std::vector<DayEntryBarFill> DayEntryBarFills(const std::array<int, 5>& p, const QColor& buttonFace) {
  // Running sums in 64 bits, where one zone's end is the next one's start. Percentages of 10, 20,
  // 30, 25 and 5 give 10, 30, 60, 85 and 90: blue starts at 10, aqua at 30, yellow at 60, red at
  // 85, and from 90 on the button colour covers the rest.
  const int64_t s1 = p[0], s2 = s1 + p[1], s3 = s2 + p[2], s4 = s3 + p[3], s5 = s4 + p[4];
  // Green is the only fill with its own end; the others run to the bar's end
  // and are cut by the fills after them. Yellow starts one pixel early.
  return {{kBarBlue, DayEntryBarX(s1)},
          {kBarAqua, DayEntryBarX(s2)},
          {kBarYellow, DayEntryBarX(s3) - 1},
          {kBarRed, DayEntryBarX(s4)},
          {buttonFace, DayEntryBarX(s5)}};
}

// A null pointer asks for the empty bar without a figure. Otherwise the fills are painted strictly
// in list order, because each later one covers the right part of those before it.
QImage DrawDayEntryBar(const std::array<int, 5>* percents, const QColor& buttonFace) {
  QImage image(DayEntryBarWidth, DayEntryBarHeight, QImage::Format_RGB32);
  image.fill(buttonFace);
  if (!percents) return image;
  const std::array<int, 5>& p = *percents;
  QPainter painter(&image);
  // Fills the columns from "from" up to but not including "to", cut to the picture. A start beyond
  // the right edge draws nothing, so with a sum above 100 percent the closing button colour simply
  // drops out.
  auto fill = [&](int from, int to, const QColor& colour) {
    from = std::max(from, 0);
    to = std::min(to, DayEntryBarWidth);
    if (to > from) painter.fillRect(QRect(from, 1, to - from, 19), colour);
  };
  fill(0, DayEntryBarX(p[0]), kBarGreen);
  for (const DayEntryBarFill& f : DayEntryBarFills(p, buttonFace)) fill(f.Start, DayEntryBarWidth, f.Colour);

  // The figure is the sum of the rounded percentages, so it can read 99% although the zones fill
  // the whole duration.
  int64_t sum = 0;
  for (int v : p) sum += v;
  QFont font = painter.font();
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(0, 1, 271, 18), Qt::AlignCenter | Qt::TextSingleLine, IntToStr(sum) + QLatin1Char('%'));
  return image;
}

// Zones count from 1 here, names and limits from 0. With limits 110, 130, 131, 150, 151 and 170
// zone 1 reads "(< 110)", zone 2 "(110-130)", zone 3 "(131-150)" and zone 5 "(> 170)". Other
// numbers give an empty hint.
QString DayEntryGaugeHint(int zone) {
  const auto& n = Options.ZoneNames;
  const auto& l = Options.ZoneLimits;
  auto L = [&](int i) { return IntToStr(l[i]); };
  switch (zone) {
    case 1:
      return n[0] + QStringLiteral(" (< ") + L(0) + QLatin1Char(')');
    case 2:
      return n[1] + QStringLiteral(" (") + L(0) + QLatin1Char('-') + L(1) + QLatin1Char(')');
    case 3:
      return n[2] + QStringLiteral(" (") + L(2) + QLatin1Char('-') + L(3) + QLatin1Char(')');
    case 4:
      return n[3] + QStringLiteral(" (") + L(4) + QLatin1Char('-') + L(5) + QLatin1Char(')');
    case 5:
      return n[4] + QStringLiteral(" (> ") + L(5) + QLatin1Char(')');
    default:
      return {};
  }
}

// ---- Window ----------------------------------------------------------------------

TFormbilanzeintrag::TFormbilanzeintrag(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Formbilanzeintrag"));
  setWindowTitle(QStringLiteral("Tageseintrag einsehen"));
  // CustomizeWindowHint switches off the default title bar buttons, so that just title and close
  // button remain.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* top = new QGridLayout(this);

  // Performance values; the memo lies over them when shown.
  auto* values = new QWidget(this);
  values->setObjectName(QStringLiteral("Leistungsdaten"));
  auto* valuesLayout = new QGridLayout(values);
  Label67 = new QLabel(QStringLiteral("Leistungsdaten"), values);
  Label67->setObjectName(QStringLiteral("Label67"));
  Label67->setToolTip(QStringLiteral("Mausklick blendet Kommentarfenster ein/aus"));
  // A label has no click signal; eventFilter catches the mouse press instead.
  Label67->installEventFilter(this);
  valuesLayout->addWidget(Label67, 0, 0, 1, 5);
  // Holds the address of the member pointer, so that the loop below can create the box and store
  // it in its member.
  struct Row {
    QLineEdit** box;
    const char* name;
    const char* caption;
    const char* unit;
  };
  const Row rows[] = {
      {&Edit17, "Edit17", "Distanz", "km"},      {&Edit18, "Edit18", "Höhe", "hm"},
      {&Edit25, "Edit25", "AV.-Speed", "km/h"},  {&Edit26, "Edit26", "AV-Puls", "P/min"},
      {&Edit20, "Edit20", "Bergauf", "hm"},      {&Edit21, "Edit21", "Bergab", "hm"},
      {&Edit19, "Edit19", "Max.-Speed", "km/h"}, {&Edit22, "Edit22", "Max-Puls", "P/min"},
  };
  int index = 0;
  for (const Row& row : rows) {
    // Two figures per grid row, each taking three columns for caption, box and unit. Index 5 lands
    // in row 1 + 5 / 2 = 3, column 3.
    const int r = 1 + index / 2;
    const int c = (index % 2) * 3;
    valuesLayout->addWidget(new QLabel(QString::fromUtf8(row.caption), values), r, c);
    *row.box = ReadOnlyBox(QString::fromLatin1(row.name), values);
    valuesLayout->addWidget(*row.box, r, c + 1);
    auto* unit = new QLabel(QString::fromUtf8(row.unit), values);
    unit->setContentsMargins(0, 0, 8, 0);  // room before the next caption
    valuesLayout->addWidget(unit, r, c + 2);
    ++index;
  }
  Memo1 = new QPlainTextEdit(values);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->hide();
  // Covers the same grid cells as the eight figures. The button that toggles it sits in row 0 and
  // so stays reachable.
  valuesLayout->addWidget(Memo1, 1, 0, 4, 6);
  BitBtn25 = new QPushButton(QStringLiteral("..."), values);
  BitBtn25->setObjectName(QStringLiteral("BitBtn25"));
  BitBtn25->setToolTip(QStringLiteral("Bemerkungen ein-/ausblenden"));
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then trigger
  // one unasked.
  BitBtn25->setAutoDefault(false);
  valuesLayout->addWidget(BitBtn25, 0, 5);
  top->addWidget(values, 0, 0);

  GroupBox2 = new QGroupBox(this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  auto* tour = new QGridLayout(GroupBox2);
  tour->addWidget(new QLabel(QStringLiteral("Tourname"), GroupBox2), 0, 0);
  Edit29 = ReadOnlyBox(QStringLiteral("Edit29"), GroupBox2);
  {
    QPalette face = Edit29->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    Edit29->setPalette(face);
  }
  tour->addWidget(Edit29, 0, 1, 1, 7);
  tour->addWidget(new QLabel(QStringLiteral("Datum"), GroupBox2), 1, 0);
  Edit15 = new QDateEdit(GroupBox2);
  Edit15->setObjectName(QStringLiteral("Edit15"));
  Edit15->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  TypeDatesBySection(Edit15);
  // The minimum date stands for "no date": Qt shows the special value text, here a blank, whenever
  // the box is at its minimum.
  Edit15->setMinimumDate(QDate(1899, 12, 30));
  Edit15->setSpecialValueText(QStringLiteral(" "));
  Edit15->setDate(Edit15->minimumDate());
  tour->addWidget(Edit15, 1, 1, 1, 3);
  tour->addWidget(new QLabel(QStringLiteral("Netto-Fahrzeit"), GroupBox2), 1, 4);
  Edit16 = ReadOnlyBox(QStringLiteral("Edit16"), GroupBox2);
  tour->addWidget(Edit16, 1, 5, 1, 3);
  tour->addWidget(new QLabel(QStringLiteral("Schwierigkeit:"), GroupBox2), 2, 0);
  tour->addWidget(new QLabel(QStringLiteral("Kategorie:"), GroupBox2), 3, 0);
  // Slots 0 to 5 form the difficulty row, 6 to 11 the category row. The object names start at
  // Image3, so slot and image number differ by 3; DrawEntryStars relies on this.
  for (int i = 0; i < 12; ++i) {
    auto* star = new QLabel(GroupBox2);
    star->setObjectName(QStringLiteral("Image") + QString::number(3 + i));
    star->setFixedSize(12, 12);
    Stars[i] = star;
    tour->addWidget(star, 2 + i / 6, 1 + i % 6);
  }
  top->addWidget(GroupBox2, 1, 0);

  GroupBox1 = new QGroupBox(QStringLiteral("Pulsverteilung"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* zones = new QGridLayout(GroupBox1);
  // Listed by zone; the numbers in the names do not follow the zone order, so use the index in
  // ZoneBoxes.
  const char* const boxNames[5] = {"Edit2", "Edit3", "Edit1", "Edit6", "Edit7"};
  for (int k = 0; k < 5; ++k) {
    ZoneBoxes[k] = ReadOnlyBox(QString::fromLatin1(boxNames[k]), GroupBox1);
    zones->addWidget(ZoneBoxes[k], k, 0);
    zones->addWidget(new QLabel(QStringLiteral("h"), GroupBox1), k, 1);
    Gauges[k] = MakeGradientGauge(GroupBox1);
    if (QWidget* gauge = Gauges[k]->Widget()) {
      gauge->setObjectName(QStringLiteral("gradgauge") + QString::number(k + 1));
      gauge->setFixedSize(kZoneGaugeWidth, kZoneGaugeHeight);
      zones->addWidget(gauge, k, 2);
    }
  }
  Edit4 = ReadOnlyBox(QStringLiteral("Edit4"), GroupBox1);
  zones->addWidget(Edit4, 5, 0);
  zones->addWidget(new QLabel(QStringLiteral("h"), GroupBox1), 5, 1);
  Image1 = new QLabel(GroupBox1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setToolTip(QStringLiteral("Absolutverteilung"));
  Image1->setFixedSize(DayEntryBarWidth, DayEntryBarHeight);
  zones->addWidget(Image1, 5, 2);
  top->addWidget(GroupBox1, 0, 1, 2, 1);

  Image2 = new QLabel(this);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setFixedSize(241, 157);
  Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image2->installEventFilter(this);
  top->addWidget(Image2, 2, 0);

  auto* buttons = new QHBoxLayout;
  BitBtn1 = new QPushButton(QStringLiteral("&Load"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("&Überbl."), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  // Stays disabled until Fill has checked whether a recording is loaded.
  BitBtn2->setEnabled(false);
  Button1 = new QPushButton(QStringLiteral("&OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  for (QPushButton* button : {BitBtn1, BitBtn2, Button1}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  top->addLayout(buttons, 2, 1, Qt::AlignBottom);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Laden1 = PopupMenu1->addAction(QStringLiteral("Laden"));
  Laden1->setObjectName(QStringLiteral("Laden1"));
  berblenden1 = PopupMenu1->addAction(QStringLiteral("Überblenden"));
  berblenden1->setObjectName(QStringLiteral("berblenden1"));
  N1 = PopupMenu1->addSeparator();
  N1->setObjectName(QStringLiteral("N1"));
  Anwendungstarten1 = PopupMenu1->addAction(QStringLiteral("Anwendung starten"));
  Anwendungstarten1->setObjectName(QStringLiteral("Anwendungstarten1"));

  // Buttons and menu entries close the window with the same codes, which ShowModal passes on to
  // the caller.
  connect(BitBtn1, &QPushButton::clicked, this, [this] { done(ResultLoad); });
  connect(Laden1, &QAction::triggered, this, [this] { done(ResultLoad); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(ResultOverlay); });
  connect(berblenden1, &QAction::triggered, this, [this] { done(ResultOverlay); });
  connect(Anwendungstarten1, &QAction::triggered, this, [this] { done(ResultOpenOutside); });
  connect(Button1, &QPushButton::clicked, this, [this] { done(ResultOk); });
  connect(BitBtn25, &QPushButton::clicked, this, [this] { ToggleRemarks(); });
  // The date is shown, never changed.
  connect(Edit15, &QDateEdit::dateChanged, this, [this] { KeepDate(); });

  BarImage = DrawDayEntryBar(nullptr, palette().color(QPalette::Button));
  Image1->setPixmap(QPixmap::fromImage(BarImage));
  FitFigureBoxes();
}

// Must run again after texts have changed, as the minimum width also depends on the text currently
// in the box.
void TFormbilanzeintrag::FitFigureBoxes() {
  // The widest figure each box takes from a tour, so that the window opens
  // wide enough whatever it shows; a text wider still widens its box.
  const QString distance = QStringLiteral("00000,00");
  const QString whole = QStringLiteral("000000");
  const QString time = QStringLiteral("000:00:00");
  const std::pair<QLineEdit*, QString> boxes[] = {
      {Edit17, distance},   {Edit25, distance},   {Edit19, distance},
      {Edit18, whole},      {Edit20, whole},      {Edit21, whole},
      {Edit26, whole},      {Edit22, whole},      {Edit4, time},
      {ZoneBoxes[0], time}, {ZoneBoxes[1], time}, {ZoneBoxes[2], time},
      {ZoneBoxes[3], time}, {ZoneBoxes[4], time}, {Edit16, time + QStringLiteral(" h")}};
  for (const auto& [box, widest] : boxes)
    box->setMinimumWidth(std::max(BoxWidthFor(box, widest), BoxWidthFor(box, box->text())));
}

// The hook stays in force for later windows until it is replaced; an empty function removes it.
void TFormbilanzeintrag::SetShowHook(std::function<void(TFormbilanzeintrag&)> hook) { ShowHook() = std::move(hook); }

// Call it before the window is shown: ApplyProfile takes the file's moving time only while this
// box is empty.
void TFormbilanzeintrag::SetMovingTime(const QString& text) { Edit16->setText(text); }

// Puts a changed date back. Setting it raises dateChanged once more, but that second call finds
// the dates equal and ends the loop. Code that wants another date shown must therefore set
// EntryDate before the box.
void TFormbilanzeintrag::KeepDate() {
  const QDate shown = EntryDate.isValid() ? EntryDate : Edit15->minimumDate();
  if (Edit15->date() != shown) Edit15->setDate(shown);
}

int TFormbilanzeintrag::ShowModal() {
  setResult(0);
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultOk); });
}

void TFormbilanzeintrag::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The values come from the file once; afterwards ProfilePath holds only
  // the bare name, which a second reading would not find. A message of the
  // filling waits until the window is on the screen: shown from here it
  // would come before the window has its size.
  if (!filled_) {
    // While this is set, Report puts messages off instead of showing them at once.
    opening_ = true;
    Fill();
    opening_ = false;
    FitFigureBoxes();
    // The new minimum widths reach minimumSizeHint only after the layout has been recalculated.
    // The window is only ever enlarged here, and it is centred afterwards so that its final size
    // counts.
    if (layout()) layout()->activate();
    resize(size().expandedTo(minimumSizeHint()));
  }
  // Over the program's main window also when the tour database window,
  // which opens the viewer, is the active one.
  CentreOverProgramMainWindow(*this);
}

void TFormbilanzeintrag::Report(const std::function<void()>& message) {
  if (!opening_) {
    message();
    return;
  }
  // Looked at every 20 ms: a window is on the screen long before 5 s have
  // passed; after that the message comes anyway.
  constexpr int kAttempts = 250;
  // The queued call runs once control is back in the event loop. The lambda holds its own copy of
  // the message, since the caller's function object may be gone by then; Qt drops the call if the
  // window is destroyed first.
  QMetaObject::invokeMethod(
      this, [this, message] { ReportWhenOnScreen(message, kAttempts); }, Qt::QueuedConnection);
}

// Calls itself through a timer until the window is exposed or the attempts are used up: 250 times
// 20 ms make the 5 s. If the window has been closed meanwhile, the message is dropped.
void TFormbilanzeintrag::ReportWhenOnScreen(const std::function<void()>& message, int attempts) {
  if (!isVisible()) return;
  const QWindow* window = windowHandle();
  if (attempts > 0 && !(window && window->isExposed())) {
    QTimer::singleShot(20, this, [this, message, attempts] { ReportWhenOnScreen(message, attempts - 1); });
    return;
  }
  message();
}

// The order matters: ShowDistribution works on what ApplyProfile has stored. A file that is not
// found is no error; the window then opens with empty figures and still looks for a preview. An
// unreadable or unknown file ends the filling early, before distribution and preview, and
// ProfilePath then keeps its full path.
void TFormbilanzeintrag::Fill() {
  filled_ = true;
  BitBtn2->setEnabled(Options.RecordingLoaded);
  berblenden1->setVisible(Options.RecordingLoaded);
  const bool outside = !Options.ExternalEvaluator.isEmpty();
  Anwendungstarten1->setVisible(outside);
  N1->setVisible(outside);
  for (int k = 0; k < 5; ++k) Gauges[k]->SetHint(DayEntryGaugeHint(k + 1));
  // A date given by the caller wins; ApplyProfile uses the file's date only when there is none.
  if (EntryDate.isValid()) Edit15->setDate(EntryDate);

  const QString path = ExistingFileAnyCase(ProfilePath);
  if (!path.isEmpty()) {
    TMyReadList list(true);
    try {
      list.LoadFromFile(path);
    } catch (const ReadListError&) {
      Report([] { ReportUnreadableProfile(); });
      MainWindow().SetCursor(CursorShape::Default);
      return;
    }
    const DayEntryProfile profile = ParseDayEntryProfile(list.Lines);
    if (!profile.KnownFormat) {
      Report([] {
        PlayWarningSound();
        Dialogs().showMessageWithButton(DialogKind::Error, QStringLiteral("Fehler"),
                                        QStringLiteral("Error-Code 2101: Unbekanntes Datenformat!"),
                                        MessageButton::Cancel);
      });
      MainWindow().SetCursor(CursorShape::Default);
      MainWindow().ProcessEvents();
      return;
    }
    ApplyProfile(profile);
  }
  ShowDistribution();
  // From here on the folder is gone. The preview needs just the name, and ToggleRemarks passes
  // this bare name on as well.
  ProfilePath = BareFileName(ProfilePath);
  ShowPreview();
  FitFigureBoxes();
}

void TFormbilanzeintrag::ApplyProfile(const DayEntryProfile& profile) {
  Edit18->setText(profile.MaxAltitude);
  // Without a summary the altitude is the only figure shown. Edit4 then stays empty, which makes
  // ShowDistribution draw the empty bar.
  if (!profile.HasSummary) return;
  Edit25->setText(profile.AvgSpeed);
  // The moving time has three sources in falling order: the caller's text, the summary's field,
  // and further down the tour's whole duration.
  if (Edit16->text().isEmpty()) Edit16->setText(profile.MovingTime);
  Edit17->setText(profile.Distance);
  Edit20->setText(profile.Ascent);
  Edit21->setText(profile.Descent);
  Edit19->setText(profile.MaxSpeed);
  Edit26->setText(profile.AvgHeartRate);
  Edit22->setText(profile.MaxHeartRate);

  if (!EntryDate.isValid()) {
    QDate date;
    if (TryParseDateText(profile.DateText, date)) {
      // EntryDate has to be set first; otherwise KeepDate would put the box straight back to
      // blank.
      EntryDate = date;
      Edit15->setDate(date);
    }
  }
  if (Edit16->text().isEmpty()) Edit16->setText(profile.Duration);
  // More than display: ShowDistribution reads the duration back from this box as the base of its
  // percentages.
  Edit4->setText(profile.Duration);
  // The second argument is the image number of the row's first star: Image3 for the difficulty,
  // Image9 for the category.
  DrawEntryStars(profile.Level, 3);
  DrawEntryStars(profile.Category, 9);
  Edit29->setText(profile.TourName);
  Edit29->setCursorPosition(0);          // a long name shows its beginning
  Edit29->setToolTip(profile.TourName);  // and can be read in full
  ZoneSeconds = profile.ZoneSeconds;
}

void TFormbilanzeintrag::ShowDistribution() {
  const QColor face = palette().color(QPalette::Button);
  int duration = 0;
  if (!DayEntryDurationSeconds(Edit4->text(), duration)) {
    // Without a base the rows stay empty and no bar is drawn.
    for (int k = 0; k < 5; ++k) {
      ZoneBoxes[k]->clear();
      Gauges[k]->SetProgress(0);
    }
    BarImage = DrawDayEntryBar(nullptr, face);
    Image1->setPixmap(QPixmap::fromImage(BarImage));
    return;
  }
  // The base is the whole duration, not the moving time: 1800 s in a zone of a 2:00:00 tour (7200
  // s) give 25 percent.
  const std::array<int, 5> percents = DayEntryZonePercents(ZoneSeconds, duration);
  for (int k = 0; k < 5; ++k) {
    ZoneBoxes[k]->setText(FormatHms(ZoneSeconds[k]));
    Gauges[k]->SetProgress(percents[k]);
  }
  BarImage = DrawDayEntryBar(&percents, face);
  Image1->setPixmap(QPixmap::fromImage(BarImage));
}

void TFormbilanzeintrag::ShowPreview() {
  // Only the last suffix is cut off, so a name with further dots keeps them. The check for an
  // empty base avoids a search for a file named just ".jpg".
  const QString base = QFileInfo(ProfilePath).completeBaseName();
  const QString picture =
      base.isEmpty() ? QString()
                     : ExistingFileAnyCase(IncludeBackslash(Options.PreviewFolder) + base + QStringLiteral(".jpg"));
  QImage image;
  if (!picture.isEmpty() && image.load(picture)) {
    // A tour's picture is stretched to the label's fixed size, while the built-in one keeps its
    // own size in the top left corner. A picture that exists but fails to load also ends up with
    // the built-in one.
    Image2->setScaledContents(true);
  } else {
    image = LoadResourceBitmap(QStringLiteral("PREW"));
    Image2->setScaledContents(false);
  }
  Image2->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

// Draws at most six stars, so a high level cannot run over into the category row. A count of zero
// or less, or a missing star picture, leaves the labels as they are.
void TFormbilanzeintrag::DrawEntryStars(int count, int firstImage) {
  if (count <= 0) return;
  QImage star = LoadResourceBitmap(QStringLiteral("STAR"));
  if (star.isNull()) return;
  // The transparent pixels set below need a format with an alpha channel.
  star = star.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < star.height(); ++y)
    for (int x = 0; x < star.width(); ++x)
      if (star.pixelColor(x, y) == kStarTransparent) star.setPixelColor(x, y, Qt::transparent);
  const QColor face = palette().color(QPalette::Button);
  for (int i = 1; i <= std::min(count, 6); ++i) {
    // Back from image number to slot: the second category star is 9 + 2 - 1 - 3 = 7, which is
    // Image10.
    const int slot = firstImage + i - 1 - 3;
    if (slot < 0 || slot >= int(Stars.size())) continue;
    QImage canvas(12, 12, QImage::Format_RGB32);
    canvas.fill(face);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, star);
    // The painter has to let go of the canvas before its content is turned into a pixmap.
    painter.end();
    Stars[slot]->setPixmap(QPixmap::fromImage(canvas));
  }
}

// The remarks are read on every click, also when the memo is about to be hidden. If the reader
// returns 0, nothing happens: no sound, and the memo stays as it is.
void TFormbilanzeintrag::ToggleRemarks() {
  QStringList lines;
  if (ReadProfileComments(ProfilePath, lines) == 0) return;
  PlayWaveResource(9);
  if (Memo1->isVisible()) {
    Memo1->hide();
    return;
  }
  // A single line of fewer than three characters counts as no remark.
  if (lines.isEmpty() || (lines.size() == 1 && lines.at(0).size() < 3))
    Memo1->setPlainText(QStringLiteral("Kein Eintrag vorhanden"));
  else
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
  Memo1->show();
  Memo1->raise();
}

// Handles the clicks on the two labels; returning true keeps the event from going further. A left
// press on the picture is passed on, as only the double click loads the tour, while any mouse
// button on the caption toggles the remarks.
bool TFormbilanzeintrag::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image2) {
    if (event->type() == QEvent::MouseButtonDblClick) {
      PlayWaveResource(18);
      done(ResultLoad);
      return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton) {
        PopupMenu1->popup(mouse->globalPosition().toPoint());
        return true;
      }
    }
  } else if (watched == Label67 && event->type() == QEvent::MouseButtonPress) {
    ToggleRemarks();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// The values must be in place before ShowModal, because the first show event already uses them. An
// invalid date or an empty moving time lets the file's own values through.
int ShowDayEntry(const QString& profilePath, const QDate& date, const QString& movingTime) {
  TFormbilanzeintrag window(DialogParentWindow());
  window.ProfilePath = profilePath;
  window.EntryDate = date;
  window.SetMovingTime(movingTime);
  return window.ShowModal();
}
