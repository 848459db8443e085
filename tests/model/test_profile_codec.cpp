/*
 * Checks the tab-separated Windows-1252 text format in which a recording is saved and loaded, from
 * single fields up to whole files. Reading tests build a list of lines, wrap it in a ProfileLines
 * reader and let ReadProfile fill globals such as Recording, RecordingInfo, GPSCoordList,
 * LastSample and CommentLines. Writing tests fill the same globals, call BuildProfileText and
 * compare the decoded lines, in two cases loading the result again. Because that state is shared,
 * MakeFree has to run before a load, and the fixture puts the separator and the clock back after
 * each test. The number and coordinate helpers are held against the program's general parsers and
 * formatters, partly with seeded random values.
 */
#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_codec.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "platform/cp1252.h"
#include "platform/format_settings.h"
#include "support/empty_recording_test.h"
#include "support/fake_main_window.h"
#include "support/profile_files.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <cmath>
#include <random>

namespace {

// Splits with the same ProfileLines reader that loading uses, so a final line break adds no empty
// entry at the end of the result. Each line is decoded from Windows-1252, which lets expected
// texts be written as ordinary Unicode literals.
QStringList LinesOf(const QByteArray& text) {
  QStringList lines;
  ProfileLines reader(text);
  while (!reader.EndOfList()) lines << Cp1252ToUnicode(reader.ReadLine().toByteArray());
  return lines;
}

// Fixture for the codec tests. Its helpers produce version-105 text with known good values, so a
// test has to spell out just the fields it is about.
class ProfileCodecTest : public EmptyRecordingTest {
 protected:
  // The decimal separator and the test clock are program-wide settings that outlive a single test.
  // Without the reset, a clock set by one test would still apply in the next.
  void TearDown() override {
    EmptyRecordingTest::TearDown();
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    SetNowForTests(QDateTime());
  }

  // Runs MakeFree before each load so that one test can load several files in a row without values
  // from the earlier one showing up in the later checks.
  ProfileReadResult Read(const QStringList& lines) {
    MakeFree();
    ProfileLines reader(ProfileText(lines));
    return ReadProfile(reader);
  }

  // A version-105 file around the given sample lines.
  static QStringList File105(const QStringList& samples, const QStringList& markers = {},
                             const QStringList& comments = {QStringLiteral("Kommentar")}) {
    // Tests replace lines by index, so the order here matters. Index 0 is the magic, 1 the header,
    // and the samples start at 2. With two samples, *** is at 4, the summary at 5, date and tour
    // at 6, zone times at 7, the background at 8, interval and link at 9, the notes at 10 and 11,
    // and the *** before the markers at 12.
    QStringList lines{QStringLiteral("TrailvexDatas"), QStringLiteral("105\t1200\t300\t550\t800\t10\t200\t15")};
    lines << samples << QStringLiteral("***")
          << QStringLiteral(
                 "300\t10\t20\t3000\t2000\t140\t170\t2\t90\t70\t190\t5,0\t25,0\t0\t"
                 "00:10:00\t20,00\t15,00")
          << QStringLiteral("01.02.2024\t10:00:00\t00:10:00\t1\t2\tRunde") << QStringLiteral("0\t0\t0\t0\t0")
          << QStringLiteral("0\t") << QStringLiteral("1\t0\t") << QString() << QString() << QStringLiteral("***")
          << markers << QStringLiteral("***") << comments;
    return lines;
  }

  // Returns one sample of 14 fields, the 13 separators that version 105 expects. Speed and
  // distance are stored in hundredths: 2500 stands for 25.0 and the default distance of 100 for
  // 1.0. A coordinate pair of plain "0" texts means that the sample has no position.
  static QString Sample(const QString& time, const QString& latitude = QStringLiteral("0"),
                        const QString& longitude = QStringLiteral("0"),
                        const QString& distance = QStringLiteral("100")) {
    return QStringLiteral("120\t2500\t%1\t400\t0\t0\t15,0\t%2\t\t\t80\t150,0\t%3\t%4")
        .arg(distance, time, latitude, longitude);
  }

  FakeMainWindow window_;
};

}  // namespace

// ---- Fields, numbers, texts --------------------------------------------------

TEST_F(ProfileCodecTest, SplittingFollowsSplitFieldsWithoutLengthLimit) {
  // Long enough to show that a field is not cut at 255 characters.
  const QByteArray longComment(400, 'k');
  struct Case {
    QByteArray line;
    int separators;
    QList<QByteArray> fields;
  };
  const Case cases[] = {
      {"a\tb\tc", 2, {"a", "b", "c"}},
      {"a\tb\tc\td", 2, {"a", "b", "c\td"}},  // the last field takes the rest
      {"a\tb", 3, {"a", "", "", "b"}},        // a missing TAB gives an empty field
      {"", 2, {"", "", ""}},
      {"\t\t", 2, {"", "", ""}},
      {longComment + "\tbild.jpg", 1, {longComment, "bild.jpg"}},
  };
  for (const Case& c : cases) {
    // The views own no bytes; they point into the split line, which therefore has to stay alive
    // until the comparisons are done.
    QByteArrayView fields[8];
    SplitProfileLine(c.line, c.separators, fields);
    QByteArrayView viaLines[8];
    ProfileLines lines(c.line + "\r\nnext");
    lines.ReadLine(c.separators, viaLines);
    // N separators give N + 1 fields, hence the inclusive bound. Both ways of splitting must
    // agree, the direct call and the one through the line reader.
    for (int k = 0; k <= c.separators; ++k) {
      EXPECT_EQ(fields[k], c.fields[k]) << c.line.left(20).constData() << " field " << k;
      EXPECT_EQ(viaLines[k], c.fields[k]) << c.line.left(20).constData() << " field " << k;
    }
    // Reading fields must consume the whole line with its line break, even when the line is empty
    // or has fewer TABs than asked for. Otherwise the next read would start in the middle of it.
    EXPECT_EQ(lines.ReadLine(), "next");
  }
}

TEST_F(ProfileCodecTest, LinesEndAtCrLfLoneCrOrLoneLf) {
  // CR LF counts as one line end, so the two pairs after "vier" enclose exactly one empty line
  // rather than three.
  ProfileLines lines("eins\r\nzwei\rdrei\nvier\r\n\r\nsechs");
  QList<QByteArray> read;
  while (!lines.EndOfList()) read << lines.ReadLine().toByteArray();
  EXPECT_EQ(read, (QList<QByteArray>{"eins", "zwei", "drei", "vier", "", "sechs"}));
  // Reading past the end gives an empty line instead of failing, so a caller must ask EndOfList to
  // tell that from a real empty line.
  EXPECT_TRUE(lines.ReadLine().isEmpty());

  // A final line break closes its line and does not open another, and an empty text has no lines
  // at all.
  ProfileLines ended("eins\r\n");
  EXPECT_EQ(ended.ReadLine(), "eins");
  EXPECT_TRUE(ended.EndOfList());
  EXPECT_TRUE(ProfileLines(QByteArray()).EndOfList());
}

TEST_F(ProfileCodecTest, NumbersParseWithTheProgramsSeparator) {
  struct Case {
    QByteArray text;
    bool ok;
    double value;
  };
  // The separator is the one passed in, so "12.5" is refused when it is a comma. The 20-digit
  // number is beyond the signed 64-bit range of about 9.2e18 and must still parse as a double
  // rather than overflow.
  const Case floats[] = {
      {"2534", true, 2534}, {"-12,5", true, -12.5},
      {"0,1", true, 0.1},   {"48,1234550476074", true, 48.1234550476074},
      {"12.5", false, 0},   {"", false, 0},
      {"-", false, 0},      {"1,2,3", false, 0},
      {"abc", false, 0},    {" 7,25 ", true, 7.25},  // through the general parser
      {"1E3", true, 1000},  {"12345678901234567890", true, 12345678901234567890.0},
  };
  for (const Case& c : floats) {
    // After a refusal the output is not looked at: these checks promise nothing about its value in
    // that case.
    double value = -999;
    EXPECT_EQ(ProfileToFloat(c.text, ',', value), c.ok) << c.text.constData();
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text.constData();
    }
  }
  // The fast path gives the correctly rounded value, as the general parser does.
  std::mt19937 random(7);
  // At most 8 digits before and 7 after the comma make a whole number of up to 999999999999999,
  // which is below 2^53. Such digits and the power of ten are exact doubles, so a single division
  // yields the correctly rounded result.
  for (int k = 0; k < 2000; ++k) {
    const QByteArray text =
        QByteArray::number(qlonglong(random() % 100000000)) + ',' + QByteArray::number(qlonglong(random() % 10000000));
    double fast = 0, general = 0;
    ASSERT_TRUE(ProfileToFloat(text, ',', fast));
    ASSERT_TRUE(TryStrToFloat(QString::fromLatin1(text), general));
    // Compares for exact equality on purpose; EXPECT_DOUBLE_EQ would let a difference in the last
    // bits pass.
    ASSERT_EQ(fast, general) << text.constData();
  }

  struct IntCase {
    QByteArray text;
    bool ok;
    int value;
  };
  // One above the largest int is refused instead of wrapping to a negative number, and a text with
  // decimals is no integer even if the decimals are zero.
  const IntCase ints[] = {{"0", true, 0},
                          {"-600", true, -600},
                          {"123456789", true, 123456789},
                          {"2147483647", true, 2147483647},
                          {"2147483648", false, 0},
                          {"12,0", false, 0},
                          {"", false, 0},
                          {"x1", false, 0}};
  for (const IntCase& c : ints) {
    int value = -999;
    EXPECT_EQ(ProfileToInt(c.text, value), c.ok) << c.text.constData();
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text.constData();
    }
  }
}

TEST_F(ProfileCodecTest, ClockTimesAndTwoDigitYears) {
  struct Clock {
    QByteArray text;
    bool ok;
    int seconds;
  };
  // Two parts are hours and minutes: "7:30" is 7 * 3600 + 30 * 60 = 27000. The hour 24 is accepted
  // as 86400, the end of the day, while minute 60 is refused, as is a fourth part.
  const Clock clocks[] = {{"10:00:05", true, 36005},
                          {"0:00:00", true, 0},
                          {"23:59:59", true, 86399},
                          {"7:30", true, 27000},
                          {"24:00:00", true, 86400},
                          {"10:60:00", false, 0},
                          {"", false, 0},
                          {"10:00:00:00", false, 0},
                          {"1a:00:00", false, 0}};
  for (const Clock& c : clocks) {
    int seconds = -1;
    EXPECT_EQ(ProfileClockSeconds(c.text, seconds), c.ok) << c.text.constData();
    if (c.ok) {
      EXPECT_EQ(seconds, c.seconds) << c.text.constData();
    }
  }

  struct Date {
    const char* text;
    bool ok;
    const char* result;
  };
  // The century turns at 95: years 95 to 99 become 19xx and lower ones 20xx, so "95" gives 1995
  // and "94" gives 2094. Only the exact shape dd.mm.yy is expanded. Other shapes, such as
  // "1.06.05" or "24-12-98", succeed and stay unchanged; an empty text or a year without digits
  // fails.
  const Date dates[] = {{"24.12.98", true, "24.12.1998"},
                        {"24.12.05", true, "24.12.2005"},
                        {"01.02.95", true, "01.02.1995"},
                        {"01.02.94", true, "01.02.2094"},
                        {"24.12.2005", true, "24.12.2005"},
                        {"24.12.xy", false, ""},
                        {"", false, ""},
                        {"24.1200", true, "24.1200"},
                        {"1.6.2005", true, "1.6.2005"},
                        {"1.06.05", true, "1.06.05"},
                        {"24-12-98", true, "24-12-98"}};
  for (const Date& d : dates) {
    QString date = QString::fromLatin1(d.text);
    EXPECT_EQ(ExpandTwoDigitYear(date), d.ok) << d.text;
    if (d.ok) {
      EXPECT_EQ(date, QString::fromLatin1(d.result));
    }
  }
}

TEST_F(ProfileCodecTest, NumberTextsMatchTheGeneralFormatters) {
  // Values where formatters tend to disagree: halves at the first or second decimal, small
  // negatives that round to zero, and magnitudes around 1e16 and 1e17, where a double no longer
  // resolves single units.
  const double ties[] = {0.05,       0.15, 2.25,  21.565, -0.04,       -0.05,    -2.25, 1e-5,
                         123456.785, 0.0,  99.95, 1e17,   48.12345678, 0.000123, 1e16,  12345678901234567.0};
  std::vector<double> values(std::begin(ties), std::end(ties));
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> exponent(-6, 17);
  for (int k = 0; k < 5000; ++k) {
    // Drawing the exponent instead of the value spreads the samples evenly over the decades from
    // 1e-6 to 1e17. A uniform draw of the value itself would yield almost nothing but huge
    // numbers.
    const double magnitude = std::pow(10.0, exponent(random));
    values.push_back(k % 2 ? magnitude : -magnitude);
    values.push_back(std::round(magnitude * 100) / 100);  // two-decimal values hit ties
  }
  for (const double value : values) {
    QByteArray general, one, two;
    AppendGeneralNumber(general, value, ',');
    AppendFixedNumber(one, value, 1, ',');
    AppendFixedNumber(two, value, 2, ',');
    // FloatToStr and FormatFloat are given no separator here, so the comma passed to the Append
    // functions has to agree with the one those two use.
    ASSERT_EQ(QString::fromLatin1(general), FloatToStr(value)) << value;
    ASSERT_EQ(QString::fromLatin1(one), FormatFloat(QStringLiteral("0.0"), value)) << value;
    ASSERT_EQ(QString::fromLatin1(two), FormatFloat(QStringLiteral("0.00"), value)) << value;
  }
  // The separator comes from the argument and not from the program's setting. 2.25 is exactly
  // representable, so this is a true tie: it goes away from zero to 2.3, where rounding to even
  // would give 2.2.
  QByteArray point;
  AppendFixedNumber(point, 2.25, 1, '.');
  EXPECT_EQ(point, "2.3");
}

TEST_F(ProfileCodecTest, TrackPointLinesMatchTheListFormat) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> latitude(-90, 90), longitude(-180, 180);
  // Hand-picked points beside the random ones: zero, a tiny negative value whose sign and leading
  // zeros must survive, and a number beyond any real longitude, since the line format does no
  // range check.
  std::vector<std::pair<float, float>> points{
      {0, 0}, {0.5f, -0.000001f}, {48.1f, 11.5f}, {-33.856784f, 151.215297f}, {1, 999.99f}};
  for (int k = 0; k < 3000; ++k) points.emplace_back(latitude(random), longitude(random));
  for (const auto& [lat, lon] : points) {
    // Gives altitudes from -500 to 2499, so negative ones are covered. The conversion to int comes
    // before the subtraction because the generator's result is unsigned and would wrap below zero.
    const int altitude = int(random() % 3000) - 500;
    ASSERT_EQ(TrackPointLineOf(lat, lon, altitude), TrackPointList::FormatLine(lat, lon, altitude))
        << lat << " " << lon;
  }
}

TEST_F(ProfileCodecTest, FieldTextsLoseTabsAndLineBreaks) {
  // A TAB or line break inside a text would shift the fields or split the line on loading. Each
  // such character becomes one space, so CR LF leaves two.
  EXPECT_EQ(ProfileFieldText(QStringLiteral("a\tb\r\nc\rd\ne")), QStringLiteral("a b  c d e"));
  // The literal is split because a hex escape takes every hex digit that follows; the "e" would
  // otherwise become part of the character code.
  EXPECT_EQ(ProfileTextOf(QByteArrayView("Stra\xDF"
                                         "e")),
            QStringLiteral("Straße"));
  // A view without data gives a null string, which is stricter than merely empty.
  EXPECT_TRUE(ProfileTextOf(QByteArrayView()).isNull());
}

// ---- Versions ---------------------------------------------------------------

TEST_F(ProfileCodecTest, VersionGatesAndSampleLayouts) {
  struct Gate {
    int version;
    ProfileVersionGate gate;
    int rules;
  };
  // The table tests both edges of each range: 106 to 150 are newer, 200 to 250 refused, and what
  // lies between or outside is unknown. Whatever is not accepted gets rules version 0.
  const Gate gates[] = {{0, ProfileVersionGate::Unknown, 0},      {1, ProfileVersionGate::Accepted, 1},
                        {105, ProfileVersionGate::Accepted, 105}, {106, ProfileVersionGate::Newer, 0},
                        {150, ProfileVersionGate::Newer, 0},      {151, ProfileVersionGate::Unknown, 0},
                        {199, ProfileVersionGate::Unknown, 0},    {200, ProfileVersionGate::Refused, 0},
                        {250, ProfileVersionGate::Refused, 0},    {251, ProfileVersionGate::Unknown, 0},
                        {-3, ProfileVersionGate::Unknown, 0}};
  for (const Gate& g : gates) {
    EXPECT_EQ(ClassifyProfileVersion(g.version), g.gate) << g.version;
    EXPECT_EQ(ProfileRulesVersion(g.version), g.rules) << g.version;
  }

  struct Layout {
    int version, separators;
    double divisor;
    int temperature, time, comment, snapshot, cadence, power, latitude;
  };
  // Columns from temperature on are zero-based field indexes, and -1 means that the version has no
  // such field. Index 9 changes its meaning: it is cadence in version 10, absent in 11 and the
  // snapshot from 101 on. The divisor shows how speed is stored: a raw 2500 reads as 250 in
  // version 104 but as 25 in version 105.
  const Layout layouts[] = {
      {0, 6, 1, -1, -1, 6, -1, -1, -1, -1},  {1, 7, 1, 6, -1, 7, -1, -1, -1, -1},
      {5, 8, 1, 6, 7, 8, -1, -1, -1, -1},    {6, 8, 10, 6, 7, 8, -1, -1, -1, -1},
      {10, 9, 10, 6, 7, 8, -1, 9, -1, -1},   {11, 8, 10, 6, 7, 8, -1, -1, -1, -1},
      {101, 9, 10, 6, 7, 8, 9, -1, -1, -1},  {103, 10, 10, 6, 7, 8, 9, 10, -1, -1},
      {104, 13, 10, 6, 7, 8, 9, 10, 11, 12}, {105, 13, 100, 6, 7, 8, 9, 10, 11, 12},
  };
  for (const Layout& l : layouts) {
    const ProfileSampleLayout layout = ProfileSampleLayoutFor(l.version);
    EXPECT_EQ(layout.separators, l.separators) << l.version;
    EXPECT_EQ(layout.speedDivisor, l.divisor) << l.version;
    EXPECT_EQ(layout.temperature, l.temperature) << l.version;
    EXPECT_EQ(layout.time, l.time) << l.version;
    EXPECT_EQ(layout.comment, l.comment) << l.version;
    EXPECT_EQ(layout.snapshot, l.snapshot) << l.version;
    EXPECT_EQ(layout.cadence, l.cadence) << l.version;
    EXPECT_EQ(layout.power, l.power) << l.version;
    EXPECT_EQ(layout.latitude, l.latitude) << l.version;
  }
}

// ---- Writing ----------------------------------------------------------------

TEST_F(ProfileCodecTest, WriterProducesTheVersion105Layout) {
  TKVQType& r = *Recording;
  THRMGenType& info = *RecordingInfo;
  // LastSample is an index, not a count, so two samples are written. The second one is left mostly
  // unset to show what default values look like in the file.
  LastSample = 1;
  info.MaxAltitude = 1200;
  info.MinAltitude = 300;
  Options.ChartHeight = 550;
  Options.ChartWidth = 800;
  Options.XScale = 10.4;
  Options.YScale = 200;
  Options.AltitudeScale = 0.15;
  r.HeartRate[0] = 132;
  r.Speed[0] = 25.125;
  r.Distance[0] = 0.125;
  r.Altitude[0] = 456;
  r.Surface[0] = 1;
  r.Symbol[0] = 3;
  r.Temperature[0] = 21.25;
  r.TimeText[0] = QStringLiteral("10:00:00");
  r.Comment[0] = QStringLiteral("Kehre\t1");
  r.Snapshot[0] = QStringLiteral("bild.jpg");
  r.Cadence[0] = 88;
  r.Power[0] = 210.04;
  r.Temperature[1] = -0.04;
  r.Comment[1] = QStringLiteral("Brücke");
  // One coordinate line for two samples: the second sample lies beyond the list and is saved with
  // "0" for both coordinates.
  GPSCoordList.SetLines({QStringLiteral("48.12345678;11.50000000;456")});
  info.Distance = 12.125;
  info.Ascent = 500;
  info.Descent = 480;
  info.MaxSpeed = 56.34;
  info.AvgSpeed = 23.375;
  info.AvgHeartRate = 140;
  info.PeakHeartRate = 175;
  info.PeakHeartRatePercent = 88;
  info.AvgHeartRatePercent = 75;
  info.MaxHeartRate = 195;
  info.MinTemperature = 8.25f;
  info.MaxTemperature = 23.5f;
  Options.AltitudeAxisFloor = 300;
  info.MovingTime = QStringLiteral("01:02:03");
  info.AvgMovingSpeed = 21.565;
  info.AvgTemperature = 15.25f;
  info.Date = QStringLiteral("14.06.2024");
  info.StartTime = QStringLiteral("08:00:00");
  info.Duration = QStringLiteral("02:30:00");
  info.Level = 3;
  info.Category = 2;
  info.TourName = QStringLiteral("Alpen\ttour");
  Options.ZoneTime = {60, 120, 180, 240, 300};
  Options.BackgroundActive = true;
  Options.BackgroundPicturePath = QStringLiteral("/pics/bg.jpg");
  info.Interval = 5;
  Options.DataSourceType = 3;
  info.Link = QStringLiteral("http://x");
  info.Note1 = QStringLiteral("Notiz 1");
  info.Note2 = QStringLiteral("Notiz\r\nzwei");
  // Markers are numbered from 1, so entry 0 is not used. The second marker deliberately gets no
  // text.
  MarkerCount = 2;
  r.MarkerDistance[1] = 1.5;
  r.MarkerKind[1] = 1;
  r.MarkerText[1] = QStringLiteral("Gipfel");
  r.MarkerDistance[2] = 2.25;
  CommentLines = {QStringLiteral("Zeile A"), QStringLiteral("Zeile\tB")};

  QByteArray text;
  ASSERT_TRUE(BuildProfileText(text));
  EXPECT_TRUE(text.endsWith("Zeile B\r\n"));
  // Checks the raw bytes, where the umlaut must be the single byte FC; decoded lines alone would
  // not show which encoding was written. The literal is split because "c" is also a hex digit.
  EXPECT_TRUE(
      text.contains("Br\xFC"
                    "cke"));  // Windows-1252
  // Further traces: the average speed 23.375 becomes 2337.5 and then 2338, the even neighbour,
  // while the distance 12.125 becomes 1212.5 and then 1212. The temperature -0.04 is written as
  // "0,0" without a minus sign. Coordinates drop trailing zeros, so 11.50000000 is saved as
  // "11,5".
  const QStringList expected{
      "TrailvexDatas",
      "105\t1200\t300\t550\t800\t10\t200\t15",
      // Round halves to even (2512.5 -> 2512, 12.5 -> 12), one decimal ties away.
      "132\t2512\t12\t456\t1\t3\t21,3\t10:00:00\tKehre 1\tbild.jpg\t88\t210,0\t48,12345678\t11,5",
      "0\t0\t0\t0\t0\t0\t0,0\t\tBrücke\t\t0\t0,0\t0\t0",
      "***",
      "1212\t500\t480\t5634\t2338\t140\t175\t1\t88\t75\t195\t8,3\t23,5\t300\t01:02:03\t21,57\t15,25",
      "14.06.2024\t08:00:00\t02:30:00\t3\t2\tAlpen tour",
      "60\t120\t180\t240\t300",
      "0\t/pics/bg.jpg",
      "5\t3\thttp://x",
      "Notiz 1",
      "Notiz  zwei",
      "***",
      "150\t1\tGipfel",
      "225\t0\t ",  // never an empty marker text
      "***",
      "Zeile A",
      "Zeile B",
  };
  EXPECT_EQ(LinesOf(text), expected);

  // Read back: the blank marker text is empty again.
  ProfileLines lines(text);
  // The globals still hold what was just written. They have to be emptied first, or the checks
  // below would pass even if nothing had been loaded.
  MakeFree();
  const ProfileReadResult result = ReadProfile(lines);
  ASSERT_EQ(result.status, ProfileReadStatus::Ok);
  EXPECT_EQ(MarkerCount, 2);
  EXPECT_EQ(Recording->MarkerText[1], QStringLiteral("Gipfel"));
  EXPECT_TRUE(Recording->MarkerText[2].isEmpty());
  EXPECT_EQ(result.backgroundPicture, QStringLiteral("/pics/bg.jpg"));
  EXPECT_EQ(CommentLines, (QStringList{"Zeile A", "Zeile B"}));
}

TEST_F(ProfileCodecTest, PositionsOnTheEquatorOrThePrimeMeridianStayPositions) {
  // Coordinate line as the list holds it, the fields the sample is saved with.
  struct Case {
    const char* line;
    const char* fields;
  };
  // The spelling carries the meaning: a plain "0" pair says that there is no position, while "0,0"
  // is a real coordinate of zero. A negative zero loses its sign on saving.
  const Case cases[] = {
      {"48.10000000;11.50000000;10", "48,1\t11,5"},
      {"51.47000000;0.00000000;10", "51,47\t0,0"},   // on the prime meridian
      {"0.00000000;-78.50000000;10", "0,0\t-78,5"},  // on the equator
      {"-0.00000000;9.50000000;10", "0,0\t9,5"},
      {"0.00000000;0.00000000;10", "0\t0"},  // the list's sample without a fix
      {nullptr, "0\t0"},                    // beyond the list
  };
  QStringList coordinates;
  for (const Case& c : cases)
    if (c.line) coordinates << QLatin1String(c.line);
  GPSCoordList.SetLines(coordinates);
  // Six cases but five coordinate lines, so the last sample has no entry in the list.
  LastSample = int(std::size(cases)) - 1;
  QByteArray text;
  ASSERT_TRUE(BuildProfileText(text));
  const QStringList lines = LinesOf(text);
  // Samples start at index 2, after the magic and the header. The TAB in front anchors the
  // comparison at the start of the latitude field, so a value like "10,0" cannot pass for "0,0". A
  // line that is absent reads as an empty string and fails the check instead of going out of
  // bounds.
  for (int i = 0; i <= LastSample; ++i)
    EXPECT_TRUE(lines.value(2 + i).endsWith(QStringLiteral("\t") + QLatin1String(cases[i].fields)))
        << qPrintable(lines.value(2 + i));

  // Read back, the positions are where they were; the samples without a fix
  // repeat the fix before them.
  ProfileLines reader(std::move(text));
  MakeFree();
  ASSERT_EQ(ReadProfile(reader).status, ProfileReadStatus::Ok);
  // The altitude is 0 and not the 10 of the original coordinate lines, because loading rebuilds
  // each line from the sample's own altitude field.
  const QStringList expected{TrackPointLineOf(48.1f, 11.5f, 0),  TrackPointLineOf(51.47f, 0, 0),
                             TrackPointLineOf(0, -78.5f, 0),
                             TrackPointLineOf(0, 9.5f, 0), TrackPointLineOf(0, 9.5f, 0),
                             TrackPointLineOf(0, 9.5f, 0)};
  EXPECT_EQ(GPSCoordList.Lines(), expected);
}

TEST_F(ProfileCodecTest, FieldsThatReadAsZeroAndZeroAreNoFix) {
  // Whatever the spelling, a position that the list would write as (0, 0) is
  // the list's sample without a fix, and is saved as one.
  Read(File105({Sample("10:00:00", "48,1", "11,5"), Sample("10:00:01", "0,0", "00"),
                Sample("10:00:02", "0,000000001", "-0,000000001"), Sample("10:00:03", "00", "11,6")}));
  const QString first = TrackPointLineOf(48.1f, 11.5f, 400);
  // 0,000000001 vanishes at the eight decimals of a coordinate line, so the third sample counts as
  // (0, 0) and repeats the position before it. The fourth has a zero latitude but a longitude of
  // 11,6 and is kept as a point on the equator; its "00" is not the plain "0" that marks an absent
  // position.
  EXPECT_EQ(GPSCoordList.Lines(), (QStringList{first, first, first, TrackPointLineOf(0, 11.6f, 400)}));
}

TEST_F(ProfileCodecTest, WriterRefusesWhatTheArraysCannotHold) {
  QByteArray text = "old";
  // As LastSample is an index, this value means one sample more than the arrays hold.
  LastSample = MaxProfileSamples;
  EXPECT_FALSE(BuildProfileText(text));
  // A refusal also clears the output, so the old content cannot be mistaken for a freshly built
  // file.
  EXPECT_TRUE(text.isEmpty());
  LastSample = -2;
  EXPECT_FALSE(BuildProfileText(text));
  LastSample = -1;  // no samples at all is a valid file
  ASSERT_TRUE(BuildProfileText(text));
  const QStringList lines = LinesOf(text);
  ASSERT_GE(lines.size(), 3);
  // Without samples the section end follows directly after the magic and the header.
  EXPECT_EQ(lines[2], QStringLiteral("***"));
}

// ---- Reading ----------------------------------------------------------------

TEST_F(ProfileCodecTest, TimeOfDayPastMidnightKeepsCounting) {
  const ProfileReadResult result = Read(File105({Sample("23:59:58"), Sample("23:59:59"), Sample("00:00:01"),
                                                 Sample("kaputt"), Sample("00:00:00"), Sample("00:00:04")}));
  ASSERT_EQ(result.status, ProfileReadStatus::Ok);
  // Seconds count from the first sample at 86398. 00:00:01 is far below 23:59:59, so a day is
  // added: 86401 - 86398 = 3. The later 00:00:00 is just one second back and stays in the same
  // day, giving 2, and 00:00:04 gives 6.
  const int expected[] = {0, 1, 3, 3, 2, 6};  // a bad text keeps the clock; a small step back adds no day
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Recording->Seconds[i], expected[i]) << i;
  // The unreadable time is kept as text although it has no part in the counting.
  EXPECT_EQ(Recording->TimeText[3], QStringLiteral("kaputt"));
  EXPECT_EQ(LastSample, 5);
  EXPECT_EQ(ImportLastSample, 5);
}

TEST_F(ProfileCodecTest, CoordinatesStayOnTheirSamples) {
  // No fix at sample 0, a fix, a dropout, a fix.
  const ProfileReadResult result =
      Read(File105({Sample("10:00:00"), Sample("10:00:01", "48,1", "11,5"), Sample("10:00:02"),
                    Sample("10:00:03", "48,2", "11,6"), Sample("10:00:04", "0", "11,7")}));
  ASSERT_EQ(result.status, ProfileReadStatus::Ok);
  const QString first = TrackPointLineOf(48.1f, 11.5f, 400);
  const QString second = TrackPointLineOf(48.2f, 11.6f, 400);
  // Sample 0 takes the first position that follows it, and sample 2 repeats the one before. In
  // sample 4 the plain "0" latitude makes the whole pair count as absent despite its longitude of
  // 11,7. The list thus keeps one line per sample, and its indexes match those of the recording.
  EXPECT_EQ(GPSCoordList.Lines(), (QStringList{first, first, first, second, second}));

  Read(File105({Sample("10:00:00"), Sample("10:00:01")}));
  EXPECT_EQ(GPSCoordList.Count(), 0);  // no fix anywhere: no list
}

TEST_F(ProfileCodecTest, MarkersReadUpToTheSectionEnd) {
  QStringList markers{QStringLiteral("150\t1\tGipfel"), QStringLiteral("200\t2\t"), QStringLiteral("250\t3\tHütte")};
  ProfileReadResult result = Read(File105({Sample("10:00:00")}, markers, {QStringLiteral("Kommentar")}));
  ASSERT_EQ(result.status, ProfileReadStatus::Ok);
  ASSERT_EQ(MarkerCount, 3);  // an empty text no longer ends the section
  EXPECT_DOUBLE_EQ(Recording->MarkerDistance[3], 2.5);
  EXPECT_EQ(Recording->MarkerKind[3], 3);
  EXPECT_EQ(Recording->MarkerText[3], QStringLiteral("Hütte"));
  EXPECT_EQ(CommentLines, QStringList{QStringLiteral("Kommentar")});

  markers.clear();
  // More markers than are kept. The surplus must still be read up to the closing ***, or it would
  // end up in CommentLines, which is why the comment is checked as well.
  for (int k = 1; k <= 101; ++k) markers << QStringLiteral("%1\t0\tM%1").arg(k);
  result = Read(File105({Sample("10:00:00")}, markers, {QStringLiteral("Ende")}));
  ASSERT_EQ(result.status, ProfileReadStatus::Ok);
  EXPECT_EQ(MarkerCount, MaxMarkers);
  EXPECT_EQ(Recording->MarkerText[100], QStringLiteral("M100"));
  EXPECT_EQ(CommentLines, QStringList{QStringLiteral("Ende")});

  // A file that ends right after the marker section has one empty comment line.
  QStringList lines = File105({Sample("10:00:00")});
  // Removes the comment, which leaves the *** after the markers as the last line.
  lines.removeLast();
  result = Read(lines);
  ASSERT_EQ(result.status, ProfileReadStatus::Ok);
  EXPECT_EQ(CommentLines, QStringList{QString()});
}

TEST_F(ProfileCodecTest, SampleCountIsBounded) {
  QStringList samples;
  // Fills the arrays exactly to their capacity, which must still load.
  for (int i = 0; i < MaxProfileSamples; ++i) samples << QStringLiteral("1\t0\t0\t0\t0\t0\t0,0\t\t\t\t0\t0,0\t0\t0");
  ProfileReadResult result = Read(File105(samples));
  ASSERT_EQ(result.status, ProfileReadStatus::Ok);
  EXPECT_EQ(LastSample, MaxProfileSamples - 1);

  samples << samples.first();
  result = Read(File105(samples));
  // Too many samples reject the file as a whole, unlike too many markers, which are dropped. The
  // count reports the samples taken before the surplus line.
  EXPECT_EQ(result.status, ProfileReadStatus::BadData);
  EXPECT_TRUE(result.tooManySamples);
  EXPECT_EQ(result.sampleLinesRead, MaxProfileSamples);
}

TEST_F(ProfileCodecTest, MalformedFilesAreReportedNotRead) {
  struct Case {
    const char* name;
    QStringList lines;
    ProfileReadStatus status;
  };
  const QStringList good = File105({Sample("10:00:00"), Sample("10:00:01")});
  // Works on a copy of the good file, so each case differs from a loadable one in a single line
  // and its status can be traced to that line.
  auto with = [&good](int index, const QString& line) {
    QStringList lines = good;
    lines[index] = line;
    return lines;
  };
  // Index 13 is the *** that closes the empty marker section; replacing it puts a bad marker line
  // there. Of the two shortened files, the first five lines still include the *** after the
  // samples, while the first three stop after one sample without it.
  const Case cases[] = {
      {"empty file", {}, ProfileReadStatus::WrongMagic},
      {"other format", {QStringLiteral("[Params]"), QStringLiteral("Version=106")}, ProfileReadStatus::WrongMagic},
      {"version 200", with(1, QStringLiteral("200\t1\t1\t1\t1\t1\t1\t1")), ProfileReadStatus::RefusedVersion},
      {"version no number", with(1, QStringLiteral("abc\t1\t1\t1\t1\t1\t1\t1")), ProfileReadStatus::BadData},
      {"header too short", with(1, QStringLiteral("105\t1200")), ProfileReadStatus::BadData},
      {"heart rate no number", with(2, QString(Sample("10:00:00")).replace(0, 3, "x20")), ProfileReadStatus::BadData},
      {"power no number", with(2, QString(Sample("10:00:00")).replace("150,0", "150.0")), ProfileReadStatus::BadData},
      {"latitude no number", with(2, Sample("10:00:00", "N48", "11,5")), ProfileReadStatus::BadData},
      {"summary no number", with(5, QStringLiteral("x")), ProfileReadStatus::BadData},
      {"zone line no number", with(7, QStringLiteral("0\t0\t0\tx\t0")), ProfileReadStatus::BadData},
      {"marker no number", with(13, QStringLiteral("x\t1\tM")), ProfileReadStatus::BadData},
      {"ends after the samples", good.mid(0, 5), ProfileReadStatus::BadData},
      {"ends in the samples", good.mid(0, 3), ProfileReadStatus::BadData},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.lines).status, c.status) << c.name;
}

// Temperatures beyond a float's range would be saved as "INF", which no load
// takes back: they count as none.
TEST_F(ProfileCodecTest, TemperaturesBeyondTheStoredRangeCountAsNone) {
  // A 1 with 45 zeros fits a double but not a float, whose limit is about 3.4e38. The text
  // therefore parses, and only the narrowing goes out of range. The minimum is positive and the
  // maximum negative here, so both signs are covered.
  QStringList lines = File105({Sample("10:00:00", "0", "0", "100"), Sample("10:00:01", "0", "0", "5000")});
  const QString huge = QStringLiteral("1") + QString(45, u'0');
  lines[5] = QStringLiteral("300\t10\t20\t3000\t2000\t140\t170\t2\t90\t70\t190\t") + huge + QStringLiteral("\t-") +
             huge + QStringLiteral("\t0\t00:10:00\t20,00\t") + huge;
  ASSERT_EQ(Read(lines).status, ProfileReadStatus::Ok);
  const THRMGenType& info = *RecordingInfo;
  EXPECT_EQ(info.MinTemperature, 0.0f);
  EXPECT_EQ(info.MaxTemperature, 0.0f);
  EXPECT_EQ(info.AvgTemperature, 0.0f);
}

TEST_F(ProfileCodecTest, AbsorbedFailuresAndRaisedDistance) {
  // Pins the current day, because a date that cannot be used is replaced by today's date.
  SetNowForTests(QDateTime(QDate(2024, 5, 7), QTime(12, 0)));
  QStringList lines = File105({Sample("10:00:00", "0", "0", "100"), Sample("10:00:01", "0", "0", "5000")});
  // "-" and "?" stand in the minimum and maximum temperature fields. Unlike other bad numbers in
  // the summary they do not reject the file; they count as 0.
  lines[5] = QStringLiteral(
      "300\t10\t20\t3000\t2000\t140\t170\t2\t90\t70\t190\t-\t?\t0\t"
      "00:10:00\t20,00\t15,00");
  lines[6] = QStringLiteral("1.2.3\t10:00:00\t00:10:00\tleicht\tx\tRunde");
  // The middle field is no number, yet the interval before it and the link after it must still be
  // taken over.
  lines[9] = QStringLiteral("7\tkein\tlink");
  Options.DataSourceType = 0;
  ASSERT_EQ(Read(lines).status, ProfileReadStatus::Ok);
  const THRMGenType& info = *RecordingInfo;
  EXPECT_EQ(info.MinTemperature, 0.0f);
  EXPECT_EQ(info.MaxTemperature, 0.0f);
  EXPECT_EQ(info.Date, QStringLiteral("07.05.2024"));  // no year in characters 7 and 8
  EXPECT_EQ(info.Level, 0);
  EXPECT_EQ(info.Category, 0);
  EXPECT_EQ(info.Interval, 7);
  EXPECT_EQ(Options.DataSourceType, 0);
  EXPECT_EQ(info.Link, QStringLiteral("link"));
  // The summary's 300 stands for 3.0, but the last sample has 5000, or 50.0, and a total cannot be
  // shorter than that.
  EXPECT_DOUBLE_EQ(info.Distance, 50.0);  // raised to the last sample's distance
}

// In files up to version 3 the last line read is no sample: the distance is
// raised to the last sample's too, as a file saved from the recording (which
// ends with that sample) raises it on loading.
TEST_F(ProfileCodecTest, OldFilesRaiseTheDistanceToTheirLastSample) {
  // The older layout stores speed undivided, so 25 means 25, and its summary ends without an
  // average temperature. The second sample line has a much smaller distance than the first, which
  // reveals which of the two the total is taken from.
  const QStringList lines{QStringLiteral("TrailvexDatas"),
                          QStringLiteral("3\t1200\t300\t550\t800\t10\t200\t15"),
                          QStringLiteral("120\t25\t5000\t400\t0\t0\t15,0\t10:00:00\t"),
                          QStringLiteral("120\t25\t100\t400\t0\t0\t15,0\t10:00:01\t"),
                          QStringLiteral("***"),
                          QStringLiteral("300\t10\t20\t3000\t2000\t140\t170\t2\t90\t70\t190\t5,0\t25,0\t0\t"
                                         "00:10:00\t20,00"),
                          QStringLiteral("01.02.2024\t10:00:00\t00:10:00\t1\t2\tRunde"),
                          QStringLiteral("***"),
                          QStringLiteral("***"),
                          QStringLiteral("Kommentar")};
  ASSERT_EQ(Read(lines).status, ProfileReadStatus::Ok);
  // Two sample lines leave one sample, at index 0. Its 5000 gives 50.0; had the dropped line with
  // 100 been used, the total would have stayed at the summary's 3.0.
  EXPECT_EQ(LastSample, 0);
  EXPECT_DOUBLE_EQ(Recording->Distance[0], 50.0);
  EXPECT_DOUBLE_EQ(RecordingInfo->Distance, 50.0);
}
