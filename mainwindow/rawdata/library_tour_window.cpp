/*
 * Turns the tab-separated lines a maker library hands out into sorted list rows and supplies the
 * two halves of an extraction: BeginExtraction takes key, date and number from the selected row,
 * and ReadExtractedTour runs the reader and passes the result to the main window.
 */
#include "mainwindow/rawdata/library_tour_window.h"

#include "model/options.h"
#include "model/recording.h"

#include <utility>

void TLibraryTourWindow::LoadRawData(const QString& file, const QStringList& lines) {
  const RawTourWaitCursor cursor;
  TakeRawFile(file);
  TourLines = lines;
  FillTourList();
}

void TLibraryTourWindow::FillTourList() {
  QVector<RawTourRow> rows;
  const int count = TourLines.size();
  for (int i = 0; i < count; ++i) rows << RowOfLine(i, count, TourLines[i].split(QLatin1Char('\t')));
  ListTours(std::move(rows));
}

bool TLibraryTourWindow::BeginExtraction(ListedTour& tour) {
  const int selected = SelectedRow();
  if (selected < 0) return false;
  ClearForExtraction();
  const RawTourRow& row = Rows()[selected];
  // SubItems starts at the second column, so with six columns 0 to 4 are shown, while 5 (number)
  // and 6 (key) stay hidden; a short row gives empty strings.
  tour.Key = row.SubItems.value(KeyIndex());
  tour.Date = row.SubItems.value(0);
  tour.Number = row.SubItems.value(KeyIndex() - 1);
  return true;
}

bool TLibraryTourWindow::ReadExtractedTour(const std::function<bool()>& read, const QString& number,
                                           const QString& shownFile) {
  const RawTourWaitCursor cursor;
  bool loaded = false;
  try {
    loaded = read();
  } catch (...) {
    loaded = false;
  }
  Options.RecordingLoaded = loaded;
  if (RecordingInfo) RecordingInfo->TourName = QStringLiteral("Tour %1").arg(number);
  if (loaded) RefreshAfterLoad(shownFile);
  return loaded;
}
