/*
 * Measures a stretch of the profile with the mouse and passes it to the climb analysis.
 * StartMeasuring fixes the anchor, UpdateMeasuring follows the pointer with a triangle and shows
 * the differences in panel 9, and OpenClimbAnalysis turns both ends into samples, calls the
 * analysis window and applies its answer. The stretch lives in fields of the form, the drawn
 * triangle in two of its dynamic properties, so the calls must come in this order.
 * AccumulateAscent stands apart from the drag and sums climbs and descents with a threshold.
 */
#include "mainwindow/view/measuring.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/profile_canvas.h"
#include "mainwindow/view/crosshair.h"
#include "mainwindow/view/view_state.h"
#include "model/advisor_box.h"
#include "model/import_finisher.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/sample_days.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "render/render_context.h"

#include <QApplication>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <limits>

namespace {

// This window and the saver below are installed from outside and may be empty; both are tested
// before a call.
ClimbAnalysisWindow g_climbWindow;
std::function<void()> g_userSaver;

const char* const kTriangleProperty = "MeasureTriangle";
const char* const kTrianglePictureProperty = "MeasureTrianglePicture";

// LastSample is an index, so 0 already means one sample.
bool HasSamples() { return Recording && LastSample >= 0; }
int LastIndex() { return qMin<int>(LastSample, MaxSamples); }

// From anchor (100, 200) to drag (160, 150) the line runs up to (100, 150), across to (160, 150)
// and back. The anchor is repeated because a polyline does not close itself.
QPolygon Triangle(const QPoint& anchor, const QPoint& drag) {
  return QPolygon({anchor, QPoint(anchor.x(), drag.y()), drag, anchor});
}

// The drawn triangle is remembered with the picture it went into, so that
// it is erased exactly once and never after the picture was made anew.
void EraseTriangle(TFormTrailvex& form) {
  const QVariant drawn = form.property(kTriangleProperty);
  if (!drawn.isValid()) return;
  const qint64 picture = form.property(kTrianglePictureProperty).toLongLong();
  // Forgotten before the picture is compared, so a triangle of a replaced picture is dropped as
  // well.
  form.setProperty(kTriangleProperty, QVariant());
  QImage& image = form.ProfilImage();
  // On a new picture the exclusive-or would draw the triangle instead of removing it.
  if (picture != PictureIdentity(image)) return;
  // The same pen and points a second time give the old pixels back; a change of the pen in
  // DrawTriangle must be made here too.
  form.Profil->RefreshRect(XorPolyline(image, QPen(QColor(0, 0, 128), 0), drawn.value<QPolygon>()));
}

void DrawTriangle(TFormTrailvex& form) {
  // The old triangle goes first, or each mouse move would leave another one behind.
  EraseTriangle(form);
  const QPolygon points = Triangle(form.AnchorPoint, form.DragPoint);
  QImage& image = form.ProfilImage();
  const QRect changed = XorPolyline(image, QPen(QColor(0, 0, 128), 0), points);
  form.setProperty(kTriangleProperty, QVariant::fromValue(points));
  form.setProperty(kTrianglePictureProperty, PictureIdentity(image));
  form.Profil->RefreshRect(changed);
}

// Altitude at the measuring point: the sample's with the measuring setting
// on the distance axis, the picture row otherwise.
int MeasuredAltitude(double position, int y) {
  const ViewMapping view = ViewMapping::FromOptions(Options);
  if (!Options.TimeAxis && Options.PowerParameters) {
    const int i = SampleAtPosition(position, false);
    // No sample at the position counts as altitude 0.
    return i >= 0 ? Recording->Altitude[i] : 0;
  }
  return PixelToAltitude(y, view);
}

// Seconds of the day of a sample's clock time; 0 when it does not read.
int ClockSeconds(int sample) {
  int seconds = 0;
  if (sample >= 0 && HasSamples() && !TimeOfDaySeconds(Recording->TimeText[sample], seconds)) seconds = 0;
  return seconds;
}

// The sample at a position; past the end of the recording its last sample.
int StretchSample(double position, bool timeAxis) {
  const int i = SampleAtPosition(position, timeAxis);
  // A sample that was found is returned as it is, and without a recording the negative answer
  // stays, which the callers test for.
  if (i >= 0 || !HasSamples()) return i;
  return LastIndex();
}

void DrawPercentText(TFormTrailvex& form, double mid, int labelAltitude, double percent) {
  // Opaque text would spoil the exclusive-or lines under it.
  CrosshairLines::Erase(form);
  QImage& image = form.ProfilImage();
  if (image.isNull()) return;
  const RenderContext fonts;
  QFont font(fonts.AxisFont.Family());
  font.setBold(true);
  font.setPointSize(8);
  const QString text = FormatFloat(QStringLiteral("0.0"), percent) + QStringLiteral(" %");
  // Distance to column: 12.5 km in a view that starts at 10 km with 100 pixels per km lies 250
  // pixels right of the plot margin.
  const int x = static_cast<int>(Round((mid - Options.ViewStart) * Options.PixelsPerKm + PlotMargin));
  // Reverses the label altitude of AddPercentMarker, which takes off 8 where this takes off 20:
  // the text's top lies about 12 pixels above the middle of the measured height.
  const int y = static_cast<int>(Round(Options.ChartHeight - Options.BottomMargin - 20 -
                                       labelAltitude * Options.AltitudeScale + Options.AltitudeFloorOffset));
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(fonts.AxisFont.Color);
  painter.setBrush(Qt::NoBrush);
  const int width = painter.fontMetrics().horizontalAdvance(text);
  const int height = painter.fontMetrics().height();
  // The text of a climb is centred on the column, that of a descent begins there.
  const QRect box(percent >= 0 ? x - width / 2 : x, y, width + 1, height);
  painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
  painter.end();
  form.Profil->RefreshRect(box.adjusted(-1, -1, 1, 1));
}

void AddPercentMarker(TFormTrailvex& form, double start, double end, int x, int y, const QPoint& anchor,
                      double percent) {
  const double mid = start + (end - start) * 0.5;
  // Without a sample at the middle of the stretch, or with a full list, no marker is made.
  if (SampleAtPosition(mid, false) < 0 || MarkerCount >= MaxMarkers) return;
  // Halfway between release and anchor: y 150 and anchor 200 give 150 + 25 = 175.
  const int yMid = static_cast<int>(Round(y - Round(y - anchor.y()) * 0.5));
  int labelAltitude = 0;
  // A scale of 0 would divide by zero; the label altitude then stays 0.
  if (Options.AltitudeScale != 0)
    labelAltitude = static_cast<int>(
        Round((double(Options.ChartHeight) + Options.AltitudeFloorOffset - Options.BottomMargin - yMid - 8) /
              Options.AltitudeScale));
  // Counted up before the writes, so the entries begin at index 1 and the last one is MaxMarkers.
  ++MarkerCount;
  Recording->MarkerDistance[MarkerCount] = mid;
  // For a percent marker this field holds the altitude at which the label is placed.
  Recording->MarkerKind[MarkerCount] = labelAltitude;
  Recording->MarkerText[MarkerCount] = FormatFloat(QStringLiteral("0.0"), percent) + QStringLiteral(" %");
  for (const char* item : {"Prozentwerteliste1", "Prozi", "SpeedItem8"})
    form.EnableCommand(QString::fromLatin1(item), true);
  Q_UNUSED(x);
  // With the markers switched off the value is still stored, just not drawn.
  if (Options.PercentMarkers) DrawPercentText(form, mid, labelAltitude, percent);
}

}  // namespace

// ---- Hysteresis ---------------------------------------------------------------------

void AccumulateAscent(int altitude, int& reference, int& ascent, int& descent) {
  // Small ups and downs are ignored until they exceed the threshold. With a threshold of 5 and
  // reference 100, an altitude of 105 changes nothing, 106 adds 6 to the ascent and becomes the
  // reference, and 98 then adds 8 to the descent. The caller must keep the reference between
  // calls.
  const int threshold = ClimbThreshold(Options.DataSourceType & 127);
  const qint64 a = altitude;
  // The sums are made in 64 bits and stop at the largest int instead of overflowing.
  const qint64 limit = std::numeric_limits<int>::max();
  if (a > qint64(reference) + threshold) {
    ascent = static_cast<int>(qMin(qint64(ascent) + (a - reference), limit));
    reference = altitude;
  } else if (a < qint64(reference) - threshold) {
    descent = static_cast<int>(qMin(qint64(descent) + (qint64(reference) - a), limit));
    reference = altitude;
  }
}

// ---- The drag ---------------------------------------------------------------------------

void StartMeasuring(TFormTrailvex& form, int x, int y) {
  const ViewMapping view = ViewMapping::FromOptions(Options);
  form.MeasureActive = true;
  form.AnchorPosition = PixelToPosition(x, view);
  // Both ends start out equal, so a release without a move gives a stretch of length zero.
  form.CursorPosition = form.AnchorPosition;
  form.MeasureStartAltitude = MeasuredAltitude(form.AnchorPosition, y);
  form.MeasureAltitude = form.MeasureStartAltitude;
  form.AnchorPoint = QPoint(x, y);
  // DrawTriangle reads both points from the form, so they must be set before it.
  form.DragPoint = QPoint(x, y);
  DrawTriangle(form);
  SetProfilCursor(form, ProfilCursor::Cross);
}

void UpdateMeasuring(TFormTrailvex& form, int x, int y) {
  const ViewMapping view = ViewMapping::FromOptions(Options);
  form.DragPoint = QPoint(x, y);
  DrawTriangle(form);
  const double position = PixelToPosition(x, view);
  // The release hands this end of the stretch to the analysis.
  form.CursorPosition = position;
  if (!Options.TimeAxis) {
    form.MeasureAltitude = MeasuredAltitude(position, y);
    // The slope takes the distance without its sign, so its own sign follows the height alone: 40
    // m over 0.5 km is 40 * 100 / 500 = 8 %. The panel keeps the sign of the distance.
    const double metres = qAbs(position - form.AnchorPosition) * 1000;
    const int height = form.MeasureAltitude - form.MeasureStartAltitude;
    const double slope = metres != 0 ? height * 100.0 / metres : 0;
    form.SetPanelText(9, FormatFloat(QStringLiteral("0.00"), position - form.AnchorPosition) +
                             QStringLiteral(" km / ") + IntToStr(height) + QStringLiteral(" hm / ") +
                             FormatFloat(QStringLiteral("0.0"), slope) + QStringLiteral(" %"));
  } else {
    // The pointer's height is the fallback; a sample under the pointer replaces it.
    form.MeasureAltitude = PixelToAltitude(y, view);
    double seconds = 0;
    const int i = SampleAtPosition(position, true);
    if (i >= 0) {
      form.MeasureAltitude = Recording->Altitude[i];
      seconds = Recording->Seconds[i];
    } else if (HasSamples()) {
      // Where no sample is found, the time of the last one is shown.
      seconds = Recording->Seconds[LastIndex()];
    }
    // Positions on the time axis are seconds: 1800 against an anchor of 600 shows 20 min.
    form.SetPanelText(9, FormatFloat(QStringLiteral("0"), seconds / 60 - form.AnchorPosition / 60) +
                             QStringLiteral(" min / ") + IntToStr(form.MeasureAltitude - form.MeasureStartAltitude) +
                             QStringLiteral(" hm"));
  }
  // Lets the panel and the picture repaint during the drag. Waiting mouse events may run in here
  // and change the form's fields, so this stays the last step.
  QApplication::processEvents();
}

int StretchSeconds(int startOfDay, int endOfDay) {
  // An end before the start lies after midnight: 85800 (23:50) to 600 (00:10) gives 600 + 600 =
  // 1200 seconds.
  if (endOfDay >= startOfDay) return endOfDay - startOfDay;
  return (86400 - startOfDay) + endOfDay;
}

void OpenClimbAnalysis(TFormTrailvex& form, int x, int y) {
  form.MeasureActive = false;  // 1
  // Copied because clearbox resets the form's anchor before AddPercentMarker needs it.
  const QPoint anchor = form.AnchorPoint;
  double start = form.AnchorPosition;
  double end = form.CursorPosition;
  const int startAltitude = form.MeasureStartAltitude;
  const int endAltitude = form.MeasureAltitude;
  form.AnchorPosition = 0;
  form.CursorPosition = 0;
  form.MeasureStartAltitude = 0;
  form.MeasureAltitude = 0;
  if (start > end) std::swap(start, end);

  const bool timeAxis = Options.TimeAxis;  // 2
  // The samples must be looked up before start and end are changed from seconds to kilometres
  // below.
  const int i1 = StretchSample(start, timeAxis);
  const int i2 = StretchSample(end, timeAxis);
  if (timeAxis && HasSamples()) {
    if (i1 >= 0) start = Recording->Distance[i1];
    if (i2 >= 0) end = Recording->Distance[i2];
  }
  const int startClock = ClockSeconds(i1);
  const int endClock = ClockSeconds(i2);

  int avgHeartRate = 0;  // 3
  if (HasSamples() && i1 >= 0 && i2 >= i1) {
    qint64 sum = 0;
    for (int k = i1; k <= i2; ++k) sum += Recording->HeartRate[k];
    // Both ends count and the division cuts off: 120, 121 and 121 give 362 / 3 = 120.
    avgHeartRate = static_cast<int>(sum / (i2 - i1 + 1));
  }

  // A stretch over a night lasts the days the samples' own seconds count.
  int duration = StretchSeconds(startClock, endClock);  // 4
  if (HasSamples() && i1 >= 0 && i2 >= i1)
    duration = WithElapsedDays(duration, int64_t(Recording->Seconds[i2]) - Recording->Seconds[i1]);
  int hours = 0, minutes = 0, seconds = 0;
  SecondsToHms(duration, hours, minutes, seconds);
  // A stretch without duration goes to the window as 30 minutes in the separate fields, while the
  // Duration text still shows zero.
  if (duration == 0) minutes = 30;

  // With a full marker list the analysis is not opened; only the triangle and the cursor are put
  // back.
  if (MarkerCount >= MaxMarkers) {  // 5
    form.clearbox();
    SetProfilCursor(form, ProfilCursor::Default);
    return;
  }
  ClimbAnalysisInput input;
  input.Release = QPoint(x, y);
  input.StartTime = FormatHms(startClock);
  input.EndTime = FormatHms(endClock);
  input.Duration = FormatHms(duration);
  input.StartAltitude = startAltitude;
  input.EndAltitude = endAltitude;
  input.AvgHeartRate = avgHeartRate;
  input.StartKm = start;
  input.EndKm = end;
  input.TotalWeight = Options.TotalWeight;
  input.Hours = hours;
  input.Minutes = minutes;
  input.Seconds = seconds;
  ClimbAnalysisResult result;
  // Preset so that without a window the weight written back in step 8 is the old one.
  result.TotalWeight = Options.TotalWeight;
  if (g_climbWindow) result = g_climbWindow(input);

  if (result.PercentSet) {  // 6
    // The triangle must go before the percent text is drawn, or erasing it later would spoil the
    // text where they cross.
    form.clearbox();
    if (form.IsCommandChecked(QStringLiteral("Invertieren1"))) {
      TMassi().Execute(QStringLiteral("Bei invertiert dargestellten Profilen können die Prozentwerte nicht "
                                      "gesetzt werden!"),
                       false);
    } else if (HasSamples()) {
      AddPercentMarker(form, start, end, x, y, anchor, result.Percent);
    }
  } else {
    form.clearbox();
  }

  if (result.RedrawChart) {  // 7
    form.SetCursor(CursorShape::Hourglass);
    form.ProofMode(true);
    if (form.IsCommandChecked(QStringLiteral("N3DProfil1")))
      form.DrawProfile3D();
    else
      form.DrawProfile2D();
    form.SetCursor(CursorShape::Default);
  }

  // Stored before the saver runs, which gets no argument.
  Options.TotalWeight = result.TotalWeight;  // 8
  if (g_userSaver) g_userSaver();
  if (Options.Modified) form.MarkModifiedNow();
  SetProfilCursor(form, ProfilCursor::Default);
}

// Ends only the display of a measurement: the measured positions and altitudes stay, so
// OpenClimbAnalysis sets them to 0 itself.
void TFormTrailvex::clearbox() {
  EraseTriangle(*this);
  SetPanelText(9, QString());
  AnchorPoint = QPoint(-1, -1);
}

// An empty function switches the analysis off; a release then still clears the triangle and resets
// the cursor.
void SetClimbAnalysisWindow(ClimbAnalysisWindow window) { g_climbWindow = std::move(window); }
void SetCurrentUserSaver(std::function<void()> saver) { g_userSaver = std::move(saver); }
