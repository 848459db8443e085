#pragma once
// The point editor's table of cell texts: row 0 holds the column headers,
// row r (r >= 1) shows sample r - 1 of the recording. Every editing
// operation, calibration and filter works on these texts; the recording is
// written only by the take-over.
//
// Each row also carries the track-point line ("lat;lon;alt") of the sample
// it came from, so that inserting and deleting rows keeps every position
// with its sample; the take-over rebuilds the track-point list from them.
// In the same way a row knows the sample whose series the editor does not
// show (time of day, elapsed seconds, temperature, cadence, power) it
// carries: those move with their row.

#include <QString>
#include <array>
#include <vector>

// The columns of the table.
enum PointColumn : int {
  ColNumber = 0,     // "Punkt"
  ColSlope = 1,      // "%"
  ColHeartRate = 2,  // "P/Min"
  ColSpeed = 3,      // "km/h"
  ColKm = 4,         // "km"
  ColAltitude = 5,   // "Höhe"
  ColSurface = 6,    // "Bel"
  ColSymbol = 7,     // "Img"
  ColSnapshot = 8,   // "S."
  ColComment = 9,    // "Kommentar"
};
inline constexpr int kPointColumnCount = 10;
// Columns 0..2 are fixed: they are not edited in place.
inline constexpr int kFixedPointColumns = 3;

// The header texts of the ten columns.
const std::array<QString, kPointColumnCount>& PointColumnHeaders();

class PointTable {
 public:
  PointTable();

  // Rows including the header row 0; at least 1.
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // The last data row (0 when there is none).
  int LastRow() const { return RowCount() - 1; }
  // Grows with empty rows or drops rows from the end; the header stays.
  void SetRowCount(int count);

  // Text of a cell; empty outside the table.
  const QString& Cell(int row, int column) const;
  // Writes a cell; ignored outside the table.
  void SetCell(int row, int column, const QString& text);

  // The track-point line a row carries; empty when it has none.
  bool HasTrackLine(int row) const;
  const QString& TrackLine(int row) const;
  void SetTrackLine(int row, const QString& line);
  void ClearTrackLine(int row);

  // The sample of the recording (as filled or last taken over) whose unshown
  // series the row carries; -1 for none.
  int Origin(int row) const;
  // Whether that sample's time belongs to the row itself: false for a row
  // inserted or appended with a copy of a neighbour's series, whose time
  // lies between its neighbours'.
  bool OwnsTime(int row) const;
  void SetOrigin(int row, int sample, bool ownsTime);
  // An inserted row not yet taken over: its empty numbers are taken from
  // between its neighbours.
  bool Inserted(int row) const;
  void SetInserted(int row, bool inserted);

  // Inserts an empty row (no texts, no track line, no origin) before row; row may be
  // RowCount() to append. Ignored for the header row or beyond.
  void InsertRow(int row);
  // Removes count rows starting at first (never the header).
  void RemoveRows(int first, int count);

 private:
  struct Row {
    std::array<QString, kPointColumnCount> Cells;
    QString TrackLine;
    bool HasTrackLine = false;
    int Origin = -1;
    bool OwnsTime = false;
    bool Inserted = false;
  };
  bool Inside(int row) const { return row >= 0 && row < RowCount(); }
  std::vector<Row> rows_;
};
