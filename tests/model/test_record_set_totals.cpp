/*
 * Pins the 72-byte binary header that holds the totals of a record set. Sample totals are encoded
 * and the bytes checked at fixed offsets with separate readers, then encoded headers are decoded
 * again and compared field by field. Further cases cover values too wide for their field, input
 * longer or shorter than a header, and a wrong magic. The offsets describe a stored format, so
 * changing one here means existing headers would be read differently.
 */
#include "model/record_set_totals.h"

#include <gtest/gtest.h>
#include <QtEndian>
#include <cstring>

namespace {
// Independent little-endian readers, so the layout is checked without the
// codec under test.
int32_t I32At(const QByteArray& b, int offset) { return qFromLittleEndian<qint32>(b.constData() + offset); }
uint16_t U16At(const QByteArray& b, int offset) { return qFromLittleEndian<quint16>(b.constData() + offset); }
// The bytes are put in order as an integer first and then copied into a float, which works on
// hosts of either byte order and avoids reading through a mistyped pointer.
float F32At(const QByteArray& b, int offset) {
  const quint32 bits = qFromLittleEndian<quint32>(b.constData() + offset);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The fractions are all multiples of a quarter, so they survive storage as single precision and
// can be compared exactly after a round trip. The negative descent, altitude and temperature check
// that signs are kept.
TTotType SampleTotals() {
  TTotType t;
  t.Magic = QStringLiteral("KVQ1");
  t.TourCount = 37;
  t.TotalDistance = 2481.25;
  t.TotalDuration = QStringLiteral("123:45:06");
  t.AvgSpeedSum = 812.5;
  t.MaxSpeed = 71.75;
  t.AvgHeartRateSum = 4950;
  t.PeakHeartRate = 188;
  t.TotalAscent = 35120;
  t.TotalDescent = -35000;
  t.MaxAltitude = 2758;
  t.MinAltitude = -12;
  t.MinTemperature = -3.5;
  t.MaxTemperature = 34.25;
  return t;
}
}  // namespace

TEST(RecordSetTotals, InitialTotalsOfANewRecordSet) {
  const TTotType t = InitialRecordSetTotals();
  EXPECT_EQ(t.Magic, QStringLiteral("KVQ1"));
  EXPECT_EQ(t.TourCount, 0);
  EXPECT_EQ(t.TotalDistance, 0.0);
  EXPECT_EQ(t.TotalDuration, QStringLiteral("00:00:00"));
  EXPECT_EQ(t.AvgSpeedSum, 0.0);
  EXPECT_EQ(t.MaxSpeed, 0.0);
  EXPECT_EQ(t.AvgHeartRateSum, 0);
  EXPECT_EQ(t.PeakHeartRate, 0);
  EXPECT_EQ(t.TotalAscent, 0);
  EXPECT_EQ(t.TotalDescent, 0);
  EXPECT_EQ(t.MaxAltitude, 0);
  // The minimums start high and the maximum temperature starts low, so an ordinary first reading
  // lies beyond them and would win a comparison. A zero here would hide, for example, a lowest
  // altitude of 300.
  EXPECT_EQ(t.MinAltitude, 9999);
  EXPECT_EQ(t.MinTemperature, 90.0);
  EXPECT_EQ(t.MaxTemperature, -40.0);
}

TEST(RecordSetTotals, EncodedHeaderHasTheFieldsAtTheirOffsets) {
  const QByteArray b = EncodeRecordSetHeader(SampleTotals());
  ASSERT_EQ(b.size(), 72);

  EXPECT_EQ(b.left(5), QByteArray("\x04KVQ1", 5));
  EXPECT_EQ(I32At(b, 8), 37);
  EXPECT_EQ(F32At(b, 12), 2481.25f);
  // The duration is a length byte at 16 followed by its characters from 17 on, here 9 of them, up
  // to byte 25.
  EXPECT_EQ(static_cast<uint8_t>(b[16]), 9);
  EXPECT_EQ(b.mid(17, 9), QByteArray("123:45:06"));
  EXPECT_EQ(F32At(b, 32), 812.5f);
  EXPECT_EQ(F32At(b, 36), 71.75f);
  EXPECT_EQ(I32At(b, 40), 4950);
  EXPECT_EQ(static_cast<uint8_t>(b[44]), 188);
  EXPECT_EQ(I32At(b, 48), 35120);
  EXPECT_EQ(I32At(b, 52), -35000);
  EXPECT_EQ(U16At(b, 56), 2758);
  EXPECT_EQ(I32At(b, 60), -12);
  EXPECT_EQ(F32At(b, 64), -3.5f);
  EXPECT_EQ(F32At(b, 68), 34.25f);

  struct Gap {
    int from, to;  // inclusive
  };
  // Bytes that no field uses must be zero, so equal totals give equal headers. The range 26 to 31
  // depends on the sample: its 9-character duration ends at 25, and the next field starts at 32.
  const Gap unused[] = {{5, 7}, {26, 31}, {45, 47}, {58, 59}};
  for (const Gap& gap : unused) {
    for (int i = gap.from; i <= gap.to; ++i) EXPECT_EQ(b[i], '\0') << "byte " << i;
  }
}

TEST(RecordSetTotals, EncodingNarrowsWideFieldsAndAlwaysWritesTheMagic) {
  TTotType t = SampleTotals();
  t.Magic = QStringLiteral("OLD!");
  // Values too wide for their field wrap silently instead of being clamped or refused: 300 - 256 =
  // 44 in one byte, and 70000 - 65536 = 4464 in two.
  t.PeakHeartRate = 300;                                  // low byte 44
  t.MaxAltitude = 70000;                                  // low word 4464
  t.TotalDuration = QStringLiteral("12345:06:07 extra");  // cut to 12
  t.TotalDistance = 0.1;                                  // rounded to single
  const QByteArray b = EncodeRecordSetHeader(t);

  EXPECT_EQ(b.left(5), QByteArray("\x04KVQ1", 5));
  EXPECT_EQ(static_cast<uint8_t>(b[44]), 44);
  EXPECT_EQ(U16At(b, 56), 4464);
  EXPECT_EQ(static_cast<uint8_t>(b[16]), 12);
  // The cut is by length alone: the 11 characters of the time plus the space make 12, filling
  // bytes 17 to 28.
  EXPECT_EQ(b.mid(17, 12), QByteArray("12345:06:07 "));
  EXPECT_EQ(b[29], '\0');
  // Compared with 0.1f because the nearest single differs from the double 0.1; such a value would
  // not come back unchanged.
  EXPECT_EQ(F32At(b, 12), 0.1f);
}

TEST(RecordSetTotals, HeaderRoundTrip) {
  // The initial totals are included for their extreme starting values and zero counts.
  const TTotType samples[] = {SampleTotals(), InitialRecordSetTotals()};
  for (const TTotType& in : samples) {
    TTotType out;
    ASSERT_TRUE(DecodeRecordSetHeader(EncodeRecordSetHeader(in), out));
    EXPECT_EQ(out.Magic, in.Magic);
    EXPECT_EQ(out.TourCount, in.TourCount);
    EXPECT_EQ(out.TotalDistance, in.TotalDistance);
    EXPECT_EQ(out.TotalDuration, in.TotalDuration);
    EXPECT_EQ(out.AvgSpeedSum, in.AvgSpeedSum);
    EXPECT_EQ(out.MaxSpeed, in.MaxSpeed);
    EXPECT_EQ(out.AvgHeartRateSum, in.AvgHeartRateSum);
    EXPECT_EQ(out.PeakHeartRate, in.PeakHeartRate);
    EXPECT_EQ(out.TotalAscent, in.TotalAscent);
    EXPECT_EQ(out.TotalDescent, in.TotalDescent);
    EXPECT_EQ(out.MaxAltitude, in.MaxAltitude);
    EXPECT_EQ(out.MinAltitude, in.MinAltitude);
    EXPECT_EQ(out.MinTemperature, in.MinTemperature);
    EXPECT_EQ(out.MaxTemperature, in.MaxTemperature);
  }
}

TEST(RecordSetTotals, DecodeReadsTheHeaderOfALongerRecord) {
  // The header is record 0 of a file; callers may hand over more bytes.
  QByteArray file = EncodeRecordSetHeader(SampleTotals());
  // The filler is nonzero, so a decoder that took fields from beyond byte 71 would show it in the
  // results.
  file.append(QByteArray(120, '\x7f'));
  TTotType out;
  ASSERT_TRUE(DecodeRecordSetHeader(file, out));
  EXPECT_EQ(out.TourCount, 37);
  EXPECT_EQ(out.MaxTemperature, 34.25);
}

TEST(RecordSetTotals, DecodeRefusesShortHeadersAndFlagsAWrongMagic) {
  const QByteArray good = EncodeRecordSetHeader(SampleTotals());

  TTotType untouched = InitialRecordSetTotals();
  // One byte short of 72 is already refused, and the target must keep its previous values.
  EXPECT_FALSE(DecodeRecordSetHeader(good.left(71), untouched));
  EXPECT_EQ(untouched.TourCount, 0);
  EXPECT_EQ(untouched.MinAltitude, 9999);
  EXPECT_FALSE(DecodeRecordSetHeader(QByteArray(), untouched));
  EXPECT_EQ(untouched.TotalDuration, QStringLiteral("00:00:00"));

  struct Case {
    const char* name;
    QByteArray magic;  // replaces bytes 0..4
  };
  const Case wrong[] = {
      {"old format", QByteArray("\x04KVQ0", 5)},
      {"lower case", QByteArray("\x04kvq1", 5)},
      {"short length byte", QByteArray("\x03KVQ1", 5)},
      {"no magic at all", QByteArray(5, '\0')},
  };
  // A wrong magic also returns false, but here the fields are filled in. The result alone
  // therefore doesn't tell a caller whether the target was written; the input size does.
  for (const Case& c : wrong) {
    QByteArray header = good;
    header.replace(0, 5, c.magic);
    // Starts from a tour count of 0 and a duration of 00:00:00, so the values checked below can
    // only come from the header bytes.
    TTotType out = InitialRecordSetTotals();
    EXPECT_FALSE(DecodeRecordSetHeader(header, out)) << c.name;
    EXPECT_FALSE(HasRecordSetMagic(header)) << c.name;
    // An old-format set still opens with the values its bytes hold.
    EXPECT_EQ(out.TourCount, 37) << c.name;
    EXPECT_EQ(out.TotalDuration, QStringLiteral("123:45:06")) << c.name;
  }
  EXPECT_TRUE(HasRecordSetMagic(good));
}
