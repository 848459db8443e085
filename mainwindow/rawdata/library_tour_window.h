#pragma once
// The raw-data windows whose tour list a maker library hands out, a tour a
// line with TAB separated fields (CM 8.x ".daz", Polar ".hrz"): the lines
// become the rows, and an extraction reads the tour the library gives back
// through the kind's reader.

#include "mainwindow/rawdata/raw_tour_window.h"

#include <functional>

class TLibraryTourWindow : public TRawTourWindow {
 public:
  // LoadRawData: the file becomes RawFileName and caption; one row per line.
  void LoadRawData(const QString& file, const QStringList& lines) override;

  QStringList TourLines;
  // Fills the rows from TourLines and sorts them (date, start time within a date).
  void FillTourList();

 protected:
  using TRawTourWindow::TRawTourWindow;

  // The row of line index (from 0) among count lines, fields f0..f6.
  virtual RawTourRow RowOfLine(int index, int count, const QStringList& fields) const = 0;

  // What an extraction needs of the selected row.
  struct ListedTour {
    QString Key;
    QString Date;
    QString Number;
  };
  // The selected tour, with the recording cleared for it; false without a selection.
  bool BeginExtraction(ListedTour& tour);
  // Reads the extracted tour (read: true when its reader took it) as tour
  // number; shownFile is what the main window is told was loaded. A reader
  // that throws has loaded nothing.
  bool ReadExtractedTour(const std::function<bool()>& read, const QString& number, const QString& shownFile);
};
