#include "mainwindow/export/spreadsheet_export.h"
#include "mainwindow/frame/form_trailvex.h"
#include "platform/shell.h"
#include "platform/zip_archive.h"
#include "support/data_export_fixture.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class RecordingShell : public ShellService {
 public:
  RecordingShell() { SetShellService(this); }
  ~RecordingShell() override { SetShellService(nullptr); }
  bool OpenDocument(const QString& path) override {
    opened << path;
    return opens;
  }
  QStringList opened;
  bool opens = true;
};

// A cell as the worksheet holds it: "s" for a text (its value resolved from
// the shared strings), "n" for a number.
struct Cell {
  QString type;
  QString value;
  bool operator==(const Cell&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Cell& cell) {
  return out << cell.type.toStdString() << ":" << cell.value.toStdString();
}
Cell Text(const char* text) { return {QStringLiteral("s"), QString::fromUtf8(text)}; }
Cell Number(const char* number) { return {QStringLiteral("n"), QString::fromLatin1(number)}; }

// The workbook's first sheet read back through the zip layer, by cell
// reference ("A1").
QMap<QString, Cell> ReadSheet(const QString& path) {
  QByteArray sheet, strings;
  QString error;
  EXPECT_TRUE(ReadZipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"), sheet, &error)) << error.toStdString();
  EXPECT_TRUE(ReadZipMember(path, QStringLiteral("xl/sharedStrings.xml"), strings, &error)) << error.toStdString();

  QStringList shared;
  for (QXmlStreamReader xml(strings); !xml.atEnd();) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("t"))
      shared << xml.readElementText();
  }
  QMap<QString, Cell> cells;
  QString reference, type;
  for (QXmlStreamReader xml(sheet); !xml.atEnd();) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("c")) {
      reference = xml.attributes().value(QLatin1String("r")).toString();
      type = xml.attributes().value(QLatin1String("t")).toString();
    } else if (xml.name() == QLatin1String("v")) {
      const QString value = xml.readElementText();
      cells.insert(reference, type == QLatin1String("s") ? Cell{type, shared.value(value.toInt())}
                                                         : Cell{QStringLiteral("n"), value});
    }
  }
  EXPECT_FALSE(cells.isEmpty());
  return cells;
}

// The cells of one row from column A on.
QList<Cell> Row(const QMap<QString, Cell>& cells, int row) {
  QList<Cell> values;
  for (char column = 'A'; column <= 'Z'; ++column) {
    const QString reference = QLatin1Char(column) + QString::number(row);
    if (!cells.contains(reference)) break;
    values << cells.value(reference);
  }
  return values;
}

class SpreadsheetTest : public DataExportTest {
 protected:
  RecordingShell shell;
};

const QList<Cell> kHeader = {Text("Fahrzeit:"), Text("Uhrzeit:"), Text("Strecke:"),    Text("Höhe:"),
                             Text("Geschw.:"),  Text("Puls:"),    Text("Temperatur:"), Text("Prozent:"),
                             Text("Cadence:"),  Text("Watt")};

}  // namespace

TEST_F(SpreadsheetTest, ShownRangeReadBackWithTextAndNumberCells) {
  LoadSmallRide();
  // Zoomed to 0.25..0.5 km: samples 1 to 3; the ride time starts at the
  // first exported sample, and so does the slope.
  Options.ViewStart = 0.25;
  Options.ViewEnd = 0.5;
  ASSERT_TRUE(ExportSpreadsheet());

  const QString path = ExportPath(".xlsx");
  EXPECT_EQ(shell.opened, QStringList{path});
  const QMap<QString, Cell> cells = ReadSheet(path);
  EXPECT_EQ(Row(cells, 1), kHeader);
  EXPECT_EQ(Row(cells, 2), (QList<Cell>{Text("00:00:00"), Text("10:00:30"), Number("0.25"), Number("505"), Number("30"),
                                        Number("120"), Number("18.25"), Text("0,0"), Number("80"), Number("150.5")}));
  EXPECT_EQ(Row(cells, 3), (QList<Cell>{Text("00:00:30"), Text("10:01:00"), Number("0.25"), Number("505"), Number("0"),
                                        Number("121"), Number("18"), Text("0,0"), Number("0"), Number("0")}));
  EXPECT_EQ(Row(cells, 4), (QList<Cell>{Text("00:01:00"), Text("10:01:30"), Number("0.5"), Number("500"), Number("30"),
                                        Number("125"), Number("-40"), Text("-2,0"), Number("85"), Number("120")}));
  EXPECT_TRUE(Row(cells, 5).isEmpty());

  EXPECT_EQ(window.waves, QList<int>{8});
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_TRUE(window.calls.contains(QStringLiteral("HideProgress")));
  ASSERT_FALSE(window.progress.isEmpty());
  EXPECT_EQ(window.progress.first(), (QPair<int, int>(0, 3)));
  EXPECT_EQ(window.cursors.last(), CursorShape::Default);
}

TEST_F(SpreadsheetTest, CoordinatesAddTwoColumnsAndZeroWhereNoPointIs) {
  LoadSmallRide();
  // Track points for the first three samples only.
  GPSCoordList.Append(48.5, 9.25, 500);
  GPSCoordList.Append(48.75, 9.5, 505);
  GPSCoordList.Append(49, 9.625, 505);
  ASSERT_TRUE(ExportSpreadsheet());

  const QMap<QString, Cell> cells = ReadSheet(ExportPath(".xlsx"));
  EXPECT_EQ(Row(cells, 1), (kHeader + QList<Cell>{Text("Latitude"), Text("Longitude")}));
  const QList<QList<Cell>> points = {{Number("48.5"), Number("9.25")},
                                     {Number("48.75"), Number("9.5")},
                                     {Number("49"), Number("9.625")},
                                     {Number("0"), Number("0")},
                                     {Number("0"), Number("0")}};
  for (int i = 0; i < points.size(); ++i) {
    const QList<Cell> row = Row(cells, i + 2);
    ASSERT_EQ(row.size(), 12) << i;
    EXPECT_EQ(row.mid(10), points[i]) << i;
  }
  // The whole recording is shown: the slope of the later samples counts.
  EXPECT_EQ(Row(cells, 3)[7], Text("2,0"));
  EXPECT_EQ(Row(cells, 6)[7], Text("1,6"));
  EXPECT_TRUE(Row(cells, 7).isEmpty());
}

TEST_F(SpreadsheetTest, EscapeKeepsTheRowsSoFar) {
  LoadSmallRide();
  int asked = 0;
  ASSERT_TRUE(ExportSpreadsheet([&asked] { return ++asked == 3; }));
  const QMap<QString, Cell> cells = ReadSheet(ExportPath(".xlsx"));
  EXPECT_EQ(Row(cells, 1), kHeader);
  EXPECT_EQ(Row(cells, 3)[1], Text("10:00:30"));
  EXPECT_TRUE(Row(cells, 4).isEmpty());
  EXPECT_EQ(shell.opened.size(), 1);
}

TEST_F(SpreadsheetTest, EscapeKeyWhileMessagesRunStopsTheRows) {
  // A window whose message loop delivers an Escape key each time it runs.
  class EscapingWindow : public FakeMainWindow {
   public:
    void ProcessEvents() override {
      QObject target;
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(&target, &escape);
    }
  };
  LoadSmallRide();
  {
    EscapingWindow escaping;
    ASSERT_TRUE(ExportSpreadsheet());
  }
  // Messages run after the first row; the key ends the export there.
  const QMap<QString, Cell> cells = ReadSheet(ExportPath(".xlsx"));
  EXPECT_EQ(Row(cells, 2)[1], Text("10:00:00"));
  EXPECT_TRUE(Row(cells, 3).isEmpty());
}

// A workbook that was not written says so; one that no program opens names
// where it was written.
TEST_F(SpreadsheetTest, NotWrittenOrNotOpenedGivesTheMessage) {
  LoadSmallRide();
  struct Case {
    const char* name;
    bool blockFolder;
    bool shellOpens;
    bool fileWritten;
  };
  const Case cases[] = {
      {"folder cannot be made", true, true, false},
      {"no program opens the workbook", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(Options.WorkFolder + "Exporte").removeRecursively();
    QFile::remove(Options.WorkFolder + "Exporte");
    if (c.blockFolder) ASSERT_TRUE(WriteFile(Options.WorkFolder + "Exporte", "x"));
    shell.opens = c.shellOpens;
    shell.opened.clear();
    dialogs.messages.clear();
    window.waves.clear();

    EXPECT_FALSE(ExportSpreadsheet());
    ASSERT_EQ(dialogs.messages.size(), 1);
    if (c.fileWritten)
      EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Die Datei\r\n") +
                                              QDir::toNativeSeparators(ExportPath(".xlsx")) +
                                              QStringLiteral("\r\nwurde geschrieben, kann aber nicht geöffnet werden: "
                                                             "für diese Dateiart ist kein Programm eingestellt."));
    else
      EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Microsoft Excel konnte nicht geöffnet werden!"));
    EXPECT_TRUE(window.waves.isEmpty());
    EXPECT_EQ(QFileInfo(ExportPath(".xlsx")).isFile(), c.fileWritten);
    EXPECT_EQ(shell.opened.isEmpty(), !c.fileWritten);
    EXPECT_EQ(window.cursors.last(), CursorShape::Default);
  }
}

TEST_F(SpreadsheetTest, NothingWithoutALoadedRecording) {
  LoadSmallRide();
  Options.RecordingLoaded = false;
  EXPECT_FALSE(ExportSpreadsheet());
  EXPECT_FALSE(QFileInfo::exists(ExportPath(".xlsx")));
  EXPECT_TRUE(shell.opened.isEmpty());
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

// "Datenübergabe an: Excel" of a tour without temperature leaves the
// temperature cells empty: the mark that stands for none is no value. A
// tour with temperatures keeps its values (the shown-range test above).
TEST_F(SpreadsheetTest, ATourWithoutTemperatureLeavesItsTemperatureCellsEmpty) {
  Options.SoundsEnabled = false;
  TFormTrailvex form;
  Load({{"10:00:00", 0.0, 500, 0.0, 90, NoTemperature, 0, 0},
        {"10:00:30", 0.25, 505, 30.0, 120, NoTemperature, 80, 150.5},
        {"10:01:00", 0.5, 500, 30.0, 125, NoTemperature, 85, 120}},
       QStringLiteral("10:00:00"));
  form.Command(QStringLiteral("Excelbergabe1"))->trigger();
  ASSERT_EQ(shell.opened, QStringList{ExportPath(".xlsx")});

  const QMap<QString, Cell> cells = ReadSheet(ExportPath(".xlsx"));
  EXPECT_EQ(Row(cells, 1), kHeader);
  for (int row = 2; row <= 4; ++row) {
    SCOPED_TRACE(row);
    EXPECT_FALSE(cells.contains(QStringLiteral("G%1").arg(row))) << cells.value(QStringLiteral("G%1").arg(row));
    // The columns beside it are written as before.
    EXPECT_EQ(cells.value(QStringLiteral("F%1").arg(row)).type, QStringLiteral("n"));
    EXPECT_EQ(cells.value(QStringLiteral("H%1").arg(row)).type, QStringLiteral("s"));
    EXPECT_EQ(cells.value(QStringLiteral("J%1").arg(row)).type, QStringLiteral("n"));
  }
  EXPECT_EQ(cells.value(QStringLiteral("J3")), Number("150.5"));
  EXPECT_FALSE(cells.contains(QStringLiteral("A5")));
}

// The spreadsheet library lives in a link-map namespace of its own, with a C
// library of its own that asks for TMPDIR as it packs the workbook. Once the
// program's environment grew after the library was loaded (the web map's
// engine sets a variable as it starts), the array it was loaded with is
// freed and its memory used again; a workbook written then still comes out
// whole.
TEST(SpreadsheetLibrary, WritesAWorkbookAfterTheProgramsEnvironmentGrew) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QList<SheetRow> header{SpreadsheetHeader(false)};
  const QString first = folder.filePath(QStringLiteral("first.xlsx"));
  ASSERT_TRUE(WriteWorkbook(first, header));

  // New variables move the environment's array (several times), freeing the
  // ones before; blocks of every size that fill them with a pattern take
  // the freed arrays' memory.
  QList<QByteArray> names;
  for (int i = 0; i < 400; ++i) {
    names << "TRAILVEX_GROWN_" + QByteArray::number(i);
    ASSERT_EQ(setenv(names.last().constData(), "x", 1), 0);
  }
  std::vector<void*> blocks;
  for (std::size_t size = 16; size <= 8192; size += 16)
    for (int copy = 0; copy < 4; ++copy) {
      void* block = std::malloc(size);
      std::memset(block, 0xA5, size);
      blocks.push_back(block);
    }

  const QString second = folder.filePath(QStringLiteral("second.xlsx"));
  QString error;
  const bool written = WriteWorkbook(second, header, &error);
  for (void* block : blocks) std::free(block);
  for (const QByteArray& name : names) unsetenv(name.constData());
  ASSERT_TRUE(written) << error.toStdString();
  EXPECT_EQ(Row(ReadSheet(second), 1), kHeader);
}
