// The tour ring of the memory images: the scan that lists the tours and the
// decoding of one tour's records into the import buffer.

#include "formats/memory_image.h"

#include "model/import_finisher.h"
#include "model/main_window_services.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/ride_maximum.h"
#include "model/ridden_steps.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int HeaderMarker = 0xAA;
constexpr int FirstKindMarker = 0xBB;
constexpr int EndSecondMarker = 0xCC;
constexpr int EndMarker = 0xDD;

int SignedByte(int b) { return b > 127 ? b - 256 : b; }

int StartAltitudeOf(int word) { return word > 60000 ? word - 65536 : word; }

QString ClockText(int seconds) {
  return TwoDigits(seconds / 3600) + u':' + TwoDigits(seconds % 3600 / 60) + u':' + TwoDigits(seconds % 60);
}

// The 10-m units the tour's last sample rode in the Kept seconds the tour's
// end leaves of its interval. A device that went on counting to the
// interval's end wrote a whole interval's units: only its pace over the kept
// seconds was ridden in the tour, or those seconds would carry a whole
// interval's distance and lift the net average above every speed ridden.
// A device that stopped counting with the tour wrote what the kept seconds
// rode, at most the pace of the sample before: those units all count.
double FinalSampleUnits(int units, int previousUnits, int kept, int interval) {
  const double share = interval > 0 ? std::clamp(double(kept) / interval, 0.0, 1.0) : 1.0;
  return std::min<double>(units, share * std::max(units, previousUnits));
}

// A sample word holds at most 63 units of 10 m. A counter that counted
// more in one interval (catching up a stall on a descent) keeps the rest
// for the next word, which then shows it on top of its own. Where the next
// word goes more than a quarter faster than the ride on either side of the
// two (the word after it, and the last that counted before the full one),
// the rest goes back to the full word and the next keeps that pace; a next
// word at the ride's pace is its own. The words of the tour's last record
// (Settled on) stay as they are: its last sample keeps only a part of its
// interval.
std::vector<int> DistanceUnitsOf(const std::vector<CicloDataRecord>& records, std::size_t settled) {
  constexpr int kFullWord = 63;
  constexpr double kOwnPaceShare = 1.25;
  std::vector<int> units;
  units.reserve(6 * records.size());
  for (const CicloDataRecord& record : records)
    for (const int w : record.Samples) units.push_back(w & kFullWord);
  for (std::size_t k = 0; k + 2 < std::min(settled, units.size()); ++k) {
    if (units[k] != kFullWord || units[k + 1] >= kFullWord) continue;
    std::size_t before = k;
    while (before > 0 && units[before - 1] == 0) --before;
    const int pace = std::max(units[k + 2], before > 0 ? units[before - 1] : 0);
    if (units[k + 1] <= kOwnPaceShare * pace) continue;
    const int rest = units[k + 1] - pace;
    units[k] += rest;
    units[k + 1] -= rest;
  }
  return units;
}

}  // namespace

// ---- Scan --------------------------------------------------------------------------------

int TCicloDirekt::ScanTours() {
  // Tour lines and line 0 always carry the program's decimal comma.
  DecimalPointGuard comma(QLatin1Char(','));
  RecordIndex = 0;
  Checksum = 0;
  TourList.clear();
  bool found = false;
  bool secondKindSeen = false;
  if (!LoadRawFile()) return Status;

  ReadHeaderArea();
  while (Position < ScanEnd()) {
    const int headerPosition = Position;
    if (!ReadRecord()) break;
    if (MarkerOf(RecordBuffer) != HeaderMarker) continue;
    ScanCandidate(headerPosition, found, secondKindSeen);
  }
  ReadTrailer();

  if (HacHeader.Kind == CicloKind::Unknown)
    Status = CicloStatus::UnknownComputer;
  else if (!found)
    Status = CicloStatus::NoUsableTour;
  else
    Status = CompareChecksum() ? CicloStatus::Ok : CicloStatus::BadChecksum;
  return Status;
}

void TCicloDirekt::ScanCandidate(int headerPosition, bool& found, bool& secondKindSeen) {
  const CicloRecord head = RecordBuffer;
  int bankOffset = 0;
  const std::optional<int> end = PositionOfAddress(head.Word(1), bankOffset);
  if (!end) return;
  RecordIndex = *end;

  // The end record points back at its header.
  CicloRecord endRecord;
  if (!ReadRecordAt(*end, endRecord)) return;
  if (RawPositionOfAddress(endRecord.Word(1)) - bankOffset != headerPosition) return;

  const int length = RecordLength();
  const std::optional<CicloTourHead> decoded = DecodeTourHead(head);
  if (CandidateEndFits(*end, false) && MarkerAt(headerPosition + FirstKindOffset()) == FirstKindMarker) {
    if (decoded) AddTourLine(*decoded, found);
    return;
  }
  if (secondKindSeen || !CandidateEndFits(*end, true)) return;
  if (MarkerAt(*end - 2 * length) != FirstKindMarker || MarkerAt(*end - length) != EndSecondMarker) return;
  // A header whose date or time digits are damaged is skipped like any
  // other candidate that fails; the other tours stay listed.
  if (!decoded) return;
  AddTourLine(*decoded, found);
  secondKindSeen = true;
}

void TCicloDirekt::AddTourLine(const CicloTourHead& head, bool& found) {
  if (IntervalFromMode()) Interval = SampleIntervalOfMode(head.Mode);
  int year = HacHeader.Year;
  if (head.Month > HacHeader.Month || (head.Month == HacHeader.Month && head.Day > HacHeader.Day)) --year;
  int hours = 0, minutes = 0, seconds = 0;
  if (!ImportTour(head.StartAltitude, head.StartHeartRate, head.Hour * 3600 + head.Minute * 60, hours, minutes, seconds,
                  CicloKind::Unknown))
    return;
  found = true;
  const int headerPosition = Position - RecordLength();
  TourList.append(head.ModeText + u';' + head.StartText + u';' + head.DayText + u'.' + head.MonthText + u'.' +
                  QString::number(year) + u';' + TwoDigits(hours) + u':' + TwoDigits(minutes) + u':' +
                  TwoDigits(seconds) + u';' + FormatFloat(QStringLiteral("0.00"), DistanceSum * 0.01) + u';' +
                  QString::number(head.StartAltitude) + u';' + QString::number(headerPosition) + u';' +
                  QString::number(RecordIndex) + u';' + IntervalText());
}

// ---- Extraction --------------------------------------------------------------------------

bool TCicloDirekt::ExtractTour(int startPosition, int endIndex, int kind) {
  if (!ImportBuffer || !RecordingInfo || !OwnKind(kind)) return false;
  if (!LoadRawFile()) return false;
  Position = startPosition;
  RecordIndex = endIndex;

  CicloRecord endRecord, headRecord;
  if (!ReadRecordAt(endIndex, endRecord) || !ReadRecordAt(startPosition, headRecord)) return false;
  if (!EndRecordFits(startPosition, endIndex, endRecord)) return false;
  const std::optional<CicloTourHead> head = DecodeTourHead(headRecord);
  if (!head) return false;
  if (IntervalFromMode()) Interval = SampleIntervalOfMode(head->Mode);

  Position = startPosition + RecordLength();
  RecordingInfo->MinTemperature = 90.0f;
  RecordingInfo->MaxTemperature = -40.0f;
  RecordingInfo->LapCount = 0;
  int hours = 0, minutes = 0, seconds = 0;
  return ImportTour(head->StartAltitude, head->StartHeartRate, head->Hour * 3600 + head->Minute * 60, hours, minutes,
                    seconds, kind);
}

// ---- Tour decoding -----------------------------------------------------------------------

bool TCicloDirekt::ImportTour(int startAltitude, int startHeartRate, int startSeconds, int& hours, int& minutes,
                              int& seconds, int kind) {
  const int length = RecordLength();
  DistanceSum = 0;
  int span = RecordIndex - Position - length;
  if (!(RecordIndex > Position - length)) span += RingLength();
  if (span < length) return false;
  const int n = span / length;

  // The tour's records and the one after them; a record outside the image
  // ends the tour unread.
  std::vector<CicloRecord> raw(static_cast<size_t>(n) + 2);
  for (int r = 0; r <= n + 1; ++r)
    if (!ReadRecordAt(RingPosition(Position, r), raw[static_cast<size_t>(r)])) return false;
  std::vector<CicloDataRecord> records;
  records.reserve(raw.size());
  for (const CicloRecord& record : raw) records.push_back(DecodeDataRecord(record));

  const std::vector<int> distanceUnits = DistanceUnitsOf(records, 6 * static_cast<std::size_t>(n));

  const bool store = OwnKind(kind) && ImportBuffer && RecordingInfo;
  const int hrFactor = HeartRateFactor(kind);
  THRMType* b = ImportBuffer;
  if (store) {
    MainWindow().SetProgress(0, n);
    RecordingInfo->MaxSpeed = 0;
    RecordingInfo->PeakHeartRate = 0;
    RecordingInfo->AvgHeartRate = 0;
    b->HeartRate[0] = static_cast<uint16_t>(hrFactor ? std::clamp(startHeartRate, 0, 65535) : 0);
    b->Distance[0] = 0;
    b->Speed[0] = 0;
    b->Altitude[0] = startAltitude;
    b->TimeText[0] = Header.StartTime;
    b->Comment[0] = QString();
    b->Power[0] = 0;
  }

  int i = 1;
  int elapsed = 0;
  int endTime = -1;
  double previousSum = 0;
  int sampleTime = 0;
  int dayOffset = 0;
  int previousT = startSeconds;
  int lastT = startSeconds;
  int previousUnits = -1;  // of the sample before; none before the first
  int finalSeconds = Interval;
  int moving = 0;
  int altitude = startAltitude;
  int hr = startHeartRate;
  int hrCount = 0;
  int markerCount = 0;
  bool ended = false;

  for (int r = 0; r <= n && !ended; ++r) {
    const CicloDataRecord& record = records[static_cast<size_t>(r)];
    const CicloDataRecord& following = records[static_cast<size_t>(r) + 1];
    const int followingMarker = MarkerOf(raw[static_cast<size_t>(r) + 1]);
    if (r == n && endTime < 0) {
      endTime = elapsed + record.EndTime;
      hours = endTime / 3600;
      minutes = endTime % 3600 / 60;
      seconds = endTime % 60;
    }
    bool markerSet = false;
    for (int k = 1; k <= 6; ++k) {
      const int w = record.Samples[static_cast<size_t>(k - 1)];
      elapsed += Interval;
      const bool final = endTime > 0 && elapsed > endTime;
      const int units = distanceUnits[6 * static_cast<std::size_t>(r) + static_cast<std::size_t>(k - 1)];
      if (final) {
        finalSeconds = endTime - (elapsed - Interval);
        DistanceSum += FinalSampleUnits(units, previousUnits < 0 ? units : previousUnits, finalSeconds, Interval);
      } else {
        DistanceSum += units;
      }
      previousUnits = units;
      if (store && i <= MaxSamples) {
        MainWindow().SetProgress(r, n);
        b->Distance[i] = DistanceSum * 0.01;
        const double stepSum = DistanceSum - previousSum;
        // The last sample's units are those of the seconds it kept: over
        // them it rode its interval's pace.
        const int stepSeconds = final ? finalSeconds : Interval;
        b->Speed[i] = stepSeconds > 0 ? stepSum * 3600 / stepSeconds * 0.01 : 0.0;
        previousSum = DistanceSum;
        sampleTime += Interval;

        b->Comment[i] = QString();
        if (!final && !markerSet && record.MarkerTime != 0) {
          const int recordStart = r * 6 * Interval;
          const int markerTime = startSeconds + recordStart + record.MarkerTime;
          if (startSeconds + recordStart + k * Interval > markerTime) {
            markerSet = true;
            ++markerCount;
            if (Options.SplitTimesAsRidingTime) {
              b->Comment[i] = QStringLiteral("Marke") + QString::number(markerCount) + QStringLiteral(" (") +
                              ClockText(recordStart + record.MarkerTime) + u')';
            } else {
              int clock = markerTime;
              while (clock > SecondsPerDay) clock -= SecondsPerDay;
              b->Comment[i] = QStringLiteral("Marke ") + QString::number(markerCount) + QStringLiteral(" (") +
                              ClockText(clock) + u')';
            }
          }
        }

        int hh = 0, mm = 0, ss = 0, t = 0;
        SetImportSampleTime(startSeconds, final ? endTime : sampleTime, i, hh, mm, ss, dayOffset, t);
        RecordingInfo->MaxSpeed = std::max(RecordingInfo->MaxSpeed, b->Speed[i]);
        // Sample 0 is the start: the first stored step is ridden like
        // every other, or the net average stands above the fastest speed.
        if (i >= 1 && b->Speed[i] >= Options.NetTimeLevel) moving += t - previousT;
        previousT = t;
        lastT = t;

        int step = w >> 6 & 63;
        if (step > 31) step -= 64;
        altitude += DecodeSignedValue(step);
        b->Altitude[i] = altitude;

        if (hrFactor) {
          int hrStep = w >> 12 & 15;
          if (hrStep > 7) hrStep -= 16;
          hr += hrStep * hrFactor;
          if (hr < 0) hr = 0;
          // Capped only when the athlete's maximum is known.
          if (Options.MaxHeartRate > 0 && hr > Options.MaxHeartRate) hr = Options.MaxHeartRate;
          b->HeartRate[i] = static_cast<uint16_t>(std::min(hr, 65535));
        } else {
          b->HeartRate[i] = 0;
        }
        RecordingInfo->PeakHeartRate = std::max<int32_t>(RecordingInfo->PeakHeartRate, b->HeartRate[i]);
        if (b->HeartRate[i] > 0) {
          ++hrCount;
          RecordingInfo->AvgHeartRate += b->HeartRate[i];
        }
        b->Power[i] = 0;

        if (k == 1) {
          // Temperature over the record's six samples.
          const int cur = record.Temperature;
          int next = following.Temperature;
          if (cur - next > 15 || next == 0 || (IsH5() && followingMarker == EndMarker)) next = cur;
          RecordingInfo->MinTemperature = std::min<float>(RecordingInfo->MinTemperature, cur);
          RecordingInfo->MaxTemperature = std::max<float>(RecordingInfo->MaxTemperature, cur);
          const double tempStep = (cur - next) / 6.0;
          for (int j = 0; j <= 5 && i + j <= MaxSamples; ++j) b->Temperature[i + j] = cur - j * tempStep;
          if (i == 1) b->Temperature[0] = cur;

          // Cadence; a fall below 0 stops at 0.
          const bool nextToEnd = IsH5() && (MarkerOf(raw[static_cast<size_t>(r)]) == EndSecondMarker ||
                                            followingMarker == EndSecondMarker);
          if (!nextToEnd) {
            const int curCadence = record.Cadence;
            const int cadenceStep = static_cast<int>(Round((curCadence - following.Cadence) / 6.0));
            for (int j = 0; j <= 5 && i + j <= MaxSamples; ++j)
              b->Cadence[i + j] = static_cast<uint16_t>(std::max(0, curCadence - j * cadenceStep));
            if (i == 1) b->Cadence[0] = static_cast<uint16_t>(curCadence);
          } else {
            // No cadence from this record; an earlier import's values must
            // not show through.
            for (int j = 0; j <= 5 && i + j <= MaxSamples; ++j) b->Cadence[i + j] = 0;
            if (i == 1) b->Cadence[0] = 0;
          }
        }
      }
      ++i;
      if (final) {
        ended = true;
        break;
      }
    }
  }

  if (!store) return true;

  // Finish.
  const int last = std::min(i - 1, MaxSamples);
  RecordingInfo->MaxHeartRate = Options.MaxHeartRate;
  if (hrFactor) FinishAverages(hrCount);
  RecordingInfo->Distance = b->Distance[last];
  ImportLastSample = last;
  if (IntervalFromMode() && last >= 1 && b->TimeText[last] == b->TimeText[last - 1]) --ImportLastSample;
  // The counter's steps decide where the rider stood, as in every counter
  // reader: a stretch without count that the next step covers at the ride's
  // pace was ridden (a stalled count), its distance spread over it. The
  // speed of a step it spread is its new distance over the full interval.
  const std::vector<double> counted(b->Distance.begin(), b->Distance.begin() + ImportLastSample + 1);
  const std::optional<int64_t> ridden = RiddenImportSeconds(ImportLastSample + 1, true);
  if (ridden) {
    moving = static_cast<int>(*ridden);
    for (int k = 1; k <= ImportLastSample; ++k) {
      const int stepSeconds = k == last ? finalSeconds : Interval;
      if ((b->Distance[k] != counted[k] || b->Distance[k - 1] != counted[k - 1]) && stepSeconds > 0)
        b->Speed[k] = (b->Distance[k] - b->Distance[k - 1]) * 3600.0 / stepSeconds;
    }
  }
  if (IntervalFromMode() && (Interval == 2 || Interval == 5 || Interval == 10)) {
    // The smoothed speeds are the chart's; the maximum stays the one the
    // counter held (the smoothing would take its fastest 2-s to 10-s window
    // of 10-m steps).
    const double held = RecordingInfo->MaxSpeed;
    SmoothImportSpeed(Interval);
    if (ridden) RecordingInfo->MaxSpeed = held;
    // The smoothed speeds time a tour only where its counter cannot tell
    // its stops: they smear a stop's edges into riding.
    if (Options.ExtendedNetTime && !ridden) ComputeMovingTime(startSeconds, Interval, moving);
  }
  const int duration = lastT - startSeconds;
  RecordingInfo->Duration = FormatHms(duration);
  if (duration > 0) RecordingInfo->AvgSpeed = DistanceSum * 3600 / duration * 0.01;
  RecordingInfo->MovingTime = FormatHms(moving);
  if (moving > 0) {
    RecordingInfo->AvgMovingSpeed = DistanceSum * 3600 / moving * 0.01;
  } else {
    RecordingInfo->AvgMovingSpeed = 0;
    Options.TimeAxis = true;
    MainWindow().EnableCommand(QStringLiteral("SpeedItem18"), false);
  }
  RecordingInfo->TourName = Header.TourName;
  RecordingInfo->Date = Header.Date;
  RecordingInfo->StartTime = Header.StartTime;
  RecordingInfo->Duration = Header.Duration;
  MainWindow().HideProgress();
  Options.DataMode = static_cast<quint8>(DataMode());
  Options.DataSourceType = Options.DataMode;
  RecordingInfo->Interval = static_cast<uint16_t>(Interval);
  if (Recording) {
    for (QString& comment : Recording->Comment)
      if (!comment.isNull()) comment = QString();
  }
  TransferImportBuffer(true);
  ClassifyTour(RecordingInfo->Ascent, RecordingInfo->AvgHeartRatePercent);
  return true;
}

// ---- Record decoding per class -----------------------------------------------------------

std::optional<CicloTourHead> TCicloDirektImport::DecodeTourHead(const CicloRecord& record) const {
  const std::optional<int> hour = record.DecimalByte(2, true);
  const std::optional<int> minute = record.DecimalByte(2, false);
  const std::optional<int> month = record.DecimalByte(3, true);
  const std::optional<int> day = record.DecimalByte(3, false);
  if (!hour || !minute || !month || !day) return std::nullopt;
  CicloTourHead head;
  head.Mode = record.Byte(1);
  head.ModeText = QString::fromLatin1(record.ByteDigits(0, true));
  head.EndAddress = record.Word(1);
  head.Hour = *hour;
  head.Minute = *minute;
  head.Month = *month;
  head.Day = *day;
  head.StartText = QString::fromLatin1(record.ByteDigits(2, true) + ':' + record.ByteDigits(2, false));
  head.DayText = QString::fromLatin1(record.ByteDigits(3, false));
  head.MonthText = QString::fromLatin1(record.ByteDigits(3, true));
  head.StartAltitude = StartAltitudeOf(record.Word(6));
  head.StartHeartRate = record.Word(7);
  return head;
}

CicloDataRecord TCicloDirektImport::DecodeDataRecord(const CicloRecord& record) const {
  CicloDataRecord d;
  d.Temperature = SignedByte(record.Byte(1));
  d.MarkerTime = record.Byte(3);
  d.Cadence = record.Byte(2);
  d.EndTime = HacHeader.ModelCode == QLatin1String("B715") ? record.Byte(2) : record.Byte(3);
  for (int k = 0; k < 6; ++k) d.Samples[static_cast<size_t>(k)] = record.Word(2 + k);
  return d;
}

namespace {

CicloDataRecord DecodeBinaryDataRecord(const CicloRecord& record, bool endTimeInCadenceByte) {
  CicloDataRecord d;
  d.Temperature = SignedByte(record.Byte(1));
  d.MarkerTime = record.Byte(3);
  d.Cadence = record.Byte(2);
  d.EndTime = endTimeInCadenceByte ? record.Byte(2) : record.Byte(3);
  for (int k = 0; k < 6; ++k) d.Samples[static_cast<size_t>(k)] = record.Le16(4 + 2 * k);
  return d;
}

CicloTourHead BinaryTourHead(const CicloRecord& record) {
  CicloTourHead head;
  head.Mode = record.Byte(1);
  head.ModeText = ByteToHex(static_cast<uint8_t>(record.Byte(1)));
  head.EndAddress = record.Le16(2);
  head.StartAltitude = StartAltitudeOf(record.Le16(12));
  return head;
}

}  // namespace

std::optional<CicloTourHead> TCicloDirektImportPro::DecodeTourHead(const CicloRecord& record) const {
  CicloTourHead head = BinaryTourHead(record);
  // This model's BCD bytes read leniently: a byte that is no BCD counts with
  // its binary value.
  const auto bcd = [&record](int i) { return BcdByteToInt(static_cast<uint8_t>(record.Byte(i))); };
  head.Hour = bcd(5);
  head.Minute = bcd(4);
  head.Month = bcd(7);
  head.Day = bcd(6);
  head.StartText =
      ByteToHex(static_cast<uint8_t>(record.Byte(5))) + u':' + ByteToHex(static_cast<uint8_t>(record.Byte(4)));
  head.DayText = TwoDigits(head.Day);
  head.MonthText = TwoDigits(head.Month);
  head.StartHeartRate = record.Le16(14);
  return head;
}

CicloDataRecord TCicloDirektImportPro::DecodeDataRecord(const CicloRecord& record) const {
  return DecodeBinaryDataRecord(record, false);
}

std::optional<CicloTourHead> TCicloDirektImportH5::DecodeTourHead(const CicloRecord& record) const {
  CicloTourHead head = BinaryTourHead(record);
  head.Hour = record.Byte(5);
  head.Minute = record.Byte(4);
  head.Month = record.Byte(7);
  head.Day = record.Byte(6);
  head.StartText = TwoDigits(head.Hour) + u':' + TwoDigits(head.Minute);
  head.DayText = TwoDigits(head.Day);
  head.MonthText = TwoDigits(head.Month);
  head.StartHeartRate = record.Byte(14);
  return head;
}

CicloDataRecord TCicloDirektImportH5::DecodeDataRecord(const CicloRecord& record) const {
  return DecodeBinaryDataRecord(record, true);
}
