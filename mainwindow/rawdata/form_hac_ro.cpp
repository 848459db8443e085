/*
 * Shows a Ciclosport memory image as a summary panel, a tour list and a parameter table, and
 * decodes the selected tour. LoadRawData takes the file, then FillHacTourList copies the decoder's
 * header and reads the device code in the first list line; that code sets Kind, which the rows,
 * the parameter table and the extraction all depend on. ExtractTour builds a new decoder from
 * Kind, the model code and the two positions stored in the row's key column. The parameter panel
 * and the list take turns in the same place, so the button handlers switch between them.
 */
#include "mainwindow/rawdata/form_hac_ro.h"

#include "mainwindow/rawdata/ciclo_raw_decoder.h"
#include "model/options.h"
#include "model/sounds.h"
#include "model/time_utils.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Set by the constructor and cleared by Forget; FormHacRo hands it out, so callers have to expect
// null.
TFormHacRo* g_form = nullptr;
constexpr int kInfoSound = 9;

QString SubItem(const RawTourRow& row, int index) { return row.SubItems.value(index); }

// Seconds of a riding time "h:m:s" (or "h:m"); parts that are no number count 0.
int64_t RideSeconds(const QString& text) {
  // The weights go by position from the left, so a text of two parts is hours and minutes: "12:30"
  // gives 12 * 3600 + 30 * 60 = 45000. The limit of three keeps the index inside kWeights.
  const QStringList parts = text.split(u':');
  int64_t seconds = 0;
  for (int i = 0; i < std::min<qsizetype>(parts.size(), 3); ++i) {
    static constexpr int kWeights[] = {3600, 60, 1};
    seconds += int64_t(StrToIntDef(parts[i].trimmed(), 0)) * kWeights[i];
  }
  return seconds;
}

// Adds two riding times by way of seconds. "1:30:00" and "0:45:30" give 5400 + 2730 = 8130, which
// is 2 hours, 15 minutes and 30 seconds. The hours are not wrapped at 24, since these are running
// totals.
QString RideSum(const QString& a, const QString& b) {
  const int64_t s = RideSeconds(a) + RideSeconds(b);
  return TwoDigits(s / 3600) + u':' + TwoDigits(s % 3600 / 60) + u':' + TwoDigits(s % 60);
}

// toLongLong yields 0 for text that is not a whole number, decimals included, so "12,5" has to go
// through RealOf instead.
int64_t IntOf(const QString& text) { return text.trimmed().toLongLong(); }

double RealOf(const QString& text) {
  // The guard has to live until TryStrToFloat is done, because the fields carry a decimal comma
  // whatever the current setting is.
  const DecimalPointGuard comma(QLatin1Char(','));
  double value = 0;
  return TryStrToFloat(text, value) ? value : 0;
}

// Icons of the text-image modes (the CM414M and HAC4 do not classify).
int TextModeIcon(const QString& mode) {
  // Upper case first, so that the codes match in either spelling. A code in none of the lists gets
  // icon 16.
  const QString m = mode.toUpper();
  for (const char* code : {"A1", "61", "E1", "27", "67", "3E", "FE", "B1"})
    if (m == QLatin1String(code)) return 43;
  if (m == QLatin1String("2E") || m == QLatin1String("EE")) return 7;
  if (m == QLatin1String("91") || m == QLatin1String("17")) return 45;
  return 16;
}

int SportIcon(int sport) {
  static constexpr int kIcons[] = {43, 7, 16, 45, 47};
  // The sport number is the index into the table, so 3 gives icon 45. The range check comes first;
  // a number outside 0 to 4 gets 16, the same icon as sport 2.
  return sport >= 0 && sport <= 4 ? kIcons[sport] : 16;
}

}  // namespace

TFormHacRo* FormHacRo() { return g_form; }

bool& HacDeviceDateCheckPending() {
  // One flag for the whole program, handed out by reference so that a read-out can raise it before
  // any window exists. CheckDeviceDate lowers it again.
  static bool pending = false;
  return pending;
}

TFormHacRo::TFormHacRo(QWidget* parent)
    : TRawTourWindow(
          TRawTourWindow::Kind{.Title = QStringLiteral("Hac4/CM414M-Direktimport"),
                               .SaveExtension = QStringLiteral("dat"),
                               .SaveTitle = QStringLiteral("Rohdaten speichern unter..."),
                               .SaveFilter = QStringLiteral("Ciclo Rohdaten-Dateien (*.dat)|*.dat|Alle (*.*)|*.*"),
                               .TitleAbove = false,
                               .IntervalColumn = true,
                               .ShadeFromFirstRow = true},
          parent) {
  g_form = this;
  // The summary panel has to be built first: it creates all the labels, and the parameter panel
  // then takes label 21 over from it.
  BuildSummaryPanel();
  BuildParameterPanel();

  Tourzusammenfhren1 = PopupMenu1->addAction(QStringLiteral("selektierte Tour zusammenführen"));
  Tourzusammenfhren1->setObjectName(QStringLiteral("Tourzusammenfhren1"));
  connect(Tourzusammenfhren1, &QAction::triggered, this, [this] { MergeSelectedTour(); });

  // All buttons to the right, "&Infos" first.
  FlatButton4 = new QPushButton(QStringLiteral("&Infos"), FlatButton3->parentWidget());
  FlatButton4->setObjectName(QStringLiteral("FlatButton4"));
  // FlatButton3 is taken out and put back at position 2, so that the new button can stand before
  // it at position 1.
  ButtonRow->removeWidget(FlatButton3);
  ButtonRow->insertWidget(1, FlatButton4);
  ButtonRow->insertWidget(2, FlatButton3);
  connect(FlatButton4, &QPushButton::clicked, this, [this] { FlatButton4Click(); });
}

// Panel1: the device's totals, overall and per unit.
void TFormHacRo::BuildSummaryPanel() {
  auto* grid = new QGridLayout(Panel1);
  grid->setContentsMargins(4, 2, 4, 2);
  // The index equals the label's number, so entry 0 stays null and must not be passed to SetLabel
  // or ShowLabels.
  for (int n = 1; n <= 26; ++n) {
    Labels[static_cast<size_t>(n)] = new QLabel(Panel1);
    Labels[static_cast<size_t>(n)]->setObjectName(QStringLiteral("Label%1").arg(n));
  }
  const auto label = [this](int n) { return Labels[static_cast<size_t>(n)]; };
  label(1)->setText(QStringLiteral("Computer:"));
  label(3)->setText(QStringLiteral("Gesamtfahrzeit:"));
  label(2)->setText(QStringLiteral("Kilometerstand:"));
  label(4)->setText(QStringLiteral("Bergauf:"));
  label(5)->setText(QStringLiteral("Bergab:"));
  label(13)->setText(QStringLiteral("Bike1"));
  label(17)->setText(QStringLiteral("Bike2"));
  label(22)->setText(QStringLiteral("RDS"));
  label(21)->setText(QStringLiteral("Interne Computer-Parameter:"));
  ImageBike1 = new QLabel(Panel1);
  ImageBike2 = new QLabel(Panel1);
  ImageRDS = new QLabel(Panel1);
  // Captions and values pair up by position, not by number: grid row 1 is caption 3 with value
  // label 7, row 2 is caption 2 with value label 8.
  const int rows[] = {1, 3, 2, 4, 5};
  const int values[] = {6, 7, 8, 9, 10};
  for (int r = 0; r < 5; ++r) {
    grid->addWidget(label(rows[r]), r, 0);
    grid->addWidget(label(values[r]), r, 1);
  }
  // Per-unit columns: riding time, distance, ascent, descent.
  const int bike1[] = {14, 15, 16, 11};
  const int bike2[] = {18, 19, 20, 12};
  const int rds[] = {23, 24, 25, 26};
  grid->addWidget(ImageBike1, 0, 2);
  grid->addWidget(label(13), 0, 3);
  grid->addWidget(ImageBike2, 0, 4);
  grid->addWidget(label(17), 0, 5);
  grid->addWidget(ImageRDS, 0, 6);
  grid->addWidget(label(22), 0, 7);
  for (int r = 0; r < 4; ++r) {
    grid->addWidget(label(bike1[r]), r + 1, 3);
    grid->addWidget(label(bike2[r]), r + 1, 5);
    grid->addWidget(label(rds[r]), r + 1, 7);
  }
}

// Panel2: the device's parameters, over the list when asked for.
void TFormHacRo::BuildParameterPanel() {
  const auto label = [this](int n) { return Labels[static_cast<size_t>(n)]; };
  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* panel2Layout = new QVBoxLayout(Panel2);
  label(21)->setParent(Panel2);
  panel2Layout->addWidget(label(21));
  Offset = new QLabel(Panel2);
  Offset->setObjectName(QStringLiteral("Offset"));
  panel2Layout->addWidget(Offset);
  // Eighteen rows are what the longest table needs: the HAC4 Pro fills rows 0 to 11 and then six
  // more from row 12, ending at row 17. A further parameter there needs a larger grid.
  StringGrid1 = new QTableWidget(18, 2, Panel2);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  panel2Layout->addWidget(StringGrid1);
  Panel2->hide();
  // Placed directly after the list with stretch 1, so that the panel fills the list's space while
  // the list is hidden.
  MainLayout->insertWidget(MainLayout->indexOf(ListView1) + 1, Panel2, 1);
}

TFormHacRo::~TFormHacRo() { Forget(); }

void TFormHacRo::Forget() {
  if (g_form == this) g_form = nullptr;
}

void TFormHacRo::LoadRawData(const QString& file, CicloRawDecoder& decoder) {
  // A decoder for which CicloDecoderOf gives null is ignored, and the window keeps what it showed
  // before.
  if (const TCicloDirekt* ciclo = CicloDecoderOf(decoder)) LoadRawData(file, *ciclo);
}

void TFormHacRo::LoadRawData(const QString& file, const TCicloDirekt& decoder) {
  const RawTourWaitCursor cursor;
  TakeRawFile(file);
  FillHacTourList(decoder);
}

// ---- Summary and list --------------------------------------------------------------------

void TFormHacRo::SetLabel(int number, const QString& text) { Labels[static_cast<size_t>(number)]->setText(text); }

void TFormHacRo::ShowLabels(std::initializer_list<int> numbers, bool visible) {
  for (const int n : numbers) Labels[static_cast<size_t>(n)]->setVisible(visible);
}

void TFormHacRo::FillHacTourList(const TCicloDirekt& decoder) {
  // Copied because the date check, the parameter table and ExtractTour need the header after this
  // call, when the decoder is no longer at hand.
  HacHeader = decoder.HacHeader;
  AltitudeInFeet = false;
  // The window can be filled again with another device's image, so the parts that only some kinds
  // use are hidden first and shown again in their branch below.
  ShowLabels({11, 12, 5, 10, 22, 23, 24, 25, 26}, false);
  ImageRDS->setVisible(false);
  ImageBike1->setVisible(true);
  ImageBike2->setVisible(true);

  const QStringList g = decoder.TourList.value(0).split(u';');
  // QStringList::value gives an empty text for a missing index, so a short first line leaves blank
  // values instead of reading past the end.
  const auto field = [&g](int i) { return g.value(i); };
  const QString code = field(0).toUpper();
  // Fills both bike columns and the totals of riding time and ascent for the kinds with two bikes.
  // The total distance is left to the callers, because the CM414M adds whole numbers while the
  // HAC4 Pro and HAC5 add decimals.
  const auto bikes = [&] {
    SetLabel(14, field(1) + QStringLiteral(" h"));
    SetLabel(15, field(2) + QStringLiteral(" km"));
    SetLabel(16, field(3) + QStringLiteral(" m"));
    SetLabel(18, field(6) + QStringLiteral(" h"));
    SetLabel(19, field(7) + QStringLiteral(" km"));
    SetLabel(20, field(8) + QStringLiteral(" m"));
    SetLabel(7, RideSum(field(1), field(6)) + QStringLiteral(" h"));
    SetLabel(9, QString::number(IntOf(field(3)) + IntOf(field(8))) + QStringLiteral(" m"));
  };
  if (code == QLatin1String("B735") || code == QLatin1String("B734") || code == QLatin1String("B715")) {
    Kind = CicloKind::Hac4;
    // Of the three HAC4 codes only B734 sets this flag; ShowHacParameters then converts the start
    // altitude to metres.
    AltitudeInFeet = code == QLatin1String("B734");
    ShowLabels({5, 10}, true);
    // The HAC4 line has a single set of totals, so the bike columns go and fields 1 to 4 are shown
    // directly as the overall values.
    ImageBike1->setVisible(false);
    ImageBike2->setVisible(false);
    ShowLabels({13, 14, 15, 16, 17, 18, 19, 20}, false);
    SetLabel(6, QStringLiteral("HAC4"));
    SetLabel(7, field(1) + QStringLiteral(" h"));
    SetLabel(8, field(2) + QStringLiteral(" km"));
    SetLabel(9, field(3) + QStringLiteral(" m"));
    SetLabel(10, field(4) + QStringLiteral(" m"));
  } else if (code == QLatin1String("B723")) {
    Kind = CicloKind::Cm414m;
    ShowLabels({13, 14, 15, 16, 17, 18, 19, 20}, true);
    SetLabel(6, QStringLiteral("CM414M"));
    bikes();
    SetLabel(8, QString::number(IntOf(field(2)) + IntOf(field(7))) + QStringLiteral(" km"));
  } else if (code == QLatin1String("C831") || code == QLatin1String("4F42")) {
    if (code == QLatin1String("C831")) {
      Kind = CicloKind::Hac4Pro;
      SetLabel(6, QStringLiteral("HAC4 Pro"));
    } else {
      Kind = CicloKind::Hac5;
      SetLabel(6, QStringLiteral("HAC5"));
      // Only the HAC5 fills the third column, from fields 10 to 13. These values are not part of
      // the overall totals, which add the two bikes alone.
      ImageRDS->setVisible(true);
      ShowLabels({22, 23, 24, 25, 26}, true);
      SetLabel(23, field(10) + QStringLiteral(" h"));
      SetLabel(24, field(11) + QStringLiteral(" km"));
      SetLabel(25, field(12) + QStringLiteral(" m"));
      SetLabel(26, field(13) + QStringLiteral(" m"));
    }
    ShowLabels({5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, true);
    bikes();
    SetLabel(8, RawTourDistanceText(RealOf(field(2)) + RealOf(field(7))) + QStringLiteral(" km"));
    SetLabel(10, QString::number(IntOf(field(4)) + IntOf(field(9))) + QStringLiteral(" m"));
    SetLabel(11, field(4) + QStringLiteral(" m"));
    SetLabel(12, field(9) + QStringLiteral(" m"));
  }

  // Comes after the branches above, since the warning names the device by Kind, and after
  // HacHeader has been copied, since it compares that header's year.
  if (HacDeviceDateCheckPending()) CheckDeviceDate(Kind);

  // The first line holds the device's totals; a tour a line after it.
  QVector<RawTourRow> rows;
  for (int i = 1; i < decoder.TourList.size(); ++i) rows << RowOfLine(i, decoder.TourList[i].split(u';'), decoder);
  ListTours(std::move(rows));
}

RawTourRow TFormHacRo::RowOfLine(int lineIndex, const QStringList& f, const TCicloDirekt& decoder) const {
  RawTourRow row;
  const QString mode = f.value(0);
  row.Image =
      Kind == CicloKind::Hac4Pro || Kind == CicloKind::Hac5 ? SportIcon(decoder.TourSport(mode)) : TextModeIcon(mode);
  // The order is fixed by the columns: ExtractTour reads date, start time and duration back from
  // items 0, 1 and 2. The last item joins the tour's two positions with a slash, for example
  // "512/2048", and ExtractTour splits it there again.
  row.SubItems = {f.value(2),
                  f.value(1),
                  f.value(3),
                  f.value(4),
                  f.value(5),
                  f.value(8),
                  QString::number(lineIndex + 1),
                  f.value(6) + u'/' + f.value(7)};
  return row;
}

void TFormHacRo::CheckDeviceDate(int kind) {
  static const char* const kNames[] = {"", "CM414", "HAC4", "HAC4 Pro", "HAC5"};
  // A kind outside 1 to 4 gets an empty name rather than an index past the table.
  const QString name = QLatin1String(kind >= 1 && kind <= 4 ? kNames[kind] : "");
  // Only the year is compared; a differing day or month raises no warning. The single arg call
  // replaces both places marked %1 in the text.
  if (HacHeader.Year != ClockToday().year()) {
    Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"),
                          QStringLiteral("Das im %1 eingestellte Datum weicht von dem aktuellen \r\nSystemdatum ihres "
                                         "Computers ab. Gegebenenfalls sollten sie das \r\nDatum ihres %1 korrigieren.")
                              .arg(name));
  }
  // Lowered with or without a warning, so one read-out leads to one check and files opened later
  // are not compared.
  HacDeviceDateCheckPending() = false;
}

// ---- Parameters --------------------------------------------------------------------------

void TFormHacRo::ShowHacParameters() {
  const int selected = SelectedRow();
  if (selected >= 0) Offset->setText(u'(' + SubItem(Rows()[selected], KeyIndex()) + u')');
  // The kinds use different rows, so old entries have to go first: the HAC5, for one, leaves row 2
  // and rows 13 to 17 empty.
  StringGrid1->clearContents();
  const TKopfdatenHac& h = HacHeader;
  const auto set = [this](int row, const QString& name, const QString& value) {
    // The grid takes ownership of the items and deletes an item that is replaced or cleared.
    StringGrid1->setItem(row, 0, new QTableWidgetItem(name));
    StringGrid1->setItem(row, 1, new QTableWidgetItem(value));
  };
  const auto pulse = [](int v) { return QString::number(v) + QStringLiteral(" P/Min"); };
  const auto kg = [](int v) { return QString::number(v) + QStringLiteral(" kg"); };
  const auto mm = [](int v) { return QString::number(v) + QStringLiteral(" mm"); };
  // With AltitudeInFeet the stored value counts tens of feet: 100 gives 100 * 10 * 0.3048 = 304.8,
  // shown as 305 m. Otherwise the value is shown as it is.
  const QString altitude =
      QString::number(AltitudeInFeet ? Round(h.StartAltitude * 10 * 0.3048) : h.StartAltitude) + QStringLiteral(" m");
  // The HAC4 and the HAC4 Pro: two heart-rate zones and two count-downs from row on.
  const auto zonesAndCountDowns = [&](int row) {
    set(row, QStringLiteral("Puls Obergrenze1:"), pulse(h.HrUpper1));
    set(row + 1, QStringLiteral("Puls Untergrenze1:"), pulse(h.HrLower1));
    set(row + 2, QStringLiteral("Puls Obergrenze2:"), pulse(h.HrUpper2));
    set(row + 3, QStringLiteral("Puls Untergrenze2:"), pulse(h.HrLower2));
    set(row + 4, QStringLiteral("CountDown1:"), h.CountDown1First + u':' + h.CountDown1Second + QStringLiteral(" Min"));
    set(row + 5, QStringLiteral("CountDown2:"), h.CountDown2First + u':' + h.CountDown2Second + QStringLiteral(" Min"));
  };

  QString version = h.ModelCode;
  // The precision pads both parts to two digits, so version 3 and 7 is added as " (03.07)".
  if (Kind == CicloKind::Hac5) version += QString::asprintf(" (%.2d.%.2d)", int(h.VersionMajor), int(h.VersionMinor));
  set(0, QStringLiteral("Version:"), version);
  set(1, QStringLiteral("Transferdatum:"),
      TwoDigits(h.Day) + u'.' + TwoDigits(h.Month) + u'.' + QString::number(h.Year));
  if (Kind != CicloKind::Hac5) set(2, QStringLiteral("Gesamtgewicht:"), kg(h.TotalWeight));
  switch (Kind) {
    case CicloKind::Cm414m:
      set(3, QStringLiteral("Ausgangshöhe:"), altitude);
      set(4, QStringLiteral("Radumfang1:"), mm(h.WheelSize1));
      set(5, QStringLiteral("Radumfang2:"), mm(h.WheelSize2));
      break;
    case CicloKind::Hac4:
      set(3, QStringLiteral("Ausgangshöhe:"), altitude);
      set(4, QStringLiteral("Radumfang:"), mm(h.WheelSize1));
      // Fills rows 5 to 10, directly below the wheel size.
      zonesAndCountDowns(5);
      break;
    case CicloKind::Hac4Pro:
    case CicloKind::Hac5: {
      set(3, QStringLiteral("Körpergewicht:"), kg(h.BodyWeight));
      set(4, QStringLiteral("Kalorienverbrauch:"), QString::number(h.Energy) + QStringLiteral(" kcal"));
      set(5, QStringLiteral("InZone Ruhepuls:"), pulse(h.RestHeartRate));
      set(6, QStringLiteral("Geschlecht:"), h.Sex == 0 ? QStringLiteral("f") : QStringLiteral("m"));
      set(7, QStringLiteral("Alter:"), QString::number(h.Age));
      set(8, QStringLiteral("Fitnesslevel:"), QString::number(h.Fitness));
      if (Kind == CicloKind::Hac4Pro) {
        set(9, QStringLiteral("Ausgangshöhe:"), altitude);
        set(10, QStringLiteral("Radumfang1:"), mm(h.WheelSize1));
        set(11, QStringLiteral("Radumfang2:"), mm(h.WheelSize2));
        // Fills rows 12 to 17, the last ones of the grid.
        zonesAndCountDowns(12);
      } else {
        set(9, QStringLiteral("Radumfang1:"), mm(h.WheelSize1));
        set(10, QStringLiteral("Radumfang2:"), mm(h.WheelSize2));
        set(11, QStringLiteral("Puls Obergrenze:"), pulse(h.HrUpper1));
        set(12, QStringLiteral("Puls Untergrenze:"), pulse(h.HrLower1));
      }
      break;
    }
    default:
      break;
  }
  // Each column as wide as its longest text in the grid's font, so that no
  // label ends in "…" whatever font the system gives.
  StringGrid1->resizeColumnsToContents();
  Panel2->show();
}

// ---- Extraction --------------------------------------------------------------------------

bool TFormHacRo::ExtractTour() {
  const int selected = SelectedRow();
  if (selected < 0) return false;
  const RawTourRow& row = Rows()[selected];
  const QStringList positions = SubItem(row, KeyIndex()).split(u'/');
  std::unique_ptr<TCicloDirekt> decoder = CreateCicloDecoderForKind(Kind);
  // The checks up to here return before ClearForExtraction, so the loaded recording is still
  // untouched when they fail.
  if (!decoder) return false;
  decoder->FileName = RawFileName;
  // The listing's model, so that the tour decodes as it was measured.
  decoder->SetModelCode(HacHeader.ModelCode);
  TCicloHeader header;
  header.TourName = QStringLiteral("Tour") + row.Caption.mid(1);
  header.Date = SubItem(row, 0);
  // The list shows the start time without seconds, so they are added for the header.
  header.StartTime = SubItem(row, 1) + QStringLiteral(":00");
  header.Duration = SubItem(row, 2);
  decoder->SetHeader(header);

  ClearForExtraction();
  const RawTourWaitCursor cursor;
  // A missing or unreadable position becomes 0 through value and toInt; whether the tour can be
  // read is then up to the decoder.
  const bool loaded = decoder->ExtractTour(positions.value(0).toInt(), positions.value(1).toInt(), Kind);
  if (!loaded) {
    ShowCorruptTour(header.TourName);
  } else {
    // Unlike the library kinds, a tour that failed leaves the profile name alone.
    Options.ProfileFileName = RawTourProfileName(header.Date);
    Options.RecordingLoaded = true;
    RefreshAfterLoad(Options.ProfileFileName);
  }
  // Called for success and failure alike, because an append that is waiting for this tour has to
  // go on or be given up.
  ResumePendingAppend(loaded);
  return loaded;
}

// ---- Buttons -----------------------------------------------------------------------------

void TFormHacRo::FlatButton4Click() {
  PlayWaveResource(kInfoSound);
  // isHidden asks for the panel's own state; isVisible would also be false while a parent is
  // hidden and would then pick the wrong branch.
  if (!Panel2->isHidden()) {
    ShowTheList();
  } else {
    ListView1->hide();
    ShowHacParameters();
  }
}

void TFormHacRo::ShowTheList() {
  Panel2->hide();
  ListView1->show();
}

void TFormHacRo::FlatButton3Click() {
  // The list comes back before the shared handler runs, so that the handler finds it on screen and
  // not behind the parameters.
  ShowTheList();
  TRawTourWindow::FlatButton3Click();
}

void TFormHacRo::FlatButton1Click() {
  ShowTheList();
  TRawTourWindow::FlatButton1Click();
}

void TFormHacRo::FlatButton2Click() {
  Panel2->hide();
  TRawTourWindow::FlatButton2Click();
}
