#pragma once
// The year calendar control of the year balance page: one row per month, the
// days of a month placed in weekday columns (38 columns, 13 rows), with
// per-day colours, symbols and corner marks that the page hands it, and a
// hint popup with a day's or a month's details while the mouse rests on a
// cell. The control never reads a year file itself.
//
// The geometry, the month offset, the cell colour and the hit test are plain
// functions, so that they can be checked without a window.

#include <QColor>
#include <QDate>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

#include <array>
#include <functional>

class QPainter;
class QTimer;

// Weekday of the first column (ypMonday .. ypSunday = 0 .. 6).
enum TypDOW { ypMonday = 0, ypTuesday, ypWednesday, ypThursday, ypFriday, ypSaturday, ypSunday };

constexpr int PlannerColumns = 38;
constexpr int PlannerRows = 13;

struct PlannerGeometry {
  std::array<int, PlannerRows> RowHeights{};
  std::array<int, PlannerColumns> ColWidths{};
};

// Rows 1..12 are height div 13 high, columns 1..37 width div 41 wide; with
// useFreeSpace row 0 and column 0 take what the divisions leave over, else
// row 0 is height div 13 and column 0 four day columns wide.
PlannerGeometry CalcPlannerGeometry(int width, int height, bool useFreeSpace);

// Weekday number Sunday = 1 .. Saturday = 7 of a date.
int SundayBasedWeekday(const QDate& date);
// Column offset of a month: day d lies in column d + offset.
int PlannerMonthOffset(int year, int month, int startDayOfWeek);
// Weekday number (Sunday = 1 .. Saturday = 7) shown above a day column 1..37.
int PlannerColumnWeekday(int column, int startDayOfWeek);
bool IsPlannerWeekendColumn(int column, int startDayOfWeek);
int PlannerDaysInMonth(int year, int month);

// Cell under a point; false when the point lies on no cell (also in a
// control too small for day columns or rows, whose width or height is 0).
bool PlannerCellAt(const PlannerGeometry& geometry, int x, int y, int& column, int& row);

// The colours a cell can take.
struct PlannerColors {
  QColor Day{255, 255, 255};
  QColor Heading{128, 128, 128};
  QColor Month{128, 128, 128};
  QColor NoDay{192, 192, 192};
  QColor Selection{0, 0, 255};
  QColor Weekend{128, 128, 128};
  QColor WeekendHeading{192, 192, 192};
  QColor Year{128, 128, 128};
  bool NoDayPriority = false;
  int StartDayOfWeek = ypMonday;
};

// What is known of one cell for its colour.
struct PlannerCellState {
  int Column = 0;
  int Row = 0;
  bool HasText = false;      // a day number, month name, letter or the year
  bool InSelection = false;  // inside the selection range
  bool HasEntry = false;     // the day is drawn in its own colour
  QColor EntryColor;
};

// Background colour of a cell, first matching rule wins.
QColor PlannerCellColor(const PlannerColors& colors, const PlannerCellState& cell);

// One day of the year, filled by the page.
struct TDayCell {
  QString Hint;
  QColor Color{0, 0, 0};
  quint8 Underline = 0;
  quint8 HasEntry = 0;
  QDate Date;
  QString ProfileName;
  quint8 Selected = 0;
  int ImageIndex = -1;
  quint8 MapMark = 0;
  quint8 KmzMark = 0;
};

// Month names of column 0.
QString PlannerMonthName(int month);

// The hint popup: a title line "Info: " + title in bold and the hint text
// below, with tab stops every 14 characters. It closes itself after 8 s.
class YearPlannerHint : public QWidget {
 public:
  explicit YearPlannerHint(QWidget* owner);
  void ShowHint(const QString& title, const QString& text, const QFont& font, const QColor& color, QPoint globalPos);
  void CloseHint();
  QString Title() const { return title_; }
  QString Text() const { return text_; }
  QTimer* Timer() const { return timer_; }
  static constexpr int ShowMilliseconds = 8001;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString title_;
  QString text_;
  QFont font_;
  QTimer* timer_ = nullptr;
};

class TYearPlanner : public QWidget {
  Q_OBJECT

 public:
  explicit TYearPlanner(QWidget* parent = nullptr);
  ~TYearPlanner() override;

  // ---- properties (a change repaints) ------------------------------------
  QColor DayColor() const { return colors_.Day; }
  void SetDayColor(const QColor& c) { SetColor(colors_.Day, c); }
  QColor HeadingColor() const { return colors_.Heading; }
  void SetHeadingColor(const QColor& c) { SetColor(colors_.Heading, c); }
  QColor MonthColor() const { return colors_.Month; }
  void SetMonthColor(const QColor& c) { SetColor(colors_.Month, c); }
  QColor NoDayColor() const { return colors_.NoDay; }
  void SetNoDayColor(const QColor& c) { SetColor(colors_.NoDay, c); }
  QColor SelectionColor() const { return colors_.Selection; }
  void SetSelectionColor(const QColor& c) { SetColor(colors_.Selection, c); }
  QColor WeekendColor() const { return colors_.Weekend; }
  void SetWeekendColor(const QColor& c) { SetColor(colors_.Weekend, c); }
  QColor WeekendHeadingColor() const { return colors_.WeekendHeading; }
  void SetWeekendHeadingColor(const QColor& c) { SetColor(colors_.WeekendHeading, c); }
  QColor YearColor() const { return colors_.Year; }
  void SetYearColor(const QColor& c) { SetColor(colors_.Year, c); }
  QColor BackgroundColor() const { return background_; }
  void SetBackgroundColor(const QColor& c) { SetColor(background_, c); }
  bool NoDayPriority() const { return colors_.NoDayPriority; }
  void SetNoDayPriority(bool on) { SetFlag(colors_.NoDayPriority, on); }
  QColor HintColor() const { return hintColor_; }
  void SetHintColor(const QColor& c);
  int HintDelay() const { return hintDelay_; }
  void SetHintDelay(int delay) { hintDelay_ = delay < 0 ? 0 : delay; }  // stored only
  bool DrawOffScreen() const { return drawOffScreen_; }
  void SetDrawOffScreen(bool on) { SetFlag(drawOffScreen_, on); }
  bool EndEllipsis() const { return endEllipsis_; }
  void SetEndEllipsis(bool on) { SetFlag(endEllipsis_, on); }
  bool FlatCells() const { return flatCells_; }
  void SetFlatCells(bool on) { SetFlag(flatCells_, on); }
  bool GridLines() const { return gridLines_; }
  void SetGridLines(bool on) { SetFlag(gridLines_, on); }
  QPen GridPen() const { return gridPen_; }
  void SetGridPen(const QPen& pen);
  bool Seperator() const { return seperator_; }
  void SetSeperator(bool on) { SetFlag(seperator_, on); }
  bool ShowMarker() const { return showMarker_; }
  void SetShowMarker(bool on) { SetFlag(showMarker_, on); }
  bool ShowMap() const { return showMap_; }
  void SetShowMap(bool on) { SetFlag(showMap_, on); }
  bool MapCircle() const { return mapCircle_; }
  void SetMapCircle(bool on) { SetFlag(mapCircle_, on); }
  bool SoftBorder() const { return softBorder_; }
  void SetSoftBorder(bool on) { SetFlag(softBorder_, on); }
  bool UseFreeSpace() const { return useFreeSpace_; }
  void SetUseFreeSpace(bool on) { SetFlag(useFreeSpace_, on); }
  bool YearNavigators() const { return yearNavigators_; }
  void SetYearNavigators(bool on) { SetFlag(yearNavigators_, on); }
  int StartDayOfWeek() const { return colors_.StartDayOfWeek; }
  void SetStartDayOfWeek(int dow);
  int Year() const { return year_; }
  void SetYear(int year);
  QFont DayFont() const { return dayFont_; }
  void SetDayFont(const QFont& f) {
    dayFont_ = f;
    update();
  }
  QFont MonthFont() const { return monthFont_; }
  void SetMonthFont(const QFont& f) {
    monthFont_ = f;
    update();
  }
  QFont YearFont() const { return yearFont_; }
  void SetYearFont(const QFont& f) {
    yearFont_ = f;
    update();
  }
  QFont HintFont() const { return hintFont_; }
  void SetHintFont(const QFont& f) { hintFont_ = f; }
  const QVector<QImage>& Images() const { return images_; }
  void SetImages(const QVector<QImage>& images) {
    images_ = images;
    update();
  }
  // Shows an information box with the control's name and version.
  void ShowAbout();

  // ---- state the page reads and writes -----------------------------------
  TDayCell& Day(int month, int day) { return days_[month - 1][day - 1]; }
  const TDayCell& Day(int month, int day) const { return days_[month - 1][day - 1]; }
  QString CellText(int column, int row) const { return cellText_[column][row]; }
  PlannerGeometry Geometry() const;
  // Rectangle of a cell in control coordinates.
  QRect CellRect(int column, int row) const;
  // Cell that holds a day of the shown year; false for a day that does not exist.
  bool CellOfDay(int month, int day, int& column, int& row) const;

  int HoverCol = 0;
  int HoverRow = 0;
  int LastCol = -1;
  int LastRow = -1;
  QString HoverProfileName;
  int HoverMonth = 0;
  int HoverDay = 0;
  int HighlightMonth = 0;
  int MonthHintMonth = 0;
  QString MonthHint;
  int MonthHintShown = 0;
  int SelectionState = 0;
  int SelStartCol = 0, SelEndCol = 0, SelStartRow = 0, SelEndRow = 0;
  // Title of the next hint: a date "dd.mm.yyyy" or a month name.
  QString InfoTitle;

  // Clears the per-day state of every existing day (hint, colour, entry,
  // symbol, selection) and sets its date; other fields keep their values.
  void ResetDays();
  // Closes a shown hint at once.
  void CloseHint();
  bool HintShowing() const;
  YearPlannerHint* HintWindow() const { return hint_; }

  // Draws the control onto a painter of the given size; printing leaves out
  // today's highlight.
  void PaintTo(QPainter& painter, int width, int height, bool printing);
  // The control as a picture of its own size.
  QImage RenderImage();
  // Prints the control on one landscape page of the program's printer.
  bool PrintPlanner();

 signals:
  // Emitted before the control's own mouse-move handling.
  void mouseMoved(QPoint pos, Qt::KeyboardModifiers keys);
  void mousePressed(Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers keys);
  void clicked();
  void doubleClicked(int stDays, int enDays, int stMonth, int enMonth);
  void rightClicked(int stDays, int enDays, int stMonth, int enMonth);
  void mouseExit();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void SetColor(QColor& field, const QColor& value);
  void SetFlag(bool& field, bool value);
  void BuildTexts();
  bool IsDayCell(int column, int row, int& day) const;
  void DrawMapMarks(QPainter& painter, const TDayCell& day, int x, int y, int w);
  void HandleMove(QPoint pos, QPoint globalPos);

  PlannerColors colors_;
  QColor background_{128, 128, 128};
  QColor hintColor_{255, 255, 189};
  int hintDelay_ = 0;
  bool drawOffScreen_ = true;
  bool endEllipsis_ = false;
  bool flatCells_ = true;
  bool gridLines_ = true;
  QPen gridPen_{QColor(0, 0, 0)};
  bool seperator_ = true;
  bool showMarker_ = true;
  bool showMap_ = true;
  bool mapCircle_ = false;
  bool softBorder_ = false;
  bool useFreeSpace_ = true;
  bool yearNavigators_ = true;
  int year_ = 2000;
  QFont dayFont_, monthFont_, yearFont_, hintFont_;
  QVector<QImage> images_;
  std::array<std::array<QString, PlannerRows>, PlannerColumns> cellText_;
  std::array<std::array<TDayCell, 31>, 12> days_;
  QPointer<YearPlannerHint> hint_;
  bool destroying_ = false;
};
