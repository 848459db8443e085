#include "formats/analyser_clipboard_reader.h"

#include "formats/gps_multitrack.h"
#include "formats/import_hand_over.h"
#include "model/export_folder.h"
#include "model/file_utils.h"
#include "model/given_altitudes.h"
#include "model/import_finisher.h"
#include "model/main_window_services.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

// A value of a row that does not convert: the row ends the reading.
struct RowError {};

int IntegerValue(const QString& text) {
  int value = 0;
  if (!TryStrToInt(text.trimmed(), value)) throw RowError{};
  return value;
}

double NumberValue(const QString& text) {
  double value = 0;
  if (!ParseGpsNumber(text, value)) throw RowError{};
  return value;
}

int ElapsedValue(const QString& text) {
  int seconds = 0;
  if (!HmsToSeconds(text.trimmed(), seconds)) throw RowError{};
  return seconds;
}

QString ReplaceAllOf(const QString& text, const char* old, const char* replacement) {
  return ReplaceText(text, QString::fromLatin1(old), QString::fromLatin1(replacement), ReplaceAll);
}

QString DropTrailingTab(QString text) {
  if (text.endsWith(QLatin1Char('\t'))) text.chop(1);
  return text;
}

// Columns apart by two blanks become TAB-separated, blanks inside values go,
// runs of TABs shrink and decimal commas become points. The unit line first
// folds its longer runs of TABs.
QString NormalisedRow(const QString& line, bool unitLine) {
  QString text = ReplaceAllOf(line, "  ", "\t");
  text = ReplaceAllOf(text, " ", "");
  if (unitLine) {
    text = ReplaceAllOf(text, "\t\t\t\t\t", "\t");
    text = ReplaceAllOf(text, "\t\t\t", "\t");
  }
  text = ReplaceAllOf(text, "\t\t", "\t");
  text = ReplaceAllOf(text, ",", ".");
  return DropTrailingTab(text);
}

QString TextWithoutLast(const QString& text, int count) {
  return text.left(std::max<qsizetype>(0, text.size() - count));
}

// The import buffer, with the recording model made first where there is none
// yet.
THRMType& PreparedImportBuffer() {
  if (!ImportBuffer || !Recording || !RecordingInfo) AllocateRecordingModel();
  return *ImportBuffer;
}

// The state of one clipboard reading and the steps both layouts share.
class ClipboardReading {
 public:
  ClipboardReading(const QStringList& lines, int startAltitude)
      : lines_(lines),
        startAltitude_(startAltitude),
        b_(PreparedImportBuffer()),
        info_(*RecordingInfo),
        window_(MainWindow()) {
    StartLineImport(static_cast<int>(lines.size()));
  }

  // Sample 0 at the start time, nothing moved yet.
  void StartAt(int startSeconds) {
    startSeconds_ = startSeconds;
    previousTime_ = startSeconds;
    b_.TimeText[0] = FormatHms(startSeconds);
    b_.Distance[0] = 0;
    b_.Altitude[0] = 0;
    b_.Comment[0] = QString();
    b_.Temperature[0] = NoTemperature;
    b_.HeartRate[0] = 0;
    b_.Speed[0] = 0;
    b_.Power[0] = 0;
    b_.Cadence[0] = 0;
  }

  // The row's time of day: the start plus the elapsed seconds, within a day.
  int TimeOfDay(int elapsed) const {
    int t = startSeconds_ + elapsed;
    t %= SecondsPerDay;
    if (t < 0) t += SecondsPerDay;
    return t;
  }

  // The altitude step of a row (in metres, or decimetres with divisor 10).
  void Climb(double km, double gradient, double divisor, bool frozen) {
    if (!frozen) altitude_ += RoundHalfAway((km - previousKm_) * 1000.0 * gradient / divisor);
    previousKm_ = km;
    distance_ = km;
  }

  // Everything of sample Index after its comment.
  void Store(int t, double speed, int power, int cadence, int heartRate) {
    b_.TimeText[index_] = FormatHms(t);
    b_.Distance[index_] = distance_;
    b_.Altitude[index_] = altitude_;
    b_.Temperature[index_] = NoTemperature;
    if (Options.MaxHeartRate > 0 && heartRate > Options.MaxHeartRate) heartRate = Options.MaxHeartRate;
    heartRate = std::clamp(heartRate, 0, 0xFFFF);
    if (heartRate > info_.PeakHeartRate) info_.PeakHeartRate = heartRate;
    if (heartRate > 0) {
      info_.AvgHeartRate += heartRate;
      ++heartRateCount_;
    }
    b_.HeartRate[index_] = uint16_t(heartRate);
    Options.PowerOrigin = 1;
    b_.Power[index_] = power;
    Recording->Power[index_] = power;
    b_.Cadence[index_] = uint16_t(std::clamp(cadence, 0, 0xFFFF));
    b_.Speed[index_] = speed;
    if (speed >= Options.NetTimeLevel) {
      movingSeconds_ += t - previousTime_;
      if (movingSeconds_ < 0) movingSeconds_ += SecondsPerDay;
    }
    previousTime_ = t;
    if (speed > info_.MaxSpeed) info_.MaxSpeed = speed;
  }

  // The row could not be read: the text may be kept, the rows before stay.
  void RowFailed() {
    window_.HideProgress();
    window_.ProcessEvents();
    OfferSaveClipboard(lines_);
  }

  // The summary and the hand-over; the summed altitudes (in decimetres, or
  // metres) become metres from the start altitude on.
  bool Finish(const QString& duration, bool decimetres) {
    window_.HideProgress();
    info_.Distance = distance_;
    info_.Duration = duration;
    int durationSeconds = 0;
    if (!HmsToSeconds(duration.trimmed(), durationSeconds)) durationSeconds = 0;
    info_.AvgSpeed = AverageKmh(info_.Distance, durationSeconds);
    info_.MovingTime = FormatHms(movingSeconds_);
    if (movingSeconds_ > 0) info_.AvgMovingSpeed = AverageKmh(info_.Distance, movingSeconds_);
    info_.MaxHeartRate = Options.MaxHeartRate;
    FinishAverages(heartRateCount_);
    const int last = index_ - 1;
    // Only a recording is moved to the start altitude.
    if (last > 0) {
      for (int i = 0; i <= last; ++i)
        b_.Altitude[i] = decimetres ? startAltitude_ + b_.Altitude[i] / 10 : b_.Altitude[i] + startAltitude_;
    }
    // Heights from the start height and the slopes, not measured.
    KeepImportAltitudes = true;
    return HandOverImport(last, 13, 1);
  }

  const QStringList& lines_;
  const int startAltitude_;
  THRMType& b_;
  THRMGenType& info_;
  MainWindowServices& window_;
  int index_ = 1;  // the sample the next row fills
  int startSeconds_ = 0;
  int previousTime_ = 0;
  int movingSeconds_ = 0;
  int heartRateCount_ = 0;
  int32_t altitude_ = 0;
  double previousKm_ = 0;
  double distance_ = 0;
};

}  // namespace

bool ReadAnalyserClipboard(const QStringList& Lines, int StartAltitude) {
  ClipboardReading r(Lines, StartAltitude);
  THRMType& b = *ImportBuffer;
  THRMGenType& info = *RecordingInfo;
  const int lineCount = static_cast<int>(Lines.size());
  const DecimalPointGuard point;

  // The title: name, date and start time.
  CommentLines << QStringLiteral("Taxc Analyser Clipboard Import");
  const QString title = Lines.value(0);
  info.TourName = title;
  const QStringList head = SplitFields(2, QLatin1Char('\t'), ReplaceAllOf(title, "  ", "\t"));
  info.Date = ReplaceAllOf(head.at(1), "/", ".");
  info.StartTime = head.at(2).trimmed() + QStringLiteral(":00");
  int startSeconds = 0;
  if (!TimeOfDaySeconds(info.StartTime, startSeconds))
    throw GpsConversionError(QStringLiteral("'%1' ist keine gültige Zeit").arg(info.StartTime));
  r.StartAt(startSeconds);

  double divisor = 10;
  if (lineCount > 3) {
    const QStringList units = SplitFields(7, QLatin1Char('\t'), NormalisedRow(Lines.at(3), true));
    if (units.at(2) == QLatin1String("(km)")) divisor = 100;
  }

  bool frozen = false;
  bool coolDown = false;
  double gradient = 0;
  QString firstTime;
  QString lastElapsed;
  for (int h = 5; h < lineCount; ++h) {
    ShowLineProgress(h, lineCount);
    QStringList f = SplitFields(8, QLatin1Char('\t'), NormalisedRow(Lines.at(h), false));
    // fields as the user counts them: f[n - 1] is field n
    if (f.at(7).isEmpty() && !f.at(8).isEmpty()) {
      f[7] = f.at(8);
      f[8] = QString();
    }
    try {
      // Every field is read before anything is stored: a row that fails adds
      // nothing, not even its kilometres.
      const int t = r.TimeOfDay(ElapsedValue(f.at(1)));
      const double km = NumberValue(f.at(2));
      const double speed = NumberValue(f.at(3));
      const int power = IntegerValue(f.at(4));
      const int cadence = IntegerValue(f.at(5));
      const int heartRate = IntegerValue(f.at(6));
      if (!f.at(7).contains(QLatin1Char('.'))) frozen = true;
      if (h == 5) firstTime = f.at(1);
      if (h == 6) {
        int hh = 0, mm = 0, ss = 0;
        info.Interval = HmsDifference(firstTime, f.at(1), false, hh, mm, ss) ? uint16_t(hh * 3600 + mm * 60 + ss) : 1;
      }
      QString& comment = b.Comment[r.index_];
      if (f.at(7) != QLatin1String("-CD")) {
        double value = 0;
        gradient = ParseGpsNumber(f.at(7), value) ? value : 0.0;
      } else if (!coolDown) {
        comment = QStringLiteral("CoolDown (") + FormatHms(t) + QLatin1Char(')');
        coolDown = true;
      } else {
        comment = QString();
      }
      r.Climb(km, gradient, divisor, frozen);
      if (!f.at(8).isEmpty())
        comment = QStringLiteral("Runde ") + f.at(7) + QStringLiteral(" (") + f.at(8) + QLatin1Char(')');
      else if (!coolDown)
        comment = QString();
      r.Store(t, speed, power, cadence, heartRate);
      lastElapsed = f.at(1);
    } catch (const RowError&) {
      r.RowFailed();
      break;
    }
    if (r.index_ <= MaxSamples - 1) {
      ++r.index_;
    } else {
      r.index_ = MaxSamples - 1;
      ShowSampleLimitWarning();
      break;
    }
  }
  return r.Finish(lastElapsed, divisor == 10);
}

bool ReadAnalyserClipboardTiny(const QStringList& Lines, int StartAltitude) {
  ClipboardReading r(Lines, StartAltitude);
  THRMType& b = *ImportBuffer;
  THRMGenType& info = *RecordingInfo;
  const int lineCount = static_cast<int>(Lines.size());
  const DecimalPointGuard point;

  // Where the columns stand: with coordinates, with or without altitude.
  const QStringList header = SplitFields(10, QLatin1Char('\t'), Lines.value(0));
  int v = 0;
  if (header.at(2).contains(QLatin1String("X-Koo"))) {
    v = 6;
    if (!header.at(10).contains(QLatin1String("HM"))) v = 4;
  }
  if (v == 0 && !header.at(5).contains(QLatin1String("HM"))) v = -2;
  const int distanceField = v == 4 || v == 6 ? 9 : 3;

  CommentLines << QStringLiteral("Tiny Analyser Clipboard Import");
  const QDateTime now = ClockNow();
  info.Date = FormatDateText(now.date());
  info.StartTime = now.time().toString(QStringLiteral("HH:mm:ss"));
  info.TourName = QStringLiteral("TA, %1, %2").arg(info.Date, info.StartTime);
  r.StartAt(now.time().msecsSinceStartOfDay() / 1000);

  // Rows of a fraction of a second are thinned to one a second: the first
  // row of each second is kept, wherever within a second the rows start, so
  // that every sample's time is the time of its distance.
  std::optional<int> keptSecond;
  QString lastElapsed;
  for (int h = 1; h < lineCount; ++h) {
    ShowLineProgress(h, lineCount);
    const QString row = DropTrailingTab(ReplaceAllOf(Lines.at(h), ",", "."));
    const QStringList f = SplitFields(v + 10, QLatin1Char('\t'), row);
    try {
      if (h == 2) info.Interval = 1;
      const QString elapsed = TextWithoutLast(f.at(1), 2);
      const int second = ElapsedValue(elapsed);
      if (keptSecond == second) continue;
      keptSecond = second;
      const int t = r.TimeOfDay(second);
      const double km = NumberValue(f.at(distanceField));
      const double speed = NumberValue(f.at(v + 6));
      const int power = IntegerValue(f.at(v + 7));
      const int cadence = IntegerValue(f.at(v + 8));
      const int heartRate = IntegerValue(f.at(v + 9));
      const double gradient = NumberValue(TextWithoutLast(f.at(v + 10), 2));
      b.Comment[r.index_] = QString();
      r.Climb(km, gradient, 10, false);
      r.Store(t, speed, power, cadence, heartRate);
      lastElapsed = elapsed;
    } catch (const RowError&) {
      r.RowFailed();
      break;
    }
    ++r.index_;
    if (r.index_ > MaxSamples - 1) {
      r.index_ = MaxSamples - 1;
      ShowSampleLimitWarning();
      break;
    }
  }
  return r.Finish(lastElapsed, true);
}

bool OfferSaveClipboard(const QStringList& Lines) {
  const DialogAnswer answer =
      Dialogs().ask(DialogKind::Error, QStringLiteral("Fehler"),
                    QStringLiteral("Die Klemmbrettdaten konnten nicht fehlerfrei importiert werden.\r\n\r\n"
                                   "Sollen Sie die Klemmbrettdaten gesichert werden?"),
                    DialogButtons::YesNo);
  if (answer != DialogAnswer::Yes) return false;
  // The dialog starts in the export folder only when it exists.
  MakeProgramExportFolder();
  const QString proposal = IncludeBackslash(IncludeBackslash(Options.WorkFolder) + QStringLiteral("Exporte")) +
                           QStringLiteral("Klemmbrett_") + DatedFileName(QString());
  QString chosen = Dialogs().chooseSaveFile(QStringLiteral("Klemmbrettdaten speichern..."), proposal,
                                            QStringLiteral("Txt-Dateien (*.txt)|*.txt|Alle (*.*)|*.*"));
  if (chosen.isEmpty()) return false;
  if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".txt");
  QString error;
  if (WriteFileAtomically(chosen, ListToText(Lines), &error)) return true;
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                        QStringLiteral("\rDie Klemmbrettdaten konnten nicht gespeichert werden:\r\n") +
                            QDir::toNativeSeparators(chosen) + QStringLiteral("\r\n") + error);
  return false;
}
