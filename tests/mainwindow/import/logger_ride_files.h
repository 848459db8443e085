#pragma once
// Files of the loggers that count a wheel's distance, written from the
// simulator's samples (support/ride_simulator.h) as their devices write
// them: a TRP file (the counter in whole 10 m a row) and a Ciclosport
// memory image holding the ride as one tour (a HAC4 at 20 s, a HAC4 Pro at
// 2, 5, 10 or 20 s: six samples a record, each the 10-m units counted in
// its interval). The ride starts at 10:00:00 on 02.05.2010 (the images'
// tour on 31.12.).

#include "counter_ride_files.h"
#include "formats/memory_image_fixtures.h"
#include "support/ride_simulator.h"

#include <QByteArray>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <vector>

namespace logger_files {

// The TRP file of a ride, as written from the simulated device: its start,
// and its glitched lines.
inline QByteArray TrpRideFile(const std::vector<SimSample>& samples, const QDateTime& start) {
  return counter_files::TrpFileFrom(counter_files::SamplesOf(samples), start);
}

enum class CicloModel { Hac4, Hac4Pro };

// The sample words of a ride: each interval's 10-m units (a word holds at
// most 63; more wait for the next word, as a counter that overflowed), no
// height nor heart-rate step.
inline std::vector<int> CicloSampleWords(const std::vector<SimSample>& samples) {
  std::vector<int> words;
  int counted = 0;
  for (std::size_t k = 1; k < samples.size(); ++k) {
    const int units = counter_files::TenMetreUnits(samples[k].metres / 1000);
    const int word = std::clamp(units - counted, 0, 63);
    counted += word;
    words.push_back(word);
  }
  return words;
}

// The ride as the one tour of a memory image; the tour ends with its last
// sample. Interval: 20 for the HAC4; 2, 5, 10 or 20 for the HAC4 Pro. The
// tour starts on Start's day and minute where it is given (the image holds
// no year: the device's clock gives it).
inline QByteArray CiclosportRideImage(const std::vector<SimSample>& samples, int interval, CicloModel model,
                                      const QDateTime& start = {}) {
  using namespace ciclo_fixture;
  const std::vector<int> words = CicloSampleWords(samples);
  const int steps = static_cast<int>(words.size());
  // The fixtures' markers need a tour of three records at least.
  const int records = std::max(3, (steps + 5) / 6);
  TourLayout layout{.Header = 20, .DataRecords = records, .StartAltitude = 420, .StartHeartRate = 130, .SampleWord = 0};
  if (start.isValid()) {
    layout.Hour = start.time().hour();
    layout.Minute = start.time().minute();
    layout.Month = start.date().month();
    layout.Day = start.date().day();
  }
  // Seconds into the last record (the whole record where the ride fills it).
  layout.EndByte = (std::clamp(steps - 6 * (records - 1), 1, 6)) * interval;
  const auto word = [&words](int r, int k) {
    const std::size_t index = static_cast<std::size_t>(6 * (r - 1) + k);
    return index < words.size() ? words[index] : 0;
  };
  // The device read out on the day the ride began: its clock's date.
  const QDate readOut = start.isValid() ? start.date() : QDate();
  if (model == CicloModel::Hac4) {
    TextImage image;
    SetHac4Header(image);
    if (readOut.isValid()) {
      image.Set(17, 6, Bcd(readOut.year() / 100) << 8 | Bcd(readOut.year() % 100));
      image.Set(17, 7, Bcd(readOut.month()) << 8 | Bcd(readOut.day()));
    }
    AddTextTour(image, layout);
    for (int r = 1; r <= records; ++r)
      for (int k = 0; k < 6; ++k) image.Set(TextRing(layout.Header + r), 2 + k, word(r, k));
    return image.Bytes();
  }
  BinaryImage image(2);
  SetProHeader(image);
  if (readOut.isValid()) {
    image.Set(16, 2, Bcd(readOut.day()));
    image.Set(16, 3, Bcd(readOut.month()));
    image.Set(16, 4, Bcd(readOut.year() % 100));
    image.Set(16, 5, Bcd(readOut.year() / 100));
  }
  // The mode byte's two low bits: 2, 5, 10 or 20 s.
  layout.Mode = interval <= 2 ? 0 : interval <= 5 ? 1 : interval <= 10 ? 2 : 3;
  AddBinaryTour(image, layout, 20, true);
  for (int r = 1; r <= records; ++r)
    for (int k = 0; k < 6; ++k) image.Set16(BinaryRing(layout.Header + r, 20), 4 + 2 * k, word(r, k));
  return image.Bytes();
}

}  // namespace logger_files
