// Texts that nothing cuts or crosses, as the screen shows them with this
// platform's fonts: the point editor's header captions and a steep slope's
// figure end before the next column, clear of its picture; the sequence
// analysis's needles pass over no title, unit or figure of their meters.

#include "caption_fit.h"
#include "screen_test.h"
#include "support/text_boxes.h"

#include "analysis/pointeditor/point_editor_window.h"
#include "analysis/pointeditor/point_table.h"
#include "analysis/pointeditor/point_table_model.h"
#include "analysis/profiletools/sequence_window.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/temporary_home.h"
#include "widgets/analogue_meter.h"
#include "widgets/trace_control.h"

#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <string>

namespace {

class CellsAndNeedlesOnScreen : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "the screen tests run on an X server: tools/run_screen_tests.sh";
    EmptyRecordingTest::SetUp();
    GPSCoordList.Clear();
  }
  void TearDown() override {
    GPSCoordList.Clear();
    EmptyRecordingTest::TearDown();
  }

  // Samples at these km and altitudes, heart rate 188 and 123.45 km/h.
  void Load(const std::vector<double>& kms, const std::vector<int>& altitudes) {
    LastSample = ImportLastSample = static_cast<int>(kms.size()) - 1;
    for (int i = 0; i <= LastSample; ++i) {
      Recording->Distance[i] = ImportBuffer->Distance[i] = kms[size_t(i)];
      Recording->Altitude[i] = ImportBuffer->Altitude[i] = altitudes[size_t(i)];
      Recording->Seconds[i] = 10 * i;
      Recording->HeartRate[i] = ImportBuffer->HeartRate[i] = 188;
      Recording->Speed[i] = ImportBuffer->Speed[i] = 123.45;
    }
    RecordingInfo->Distance = kms.back();
    RecordingInfo->MaxAltitude = *std::max_element(altitudes.begin(), altitudes.end());
    RecordingInfo->PeakHeartRate = 188;
    Options.RecordingLoaded = true;
    Options.Modified = false;
    Options.ViewStart = 0;
    Options.ViewEnd = kms.back();
  }

  TemporaryHome home_;
  FakeMainWindow main_;
  FakeDialogService dialogs_;
};

// The x positions of the area's pixel columns that hold a pixel other than
// the background (the area read from the screen).
std::vector<int> InkedColumns(const QWidget* widget, const QRect& area, QRgb background) {
  const QImage shown = screen::ShownPixels(widget, area);
  std::vector<int> inked;
  for (int x = 0; x < shown.width(); ++x)
    for (int y = 0; y < shown.height(); ++y)
      if ((shown.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) {
        inked.push_back(area.left() + x);
        break;
      }
  return inked;
}

// The colour most pixels of the picture have (a cell's background).
QRgb CommonestColour(const QImage& picture) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) ++counts[picture.pixel(x, y) & 0xFFFFFF];
  QRgb commonest = 0;
  for (auto at = counts.cbegin(); at != counts.cend(); ++at)
    if (at.value() > counts.value(commonest)) commonest = at.key();
  return commonest;
}

TEST_F(CellsAndNeedlesOnScreen, ThePointEditorsCaptionsAndFiguresEndBeforeTheNextColumn) {
  // From 100 m up 347 m over 200 m: a slope of 173,5 %.
  Load({0.0, 0.2, 0.4}, {100, 447, 450});
  Options.GpsOptions = 0x10;  // no previews
  TFormDatenEingabe editor;
  editor.show();
  ASSERT_TRUE(screen::WaitExposed(&editor));
  ASSERT_TRUE(screen::WaitForRepaint(&editor));
  ASSERT_EQ(editor.State.Table.Cell(2, ColSlope), QStringLiteral("173,5"));

  // Each header caption (white on black, after its picture) leaves the last
  // two pixels of its column black: the next caption or picture starts
  // beside a gap.
  QHeaderView* header = editor.Punktelist->horizontalHeader();
  for (int column = ColNumber; column < ColComment; ++column) {
    SCOPED_TRACE(PointColumnHeaders()[column].toStdString());
    const int right = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
    ASSERT_LT(right, header->viewport()->width()) << "the column lies outside the grid";
    const std::vector<int> inked =
        InkedColumns(header->viewport(), QRect(right - 2, 0, 2, header->height()), qRgb(0, 0, 0));
    EXPECT_TRUE(inked.empty()) << "the caption reaches x " << inked.front() << " of a column ending at " << right;
  }

  // The slope's figure on its band colour, and the other figures of its row,
  // end before the grid line with the same gap.
  for (int column = ColNumber; column <= ColAltitude; ++column) {
    SCOPED_TRACE(PointColumnHeaders()[column].toStdString());
    const QRect cell = editor.Punktelist->visualRect(editor.Model->index(1, column));
    const QRgb background = CommonestColour(screen::ShownPixels(editor.Punktelist->viewport(), cell));
    const std::vector<int> inked = InkedColumns(editor.Punktelist->viewport(),
                                                QRect(cell.right() - 2, cell.top(), 2, cell.height() - 1), background);
    EXPECT_TRUE(inked.empty()) << editor.State.Table.Cell(2, column).toStdString() << " reaches x " << inked.front()
                               << " of a cell ending at " << cell.right();
  }
  editor.BitBtn2Click();
}

// With Shift held over a selection of rows, the range label shows its whole
// text, clear of the key hints beside it.
TEST_F(CellsAndNeedlesOnScreen, ThePointEditorsRangeLabelShowsWholeBesideTheHints) {
  std::vector<double> kms;
  std::vector<int> altitudes;
  for (int i = 0; i <= 20; ++i) {
    kms.push_back(0.16 + 0.07 * i);
    altitudes.push_back(249 + 2 * i);
  }
  Load(kms, altitudes);
  Options.GpsOptions = 0x10;  // no previews
  TFormDatenEingabe editor;
  editor.show();
  ASSERT_TRUE(screen::WaitExposed(&editor));
  ASSERT_TRUE(screen::WaitForRepaint(&editor));
  editor.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
  editor.Punktelist->setFocus();
  ASSERT_TRUE(screen::PumpUntil([&editor] { return editor.Punktelist->hasFocus(); }));
  QWindow* window = editor.windowHandle();
  // Shift pressed, Down twice, Shift still held (QTest's own key clicks
  // would let go of Shift with each key).
  QTest::simulateEvent(window, true, Qt::Key_Shift, Qt::NoModifier, QString(), false);
  for (int step = 0; step < 2; ++step) {
    QTest::simulateEvent(window, true, Qt::Key_Down, Qt::ShiftModifier, QString(), false);
    QTest::simulateEvent(window, false, Qt::Key_Down, Qt::ShiftModifier, QString(), false);
  }
  auto* range = editor.findChild<QLabel*>(QStringLiteral("lblMark"));
  ASSERT_NE(range, nullptr);
  ASSERT_TRUE(screen::PumpUntil([range] { return range->text().contains(QStringLiteral("->")); }));
  ASSERT_TRUE(screen::WaitForRepaint(&editor));
  EXPECT_TRUE(range->isVisible());
  const std::optional<screen::CutCaption> cut = screen::CutLabelCaption(range);
  EXPECT_FALSE(cut) << range->text().toStdString() << " needs " << (cut ? cut->Needed.width() : 0) << ", has "
                    << (cut ? cut->Room.width() : 0);
  const QRect placed(range->mapTo(&editor, QPoint(0, 0)), range->size());
  EXPECT_TRUE(editor.rect().contains(placed));
  for (const char* name : {"Label10", "Label11", "Label12", "imgDel"}) {
    auto* other = editor.findChild<QLabel*>(QLatin1String(name));
    ASSERT_NE(other, nullptr) << name;
    if (!other->isVisible()) continue;
    const QRect beside(other->mapTo(&editor, QPoint(0, 0)), other->size());
    EXPECT_FALSE(beside.intersects(placed)) << name;
    EXPECT_FALSE(screen::CutLabelCaption(other)) << name << " \"" << other->text().toStdString() << "\" is cut";
  }
  QTest::simulateEvent(window, false, Qt::Key_Shift, Qt::NoModifier, QString(), false);
  editor.BitBtn2Click();
}

TEST_F(CellsAndNeedlesOnScreen, TheSequenceNeedlesCrossNoTextOfTheirMeters) {
  std::vector<double> kms;
  std::vector<int> altitudes;
  for (int i = 0; i <= 60; ++i) {
    kms.push_back(0.1 * i);
    altitudes.push_back(i == 30 ? 499 : 200 + i);
  }
  Load(kms, altitudes);
  TFormParametervergleich window;
  TFormParametervergleich::SetShowHook([](TFormParametervergleich& w) {
    w.show();
    ASSERT_TRUE(screen::WaitExposed(&w));
    for (TraceControl* trace : {w.Scope1, w.Scope2, w.Scope3}) trace->SetActive(false);  // the replay stands
    for (TMotoMetr* meter : {w.MotoMetr2, w.MotoMetr1, w.MotoMetr3}) {
      SCOPED_TRACE(meter->Title().toStdString() + " at " + std::to_string(meter->width()) + "x" +
                   std::to_string(meter->height()));
      QList<QRect> boxes;
      for (const TextLogEntry& text : meter->Texts().Entries()) boxes << CentredTextBox(text);
      ASSERT_GE(boxes.size(), 4);
      // The bare dial (the needle drawn once more takes itself away), then
      // the needle swept over the scale: what the screen shows inside the
      // texts' boxes never changes.
      meter->DrawNeedle();
      ASSERT_TRUE(screen::WaitForRepaint(meter));
      std::vector<QImage> bare;
      for (const QRect& box : boxes) bare.push_back(screen::ShownPixels(meter, box));
      meter->DrawNeedle();
      for (int step = 0; step <= 54; ++step) {
        meter->SetPosition(float(meter->MaxValue() * step / 54.0));
        ASSERT_TRUE(screen::WaitForRepaint(meter));
        for (qsizetype i = 0; i < boxes.size(); ++i)
          EXPECT_EQ(screen::ChangedPixels(screen::ShownPixels(meter, boxes[i]), bare[size_t(i)]), 0)
              << "the needle at " << meter->Position() << " crosses \""
              << meter->Texts().Entries()[i].Text.toStdString() << "\"";
      }
    }
    w.Button1->click();
  });
  window.ShowModal();
  TFormParametervergleich::SetShowHook({});
}

}  // namespace
