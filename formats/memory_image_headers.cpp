// The device headers of the memory images: the model, the device's settings
// and totals, and line 0 of the tour list (the device summary).

#include "formats/memory_image.h"

#include "model/number_utils.h"
#include "model/time_utils.h"
#include "platform/binary_codec.h"
#include "platform/format_settings.h"

#include <QDate>

#include <cstdlib>
#include <vector>

namespace {

std::optional<int> DecimalText(const QByteArray& digits) {
  if (digits.isEmpty()) return std::nullopt;
  int value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool AllDecimal(std::initializer_list<QByteArray> parts) {
  for (const QByteArray& part : parts)
    if (!DecimalText(part)) return false;
  return true;
}

// A riding time that does not convert shows no time rather than ending the
// whole listing.
const QString NoRideTime = QStringLiteral("00:00");

// Day and month are not padded, so 7 March 2004 gives "7.3.2004".
QString DateField(const TKopfdatenHac& h) {
  return QString::number(h.Day) + u'.' + QString::number(h.Month) + u'.' + QString::number(h.Year);
}

// The device's date from its digits; digits that are no date give today's.
void SetDeviceDate(TKopfdatenHac& h, std::optional<int> year, std::optional<int> month, std::optional<int> day) {
  // One missing part replaces all three, so a half-read date is not mixed with today's.
  if (!year || !month || !day) {
    const QDate today = ClockToday();
    h.Year = static_cast<uint16_t>(today.year());
    h.Month = static_cast<uint16_t>(today.month());
    h.Day = static_cast<uint16_t>(today.day());
    return;
  }
  h.Year = static_cast<uint16_t>(*year);
  h.Month = static_cast<uint16_t>(*month);
  h.Day = static_cast<uint16_t>(*day);
}

// FileDate holds a Delphi date value and must be set before a header is decoded, since none of the
// readers here fills it.
QDate FileDay(const TKopfdatenHac& h) { return DateTimeFromDelphi(h.FileDate).date(); }

QString Hms(int64_t hours, int minutes, int seconds) {
  return TwoDigits(hours) + u':' + TwoDigits(minutes) + u':' + TwoDigits(seconds);
}

// The sign is dropped and hours do not wrap at a day: 3725 and -3725 both give 01:02:05, and 90000
// gives 25 hours.
QString SecondsText(int64_t seconds) {
  const int64_t s = std::llabs(seconds);
  return Hms(s / 3600, static_cast<int>(s % 3600 / 60), static_cast<int>(s % 60));
}

// The decimal separator comes from the current format settings, which ScanTours holds at a comma
// while the lines are built.
QString Km(double km) { return FormatFloat(QStringLiteral("0.00"), km); }

QString Num(int64_t value) { return QString::number(value); }

// A BCD byte shows its decimal digits in hex, so 0x25 counts as 25.
int Bcd(const CicloRecord& r, int i) { return BcdByteToInt(static_cast<uint8_t>(r.Byte(i))); }

QString HexOf(const CicloRecord& r, int i) { return ByteToHex(static_cast<uint8_t>(r.Byte(i))); }

int WholeYearsSince(const QDate& birth) {
  const QDate today = ClockToday();
  // An unusable or future birth date gives age 0 instead of a negative one.
  if (!birth.isValid() || birth > today) return 0;
  int years = today.year() - birth.year();
  // The year counts once the birthday is reached: born 20 May 1980, the age on 19 May 2020 is 40 -
  // 1 = 39.
  if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day())) --years;
  return years;
}

}  // namespace

// ---- Text image (CM414M, HAC4) -----------------------------------------------------------

void TCicloDirektImport::ReadHeaderArea() {
  // Sixteen records are read before the header is decoded, the reverse of the HAC5 order.
  // ScanTours goes on from the Position left here.
  Position = 5;
  for (int r = 0; r < 16; ++r) ReadRecord();
  ReadDeviceHeader();
}

void TCicloDirektImport::ReadDeviceHeader() {
  const CicloRecord h0 = NextRecord();
  const CicloRecord h1 = NextRecord();
  const CicloRecord h2 = NextRecord();

  QString code = QString::fromLatin1(h0.Digits.left(4)).toUpper();
  TKopfdatenHac& h = HacHeader;
  if (code == QLatin1String("B723")) {
    h.ModelCode = code;
    h.Kind = CicloKind::Cm414m;
    ReadCm414mHeader(h0, h1, h2);
    TourList.append(h.ModelCode + u';' + h.RideTime1 + u';' + Num(static_cast<int64_t>(h.Distance1)) + u';' +
                    Num(h.Ascent1) + QStringLiteral(";0;") + DateField(h) + u';' + h.RideTime2 + u';' +
                    Num(static_cast<int64_t>(h.Distance2)) + u';' + Num(h.Ascent2) + QStringLiteral(";;;;;"));
    return;
  }
  // Any other code is treated as B715, so this reader always sets a Kind. The choice also reaches
  // the tours: DecodeDataRecord takes the end time from another byte for B715.
  if (code != QLatin1String("B735") && code != QLatin1String("B734") && code != QLatin1String("B715"))
    code = QStringLiteral("B715");
  h.ModelCode = code;
  h.Kind = CicloKind::Hac4;
  ReadHac4Header(h0, h1, h2);
  TourList.append(h.ModelCode + u';' + h.RideTime1 + u';' + Num(static_cast<int64_t>(h.Distance1)) + u';' +
                  Num(h.Ascent1) + u';' + Num(h.Descent1) + u';' + DateField(h) + QStringLiteral(";;0;0;;;;;"));
}

void TCicloDirektImport::ReadHac4Header(const CicloRecord& h0, const CicloRecord& h1, const CicloRecord& h2) {
  TKopfdatenHac& h = HacHeader;
  h.WheelSize1 = static_cast<uint16_t>(h0.Word(1));
  h.TotalWeight = h0.Word(2);
  h.StartAltitude = h0.Word(3);
  h.HrUpper1 = h0.Word(4);
  h.HrLower1 = h0.Word(5);
  h.HrUpper2 = h0.Word(6);
  h.HrLower2 = h0.Word(7);
  h.CountDown1First = QString::fromLatin1(h1.ByteDigits(0, true));
  h.CountDown1Second = QString::fromLatin1(h1.ByteDigits(0, false));
  h.CountDown2First = QString::fromLatin1(h1.ByteDigits(1, true));
  h.CountDown2Second = QString::fromLatin1(h1.ByteDigits(1, false));
  h.Distance1 = h1.Word(4);

  // The year fills word 6, and word 7 holds the month in its first byte and the day in its second.
  SetDeviceDate(h, h1.DecimalWord(6), h1.DecimalByte(7, true), h1.DecimalByte(7, false));
  h.Ascent1 = h2.Word(0);
  h.Descent1 = h2.Word(1);

  const QByteArray high3 = h2.ByteDigits(3, true);
  const QByteArray low3 = h2.ByteDigits(3, false);
  const QByteArray low4 = h2.ByteDigits(4, false);
  // This check must come first, because the last branch dereferences the converted digits without
  // testing them.
  if (!AllDecimal({high3, low3, low4})) {
    h.RideTime1 = NoRideTime;
  } else if (low3 == "00") {
    h.RideTime1 = QString::fromLatin1(high3) + u':' + QString::fromLatin1(low4);
  } else {
    // The second byte of word 3 holds the hundreds of hours: "23" and "01" join as "0123", giving
    // 123 hours, and with "45" from word 4 the text is "123:45".
    h.RideTime1 = Num(*DecimalText(low3 + high3)) + u':' + QString::fromLatin1(low4);
  }

  // This must run after the date and ride time above, since it replaces both. With 31 December as
  // device date no tour lies later in the calendar, so AddTourLine gives every tour the file's
  // year.
  if (h.ModelCode == QLatin1String("B715")) {
    h.RideTime1 = NoRideTime;
    h.Day = 31;
    h.Month = 12;
    h.Year = static_cast<uint16_t>(FileDay(h).year());
  }
}

void TCicloDirektImport::ReadCm414mHeader(const CicloRecord& h0, const CicloRecord& h1, const CicloRecord& h2) {
  TKopfdatenHac& h = HacHeader;
  h.WheelSize1 = static_cast<uint16_t>(h0.Word(1));
  h.WheelSize2 = static_cast<uint16_t>(h0.Word(2));
  h.StartAltitude = h0.Word(4);
  h.TotalWeight = h0.Word(5);
  // Year and month/day sit the other way round from the HAC4 header: the year in word 7, month and
  // day in word 6.
  SetDeviceDate(h, h0.DecimalWord(7), h0.DecimalByte(6, true), h0.DecimalByte(6, false));
  h.Ascent1 = h1.Word(4);
  h.Ascent2 = h1.Word(5);
  h.Distance1 = h2.Word(2);
  h.Distance2 = h2.Word(3);
  // Hours come from the first byte of one word, minutes and seconds from both bytes of another:
  // "03.." and "4510" give 03:45:10. One bad pair discards the whole time.
  const auto rideTime = [&h2](int hourWord, int minuteWord) {
    const QByteArray hours = h2.ByteDigits(hourWord, true);
    const QByteArray minutes = h2.ByteDigits(minuteWord, true);
    const QByteArray seconds = h2.ByteDigits(minuteWord, false);
    if (!AllDecimal({hours, minutes, seconds})) return NoRideTime;
    return QString::fromLatin1(hours + ':' + minutes + ':' + seconds);
  };
  h.RideTime1 = rideTime(6, 4);
  h.RideTime2 = rideTime(7, 5);
}

// ---- HAC4 Pro ------------------------------------------------------------------------------

void TCicloDirektImportPro::ReadHeaderArea() {
  Position = 6;
  for (int r = 0; r < 16; ++r) ReadRecord();
  ReadDeviceHeader();
}

void TCicloDirektImportPro::ReadDeviceHeader() {
  TKopfdatenHac& h = HacHeader;
  const CicloRecord p0 = NextRecord();
  // The code is stored low byte first, so the bytes 31 C8 read as "C831".
  h.ModelCode = HexOf(p0, 1) + HexOf(p0, 0);
  if (h.ModelCode == QLatin1String("C831")) {
    h.Kind = CicloKind::Hac4Pro;
    const CicloRecord p1 = NextRecord();
    const CicloRecord p2 = NextRecord();
    const CicloRecord p3 = NextRecord();

    // Month and day read leniently like the other BCD bytes of this model.
    SetDeviceDate(h, DecimalText((HexOf(p0, 5) + HexOf(p0, 4)).toLatin1()), Bcd(p0, 3), Bcd(p0, 2));
    // Each distance is split into ten-thousands, the rest and hundredths: 1, 2345 and 67 give
    // 12345.67. The second distance has its middle part in the next record.
    h.Distance1 = p1.Le16(10) * 10000.0 + p1.Le16(14) + p0.Byte(6) / 100.0;
    h.Distance2 = p1.Le16(12) * 10000.0 + p2.Le16(0) + p0.Byte(8) / 100.0;
    h.Ascent1 = int64_t(p1.Le16(2)) * 10000 + p0.Le16(10);
    h.Ascent2 = int64_t(p1.Le16(4)) * 10000 + p0.Le16(12);
    h.Descent1 = int64_t(p3.Le16(8)) * 10000 + p3.Le16(0);
    h.Descent2 = int64_t(p3.Le16(10)) * 10000 + p3.Le16(2);
    // Hours span two BCD bytes, low one first: 0x23 and 0x01 give 123.
    h.RideTime1 = Hms(Bcd(p2, 6) + 100 * Bcd(p2, 7), Bcd(p2, 3), Bcd(p2, 2));
    h.RideTime2 = Hms(Bcd(p2, 8) + 100 * Bcd(p2, 9), Bcd(p2, 5), Bcd(p2, 4));
    // Read leniently like the other BCD bytes of this model.
    const int units = Bcd(p2, 13) * 100 + Bcd(p2, 12);
    // Energy is two groups of up to four BCD digits; thousands 12 and units 456 give 12456.
    const int thousands = Bcd(p2, 15) * 100 + Bcd(p2, 14);
    h.Energy = thousands * 1000 + units;
  }
  TourList.append(h.ModelCode + u';' + h.RideTime1 + u';' + Km(h.Distance1) + u';' + Num(h.Ascent1) + u';' +
                  Num(h.Descent1) + u';' + DateField(h) + u';' + h.RideTime2 + u';' + Km(h.Distance2) + u';' +
                  Num(h.Ascent2) + u';' + Num(h.Descent2) + QStringLiteral(";;;;"));
}

void TCicloDirektImportPro::ReadTrailer() {
  const int count = ExtendedRecordCount();
  if (count == 0) return;
  // Position jumps out of the ring here, so this may run only once the ring scan is over.
  Position = CicloLayout::MemoryEnd;
  std::vector<CicloRecord> e;
  for (int r = 0; r < count && ReadRecord(); ++r) e.push_back(RecordBuffer);
  // With fewer than three records nothing is stored, so the settings are taken as a whole or not
  // at all.
  if (e.size() < 3) return;
  TKopfdatenHac& h = HacHeader;
  h.StartAltitude = e[0].Le16(0);
  h.WheelSize1 = static_cast<uint16_t>(e[0].Le16(6));
  h.WheelSize2 = static_cast<uint16_t>(e[0].Le16(8));
  // A set bit 4 stores 0, a clear one 1.
  h.Sex = BitIsSet(e[0].Byte(11), 4) ? 0 : 1;
  h.TotalWeight = e[0].Le16(12);
  h.BodyWeight = e[1].Le16(0);
  h.Age = static_cast<uint8_t>(e[1].Le16(2));
  h.Fitness = static_cast<uint8_t>(e[1].Le16(4));
  h.RestHeartRate = static_cast<uint16_t>(e[1].Le16(8));
  h.HrUpper1 = e[1].Le16(10);
  h.HrLower1 = e[1].Le16(12);
  h.HrUpper2 = e[1].Le16(14);
  h.HrLower2 = e[2].Le16(0);
  // The high byte of each little-endian word is the first part, hence byte 3 before byte 2.
  h.CountDown1First = HexOf(e[2], 3);
  h.CountDown1Second = HexOf(e[2], 2);
  h.CountDown2First = HexOf(e[2], 5);
  h.CountDown2Second = HexOf(e[2], 4);
}

// ---- HAC5 --------------------------------------------------------------------------------

void TCicloDirektImportH5::ReadHeaderArea() {
  // The header is decoded first and 64 more records are read after it, so the Position handed to
  // the scan also depends on the layout's record count.
  Position = 6;
  ReadDeviceHeader();
  for (int r = 0; r < 64; ++r) ReadRecord();
}

void TCicloDirektImportH5::ReadDeviceHeader() {
  TKopfdatenHac& h = HacHeader;
  h.Kind = CicloKind::Unknown;
  // Layout A carries the model word at address 128; layout B at record 56.
  const int at = 6 + 128;
  // The size test comes first, so a short image is not read past its end and falls to layout B.
  const bool layoutA =
      Data.size() > at + 1 && static_cast<uint8_t>(Data.at(at)) + 256 * static_cast<uint8_t>(Data.at(at + 1)) == 0x4F42;
  const int count = layoutA ? 60 : 64;
  std::vector<CicloRecord> r;
  for (int n = 0; n < count && ReadRecord(); ++n) r.push_back(RecordBuffer);
  if (static_cast<int>(r.size()) < count) return;

  h.VersionMajor = static_cast<uint16_t>(r[0].Le16(8));
  h.VersionMinor = static_cast<uint16_t>(r[0].Le16(10));
  // A ring start outside the memory would make the ring wrap read past it.
  const int ringStart = r[1].Le16(2) + 6;
  // A rejected value leaves RingStart unchanged. The 6 is the position where header reading
  // begins, so a stored 1024 becomes 1030.
  if (ringStart >= 6 && ringStart <= 65526) RingStart = static_cast<uint16_t>(ringStart);
  // The birth year is stored as century and year: 19 and 84 give 1984.
  h.Age = static_cast<uint8_t>(WholeYearsSince(QDate(100 * r[1].Byte(8) + r[1].Byte(7), r[1].Byte(6), r[1].Byte(5))));
  h.BodyWeight = r[1].Byte(9);
  h.Sex = static_cast<uint8_t>(r[1].Byte(10));
  h.Fitness = static_cast<uint8_t>(r[1].Byte(11));
  h.RestHeartRate = static_cast<uint16_t>(r[1].Byte(12));
  h.HrLower1 = r[1].Byte(14);
  h.HrUpper1 = r[1].Byte(15);

  const CicloRecord& codeRecord = layoutA ? r[7] : r[56];
  // In layout A record 8 holds totals, so the wheel sizes are taken only from layout B.
  if (!layoutA) {
    h.WheelSize1 = static_cast<uint16_t>(r[8].Le16(6));
    h.WheelSize2 = static_cast<uint16_t>(r[32].Le16(6));
  }
  QString code = HexOf(codeRecord, 1) + HexOf(codeRecord, 0);
  // An FFFF code counts as this model, so its totals are decoded and its tours stay usable.
  if (code == QLatin1String("FFFF")) code = QStringLiteral("4F42");
  h.ModelCode = code;
  if (code == QLatin1String("4F42")) {
    h.Kind = CicloKind::Hac5;
    if (layoutA) {
      // A 32-bit value that runs over into the next record.
      const auto across = [](const CicloRecord& a, const CicloRecord& b) {
        // The low half ends record a and the high half starts record b: 0x5678 and 0x1234 give
        // 0x12345678. The shift is done unsigned so that it cannot overflow into the sign.
        return static_cast<int32_t>(static_cast<uint32_t>(a.Le16(14)) | static_cast<uint32_t>(b.Le16(0)) << 16);
      };
      h.RideTime1 = SecondsText(r[7].Le32(2));
      h.Distance1 = r[7].Le32(6);
      h.RideTime2 = SecondsText(r[7].Le32(10));
      h.Distance2 = across(r[7], r[8]);
      h.RideTime3 = SecondsText(r[8].Le32(2));
      h.Distance3 = r[8].Le32(6);
      h.Ascent1 = r[8].Le32(10);
      h.Descent1 = across(r[8], r[9]);
      h.Ascent2 = r[9].Le32(2);
      h.Descent2 = r[9].Le32(6);
      h.Ascent3 = r[9].Le32(10);
      h.Descent3 = across(r[9], r[10]);
      h.Energy = r[11].Le32(10);
    } else {
      // A field with all bits set reads as -1 and shows as 0 here; layout A takes its values as
      // they are.
      const auto total = [](int32_t v) { return std::max<int32_t>(v, 0); };
      h.RideTime1 = SecondsText(total(r[56].Le32(4)));
      h.Distance1 = total(r[56].Le32(8));
      h.Ascent1 = total(r[56].Le32(12));
      h.Descent1 = total(r[57].Le32(0));
      h.Energy = total(r[57].Le32(4));
      h.RideTime2 = SecondsText(total(r[57].Le32(8)));
      h.Distance2 = total(r[57].Le32(12));
      h.Ascent2 = total(r[58].Le32(0));
      h.Descent2 = total(r[58].Le32(4));
      h.RideTime3 = SecondsText(total(r[58].Le32(12)));
      h.Distance3 = total(r[59].Le32(0));
      h.Ascent3 = total(r[59].Le32(4));
      h.Descent3 = total(r[59].Le32(8));
    }
  }
  // The date comes from the file, not the device, so tours later in the calendar than that day are
  // listed under the year before.
  const QDate day = FileDay(h);
  h.Year = static_cast<uint16_t>(day.year());
  h.Month = static_cast<uint16_t>(day.month());
  h.Day = static_cast<uint16_t>(day.day());
  // An unrecognized code leaves the ride times unset, and an empty one shows as zero time.
  const auto ride = [](const QString& text) { return text.isEmpty() ? SecondsText(0) : text; };
  // Distances were stored in thousandths of a kilometre, so 12345 is formatted from 12.345.
  TourList.append(h.ModelCode + u';' + ride(h.RideTime1) + u';' + Km(h.Distance1 / 1000) + u';' + Num(h.Ascent1) +
                  u';' + Num(h.Descent1) + u';' + DateField(h) + u';' + ride(h.RideTime2) + u';' +
                  Km(h.Distance2 / 1000) + u';' + Num(h.Ascent2) + u';' + Num(h.Descent2) + u';' + ride(h.RideTime3) +
                  u';' + Km(h.Distance3 / 1000) + u';' + Num(h.Ascent3) + u';' + Num(h.Descent3));
}
