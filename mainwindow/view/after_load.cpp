/*
 * Brings the main window into line with the recording held in the globals Recording,
 * RecordingInfo, LastSample and Options. After a load, a fixed sequence derives the figures,
 * settles distance, axis and zoom, enables the commands, and only then draws and writes caption
 * and panels; later steps read what earlier ones stored in Options. The functions at the top
 * decide texts and axis state without touching the window, and the members apply them. The
 * remaining members set up the comparison view, the status lamp and the window without a
 * recording.
 */
#include "mainwindow/view/after_load.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/chart_size_commands.h"
#include "mainwindow/view/view_commands.h"
#include "mainwindow/view/view_state.h"
#include "model/altitude_scale.h"
#include "model/derived_series.h"
#include "model/maker_libraries.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/power_energy.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "platform/format_settings.h"
#include "render/gdi_compat.h"
#include "render/image_lists.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabBar>

// ---- Pure rules ----------------------------------------------------------------------

QString ModeWord(int dataMode, int barometricBits) {
  switch (dataMode) {
    case 0:
      return QStringLiteral("XTrainer-Mode (");
    case 1:
      return QStringLiteral("Spy-Mode (");
    case 2:
      return QStringLiteral("HAC4-Mode (");
    case 3:
      return QStringLiteral("Text-Mode (");
    case 5:
      return QStringLiteral("KVQ-Mode (");
    case 6:
      return QStringLiteral("Manuell (");
    case 7:
      return QStringLiteral("S710-Mode (");
    case 8:
      return QStringLiteral("OutPro-Mode (");
    case 9:
      // The only mode with two words: bit 0 decides, so a value of 3 gives the BGPS word and a
      // value of 2 the GPS word.
      return (barometricBits & 1) ? QStringLiteral("BGPS-Mode (") : QStringLiteral("GPS-Mode (");
    case 10:
      return QStringLiteral("Suunto-Mode (");
    case 11:
      return QStringLiteral("HAC4Pro-Mode (");
    case 12:
      return QStringLiteral("HAC5-Mode (");
    case 13:
      return QStringLiteral("I-Magic (");
    case 14:
      return QStringLiteral("CS-Mode (");
    case 15:
      return QStringLiteral("IBike-Mode (");
    case 16:
      return QStringLiteral("CM8.x-Mode (");
    case 17:
      return QStringLiteral("ROX-Mode (");
    case 18:
      return QStringLiteral("RS-Mode (");
    default:
      // Unlisted modes, 4 among them, have no word; the empty result travels through ModePanelText
      // and leaves the panel's text alone.
      return {};
  }
}

// The word already ends in an open bracket, which is closed here: mode 2 with source type 3 gives
// "HAC4-Mode (3)".
QString ModePanelText(int dataMode, int dataSourceType, int barometricBits) {
  const QString word = ModeWord(dataMode, barometricBits);
  if (word.isEmpty()) return {};
  return word + IntToStr(dataSourceType) + QLatin1Char(')');
}

// Reads Options.FullDistance, so that must be up to date before the call. Missing times are tested
// first and win over a missing distance. For source types 3 and 9, equal texts at indexes 2 and 3
// count as having no times. A distance of exactly 0.1 still counts as none.
AxisSwitchRow AxisSwitchRowFor() {
  const int source = Options.DataSourceType;
  const bool sameTimes = Recording && (source == 3 || source == 9) && Recording->TimeText[2] == Recording->TimeText[3];
  if (source == 6 || sameTimes) return AxisSwitchRow::NoUsableTimes;
  if (Options.FullDistance <= 0.1) return AxisSwitchRow::NoDistance;
  return AxisSwitchRow::Both;
}

// The trailing blank belongs to the caption in both forms: "a.hrm" with the record set " Lap "
// gives "a.hrm - Trailvex (Lap) ".
QString MainCaptionText(const QString& profileFileName, const QString& recordSetName) {
  QString caption = profileFileName + QStringLiteral(" - Trailvex ");
  if (!recordSetName.isEmpty()) caption += QLatin1Char('(') + recordSetName.trimmed() + QStringLiteral(") ");
  return caption;
}

// Adds at most one zero, which is enough for a one-digit hour: "1:05:30" has seven characters and
// becomes "01:05:30", while eight or more stay as they are.
QString PaddedDuration(const QString& duration) { return duration.size() < 8 ? QLatin1Char('0') + duration : duration; }

// ---- The main window's side ---------------------------------------------------------

namespace {

// The picture of a command from the symbol list (the axis button shows a
// signpost over distance and a clock over time).
void SetImageIndex(TFormTrailvex& form, const char* name, int image) {
  QAction* action = form.Command(QString::fromLatin1(name));
  if (!action) return;
  // The index is recorded even when the symbol list has no picture for it; in that case the action
  // keeps its former icon.
  action->setProperty("ImageIndex", image);
  const QVector<QImage> symbols = BuiltInSymbolList();
  if (image >= 0 && image < symbols.size() && !symbols[image].isNull())
    action->setIcon(QIcon(QPixmap::fromImage(symbols[image])));
}

QString TwoDecimals(double value) { return FormatFloat(QStringLiteral("0.00"), value); }

void EnableAll(TFormTrailvex& form, std::initializer_list<const char*> names, bool enabled) {
  for (const char* name : names) form.EnableCommand(QString::fromLatin1(name), enabled);
}

// A zoomed section belonged to the recording before: the new one is shown
// whole, with its own figures and the altitude scale an unzoom returns to.
void LeaveZoom(TFormTrailvex& form) {
  // The saved scale is meaningful only while zoomed; otherwise the current altitude scale is kept
  // for the new recording. The box shows it times 100, so a scale of 1.5 appears as 150.
  if (Options.Zoomed) {
    Options.AltitudeScale = RestoredAltitudeScale(Options.AltitudeScaleSaved, Options.AltitudeScale);
    form.SetAltitudeScaleBox(static_cast<int>(Round(Options.AltitudeScale * 100)));
  }
  Options.Zoomed = false;
}

// The heart-rate curve goes off for a recording without heart rate and
// comes back with the next one that has it, unless the user switched it.
void HeartRateCurveFollowsRecording(TFormTrailvex& form) {
  if (!RecordingInfo) return;
  // An average of 0 stands for a recording without heart rate.
  if (RecordingInfo->AvgHeartRate == 0) {
    if (form.IsCommandChecked(QStringLiteral("Pulskurve1"))) {
      form.CheckCommand(QStringLiteral("Pulskurve1"), false);
      // Set only when the curve was on, so a curve the user had already switched off is not
      // brought back later. A second recording without heart rate finds the item unchecked and
      // leaves the flag standing. This also makes a repeated call for the same recording harmless.
      form.HeartRateCurveOffByProgram = true;
    }
  } else if (form.HeartRateCurveOffByProgram) {
    // Switched off for an earlier recording without heart rate: this one has it.
    form.CheckCommand(QStringLiteral("Pulskurve1"), true);
    form.HeartRateCurveOffByProgram = false;
  }
}

}  // namespace

// Does nothing unless a recording is loaded, view updates are enabled and there is at least one
// sample (LastSample is an index, so 0 means one). The numbered steps depend on each other: the
// statistics need the view range, and the drawing needs the curve switches.
void TFormTrailvex::AfterProfileLoaded(const QString& fileName, bool addToHistory, bool resetAxisStep) {
  if (!Options.RecordingLoaded || !ViewUpdatesEnabled) return;  // 1
  if (!Recording || !RecordingInfo || LastSample < 0) return;

  EnableAll(*this, {"RxSpeedButton8", "VirtuelleFahrt20001"}, true);  // 2
  AverageTemperature();                                               // 3
  ComputePowerAndEnergy(false);
  EnableAll(*this, {"Karte1", "Karte2", "Map"}, false);  // 4

  HeartRateCurveFollowsRecording(*this);  // 5

  // -1 at both ends means that nothing is selected; indexes from the former recording would point
  // at unrelated samples.
  SelectionStart = -1;  // 6
  SelectionEnd = -1;
  Options.ManualEntry = false;

  // The time comes as a fraction of a day and is stored in whole seconds: 06:30:00 gives 23400.
  // Rounding absorbs the small error of the fraction.
  Options.StartSeconds =  // 7
      static_cast<qint32>(Round(HmsTextToTime(RecordingInfo->StartTime) * 86400.0));
  // Has to precede the axis switch, which decides from FullDistance whether a distance axis is
  // possible.
  Options.FullDistance = distcalc();  // 8
  UpdateAxisSwitchNow();              // 9
  ZeitachsenparameterNow();           // 10
  PageScrollBack = false;
  PageScrollForward = false;

  // Written back into RecordingInfo, so whatever reads the duration later gets the padded text.
  RecordingInfo->Duration = PaddedDuration(RecordingInfo->Duration);  // 11

  // The view ends at the last sample's distance, with the index capped at MaxSamples. Both ends of
  // the range must be set before the axis step, which is computed from their difference.
  Options.ViewEnd = Recording->Distance[qMin<int>(LastSample, MaxSamples)];  // 12
  Options.ViewStart = 0;
  LeaveZoom(*this);
  if (resetAxisStep) SetDistanceAxisStep(static_cast<int32_t>(Round(Options.ViewEnd - Options.ViewStart)));
  // Both copies come after the optional step, so they hold the scale that is valid now; with
  // resetAxisStep false they take over the existing one.
  Options.FullXScale = Options.XScale;
  Options.SectionLength = Options.XScale;

  ApplyDefaultBackgroundNow();  // 13
  {
    // The tab switch would redraw on its own; the drawing comes at step 18.
    const QSignalBlocker quiet(TabSet1);
    TabSet1->setCurrentIndex(0);  // 14
  }
  // The values bar's "Pixel:" panel shows the size the chart now has.
  if (Options.AutoProfileSize && FitChartToProfileArea())  // 15
    SetPanelText(7, ChartSizePanelText());
  // Must run before the drawing, because it can still switch off the second altitude scale, and
  // after the view range is set, because it fills the values bar from that range.
  EnableProfileCommandsNow();                                 // 16
  ProofMode(false);                                           // 17
  DrawChart(IsCommandChecked(QStringLiteral("N3DProfil1")));  // 18

  // The history receives the path as passed in, while Options keeps only the name without its
  // folder, shortened afterwards for the caption.
  Options.ProfileFileName = QFileInfo(fileName).fileName();  // 19
  if (addToHistory) AddToRecentFiles(fileName);
  Options.ProfileFileName = ShortenFileName(Options.ProfileFileName);
  // Comes after the name is stored, since the caption is left unchanged while ProfileFileName is
  // empty.
  UpdateMainCaptionNow();  // 20

  SetPanelText(9, QString());  // 21
  EnableCommand(QStringLiteral("Senden1"), false);
  // Reads back the panel that step 16 may have written. For a mode without a word this is the text
  // that was already there.
  Options.ModeText = PanelText(10);  // 22
}

void TFormTrailvex::EnableProfileCommandsNow() {
  // The profile file's loader (the menu, the command line, a playlist stage)
  // refreshes the window through this call, not through AfterProfileLoaded:
  // a profile without heart rate loses its heart-rate curve here as well,
  // before its chart is drawn.
  HeartRateCurveFollowsRecording(*this);
  ShowProfileStatistics();  // 1

  EnableAll(*this, {"SpeedItem2", "SpeedItem17"}, true);  // 2
  EnableAll(*this, {"SpeedItem3", "SpeedItem4", "SpeedItem5", "SpeedItem11", "SpeedItem10", "SpeedItem9"}, false);
  Speedbar2->setText(QStringLiteral("1/1"));
  ResetPaging();

  EnableAll(*this,
            {"RxSpeedButton30", "mnuHistogramme", "Report1", "berblenden1", "RxSpeedButton3",  // 3
             "RxSpeedButton2", "SpeedSave", "SpeedButton1"},
            true);

  // One of these three curves is enough to give up the second altitude scale. The check mark and
  // the option are cleared together so that menu and drawing agree.
  if (IsCommandChecked(QStringLiteral("Temperaturkurve1")) ||  // 4
      IsCommandChecked(QStringLiteral("WindChillkurve1")) || IsCommandChecked(QStringLiteral("Steigprozkurve1"))) {
    EnableAll(*this, {"SpeedButton2", "SpeedButton3"}, true);
    CheckCommand(QStringLiteral("zweiteHMSkala1"), false);
    Options.SecondAltitudeScale = false;
  }

  EnableAll(*this,
            {"SpeedLegende",
             "SpeedDrucken",
             "Pulsbereiche1",
             "RxSpeedButton8",  // 5
             "VirtuelleFahrt20001",
             "VirtuelleFahrt991",
             "TVbertragungEndlosmode1",
             "Pulsbereiche2",
             "Zwischenzeiten1",
             "Standzeiten1",
             "Wegeverhltnis1",
             "Wegeverteil",
             "Zwischenzeiten2",
             "SpeedItem15",
             "RxSpeedButton5",
             "Punkte1",
             "SpeedPListe",
             "Pulskurve1",
             "alleKurven1",
             "Geschwindigkeitskurve1",
             "Temperaturkurve1",
             "WindChillkurve1",
             "Steigprozkurve1",
             "Trittfrequenzkurve1",
             "Wattkurve1"},
            true);

  CheckCommand(QStringLiteral("Invertieren1"), false);  // 6
  EnableAll(*this,
            {"Invertieren1", "Speichern1", "DateiSpeichern1", "DateiSpeichernunter1", "Drucken1", "Plotting1",
             "alsBitmapSpeichern1", "Thumbnailkopieren1"},
            true);

  SetCursor(CursorShape::Default);  // 7

  // AltitudeOptions supplies the bit that tells the two words of mode 9 apart.
  const QString mode = ModePanelText(Options.DataMode, Options.DataSourceType,  // 8
                                     Options.AltitudeOptions);
  if (!mode.isEmpty()) SetPanelText(10, mode);
}

void TFormTrailvex::ShowProfileStatistics() {
  if (!Recording || !RecordingInfo) return;
  // The view cannot begin before the first sample: with a first distance of 0.02 km and a view
  // from 0 to 10, the start moves to 0.02 and the bar shows 9.98 km.
  if (Options.ViewStart < Recording->Distance[0]) Options.ViewStart = Recording->Distance[0];  // 1
  // Nothing of the recording before may stay in the bar.
  BlankValuesBar();
  // Over time the bar is left to Calcdatas, and none of the labels below is set from the record.
  if (Options.TimeAxis) {  // 2
    Calcdatas();
    return;
  }
  // A label that cannot be found is skipped, so the other figures still appear.
  auto set = [this](const char* name, const QString& text) {  // 3
    if (QLabel* label = ValueLabel(QString::fromLatin1(name))) label->setText(text);
  };
  const THRMGenType& info = *RecordingInfo;
  set("Label7", TwoDecimals(Options.ViewEnd - Options.ViewStart) + QStringLiteral(" km"));
  set("Label8", IntToStr(info.Ascent) + QStringLiteral(" m"));
  set("Label9", IntToStr(info.Descent) + QStringLiteral(" m"));
  set("Label10", info.MovingTime + QStringLiteral(" h"));
  // The average while moving is preferred; 0 there means it is not available, and the overall
  // average takes its place.
  const double average = info.AvgMovingSpeed != 0 ? info.AvgMovingSpeed : info.AvgSpeed;
  set("Label12", TwoDecimals(average) + QStringLiteral(" km/h"));
  set("Label14", TwoDecimals(info.MaxSpeed) + QStringLiteral(" km/h"));
  set("Label16", IntToStr(info.AvgHeartRate) + QStringLiteral(" P/min"));
  set("Label18", IntToStr(info.PeakHeartRate) + QStringLiteral(" P/min"));
  set("Label20",
      TwoDecimals(Options.ViewStart) + QStringLiteral(" km\r\n") + TwoDecimals(distcalc()) + QStringLiteral(" km"));
}

// An existing default picture only has its path stored; whether the background is active stays as
// it was. An empty path or a vanished file clears the path, the active flag and the check mark
// together, so no item stays checked without a picture.
void TFormTrailvex::ApplyDefaultBackgroundNow() {
  QAction* item = Command(QStringLiteral("HintergrundAusblenden1"));
  const QString path = Options.DefaultBackgroundPath;
  if (!path.isEmpty() && QFileInfo::exists(path)) {
    Options.BackgroundPicturePath = path;
    if (item) item->setProperty("Bevel", QStringLiteral("raised"));
    return;
  }
  Options.BackgroundPicturePath.clear();
  Options.BackgroundActive = false;
  CheckCommand(QStringLiteral("HintergrundAusblenden1"), false);
  if (item) item->setProperty("Bevel", QStringLiteral("none"));
}

// With both axes usable, button and menu item carry different pictures, distance on one and time
// on the other. When only one axis is possible, both show that one and the switch is disabled. The
// result is true in every case.
bool TFormTrailvex::UpdateAxisSwitchNow() {
  bool axisOn = true, sectionOn = true;
  int buttonImage = AxisImageDistance, itemImage = AxisImageTime;
  switch (AxisSwitchRowFor()) {
    case AxisSwitchRow::NoUsableTimes:
      axisOn = false;
      itemImage = AxisImageDistance;
      break;
    case AxisSwitchRow::NoDistance:
      axisOn = false;
      sectionOn = false;
      buttonImage = itemImage = AxisImageTime;
      // Forced here because the switch is disabled in this row: the user could not leave a
      // distance axis that has no distance to show.
      Options.TimeAxis = true;
      break;
    case AxisSwitchRow::Both:
      break;
  }
  EnableAll(*this, {"SpeedItem18", "WegZeitachse1"}, axisOn);
  SetImageIndex(*this, "SpeedItem18", buttonImage);
  SetImageIndex(*this, "WegZeitachse1", itemImage);
  EnableAll(*this, {"SpeedItem1", "Seziermode"}, sectionOn);
  return true;
}

void TFormTrailvex::UpdateMainCaptionNow() {
  if (!ViewUpdatesEnabled || Options.ProfileFileName.isEmpty()) return;
  // The GPS picture appears as soon as there is a single coordinate.
  imgGPS->setVisible(GPSCoordList.Count() >= 1);
  setWindowTitle(MainCaptionText(Options.ProfileFileName, Options.RecordSetName));
}

// The axis step takes whole kilometres while the view keeps the exact end: 42.6 km gives a step
// call with 43 and a ViewEnd of 42.6. The scale copies follow that call for the same reason as
// after a load.
void TFormTrailvex::SetViewDistance(double km) {
  SetDistanceAxisStep(static_cast<int32_t>(Round(km)));
  Options.FullXScale = Options.XScale;
  Options.SectionLength = Options.XScale;
  EnableAll(*this, {"SpeedItem18", "RxSpeedButton8", "WegZeitachse1"}, true);
  Options.ViewStart = 0;
  Options.ViewEnd = km;
}

// Sets the window up for comparing two recordings. They share one axis, so distance is used only
// if both have more than 0.1 km; 35 km against 0.05 km puts both over time. The axis switch is
// then disabled as well.
void TFormTrailvex::UpdateAxisControls() {
  // Fewer than four samples have no index "last - 3"; such a recording has
  // no usable distance.
  auto nearEnd = [](const auto* distances, int last) {
    // Takes the distance three samples before the last one, so a last index of 100 reads index 97.
    // An absent recording also yields 0, which leads to the time axis.
    if (!distances || last < 3) return 0.0;
    return (*distances)[qMin(last - 3, MaxSamples)];
  };
  const double loadedKm = nearEnd(Recording ? &Recording->Distance : nullptr, LastSample);
  const double compareKm = nearEnd(CompareRecording ? &CompareRecording->Distance : nullptr, CompareLastSample);
  const bool overTime = loadedKm <= 0.1 || compareKm <= 0.1;  // 1
  SetImageIndex(*this, "SpeedItem18", overTime ? AxisImageTime : AxisImageDistance);
  EnableAll(*this, {"SpeedItem18", "WegZeitachse1", "RxSpeedButton8", "VirtuelleFahrt20001", "Seziermode"}, !overTime);
  Options.TimeAxis = overTime;

  // The comparison begins without any offset; values left from an earlier one would displace the
  // new curve.
  Options.CompareOffset = 0;  // 2
  Options.CompareShift = 0;
  Label21->show();
  Label22->show();
  SpinSliderButton2->show();
  EnableCommand(QStringLiteral("SpeedItem1"), false);
  // Overrides the enabling above: in comparison this command is off and unchecked, even when both
  // recordings have a distance.
  EnableCommand(QStringLiteral("Seziermode"), false);
  CheckCommand(QStringLiteral("Seziermode"), false);
  EnableAll(*this, {"Ueberl1", "SpeedItem16"}, true);
  Options.CompareMode = true;

  if (Options.TimeAxis) EnableAll(*this, {"RxSpeedButton8", "VirtuelleFahrt20001"}, false);  // 3
}

void TFormTrailvex::MarkModifiedNow() {
  SetStatusLed(1, AHMLed1);
  AHMLed1->setToolTip(QStringLiteral("Profildaten geändert"));
}

// State 0 shows the green lamp, every other value the red one. A null label is ignored.
void TFormTrailvex::SetStatusLed(int state, QLabel* image) {
  if (!image) return;
  QImage led(13, 13, QImage::Format_RGB32);
  const QColor face = QApplication::palette().color(QPalette::Button);
  // The picture has no alpha channel, so the surroundings of the lamp are filled with the button
  // colour to blend in with the bar.
  led.fill(face);
  const QImage picture = LoadResourceBitmap(state == 0 ? QStringLiteral("GREEN255") : QStringLiteral("RED255"));
  if (!picture.isNull()) {
    DrawTransparent(led, 0, 0, picture.copy(0, 0, 13, 13).convertToFormat(QImage::Format_RGB32), qRgb(198, 198, 198));
  } else {
    // Without the resource library a plain lamp of the same colour.
    QPainter painter(&led);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::darkGray);
    painter.setBrush(state == 0 ? QColor(0, 192, 0) : QColor(224, 0, 0));
    painter.drawEllipse(QRectF(1, 1, 11, 11));
  }
  image->setPixmap(QPixmap::fromImage(led));
  // Keeps the state readable from the label, as the pixmap alone does not tell it.
  image->setProperty("LedState", state);
}

// The recording was cleared: the values, the status and the view state go with it.
void TFormTrailvex::RecordingCleared() {
  BlankValuesBar();
  Speedbar2->clear();
  SetStatusLed(0, QStringLiteral("Profildaten unverändert"));
  EnableCommand(QStringLiteral("Prozentwerteliste1"), false);
  EnableCommand(QStringLiteral("Prozi"), false);
  // Picture and remembered path go together; a path left behind would name a picture that is no
  // longer held.
  BackgroundPicture = QImage();
  LoadedBackgroundPath.clear();
  ClearPagingState(*this);
  ClearSnapshotState(*this);
}

// As at the program's start: an empty chart, no name, no figures.
void TFormTrailvex::ShowNoRecording() {
  MakeBitMap();
  // Set directly, because UpdateMainCaptionNow builds its text around a profile name and does
  // nothing without one.
  setWindowTitle(QStringLiteral("Trailvex"));
  imgGPS->setVisible(false);
  SetPanelText(3, QStringLiteral("Punkte: "));
  SetPanelText(4, QStringLiteral("HRM-Intervall: "));
  SetPanelText(9, QString());
}
