/*
 * Holds the rules behind the curve scaling dialog, working on box texts and the global Options.
 * FillCurveScalingBoxes turns the settings into texts; the Limit functions and the two change
 * handlers keep those texts consistent while the user edits; ApplyCurveScaling converts them back,
 * stores them and has the main window refresh its figures. The Unzoom functions take a shorter
 * way: they write Options directly and then update the window through its services. Numbers are
 * read with blanks trimmed.
 */
#include "analysis/profiletools/curve_scaling.h"

#include "model/altitude_scale.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "platform/format_settings.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int kViewSound = 18;

bool ReadNumber(const QString& text, double& value) { return TryStrToFloat(text.trimmed(), value); }
bool ReadWhole(const QString& text, int& value) { return TryStrToInt(text.trimmed(), value); }

QString Km(double km) { return FormatFloat(QStringLiteral("0.00"), km); }

// The slider position of a section grid in km, when it fits the slider.
std::optional<int> SliderOf(double km) {
  // Rounds to the nearest tenth of a km: 2.46 gives 25, while 5.1 gives 51 and no position. The
  // range is checked in 64 bits before narrowing to int.
  const int64_t position = Trunc(km * 10 + 0.5);
  if (position < 0 || position > SectionSliderMax) return std::nullopt;
  return int(position);
}

QString Unconverted(const QString& text, const QString& box) {
  return QString::fromUtf8(
             "Der Wert \"%1\" im Feld \"%2\" ist keine gültige Zahl.\r\n"
             "Es wurde nichts übernommen.")
      .arg(text, box);
}

}  // namespace

CurveScalingBoxes FillCurveScalingBoxes(bool sectionMode, int slider) {
  CurveScalingBoxes b;
  b.HeartRateHigh = QString::number(Options.HeartRateAxisMax);
  b.HeartRateLow = QString::number(Options.HeartRateAxisMin);
  b.HeartRateGrid = QString::number(Options.HeartRateAxisStep);
  b.SpeedHigh = QString::number(Options.SpeedAxisMax);
  b.SpeedLow = QString::number(Options.SpeedAxisMin);
  b.SpeedGrid = QString::number(Options.SpeedAxisStep);
  b.XGrid = FormatFloat(QStringLiteral("0"), Options.XScale);
  b.YGrid = QString::number(Options.YScale);
  b.Section = FormatFloat(sectionMode ? QStringLiteral("0.0") : QStringLiteral("0"), Options.SectionLength);
  // A section length off the slider's range keeps the position handed in, so text and slider may
  // differ.
  b.Slider = SliderOf(Options.SectionLength).value_or(slider);
  if (Options.TimeAxis) {
    // Integer division shows whole minutes: 3599 s appears as 59.
    b.ViewHigh = QString::number(Options.TimeViewEnd / 60);
    b.ViewLow = QString::number(Options.TimeViewStart / 60);
  } else {
    b.ViewHigh = Km(Options.ViewEnd);
    b.ViewLow = Km(Options.ViewStart);
  }
  return b;
}

QString LimitViewHigh(const QString& high, bool timeAxis, double lastKm) {
  double value = 0;
  // Unreadable text is handed back unchanged, so that ApplyCurveScaling can later name it in its
  // message.
  if (!ReadNumber(high, value)) return high;
  if (timeAxis) {
    const int limit = Options.TotalSeconds / 60;
    return value > limit || value < 0 ? QString::number(limit) : high;
  }
  return value > lastKm || value < 0 ? Km(lastKm) : high;
}

QString LimitViewLow(const QString& low, const QString& high, bool timeAxis) {
  double value = 0;
  double top = 0;
  if (!ReadNumber(low, value)) return low;
  if (value < 0) return QStringLiteral("0");
  if (!ReadNumber(high, top)) return low;
  // Equal ends are treated differently: with both at 5, the low end stays 5 over time but becomes
  // 0 over distance.
  if (timeAxis ? value > top : value >= top) return QStringLiteral("0");
  return low;
}

void SectionSliderChanged(CurveScalingBoxes& boxes) {
  const double km = boxes.Slider * 0.1;
  boxes.Section = FormatFloat(QStringLiteral("0.0"), km);
  int grid = 0;
  // An unreadable x grid is replaced too. The grid takes whole km: slider 37 over a grid of 3 sets
  // the section to 3.7 and the grid to 4.
  if (!ReadWhole(boxes.XGrid, grid) || km > grid) boxes.XGrid = FormatFloat(QStringLiteral("0"), km);
}

void XGridChanged(CurveScalingBoxes& boxes) {
  double grid = 0;
  if (!ReadNumber(boxes.XGrid, grid)) return;
  // The slider stands for the section grid here, not the Section text. With slider 37 and a new
  // grid of 2, the section becomes 2 and the slider 20.
  if (boxes.Slider * 0.1 > grid) {
    boxes.Section = boxes.XGrid;
    boxes.Slider = std::clamp(int(Trunc(grid * 10)), 0, SectionSliderMax);
  }
}

QString ApplyCurveScaling(const CurveScalingBoxes& boxes, const CurveScalingView& view) {
  // Every box is read before anything is stored.
  struct Whole {
    // A reference into boxes, which outlives this array. The order of the entries matters: the
    // assignments below pick the values by index 0 to 6.
    const QString& Text;
    const char* Box;
    int Value = 0;
  } wholes[] = {{boxes.HeartRateHigh, "Pulsachse: Hoch"},
                {boxes.HeartRateLow, "Pulsachse: Nieder"},
                {boxes.HeartRateGrid, "Pulsachse: Raster"},
                {boxes.SpeedHigh, "KM/H-Achse: Hoch"},
                {boxes.SpeedLow, "KM/H-Achse: Nieder"},
                {boxes.SpeedGrid, "KM/H-Achse: Raster"},
                {boxes.YGrid, "Y-Achse: Raster"}};
  for (Whole& w : wholes)
    if (!ReadWhole(w.Text, w.Value)) return Unconverted(w.Text, QString::fromUtf8(w.Box));
  double xGrid = 0;
  if (!ReadNumber(boxes.XGrid, xGrid)) return Unconverted(boxes.XGrid, QStringLiteral("X-Achse: Raster"));
  double high = 0;
  double low = 0;
  // Minutes over time may hold tenths (Shift steps by 0.1).
  if (!ReadNumber(boxes.ViewHigh, high)) return Unconverted(boxes.ViewHigh, QStringLiteral("X-Achse: Hoch"));
  if (!ReadNumber(boxes.ViewLow, low)) return Unconverted(boxes.ViewLow, QStringLiteral("X-Achse: Nieder"));

  Options.HeartRateAxisMax = wholes[0].Value;
  Options.HeartRateAxisMin = wholes[1].Value;
  Options.HeartRateAxisStep = quint16(wholes[2].Value);
  Options.SpeedAxisMax = wholes[3].Value;
  Options.SpeedAxisMin = wholes[4].Value;
  Options.SpeedAxisStep = quint16(wholes[5].Value);
  // Rounded to whole km and never below 1, so 2.6 is stored as 3 and 0.3 as 1.
  Options.XScale = std::max<double>(double(Trunc(xGrid + 0.5)), 1.0);
  if (!Options.TimeAxis && !Options.CompareMode && view.SectionMode) {
    double section = 0;
    // Unlike the other boxes, an unreadable section grid does not refuse the input; it counts as 1
    // km. Outside section mode, over time or in compare mode the stored length stays.
    Options.SectionLength = ReadNumber(boxes.Section, section) ? section : 1.0;
  }
  Options.YScale = quint16(wholes[6].Value);
  if (Options.TimeAxis) {
    // The boxes hold minutes, Options seconds: 12.5 becomes 750.
    Options.TimeViewEnd = qint32(Round(high * 60));
    Options.TimeViewStart = qint32(Round(low * 60));
  } else if (view.FixedAxisKm == 0) {
    Options.ViewEnd = high;
    Options.ViewStart = low;
    if (Options.CompareShift == 0) Options.CompareShift = Options.CompareOffset;
    Options.CompareOffset = Options.ViewStart + Options.CompareShift;
    const double distance = RecordingInfo ? RecordingInfo->Distance : 0.0;
    // Zoomed when the range on view is more than 0.1 km shorter than the recording, which leaves
    // room for the two decimals of the boxes. Of 42.3 km, the view 10 to 20 leaves out 32.3 and
    // counts as zoomed. The time axis branch does not touch the flag.
    Options.Zoomed = distance - high + low > 0.1;
  }
  if (Options.RecordingLoaded) {
    if (Options.Zoomed)
      MainWindow().Calcdatas();
    else
      MainWindow().ShowProfileStatistics();
  }
  return {};
}

void UnzoomCurveScaling(CurveScalingBoxes& boxes, const CurveScalingView& view) {
  PlayWaveResource(kViewSound);
  boxes.XGrid = FormatFloat(QStringLiteral("0"), Options.FullXScale);
  Options.SectionLength = Options.FullXScale;
  boxes.Section = FormatFloat(QStringLiteral("0.0"), Options.SectionLength);
  // A full scale beyond the slider leaves its position as it was.
  if (const std::optional<int> slider = SliderOf(Options.FullXScale)) boxes.Slider = *slider;

  boxes.ViewLow = QStringLiteral("0");
  boxes.ViewHigh = Options.TimeAxis ? QString::number(Options.TotalSeconds / 60) : Km(view.LastKm);

  // Back on page 1 there is nothing before it, so both backward commands go off; the forward ones
  // depend on PageCount.
  Options.CurrentPage = 1;
  MainWindow().EnableCommand(QStringLiteral("SpeedItem4"), false);                   // "Zurückblättern"
  MainWindow().EnableCommand(QStringLiteral("SpeedItem10"), false);                  // "Seitenanfang"
  MainWindow().EnableCommand(QStringLiteral("SpeedItem5"), Options.PageCount > 0);   // "Vorblättern"
  MainWindow().EnableCommand(QStringLiteral("SpeedItem11"), Options.PageCount > 0);  // "Seitenende"
  MainWindow().ShowPageCounter();

  Options.CompareOffset = Options.CompareShift;
  Options.CompareShift = 0;

  // The figures of the view become the recording's totals, so the statistics at the end need no
  // Calcdatas, which ApplyCurveScaling calls for a zoomed range.
  if (RecordingInfo) {
    Options.ViewAscent = RecordingInfo->Ascent;
    Options.ViewDescent = RecordingInfo->Descent;
    Options.ViewAvgSpeed = RecordingInfo->AvgSpeed;
    Options.ViewMaxSpeed = RecordingInfo->MaxSpeed;
    Options.ViewDuration = RecordingInfo->Duration.left(8);
  }
  if (Options.TimeAxis) MainWindow().Zeitachsenparameter();

  Options.Zoomed = false;
  MainWindow().SetPanelText(9, QString());  // the km/hm readout
  Options.AltitudeScale = RestoredAltitudeScale(Options.AltitudeScaleSaved, Options.AltitudeScale);
  // The box takes percent, so a scale of 1.25 is shown as 125.
  MainWindow().SetAltitudeScaleBox(int(Round(Options.AltitudeScale * 100)));
  if (Options.RecordingLoaded) MainWindow().ShowProfileStatistics();
}

void UnzoomYearChart() {
  PlayWaveResource(kViewSound);
  Options.YearChartWidth = 372;
  Options.YearChartFirstMonth = 1;
  // One past December, the end that goes with first month 1. The settings are stored before
  // IniGraph is called.
  Options.YearChartEndMonth = 13;
  MainWindow().IniGraph();
}
