/*
 * Draws a year as a grid of twelve month rows and 37 day columns, with a heading row and column,
 * and answers the mouse over it. BuildTexts writes the day numbers into cellText_, and IsDayCell
 * reads them back to turn a cell into a day, whose data lies in days_ by month and day. PaintTo
 * serves the screen, the picture and the printer alike. Mouse moves set the Hover fields and open
 * the hint popup, which a timer closes. A new year or first weekday rebuilds the texts and resets
 * the days, so colours and hints must be set again afterwards.
 */
#include "tourdb/balance/year_planner.h"

#include "model/time_utils.h"
#include "platform/dialog_service.h"
#include "platform/print_service.h"
#include "render/readable_text_colour.h"

#include <QFontMetrics>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QTextOption>
#include <QTimer>

#include <algorithm>

// ---- pure functions -------------------------------------------------------

PlannerGeometry CalcPlannerGeometry(int width, int height, bool useFreeSpace) {
  // The width is shared out in 41 units, 37 day columns and a heading column of four, and the
  // height in 13. 640 pixels give units of 15, so the heading is 60 wide and 25 pixels stay over
  // at the right; with useFreeSpace the heading takes them and becomes 85.
  PlannerGeometry g;
  const int rowH = std::max(0, height) / 13;
  const int colW = std::max(0, width) / 41;
  for (int r = 1; r < PlannerRows; ++r) g.RowHeights[r] = rowH;
  for (int c = 1; c < PlannerColumns; ++c) g.ColWidths[c] = colW;
  if (useFreeSpace) {
    g.RowHeights[0] = std::max(0, height - rowH * 12);
    g.ColWidths[0] = std::max(0, width - colW * 37);
  } else {
    g.RowHeights[0] = rowH;
    g.ColWidths[0] = colW * 4;
  }
  return g;
}

int SundayBasedWeekday(const QDate& date) {
  // Qt counts Monday = 1 .. Sunday = 7.
  return date.dayOfWeek() % 7 + 1;
}

// Number of empty cells before the 1st, 0 to 6, so a day stands in column day + offset and 31 + 6
// = 37 columns are enough. January 2009 began on a Thursday (5): with start 0, Monday first, (5 -
// 0 + 5) % 7 = 3, and the 1st stands in column 4.
int PlannerMonthOffset(int year, int month, int startDayOfWeek) {
  const int wd = SundayBasedWeekday(QDate(year, month, 1));
  // wd - sdow + 5 is never negative (wd >= 1, sdow <= 6).
  return (wd - startDayOfWeek + 5) % 7;
}

// Weekday of a column, Sunday = 1 to Saturday = 7, for columns from 1. It must agree with
// PlannerMonthOffset, or the letters would stand above the wrong days: column 4 with start 0 gives
// 3 + 2 = 5, Thursday. The sum runs from 2 to 8, and 8 stands for Sunday.
int PlannerColumnWeekday(int column, int startDayOfWeek) {
  const int n = (column + startDayOfWeek - 1) % 7 + 2;
  return n == 8 ? 1 : n;
}

// With start 0 columns 6 and 7 are the weekend; with start 6 it is column 1 (7 % 7 = 0, Sunday)
// and column 7 (13 % 7 = 6, Saturday).
bool IsPlannerWeekendColumn(int column, int startDayOfWeek) {
  const int k = (column + startDayOfWeek) % 7;
  return k == 6 || k == 0;
}

int PlannerDaysInMonth(int year, int month) { return QDate(year, month, 1).daysInMonth(); }

// Points outside the grid count for the nearest edge cell, so the result stays within columns
// 0..37 and rows 0..12. With a heading 60 wide and columns of 15, x = 100 gives 40 / 15 + 1 = 3.
// On false both outputs are -1.
bool PlannerCellAt(const PlannerGeometry& g, int x, int y, int& column, int& row) {
  column = -1;
  row = -1;
  // A control narrower than 41 or lower than 13 pixels has no day cells.
  if (g.ColWidths[1] <= 0 || g.RowHeights[1] <= 0) return false;
  column = x < g.ColWidths[0] ? 0 : std::min(37, (x - g.ColWidths[0]) / g.ColWidths[1] + 1);
  row = y < g.RowHeights[0] ? 0 : std::min(12, (y - g.RowHeights[0]) / g.RowHeights[1] + 1);
  return true;
}

// The order of the tests is the order of priority: selection, then the day's entry, then weekend
// or plain day. Only cells with a day number can show the first two.
QColor PlannerCellColor(const PlannerColors& colors, const PlannerCellState& cell) {
  if (cell.Column == 0) return cell.Row == 0 ? colors.Year : colors.Month;
  const bool dayCell = cell.Row > 0 && cell.HasText;
  if (dayCell && cell.InSelection) return colors.Selection;
  if (dayCell && cell.HasEntry) return cell.EntryColor;
  const bool weekend = IsPlannerWeekendColumn(cell.Column, colors.StartDayOfWeek);
  if (!weekend && cell.Row > 0) return cell.HasText ? colors.Day : colors.NoDay;
  // Only weekend columns and the heading row get this far; the flag lets empty cells there look
  // like the empty cells of working days.
  if (colors.NoDayPriority && !cell.HasText) return colors.NoDay;
  if (cell.Row > 0) return colors.Weekend;
  return weekend ? colors.WeekendHeading : colors.Heading;
}

QString PlannerMonthName(int month) {
  static const char* const names[12] = {"Januar", "Februar", "März",  "April", "Mai",  "Juni",
                                        "Juli",   "August",  "Sept.", "Okt.",  "Nov.", "Dez."};
  if (month < 1 || month > 12) return QString();
  return QString::fromUtf8(names[month - 1]);
}

namespace {

// A Qt font carries either a point or a pixel size and reports -1 for the other, so the size is
// raised in the unit that is set.
QFont FontLarger(const QFont& font, int points) {
  QFont f = font;
  if (f.pointSizeF() > 0)
    f.setPointSizeF(f.pointSizeF() + points);
  else if (f.pixelSize() > 0)
    f.setPixelSize(f.pixelSize() + points);
  return f;
}

// Only pixel sizes are scaled, because Qt already converts point sizes by the resolution of the
// device. At 600 dpi the factor is 6.25, and 12 pixels become 75.
QFont ScaledFont(const QFont& font, double factor) {
  if (factor == 1.0 || font.pixelSize() <= 0) return font;
  QFont f = font;
  f.setPixelSize(std::max(1, int(f.pixelSize() * factor)));
  return f;
}

// The day numbers' font, made smaller until the widest number "31" fits a
// day column with a pixel to spare: font widths differ between platforms,
// and a number wider than its cell is not drawn at all.
QFont DayNumberFont(const QFont& font, int columnWidth) {
  QFont f = font;
  const QString widest = QStringLiteral("31");
  const int room = columnWidth - 1;
  if (room <= 0) return f;
  // The loop gives up at 4 pixels or 3 points, so the number may still be too wide; PaintTo then
  // leaves it out.
  for (int guard = 0; guard < 64 && QFontMetrics(f).horizontalAdvance(widest) > room; ++guard) {
    if (f.pixelSize() > 0) {
      if (f.pixelSize() <= 4) break;
      f.setPixelSize(f.pixelSize() - 1);
    } else {
      if (f.pointSizeF() <= 3) break;
      f.setPointSizeF(f.pointSizeF() - 0.5);
    }
  }
  return f;
}

// Shared by measuring and painting, so that the popup's width is worked out with the same tab
// stops its text is drawn with.
QTextOption HintTextOption(const QFont& font) {
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  option.setTabStopDistance(QFontMetricsF(font).averageCharWidth() * 14);
  return option;
}

// The colour of the control's font, in which its texts are drawn.
const QColor kFontColour(0, 0, 0);

// Compares exactly with pure blue, pure red and mid green; a slightly different shade does not
// count.
bool IsStrongBackground(const QColor& c) {
  return c == QColor(0, 0, 255) || c == QColor(255, 0, 0) || c == QColor(0, 128, 0);
}

void RaisedLine(QPainter& p, int x1, int x2, int y) {
  p.setPen(QColor(255, 255, 255));
  p.drawLine(x1, y - 1, x2, y - 1);
  p.setPen(QColor(128, 128, 128));
  p.drawLine(x1, y, x2, y);
}

}  // namespace

// ---- hint popup -----------------------------------------------------------

YearPlannerHint::YearPlannerHint(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint), timer_(new QTimer(this)) {
  setObjectName(QStringLiteral("YearPlannerHint"));
  // The popup must not take the keyboard focus from the window while the mouse passes over the
  // days.
  setAttribute(Qt::WA_ShowWithoutActivating);
  timer_->setSingleShot(true);
  timer_->setInterval(ShowMilliseconds);
  // The hint closes by itself; no loop waits for it.
  connect(timer_, &QTimer::timeout, this, &YearPlannerHint::CloseHint);
}

void YearPlannerHint::ShowHint(const QString& title, const QString& text, const QFont& font, const QColor& color,
                               QPoint globalPos) {
  title_ = title;
  text_ = text;
  // With a closing CR ensured, split always yields one empty last element, which is dropped below:
  // "a\rb" becomes "a\rb\r" and counts as two lines.
  if (!text_.endsWith(QLatin1Char('\r'))) text_ += QLatin1Char('\r');
  font_ = FontLarger(font, 1);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, color);
  setPalette(pal);
  setAutoFillBackground(true);

  const QFontMetrics fm(font_);
  const QTextOption option = HintTextOption(font_);
  const int tabWidth = int(option.tabStopDistance());
  QStringList lines = text_.split(QLatin1Char('\r'));
  lines.removeLast();  // the text ends with CR
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, fm.size(Qt::TextExpandTabs, line, tabWidth).width() + 50);
  const int n = int(lines.size());
  const int h = fm.height();
  // The window is 40 pixels wider than the widest line (50 added, 10 taken off). Of the 23 extra
  // pixels in height, 20 are the title row that paintEvent leaves above the body. The offset from
  // the given point keeps the popup from opening under the pointer.
  setGeometry(globalPos.x() + 10, globalPos.y() + 20, std::max(1, widest - 10), 23 + h * n);
  show();
  raise();
  update();
  // Starting a running timer begins its interval anew, so a new hint gets its full time.
  timer_->start();
}

void YearPlannerHint::CloseHint() {
  timer_->stop();
  hide();
}

void YearPlannerHint::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  p.setPen(QColor(0, 0, 0));
  // drawRect covers one pixel more than its width and height, so the rectangle is reduced to keep
  // the right and bottom edge inside.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  QFont titleFont = FontLarger(font_, 3);
  titleFont.setBold(true);
  p.setFont(titleFont);
  QRectF r = rect().adjusted(1, 0, 0, 0);
  p.drawText(r, QStringLiteral("Info: ") + title_, HintTextOption(titleFont));
  p.setFont(font_);
  QString body = text_;
  // The text is kept with CR, but Qt's text layout starts a new line at LF.
  body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  p.drawText(r.adjusted(0, 20, 0, 25), body, HintTextOption(font_));
}

// ---- the control ----------------------------------------------------------

TYearPlanner::TYearPlanner(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("YearPlanner1"));
  // Without tracking, Qt reports moves only while a button is held, and hovering would show
  // nothing.
  setMouseTracking(true);
  // Qt no longer clears the widget before painting, so PaintTo has to fill the whole area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(615, 300);
  // The year has to be set before BuildTexts and ResetDays, which both work from it.
  year_ = ClockToday().year();
  hint_ = new YearPlannerHint(this);
  BuildTexts();
  ResetDays();
}

TYearPlanner::~TYearPlanner() {
  // From here on HandleMove returns at once, so no late move opens the popup again. The popup is a
  // child widget, which Qt deletes with the planner.
  destroying_ = true;
  if (hint_) hint_->CloseHint();
}

void TYearPlanner::SetColor(QColor& field, const QColor& value) {
  if (field == value) return;
  field = value;
  update();
}

void TYearPlanner::SetFlag(bool& field, bool value) {
  if (field == value) return;
  field = value;
  update();
}

void TYearPlanner::SetHintColor(const QColor& c) {
  hintColor_ = c;
  // The popup paints with its palette's window colour, so this recolours a hint that is already
  // open; the stored colour goes to the next ShowHint.
  if (hint_) {
    QPalette pal = hint_->palette();
    pal.setColor(QPalette::Window, c);
    hint_->setPalette(pal);
  }
}

void TYearPlanner::SetGridPen(const QPen& pen) {
  gridPen_ = pen;
  update();
}

void TYearPlanner::SetStartDayOfWeek(int dow) {
  dow = std::clamp(dow, int(ypMonday), int(ypSunday));
  if (dow == colors_.StartDayOfWeek) return;
  colors_.StartDayOfWeek = dow;
  BuildTexts();
  ResetDays();
  update();
}

// Setting the year already shown returns early and leaves the days' data as it is. The limits keep
// the year within the four digits of the hint title.
void TYearPlanner::SetYear(int year) {
  if (year == year_ || year < 1 || year > 9999) return;
  year_ = year;
  BuildTexts();
  ResetDays();
  update();
}

void TYearPlanner::ShowAbout() {
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("TYearPlanner"),
                        QStringLiteral("TYearPlanner\rJahreskalender, Version 2.0"));
}

void TYearPlanner::BuildTexts() {
  // All cells are emptied first, because the numbers move with the year and the first weekday and
  // old ones would remain beside them.
  for (auto& column : cellText_)
    for (auto& text : column) text.clear();
  cellText_[0][0] = QString::number(year_);
  // The program's locale (German, set at start), not the machine's: the
  // letters stand under German month names.
  const QLocale locale;
  for (int m = 1; m <= 12; ++m) cellText_[0][m] = PlannerMonthName(m);
  for (int c = 1; c < PlannerColumns; ++c) {
    const int n = PlannerColumnWeekday(c, colors_.StartDayOfWeek);
    // Turns Sunday = 1 into Qt's count from Monday = 1 to Sunday = 7: 2 becomes 1, and 1 becomes
    // 7.
    const int qtDay = n == 1 ? 7 : n - 1;
    cellText_[c][0] = locale.dayName(qtDay, QLocale::ShortFormat).left(1);
  }
  for (int m = 1; m <= 12; ++m) {
    const int offset = PlannerMonthOffset(year_, m, colors_.StartDayOfWeek);
    const int days = PlannerDaysInMonth(year_, m);
    for (int d = 1; d <= days; ++d) cellText_[d + offset][m] = QString::number(d);
  }
}

void TYearPlanner::ResetDays() {
  for (int m = 1; m <= 12; ++m) {
    const int days = PlannerDaysInMonth(year_, m);
    for (int d = 1; d <= days; ++d) {
      TDayCell& cell = Day(m, d);
      cell.Hint.clear();
      cell.Color = QColor(0, 0, 0);
      cell.HasEntry = 0;
      cell.Date = QDate(year_, m, d);
      cell.ImageIndex = -1;
      cell.Selected = 0;
    }
  }
}

PlannerGeometry TYearPlanner::Geometry() const { return CalcPlannerGeometry(width(), height(), useFreeSpace_); }

QRect TYearPlanner::CellRect(int column, int row) const {
  const PlannerGeometry g = Geometry();
  int x = 0, y = 0;
  for (int c = 0; c < column; ++c) x += g.ColWidths[c];
  for (int r = 0; r < row; ++r) y += g.RowHeights[r];
  return QRect(x, y, g.ColWidths[column], g.RowHeights[row]);
}

// The way back from IsDayCell: from a date to its cell. For a day the month does not have, column
// and row are left unchanged.
bool TYearPlanner::CellOfDay(int month, int day, int& column, int& row) const {
  if (month < 1 || month > 12 || day < 1 || day > PlannerDaysInMonth(year_, month)) return false;
  column = day + PlannerMonthOffset(year_, month, colors_.StartDayOfWeek);
  row = month;
  return true;
}

// Headings are refused before the text is read, since the year in the corner is a number too.
bool TYearPlanner::IsDayCell(int column, int row, int& day) const {
  if (column <= 0 || row <= 0 || column >= PlannerColumns || row >= PlannerRows) return false;
  const QString& text = cellText_[column][row];
  if (text.isEmpty()) return false;
  day = text.toInt();
  return day >= 1 && day <= 31;
}

void TYearPlanner::CloseHint() {
  if (hint_) hint_->CloseHint();
}

bool TYearPlanner::HintShowing() const { return hint_ && hint_->isVisible(); }

// KmzMark goes to the upper right corner and MapMark to the upper left, as discs or as triangles
// built from slanting lines. On a blue day they are light grey, as black would hardly show. The
// painter's state is saved, so pen and brush do not reach the caller's next drawing.
void TYearPlanner::DrawMapMarks(QPainter& p, const TDayCell& day, int x, int y, int w) {
  if (!showMap_ || (!day.MapMark && !day.KmzMark)) return;
  const QColor color = day.Color == QColor(0, 0, 255) ? QColor(192, 192, 192) : QColor(0, 0, 0);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  if (mapCircle_) {
    p.setPen(color);
    p.setBrush(color);
    if (day.KmzMark) p.drawEllipse(QRect(QPoint(x + w - 8, y), QPoint(x + w - 1, y + 7)));
    if (day.MapMark) p.drawEllipse(QRect(QPoint(x, y), QPoint(x + 7, y + 7)));
  } else {
    p.setPen(color);
    if (day.KmzMark) {
      for (int k = 8; k >= 1; --k) p.drawLine(x + w, y + k, x + w - k, y);
      p.drawLine(x + w, y, x + w - 9, y);
    }
    if (day.MapMark) {
      for (int k = 6; k >= 1; --k) p.drawLine(x, y + k, x + k, y);
      p.drawLine(x, y, x + 7, y);
    }
  }
  p.restore();
}

void TYearPlanner::PaintTo(QPainter& p, int width, int height, bool printing) {
  // The geometry follows the given size, not the widget's, so a printed page is filled by the same
  // code.
  const PlannerGeometry g = CalcPlannerGeometry(width, height, useFreeSpace_);
  const QDate today = ClockToday();
  const double scale = printing ? p.device()->logicalDpiY() / 96.0 : 1.0;
  // One font serves every day cell, since all day columns have the same width.
  const QFont dayNumberFont = DayNumberFont(ScaledFont(font(), scale), g.ColWidths[1]);
  p.fillRect(0, 0, width, height, background_);

  auto cellColor = [&](int c, int r) {
    PlannerCellState s;
    s.Column = c;
    s.Row = r;
    s.HasText = !cellText_[c][r].isEmpty();
    int day = 0;
    if (IsDayCell(c, r, day)) {
      const TDayCell& cell = days_[r - 1][day - 1];
      // The selection bounds are inclusive on all four sides.
      s.InSelection = c >= SelStartCol && c <= SelEndCol && r >= SelStartRow && r <= SelEndRow;
      s.HasEntry = cell.HasEntry != 0;
      s.EntryColor = cell.Color;
    }
    return PlannerCellColor(colors_, s);
  };

  int x = 0;
  for (int c = 0; c < PlannerColumns; ++c) {
    const int w = g.ColWidths[c];
    // Background in runs of rows of one colour.
    int y = 0, runStart = 0;
    // Neighbouring rows of one colour are filled together: a heading above twelve rows of one
    // colour takes two fills. A run is drawn only when the colour changes, so the last one needs
    // the fill after the loop.
    QColor runColor = cellColor(c, 0);
    for (int r = 0; r < PlannerRows; ++r) {
      const QColor color = cellColor(c, r);
      if (color != runColor) {
        p.fillRect(x, runStart, w, y - runStart, runColor);
        runStart = y;
        runColor = color;
      }
      y += g.RowHeights[r];
    }
    p.fillRect(x, runStart, w, y - runStart, runColor);

    y = 0;
    for (int r = 0; r < PlannerRows; ++r) {
      const int h = g.RowHeights[r];
      const QRect cell(QPoint(x, y + 1), QPoint(x + w - 1, y + h - 1));
      // The line is inset by 10 pixels at both ends, hence the test for more than 20; the last
      // month gets none below it.
      if (seperator_ && (c == 0 || r == 0) && r < 12 && cell.width() > 20)
        RaisedLine(p, cell.left() + 10, cell.right() - 10, cell.bottom());
      if (!flatCells_) {
        p.setPen(QColor(255, 255, 255));
        p.drawLine(cell.topLeft(), cell.topRight());
        p.drawLine(cell.topLeft(), cell.bottomLeft());
        p.setPen(QColor(128, 128, 128));
        p.drawLine(cell.bottomLeft(), cell.bottomRight());
        p.drawLine(cell.topRight(), cell.bottomRight());
      }
      int dayNumber = 0;
      const bool isDay = IsDayCell(c, r, dayNumber);
      const TDayCell* day = isDay ? &days_[r - 1][dayNumber - 1] : nullptr;
      const QString& text = cellText_[c][r];
      // A symbol takes the place of the day number, but the corner marks are still drawn. Starting
      // 8 pixels left of and above the middle centres a picture of 16 by 16.
      if (showMarker_ && day && day->ImageIndex >= 0) {
        if (day->ImageIndex < images_.size()) p.drawImage(x + w / 2 - 8, y + h / 2 - 8, images_[day->ImageIndex]);
        DrawMapMarks(p, *day, x, y, w);
      } else if (!text.isEmpty()) {
        QFont f;
        QColor textColor = kFontColour;
        if (c == 0 && r > 0) {
          f = ScaledFont(monthFont_, scale);
          f.setBold(r == HighlightMonth || monthFont_.bold());
        } else if (r == 0 && c > 0) {
          f = ScaledFont(dayFont_, scale);
        } else if (c == 0 && r == 0) {
          f = ScaledFont(yearFont_, scale);
        } else {
          // Here c and r are above 0 and the text is not empty; BuildTexts puts only day numbers
          // into such cells, so day cannot be null.
          DrawMapMarks(p, *day, x, y, w);
          f = dayNumberFont;
          if (day->Underline) f.setUnderline(true);
          // Today is marked on the screen and in the copied picture, but not on paper.
          if (!printing && day->Date == today) {
            f.setBold(true);
            f.setUnderline(true);
            // Bold is wider: smaller, so that today's number is drawn too.
            f = DayNumberFont(f, w);
            if (IsStrongBackground(cellColor(c, r))) textColor = QColor(255, 255, 255);
          } else {
            // Any other day stays readable on a dark colour of its entry.
            textColor = ReadableTextColour(cellColor(c, r), textColor);
          }
        }
        p.setFont(f);
        p.setPen(textColor);
        const QFontMetrics fm(f);
        const int tw = fm.horizontalAdvance(text);
        const int th = fm.height();
        // A text too large for its cell is left out entirely instead of running into the
        // neighbouring cells.
        if (tw <= w && th <= h) {
          const int left = (w - tw) / 2;
          const int top = (h - th) / 2;
          if (endEllipsis_)
            p.drawText(QRect(x + left, y + top, w, h), Qt::AlignCenter, fm.elidedText(text, Qt::ElideRight, w));
          else
            p.drawText(x + left, y + top + fm.ascent(), text);
        }
        if (c == 0 && r == 0 && yearNavigators_) {
          // Two flat arrows, drawn only.
          const int a = 16, b = 16;
          const int top = (h - b) / 2;
          p.setPen(QColor(0, 0, 0));
          p.setBrush(QColor(0, 0, 0));
          // The corner cell begins at 0,0, so these points need neither x nor y added.
          const QPoint left[3] = {{1 + 5, top + b / 2}, {1 + 10, top + 4}, {1 + 10, top + b - 4}};
          const int rx = w - a - 1;
          const QPoint right[3] = {{rx + 11, top + b / 2}, {rx + 6, top + 4}, {rx + 6, top + b - 4}};
          p.drawPolygon(left, 3);
          p.drawPolygon(right, 3);
          p.setBrush(Qt::NoBrush);
        }
      }
      y += h;
    }
    x += w;
  }

  if (gridLines_) {
    p.setPen(gridPen_);
    // The grid starts on the last pixel of the headings, and each line lies on the last pixel of
    // its column or row. At a width of 615 the vertical lines stand at 59, 74 and so on to 614.
    const int top = g.RowHeights[0] - 1;
    const int bottom = top + 12 * g.RowHeights[1];
    int lx = g.ColWidths[0] - 1;
    int lastX = lx;
    for (int i = 0; i < PlannerColumns; ++i) {
      if (i > 0) lx += g.ColWidths[i];
      p.drawLine(lx, top, lx, bottom);
      lastX = lx;
    }
    int ly = top;
    for (int i = 0; i < PlannerRows; ++i) {
      if (i > 0) ly += g.RowHeights[i];
      p.drawLine(g.ColWidths[0], ly, lastX, ly);
    }
  }
  // A grey frame and a white one shifted by one pixel together look like an engraved edge.
  if (softBorder_) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(0, 0, width - 2, height - 2);
    p.setPen(QColor(255, 255, 255));
    p.drawRect(1, 1, width - 2, height - 2);
  }
}

QImage TYearPlanner::RenderImage() {
  // At least one pixel each way, because a painter cannot begin on an empty image.
  QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  QPainter p(&image);
  PaintTo(p, width(), height(), false);
  return image;
}

void TYearPlanner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintTo(p, width(), height(), false);
}

bool TYearPlanner::PrintPlanner() {
  if (!DefaultPrinterOrTell()) return false;
  QPrinter& printer = Printing().Printer();
  // The orientation must be set before the job begins and before width and height are read, which
  // it swaps.
  printer.setPageOrientation(QPageLayout::Landscape);
  QPainter p;
  if (!BeginPrintJob(p, printer)) return false;
  PaintTo(p, printer.width(), printer.height(), true);
  return p.end();
}

void TYearPlanner::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // The signal goes out before the Hover fields change, so a directly connected slot still sees
  // the previous cell. A MonthHint set in such a slot is in time for this move.
  emit mouseMoved(pos, event->modifiers());
  HandleMove(pos, event->globalPosition().toPoint());
}

void TYearPlanner::HandleMove(QPoint pos, QPoint globalPos) {
  if (destroying_) return;
  int col = 0, row = 0;
  if (!PlannerCellAt(Geometry(), pos.x(), pos.y(), col, row)) return;
  HoverCol = col;
  HoverRow = row;
  // Moves within one cell do nothing, except while a month hint is set: it may arrive when the
  // pointer already rests on the month.
  if (col == LastCol && row == LastRow && MonthHint.isEmpty()) return;
  if (HintShowing()) {
    // The shown hint closes; the next move handles the new cell.
    CloseHint();
    // LastCol and LastRow stay as they were, so the next move still counts as entering a new cell.
    return;
  }
  LastCol = col;
  LastRow = row;
  QString text;
  int day = 0;
  if (IsDayCell(col, row, day)) {
    if (HighlightMonth) {
      HighlightMonth = 0;
      MonthHintShown = 0;
      repaint();
    }
    // Set before the test for an empty hint, so the hovered day is known even when it has nothing
    // to show. Over headings and empty cells the last day remains.
    HoverMonth = row;
    HoverDay = day;
    HoverProfileName = Day(row, day).ProfileName;
    InfoTitle = QStringLiteral("%1.%2.%3")
                    .arg(day, 2, 10, QLatin1Char('0'))
                    .arg(row, 2, 10, QLatin1Char('0'))
                    .arg(year_, 4, 10, QLatin1Char('0'));
    text = Day(row, day).Hint;
    if (text.isEmpty()) return;
  } else if (col == 0 && row > 0) {
    if (HighlightMonth != row) {
      HighlightMonth = row;
      repaint();
    }
    // The hint belongs to the month in MonthHintMonth; without this test another month's figures
    // could appear under this month's name.
    if (MonthHintMonth != HighlightMonth || MonthHint.isEmpty()) return;
    text = MonthHint;
    InfoTitle = PlannerMonthName(row);
  } else {
    if (HighlightMonth) {
      HighlightMonth = 0;
      MonthHintShown = 0;
      repaint();
    }
    return;
  }
  if (hint_) hint_->ShowHint(InfoTitle, text, hintFont_, hintColor_, globalPos);
}

void TYearPlanner::mousePressEvent(QMouseEvent* event) {
  emit mousePressed(event->button(), event->position().toPoint(), event->modifiers());
  // State 2 means that the last left release found text inside the selection, so a right click
  // without one sends no rightClicked.
  if (event->button() == Qt::RightButton && SelectionState == 2)
    emit rightClicked(SelStartCol, SelEndCol, SelStartRow, SelEndRow);
}

void TYearPlanner::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Slots of clicked run before the state is worked out again and may still change the selection.
  // The loops keep to the table's bounds, any cell with text gives 2, headings included, and an
  // empty range leaves 0.
  emit clicked();
  SelectionState = 0;
  for (int c = std::max(0, SelStartCol); c <= std::min(37, SelEndCol); ++c)
    for (int r = std::max(0, SelStartRow); r <= std::min(12, SelEndRow); ++r)
      if (!cellText_[c][r].isEmpty()) SelectionState = 2;
}

void TYearPlanner::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt delivers the first click's release before the double click, so the state is already that of
  // the new selection.
  if (event->button() == Qt::LeftButton && SelectionState == 2)
    emit doubleClicked(SelStartCol, SelEndCol, SelStartRow, SelEndRow);
}

void TYearPlanner::leaveEvent(QEvent*) {
  HighlightMonth = 0;
  // Clearing the text makes HandleMove ignore moves within the same cell again and keeps an old
  // month hint from showing on return.
  MonthHint.clear();
  MonthHintShown = 0;
  repaint();
  emit mouseExit();
}
