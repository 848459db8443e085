/*
 * Turns a pixel position over the chart into the lines and texts shown for it. The column becomes
 * a position on the distance or time axis, then a sample index, and that sample's values go to the
 * panels or into a balloon; on the year tabs a lookup yields month and day instead. The lines are
 * inverted directly in the chart picture, so Options keeps their place and a property of the form
 * keeps the picture's identity until a second inversion removes them. The form's CursorPosition
 * and CursorSample carry the last hit from one call to the next.
 */
#include "mainwindow/view/crosshair.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/profile_canvas.h"
#include "mainwindow/view/view_state.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "tourdb/store/year_balance_reader.h"
#include "tourdb/store/year_balance_record.h"

#include <QAction>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QPalette>
#include <QPen>
#include <QTabBar>
#include <cmath>

namespace {

// The three replaceable functions start out empty. The wrappers at the end of the file test for
// that before each call, because calling an empty std::function throws.
RawDataWindowProbe g_rawDataProbe;
YearChartDayLookup g_yearChartDay;
YearBalanceReader g_yearBalanceReader;

// Dynamic property of the form holding the identity of the picture the lines were last drawn into;
// Place writes it and Erase compares it.
const char* const kCrosshairPictureProperty = "CrosshairPicture";
const QColor kNavy(0, 0, 128);

// The same pixel operation as XorLine (each pixel becomes NOT (navy XOR
// pixel)), written straight into the rows: a painter on a picture of full
// screen size costs more than the two lines themselves.
QRect XorStraightLine(QImage& picture, bool vertical, int at) {
  const int length = vertical ? picture.height() : picture.width();
  // Also the way a parked line (-1) or a null picture is skipped: the empty rectangle says that no
  // pixel was changed.
  if (at < 0 || at >= (vertical ? picture.width() : picture.height()) || length <= 0) return {};
  // The direct writes below assume four bytes per pixel with an unused top byte, so any other
  // format goes through the painter.
  if (picture.format() != QImage::Format_RGB32) {
    const QPen pen(kNavy, 0, Qt::SolidLine);
    return vertical ? XorLine(picture, pen, QPoint(at, 0), QPoint(at, length - 1))
                    : XorLine(picture, pen, QPoint(0, at), QPoint(length - 1, at));
  }
  const quint32 navy = kNavy.rgb();
  uchar* bits = picture.bits();
  const qsizetype stride = picture.bytesPerLine();
  // Applied twice it gives the old pixel back. White ffffff XOR 000080 is ffff7f, inverted 000080,
  // a navy line; the same step on 000080 gives ffffff again. The OR keeps the top byte at ff, as
  // Format_RGB32 expects.
  auto flip = [navy](quint32& pixel) { pixel = ~(navy ^ pixel) | 0xff000000u; };
  if (vertical) {
    for (int row = 0; row < length; ++row) flip(reinterpret_cast<quint32*>(bits + row * stride)[at]);
    return QRect(at, 0, 1, length);
  }
  quint32* line = reinterpret_cast<quint32*>(bits + at * stride);
  for (int col = 0; col < length; ++col) flip(line[col]);
  return QRect(0, at, length, 1);
}

// Across the whole picture, not just the visible part: the extent then never
// depends on the scroll position, and the erase always matches. Each line is
// repainted on its own; their bounding box would be the whole picture.
void XorCross(TFormTrailvex& form, int x, int y) {
  // The pixel where both lines meet is flipped twice and so keeps the picture's own colour. A
  // coordinate of -1 leaves out its line, which allows a single line to be drawn or erased.
  QImage& picture = form.ProfilImage();
  form.Profil->RefreshRect(XorStraightLine(picture, true, x));
  form.Profil->RefreshRect(XorStraightLine(picture, false, y));
}

bool OnProfileTab(const TFormTrailvex& form) { return form.TabSet1->currentIndex() == 0; }

// To be asked before LastIndex or the arrays of Recording are used: the pointer may be null, and a
// negative LastSample means there is nothing to read.
bool HasSamples() { return Recording && LastSample >= 0; }
// Capped at MaxSamples so that the result can serve as an index; it is negative when there are no
// samples.
int LastIndex() { return qMin<int>(LastSample, MaxSamples); }

QString HmsText(int seconds) {
  int h = 0, m = 0, s = 0;
  SecondsToHms(seconds, h, m, s);
  return TwoDigits(h) + QLatin1Char(':') + TwoDigits(m) + QLatin1Char(':') + TwoDigits(s);
}

// Shows the snapshot of the first of samples i .. i + 5 that has one.
void LookForSnapshot(TFormTrailvex& form, int sample) {
  // With the marker command switched off the function leaves at once and CurrentSnapshot keeps its
  // content; it is cleared only when a search was wanted and found nothing.
  if (!form.IsCommandChecked(QStringLiteral("Snapshotmarker1"))) return;
  if (HasSamples() && sample >= 0) {
    // For sample 100 the entries 100 to 105 are tried, fewer near the end of the recording. The
    // tolerance lets the cursor find a snapshot that lies a few samples ahead.
    for (int k = sample; k <= sample + 5 && k <= LastIndex(); ++k) {
      // An entry of up to two characters counts as no snapshot.
      if (Recording->Snapshot[k].length() > 2) {
        form.ShowSnapshotAt(k);
        return;
      }
    }
  }
  form.CurrentSnapshot.clear();
}

// The values of the sample under the cross-hair.
struct CursorValues {
  // The defaults are what the panels show when no sample was hit; Found tells such a result from a
  // sample whose values happen to be zero.
  double Distance = 0;
  int Altitude = 0;
  int HeartRate = 0;
  double Speed = 0;
  double Temperature = 0;
  QString TimeText;
  QString Slope = QStringLiteral("0");
  int Seconds = 0;
  bool Found = false;
};

// Only a negative index is caught here, so i has to be a valid index of the recording, as
// delivered by SampleAtPosition.
CursorValues ValuesOfSample(int i) {
  CursorValues v;
  if (i < 0 || !HasSamples()) return v;
  v.Found = true;
  v.Distance = Recording->Distance[i];
  v.Altitude = Recording->Altitude[i];
  v.HeartRate = Recording->HeartRate[i];
  v.Speed = Recording->Speed[i];
  v.Temperature = Recording->Temperature[i];
  v.TimeText = Recording->TimeText[i];
  v.Seconds = Recording->Seconds[i];
  v.Slope = SampleSlopeText(i);
  return v;
}

}  // namespace

// ---- Cursors --------------------------------------------------------------------------

void SetProfilCursor(TFormTrailvex& form, ProfilCursor cursor) {
  switch (cursor) {
    case ProfilCursor::Default:
      form.Profil->unsetCursor();
      break;
    case ProfilCursor::Cross:
      form.Profil->setCursor(Qt::CrossCursor);
      break;
    case ProfilCursor::Hand:
      form.Profil->setCursor(Qt::ClosedHandCursor);
      break;
    case ProfilCursor::Gesture:
      form.Profil->setCursor(Qt::SizeAllCursor);
      break;
    case ProfilCursor::Hidden:
      form.Profil->setCursor(Qt::BlankCursor);
      break;
  }
}

// ---- Cross-hair lines -------------------------------------------------------------------

qint64 PictureIdentity(const QImage& picture) {
  // The upper half of the cache key numbers the image data; the lower half
  // counts writes into it, which the overlays themselves make.
  return picture.isNull() ? 0 : (picture.cacheKey() >> 32);
}

void CrosshairLines::Erase(TFormTrailvex& form) {
  const int x = Options.CrosshairX;
  const int y = Options.CrosshairY;
  // Parked before the checks below, so that each way out leaves the lines marked as gone and a
  // second call cannot invert them back into view.
  Options.CrosshairX = -1;
  Options.CrosshairY = -1;
  if (x < 0 && y < 0) return;
  // In a picture made anew the lines no longer exist, and inverting there would draw them instead
  // of removing them.
  if (form.property(kCrosshairPictureProperty).toLongLong() != PictureIdentity(form.ProfilImage())) return;
  XorCross(form, x, y);
}

void CrosshairLines::Place(TFormTrailvex& form, int x, int y) {
  // Has to come first, while Options still holds the old place. With both new coordinates negative
  // the call ends as a plain erase.
  Erase(form);
  if (x < 0 && y < 0) return;
  XorCross(form, x, y);
  Options.CrosshairX = x;
  Options.CrosshairY = y;
  // Read after drawing: writing into a QImage whose data is shared makes a copy with a new
  // identity, and Erase must compare against the picture that really carries the lines.
  form.setProperty(kCrosshairPictureProperty, PictureIdentity(form.ProfilImage()));
}

// ---- Values -----------------------------------------------------------------------------

QString SampleSlopeText(int i) {
  if (i <= 0 || !HasSamples() || i > LastIndex()) return QStringLiteral("0");
  const double step = Recording->Distance[i] - Recording->Distance[i - 1];
  double slope = 0;
  // Distance is in kilometres and altitude in metres, hence the factor 1000. A climb of 4 m over
  // 0.05 km gives 400 / 50 = 8 percent. A repeated distance, as when standing still, stays at 0
  // and avoids the division by zero.
  if (step > 0) slope = (Recording->Altitude[i] - Recording->Altitude[i - 1]) * 100.0 / (step * 1000.0);
  return FormatFloat(QStringLiteral("0.0"), slope);
}

// A sample's temperature with its unit; a recording without temperature
// (-40 °C stands for none) shows no number.
static QString TemperatureText(double temperature, const QString& unit) {
  if (temperature <= NoTemperature) return QStringLiteral("--") + unit;
  return FormatFloat(QStringLiteral("0.0"), temperature) + unit;
}

QString WindChillText(double temperature, double speed) {
  if (temperature == NoTemperature) return QStringLiteral("WC: 0 °C");
  double chill = temperature;
  // At 3 °C and 25 km/h the factor is 0.237 * 5 + 0.478 - 0.31 = 1.353, and 1.353 * (3 - 33) + 33
  // gives -7.6 °C.
  if (speed >= 8) chill = (0.237 * std::sqrt(speed) + 0.478 - 0.0124 * speed) * (temperature - 33) + 33;
  return QStringLiteral("WC: ") + FormatFloat(QStringLiteral("0.0"), chill) + QStringLiteral("°C");
}

// Works in the order of the numbered steps: leave if a raw-data window is open, handle the year
// tabs, find the position on the time or distance axis, look for a snapshot, then draw. The panels
// are filled before the lines because mode 2 takes the height of the horizontal line from the
// altitude found on the way.
void TFormTrailvex::ShowCursorValues(int x, int y, int mode, int hideCursor, int lookForSnapshot) {
  // The redraw's call: only the old lines go, the values stay.
  if (x == -1 && y == -1 && mode == 0) {
    CrosshairLines::Erase(*this);
    return;
  }
  // Only mode 0 pauses; calls with another mode go on while such a window is open.
  if (mode == 0 && RawDataWindowOpen()) return;  // 1

  if (!OnProfileTab(*this)) {  // 2
    int month = 0, day = 0;
    // When the column is no day, Panel9 keeps its previous text, but the lines are still drawn.
    if (YearChartPosToDay(x, month, day))
      SetPanelText(9, QStringLiteral("Datum: ") + TwoDigits(day) + QLatin1Char('.') + TwoDigits(month) +
                          QLatin1Char('.') + YearOfBalanceFile(Options.YearBalanceFile));
    DrawCrosshair(x, y, mode, hideCursor);
    return;
  }

  const ViewMapping view = ViewMapping::FromOptions(Options);
  const bool timeAxis = Options.TimeAxis;
  const bool rightOfPlot = x > Options.ChartWidth - PlotMargin;
  CursorValues v;
  if (timeAxis) {  // 3
    // Without a valid scale the last CursorPosition stays in force.
    if (view.PixelsPerKm > 0) CursorPosition = PixelToPosition(x, view);
    // The time axis rounds to hundredths while the distance axis below cuts off: 12.349 becomes
    // 12.35 here and 12.34 there.
    CursorPosition = Round(CursorPosition * 100) * 0.01;
  } else {  // 4
    CursorPosition = PixelToPosition(x, view);
    CursorPosition = Trunc(CursorPosition * 100) * 0.01;
    // Left of the plot the distance axis reads as its start; on the time axis a negative position
    // is passed on as it is.
    if (CursorPosition < 0) CursorPosition = 0;
  }
  const int sample = SampleAtPosition(CursorPosition, timeAxis);
  // Without a hit CursorSample keeps the last sample found, which the snapshot search below falls
  // back on.
  if (sample >= 0) {
    v = ValuesOfSample(sample);
    CursorSample = sample;
  }
  // In the right margin the end of the recording is shown. Heart rate and speed are set to 0,
  // while slope and temperature stay as the sample lookup left them.
  if (rightOfPlot && HasSamples()) {
    const int last = LastIndex();
    v.Distance = distcalc();
    v.Altitude = Recording->Altitude[last];
    v.HeartRate = 0;
    v.Speed = 0;
    v.TimeText = Recording->TimeText[last];
    v.Seconds = Recording->Seconds[last];
    v.Found = true;
    // Needed because the next step copies CursorPosition back into v.Distance on the distance
    // axis; otherwise the mouse position would replace the final distance.
    if (!timeAxis) CursorPosition = v.Distance;
  }
  if (!timeAxis) v.Distance = CursorPosition;
  // Seconds replaces the recorded time text here; without a found sample it would only show a
  // misleading midnight.
  if (timeAxis && Options.ClockTimeLabels && v.Found) v.TimeText = HmsText(v.Seconds);

  if (lookForSnapshot != 0) LookForSnapshot(*this, sample >= 0 ? sample : CursorSample);  // 5

  SetPanelText(9, FormatFloat(QStringLiteral("0.00"), v.Distance) + QStringLiteral(" km / ") + IntToStr(v.Altitude) +
                      QStringLiteral(" hm / ") + v.Slope + QStringLiteral(" %") + QStringLiteral(" / ") +
                      TemperatureText(v.Temperature, QStringLiteral(" °C")));
  // Beside the picture there is no value to show, so Panel10 falls back to the mode text.
  if (x < 0 || x > Options.ChartWidth)
    SetPanelText(10, Options.ModeText);
  else
    SetPanelText(10, FormatFloat(QStringLiteral("0.0"), v.Speed) + QStringLiteral(" km/h - ") + IntToStr(v.HeartRate) +
                         QStringLiteral(" P/min - ") + v.TimeText);

  // On the profile the horizontal line sits at the sample's altitude.
  if (mode == 2) y = AltitudeToPixel(v.Altitude, view);
  DrawCrosshair(x, y, mode, hideCursor);  // 6
}

void TFormTrailvex::DrawCrosshair(int x, int y, int mode, int hideCursor) {
  Q_UNUSED(mode);  // the caller has placed y for mode 2 already
  // Only hides the mouse cursor; a value of 0 does not bring it back, that takes another
  // SetProfilCursor call.
  if (hideCursor != 0) SetProfilCursor(*this, ProfilCursor::Hidden);
  CrosshairLines::Place(*this, x, y);
}

// ---- Balloon --------------------------------------------------------------------------

namespace {

// Builds the balloon text with "@" between its lines and writes a short form to Panel9. Unlike
// ShowCursorValues it moves CursorPosition without rounding it and leaves CursorSample alone.
QString ProfileBalloon(TFormTrailvex& form, int x, int y) {
  const ViewMapping view = ViewMapping::FromOptions(Options);
  const bool timeAxis = Options.TimeAxis;
  form.CursorPosition = PixelToPosition(x, view);
  QString slope = QStringLiteral("0");
  QString windChill = QStringLiteral("WC: 0 °C");
  QString speed = QStringLiteral("0");
  QString heartRate = QStringLiteral("0");
  QString temperature = QStringLiteral("0 °C");
  QString cadence;
  QString timeLine;
  QString elapsed;
  double distance = 0;

  // Only the time axis treats the right margin specially: distance and clock time come from the
  // last sample, the other values keep their zero texts.
  if (timeAxis && x > Options.ChartWidth - PlotMargin) {
    if (HasSamples()) {
      distance = Recording->Distance[LastIndex()];
      const QString& clock = Recording->TimeText[LastIndex()];
      if (!clock.isEmpty()) timeLine = QStringLiteral(" - ") + clock;
    }
  } else {
    if (!timeAxis && form.CursorPosition < 0) form.CursorPosition = 0;
    const int i = SampleAtPosition(form.CursorPosition, timeAxis);
    // On the distance axis the position is itself the distance; on the time axis it has to be read
    // from the sample and stays 0 if none is hit.
    distance = timeAxis ? 0 : form.CursorPosition;
    if (i >= 0) {
      if (timeAxis) distance = Recording->Distance[i];
      if (!Recording->TimeText[i].isEmpty()) timeLine = Recording->TimeText[i];
      const double v = Recording->Speed[i];
      const double t = Recording->Temperature[i];
      speed = FormatFloat(QStringLiteral("0.0"), v);
      heartRate = IntToStr(Recording->HeartRate[i]);
      temperature = TemperatureText(t, timeAxis ? QStringLiteral("°C") : QStringLiteral(" °C"));
      // A cadence of zero is left out of the line altogether rather than shown as 0 RPM.
      if (Recording->Cadence[i] > 0)
        cadence = QStringLiteral(" - ") + IntToStr(Recording->Cadence[i]) + QStringLiteral(" RPM");
      windChill = WindChillText(t, v);
      slope = SampleSlopeText(i);
      elapsed = HmsText(Recording->Seconds[i]);
    }
  }
  // The altitude belongs to the height of the mouse pointer, not to the profile line, so pointing
  // above the curve gives a larger value than the sample has.
  const QString altitude = IntToStr(PixelToAltitude(y, view));
  const QString km = FormatFloat(QStringLiteral("0.00"), distance);
  form.SetPanelText(9, km + QStringLiteral(" km") + QStringLiteral(" / ") + altitude + QStringLiteral(" hm") +
                           QStringLiteral(" / ") + elapsed);
  return km + QStringLiteral(" km - ") + altitude + QStringLiteral(" hm - (") + slope + QStringLiteral(") %@") + speed +
         QStringLiteral(" km/h - ") + heartRate + QStringLiteral(" P/Min") + cadence + QLatin1Char('@') + temperature +
         QStringLiteral(" - ") + windChill + QLatin1Char('@') + timeLine;
}

QString YearBalloon(TFormTrailvex& form, int x) {
  const int tab = form.TabSet1->currentIndex();
  if (x <= PlotMargin || x >= Options.ChartWidth - PlotMargin) return {};
  int month = 0, day = 1;
  // A failed lookup may have changed its output arguments, so they are set back to month 0, which
  // is no calendar month, before the reader gets them.
  if (!YearChartPosToDay(x, month, day)) {
    month = 0;
    day = 1;
  }
  // The other tabs have no balloon; the empty text makes ShowCursorTooltip stop before it creates
  // a window.
  if (tab != 1 && tab != 3) return {};
  YearBalanceDay entry;
  if (!ReadYearBalanceFile(Options.YearBalanceFile, month, day, entry)) return {};
  return YearBalanceBalloonText(tab, day, month, YearOfBalanceFile(Options.YearBalanceFile), entry);
}

}  // namespace

void ShowCursorTooltip(TFormTrailvex& form, int x, int y) {
  // At most one balloon may exist, since FreeValueBalloon finds it by name and deletes a single
  // match.
  FreeValueBalloon(form);
  QString text;
  if (OnProfileTab(form)) {
    SetProfilCursor(form, ProfilCursor::Cross);
    text = ProfileBalloon(form, x, y);
  } else {
    if (x > PlotMargin && x < Options.ChartWidth - PlotMargin) SetProfilCursor(form, ProfilCursor::Cross);
    text = YearBalloon(form, x);
  }
  if (text.isEmpty()) return;
  // The ToolTip flag makes the label a window of its own, placed in screen coordinates, yet it
  // remains a child of the form, which is how it is found again and destroyed with the form at the
  // latest.
  auto* balloon = new QLabel(&form, Qt::ToolTip | Qt::FramelessWindowHint);
  balloon->setObjectName(QStringLiteral("ValueBalloon"));
  balloon->setAttribute(Qt::WA_DeleteOnClose);
  balloon->setFrameShape(QFrame::Box);
  balloon->setMargin(3);
  QPalette colours = balloon->palette();
  colours.setColor(QPalette::Window, form.palette().color(QPalette::Window));
  colours.setColor(QPalette::WindowText, Qt::black);
  balloon->setPalette(colours);
  balloon->setAutoFillBackground(true);
  // The text must be set before adjustSize, which measures it, line breaks included.
  balloon->setText(text.replace(QLatin1Char('@'), QLatin1Char('\n')));
  balloon->adjustSize();
  balloon->move(QCursor::pos());
  balloon->show();
}

void FreeValueBalloon(TFormTrailvex& form) {
  // Direct children only: the balloon is the window's own.
  delete form.findChild<QLabel*>(QStringLiteral("ValueBalloon"), Qt::FindDirectChildrenOnly);
}

// ---- Year balance --------------------------------------------------------------------

QString YearOfBalanceFile(const QString& file) { return QFileInfo(file).fileName().mid(1, 4); }

QString YearBalanceBalloonText(int tab, int day, int month, const QString& year, const YearBalanceDay& e) {
  // The code stored in the file is the index into these lists, so their order is fixed. Anything
  // outside 0..5, such as the default -1, reads "n.a.".
  static const char* const kWeather[] = {"sonnig", "wechselhaft", "bewölkt", "Regen", "Schnee", "Indoor"};
  static const char* const kMood[] = {"sehr gut", "gut", "normal", "mäßig", "schlecht", "krank"};
  auto code = [](const char* const* names, int value) {
    return value >= 0 && value <= 5 ? QString::fromUtf8(names[value]) : QStringLiteral("n.a.");
  };
  // The default of -40 fails this test and gives "n.a."; -38.5 would still be shown as a number.
  const QString temperature =
      e.Temperature > -39 ? FormatFloat(QStringLiteral("0.0"), e.Temperature) : QStringLiteral("n.a.");
  QStringList lines;
  lines << QStringLiteral("Datum: ") + TwoDigits(day) + QLatin1Char('.') + TwoDigits(month) + QLatin1Char('.') + year
        << QStringLiteral("--------");
  // Tab 1 adds the block about the ride, tab 3 the two lines on weather and mood at the end; the
  // lines between are common to both.
  if (tab == 1) {
    lines << QStringLiteral("Distanz: ") + FormatFloat(QStringLiteral("0.0"), e.Km) + QStringLiteral(" km")
          << QStringLiteral("Dauer: ") + e.Duration + QStringLiteral(" h")
          << QStringLiteral("Geschw.: ") + FormatFloat(QStringLiteral("0.0"), e.AvgSpeed) + QStringLiteral(" km/h")
          << QStringLiteral("Höhenmeter: ") + IntToStr(e.Ascent) + QStringLiteral(" m")
          << QStringLiteral("ø-Puls: ") + IntToStr(e.AvgHeartRate) + QStringLiteral(" P/min")
          << QStringLiteral("--------");
  }
  lines << QStringLiteral("Gewicht: ") + FormatFloat(QStringLiteral("0.0"), e.Weight) + QStringLiteral(" kg")
        << QStringLiteral("Ruhepuls: ") + IntToStr(e.RestingHeartRate) + QStringLiteral(" P/Min")
        << QStringLiteral("Temperatur: ") + temperature + QStringLiteral("°C");
  if (tab == 3)
    lines << QStringLiteral("Wetter: ") + code(kWeather, e.Weather)
          << QStringLiteral("Stimmung: ") + code(kMood, e.Mood);
  return lines.join(QLatin1Char('@'));
}

// ---- Seams ------------------------------------------------------------------------------

void SetRawDataWindowProbe(RawDataWindowProbe probe) { g_rawDataProbe = std::move(probe); }
bool RawDataWindowOpen() { return g_rawDataProbe ? g_rawDataProbe() : ProgramRawDataWindowOpen(); }

void SetYearChartPosToDay(YearChartDayLookup lookup) { g_yearChartDay = std::move(lookup); }
// With no lookup installed the answer is false and month and day keep the caller's values.
bool YearChartPosToDay(int x, int& month, int& day) { return g_yearChartDay && g_yearChartDay(x, month, day); }

void SetYearBalanceReader(YearBalanceReader reader) { g_yearBalanceReader = std::move(reader); }
bool ReadYearBalanceFile(const QString& file, int month, int day, YearBalanceDay& entry) {
  // An installed reader is asked before the date is checked, so it has to cope with month 0
  // itself.
  if (g_yearBalanceReader) return g_yearBalanceReader(file, month, day, entry);
  // Guards the array accesses below, which have no range check of their own.
  if (YearSlotIndex(month, day) < 0) return false;
  // The charts' reader (with their fallback to the year before), read only;
  // the record codec knows the layout.
  QString used;
  TYearBalanceType record;
  if (!ReadYearBalanceRecord(0, file, record, used)) return false;
  // The record counts from zero: 3 March is read from [2][2]. The entry is filled only from here
  // on, so a false result leaves it untouched.
  const int m = month - 1, d = day - 1;
  entry.Km = record.Distance[m][d];
  entry.Duration = record.Duration[m][d];
  entry.AvgSpeed = record.AvgSpeed[m][d];
  entry.Ascent = record.Ascent[m][d];
  entry.AvgHeartRate = record.AvgHeartRate[m][d];
  entry.Weight = record.Weight[m][d];
  entry.RestingHeartRate = record.RestingHeartRate[m][d];
  entry.Temperature = record.Temperature[m][d];
  entry.Weather = record.Weather[m][d];
  entry.Mood = record.Mood[m][d];
  return true;
}
