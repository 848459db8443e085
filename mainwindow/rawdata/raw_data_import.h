#pragma once
// Raw memory images of bike computers and heart-rate monitors: Ciclosport
// images (".dat"), CM 8.x images (".daz", a zip archive) and Polar images
// (".hrz"). Each import lists the tours of the image in its raw-data window;
// the CM and Polar lists come from the maker's libraries "Kvarn.dll" and
// "Ostrel.dll".

#include "mainwindow/rawdata/raw_data_host.h"

#include <QString>

// How an import ended. Ended: an error was shown and the whole command stops
// (nothing afterwards may run, not even the open dialog).
enum class RawImportOutcome { Succeeded, Failed, Ended };

// The error shown when a maker library cannot be loaded; it ends the command.
void ShowLibraryLoadFailure(const QString& libraryName);

// Height of a new raw-data window: the scroll box's height, 18 pixels less
// when it is smaller than the chart height (setting "Phoehe").
int RawDataWindowHeight(int scrollBoxHeight, int chartHeight);

// The open dialog's entry for the last raw file: 2 for ".daz", 3 for ".hrz",
// else 1.
int RawDataFilterIndex(const QString& lastRawFile);

inline constexpr const char* kRawDataFilter =
    "Ciclo Rohdaten (*.dat)|*.dat|Ciclo CM 8.x Rohdaten (*.daz)|*.daz|"
    "Polar HRM 'Rohdaten' (*.hrz)|*.hrz";

class RawDataImport {
 public:
  RawDataImport(RawDataHost& host, RawDataState& state);

  // True when the Ciclo raw-data window was filled and shown.
  bool ImportCicloRawData(const QString& file);
  // True whenever the file exists (also with an empty list, which is told
  // as "keine verwertbaren Daten"); false when the library could not be loaded.
  bool ImportCmRawData(const QString& file);
  bool ImportPolarRawData(const QString& file);

  // By ZipFileKind: 0 Ciclo, 1 CM, 2 Polar; other kinds do nothing (Failed).
  RawImportOutcome ImportByKind(int zipKind, const QString& file);

  // Asks for a raw file ("Rohdaten Importieren") and imports it by its kind.
  void OpenRawDataFile();
  // Reopens the last raw file; when it is missing or does not show, asks.
  void SpeedGrafikClick();

 private:
  RawImportOutcome ImportCiclo(const QString& file);
  RawImportOutcome ImportList(RawDataWindowKind kind, const QString& file);
  // Reuses the window of that kind or creates it; null when there is none.
  RawDataWindow* PrepareWindow(RawDataWindowKind kind);

  RawDataHost& host_;
  RawDataState& state_;
};
