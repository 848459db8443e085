// The version report: its 35 rows from a fixed system-info record (a
// computer with 6 GB of memory and no printer), the bug report's mail text,
// the about box's figures and the report window's table and mail button.

#include "ui/about/version_report.h"
#include "platform/format_settings.h"
#include "support/fake_main_window.h"
#include "ui/about/version_report_window.h"
#include "ui/smalldialogs/splash_window.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Checks the version report in layers: single text functions, the row list, the mail text joined
// from the rows, and the window that shows and sends them. One fixed record supplies the figures,
// with values chosen to hit special cases such as a missing library or a part of a kilobyte. The
// window takes its record from a static source, which its fixture sets and clears around each
// test. Version figures in the report are written with a decimal point, although the program's
// separator is a comma, so the separator has to change for the filling and come back afterwards.
constexpr quint64 kGigabyte = quint64(1024) * 1024 * 1024;

SystemInfo SixGigabyteComputer() {
  SystemInfo info;
  info.ProductVersion = QStringLiteral("4.0");
  info.BuildText = QStringLiteral("152");
  info.ReleaseDay = 3;
  info.ReleaseMonth = 7;
  info.ReleaseYear = 2026;
  // Library versions are whole numbers in hundredths: 152 shows as "1.52" and 100 as "1.00". The
  // two negative values differ in the rows: -1 leaves the value empty, -32 gives "n.a.".
  info.EngineVersion = 152;
  info.FenwaVersion = 210;
  info.KvarnVersion = -1;  // missing library
  info.OstrelVersion = 105;
  info.ZunderVersion = 100;
  info.VelkorVersion = -32;  // no "GetVers"
  info.PelnoVersion = 150;
  info.ZipVersion = QStringLiteral("1.4");
  info.UnzipVersion = QStringLiteral("1.2.13");
  info.TwainVersion = 102;
  // The constant is 64 bits wide, so the product 6442450944 is not cut to 32 bits.
  info.TotalPhysical = 6 * kGigabyte;
  // 5.5 GB, which is 5.5 * 1048576 = 5767168 KB in the row.
  info.FreePhysical = 5 * kGigabyte + 512 * 1024 * 1024;
  info.TotalPageFile = 8 * kGigabyte;
  info.FreePageFile = 4 * kGigabyte + 1023;  // a part of a kilobyte drops out
  info.ProcessorCount = 8;
  info.ProcessorType = 0;
  // 277629 seconds in all. The three days drop out and the row shows "05:07:09".
  info.SecondsSinceStart = 3 * 86400 + 5 * 3600 + 7 * 60 + 9;
  info.Today = QDate(2026, 12, 13);
  info.ScreenWidth = 1920;
  info.ScreenHeight = 1080;
  info.ColourDepth = 24;
  info.UserName = QStringLiteral("anna");
  info.ComputerName = QStringLiteral("tourenrechner");
  info.OsText = QStringLiteral("Debian GNU/Linux 12 (linux 6.1.0)");
  // Driver texts that must not show while there is no printer.
  info.HasPrinter = false;
  info.PrinterDriver = QStringLiteral("Laser 5");
  info.PrinterEnvironment = QStringLiteral("linux x86_64");
  return info;
}

TEST(VersionReport, RowsOfASixGigabyteComputerWithoutPrinter) {
  // Must live while the rows are built: the expected versions, such as "1.52", carry a point,
  // while the window test finds a comma as the usual separator.
  DecimalPointGuard point;
  const QList<VersionReportRow> rows = VersionReportRows(SixGigabyteComputer());
  // An entry too many would not compile. One left out is a pair of null pointers, which compare as
  // empty text, so the missing label shows as a mismatch.
  const struct {
    const char* Label;
    const char* Value;
  } expected[VersionReportRowCount] = {
      {"TRAILVEX", "4.0 (152) / 03.07.2026"},
      {"Trailvexengine", "1.52"},
      {"FENWA (intern)", "2.10"},
      {"KVARN (intern)", ""},
      {"OSTREL (intern)", "1.05"},
      {"ZUNDER (intern)", "1.00"},
      {"VELKOR (intern)", "n.a."},
      {"PELNO (intern)", "1.50"},
      {"ZIPDLL (Zip-Support)", "1.4"},
      {"UNZDLL (Zip-Support)", "1.2.13"},
      {"ETZW32 (Twain-Support)", "1.02"},
      {"", ""},
      {"SYSTEMINFORMATIONEN", ""},
      {"", ""},
      {"phys. Speicher", "6291456 KB"},
      {"phys. Speicher frei", "5767168 KB"},
      {"Auslagerungsspeicher", "8388608 KB"},
      {"Auslagerungsspeicher frei", "4194304 KB"},
      {"Windowsverzeichnis", ""},
      {"Systemverzeichnis", ""},
      {"Prozessor(en)", "8"},
      {"Prozessor", ""},
      {"Zeit seit Systemstart", "05:07:09"},
      {"Datum", "13.12.2026"},
      {"Grafikauflösung", "1920x1080"},
      {"Farben", "16M Farben (24-Bit Farbtiefe)"},
      {"Username", "anna"},
      {"Computername", "tourenrechner"},
      {"Betriebssystem", "Debian GNU/Linux 12 (linux 6.1.0)"},
      {"Druckertreiber", ""},
      {"Version", ""},
      {"Druckerumgebung", ""},
      {"DruckerDriverFile", ""},
      {"DruckerDataFile", ""},
      {"DruckerConfFile", ""},
  };
  // The loop indexes the list, so a wrong length has to end the test first.
  ASSERT_EQ(rows.size(), VersionReportRowCount);
  for (int row = 0; row < VersionReportRowCount; ++row) {
    // UTF-8 is needed for the label "Grafikauflösung".
    EXPECT_EQ(rows[row].Label, QString::fromUtf8(expected[row].Label)) << "row " << row;
    EXPECT_EQ(rows[row].Value, QString::fromUtf8(expected[row].Value)) << "row " << row;
  }
}

TEST(VersionReport, PrinterRowsShowWithAPrinter) {
  SystemInfo info = SixGigabyteComputer();
  // The driver texts are already in the record; this flag alone decides whether they appear. Row
  // 30, the version, stays empty even with a printer.
  info.HasPrinter = true;
  info.DriverFile = QStringLiteral("/usr/share/ppd/laser5.ppd");
  const QList<VersionReportRow> rows = VersionReportRows(info);
  EXPECT_EQ(rows[29].Value, QStringLiteral("Laser 5"));
  EXPECT_EQ(rows[31].Value, QStringLiteral("linux x86_64"));
  EXPECT_EQ(rows[32].Value, QStringLiteral("/usr/share/ppd/laser5.ppd"));
  EXPECT_EQ(rows[30].Value, QString());
}

TEST(VersionReport, MailTextKeepsEmptyValuesAfterTheirLabel) {
  // The four rows cover each mix of label and value. With a label, the colon and space are written
  // even before an empty value; without one, the value stands alone, and an empty pair gives a
  // blank line.
  const QList<VersionReportRow> rows = {{QStringLiteral("TRAILVEX"), QStringLiteral("4.0")},
                                        {QString(), QString()},
                                        {QStringLiteral("SYSTEMINFORMATIONEN"), QString()},
                                        {QString(), QStringLiteral("ohne Namen")}};
  EXPECT_EQ(VersionReportMailText(rows), QStringLiteral("ALLGEMEINE SYSTEMINFOS:\r\n\r\n"
                                                        "TRAILVEX: 4.0\r\n"
                                                        "\r\n"
                                                        "SYSTEMINFORMATIONEN: \r\n"
                                                        "ohne Namen\r\n"
                                                        "\r\n"
                                                        "Bitte Problem schildern: "));
}

TEST(VersionReport, FiguresAndNames) {
  // Memory beyond 32 bits keeps its figure.
  EXPECT_EQ(KilobyteText(quint64(2147483648)), QStringLiteral("2097152 KB"));
  // Cut to 32 bits, 6 GB would become 2 GB and show the same 2097152 KB as the line above.
  EXPECT_EQ(KilobyteText(6 * kGigabyte), QStringLiteral("6291456 KB"));
  EXPECT_EQ(AboutMemoryText(quint64(2147483648)), QStringLiteral("2097,152 KB"));
  EXPECT_EQ(AboutMemoryText(6 * kGigabyte), QStringLiteral("6291,456 KB"));
  // A system that has run 25 hours shows one hour.
  EXPECT_EQ(UptimeText(25 * 3600 + 61), QStringLiteral("01:01:01"));
  // Zero and -1 both give "n.a." here, unlike the -1 of a library row, which leaves the value
  // empty.
  EXPECT_EQ(TwainVersionText(0), QStringLiteral("n.a."));
  EXPECT_EQ(TwainVersionText(-1), QStringLiteral("n.a."));
  EXPECT_EQ(ProcessorTypeName(586), QStringLiteral("Intel Pentium"));
  EXPECT_EQ(ProcessorTypeName(21064), QStringLiteral("ALPHA 21064"));
  // An unknown processor number gives an empty text, whereas an unknown colour depth, 30 below,
  // gives "n.a.".
  EXPECT_EQ(ProcessorTypeName(8664), QString());
  const struct {
    int Bits;
    const char* Text;
  } depths[] = {{4, " 16 Farben (4-Bit Farbtiefe)"},
                {8, "256 Farben (8-Bit Farbtiefe)"},
                {16, "64K Farben (16-Bit Farbtiefe)"},
                {32, "True Color (32-Bit Farbtiefe)"},
                {30, "n.a."}};
  for (const auto& depth : depths) EXPECT_EQ(ColourDepthText(depth.Bits), QString::fromLatin1(depth.Text));
  // The minor version is padded to two digits and the build to at least three: 1 becomes "01", 7
  // becomes "007" and 2600 stays. An empty service pack must leave no space at the end.
  EXPECT_EQ(WindowsVersionText(QStringLiteral("NT"), 5, 1, 2600, QStringLiteral("Service Pack 3")),
            QStringLiteral("Windows NT 5.01.2600 Service Pack 3"));
  EXPECT_EQ(WindowsVersionText(QStringLiteral("98"), 4, 10, 7, QString()), QStringLiteral("Windows 98 4.10.007"));
}

TEST(VersionReport, AboutTexts) {
  SystemInfo info = SixGigabyteComputer();
  EXPECT_EQ(AboutVersionText(info), QStringLiteral("Version: 4.0 (bv:152)"));
  EXPECT_EQ(AboutSystemText(info, false), info.OsText);
  EXPECT_EQ(AboutSystemText(info, true), info.OsText + QStringLiteral(" ('EEEPC')"));
}

class VersionReportWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { TVersionkontrolle::SetSystemInfoSource(SixGigabyteComputer); }
  void TearDown() override {
    TVersionkontrolle::SetSystemInfoSource({});
    TVersionkontrolle::SetShowHook({});
  }
  FakeMainWindow main;
};

TEST_F(VersionReportWindowTest, FillsWithPointsAndMailsTheTable) {
  // The check after the filling means something only if the comma was the separator beforehand.
  ASSERT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
  bool shown = false;
  TVersionkontrolle::SetShowHook([&shown](TVersionkontrolle& window) {
    shown = true;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Versionskontrolle"));
    EXPECT_EQ(window.StringGrid1->rowCount(), 35);
    EXPECT_EQ(window.StringGrid1->columnCount(), 2);
    EXPECT_EQ(window.Cell(1, 1), QStringLiteral("1.52"));
    EXPECT_EQ(window.Cell(14, 1), QStringLiteral("6291456 KB"));
    EXPECT_EQ(window.Cell(29, 0), QStringLiteral("Druckertreiber"));
    EXPECT_EQ(window.Cell(29, 1), QString());
    EXPECT_EQ(window.BitBtn2->toolTip(), QStringLiteral("Systeminfos an Orvexsoft senden (zwecks Bugreport)"));
    // Clicked inside the hook, while the window is in its modal call, so the mail is already
    // recorded when ShowModal returns.
    window.BitBtn2->click();
  });
  TVersionkontrolle window;
  EXPECT_EQ(window.ShowModal(), TVersionkontrolle::ResultOk);
  EXPECT_TRUE(shown);
  // The comma is back after the table was filled.
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
  ASSERT_EQ(main.sentData.size(), 1);
  EXPECT_EQ(main.sentData[0].second, 1);
  const QString text = main.sentData[0].first;
  EXPECT_EQ(text, VersionReportMailText(window.Rows()));
  // The comparison above uses the same text function as the expected value, so it cannot catch a
  // mistake in the rows themselves. These two lines are therefore spelled out.
  EXPECT_TRUE(text.contains(QStringLiteral("\r\nWindowsverzeichnis: \r\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\r\nTrailvexengine: 1.52\r\n")));
}

TEST(ReleaseDate, SplashAndVersionReportShowTheOneReleaseDate) {
  CreateProgramSplash();
  ASSERT_NE(ProgramSplash(), nullptr);
  // Copied before the splash is closed, because the label goes with its window.
  const QString splashDate = ProgramSplash()->label3->text();
  CloseProgramSplash();
  // An otherwise unset record must already carry the release date. The last part after " / " is
  // taken, so "4.0 (152) / 03.07.2026" gives "03.07.2026". An empty list yields an empty row here
  // and not a read past the end.
  const QString reportDate = VersionReportRows(SystemInfo{}).value(0).Value.section(QStringLiteral(" / "), -1);
  EXPECT_EQ(splashDate, reportDate);
  // Day and month are padded to two digits, so day 3 becomes "03".
  EXPECT_EQ(splashDate, QStringLiteral("%1.%2.%3")
                            .arg(ReleaseDay, 2, 10, QLatin1Char('0'))
                            .arg(ReleaseMonth, 2, 10, QLatin1Char('0'))
                            .arg(ReleaseYear));
}

}  // namespace
