#pragma once
// What the record-set file layer shows in the tour database window. The
// window implements this interface and registers itself while it is shown;
// without a registered observer the file layer works on the files only.
// Every method has an empty default, so an observer overrides what it shows.

#include <QImage>
#include <QString>

// The texts of the tour page, ready for display (numbers with the decimal
// comma of the program).
struct TourPageFields {
  QString Position;  // "n/N" (the cleared page "0/0")
  QString TourName;
  QString ProfileName;
  QString Date;  // "dd.mm.yyyy"; the cleared page shows "30.12.1899" (date 0)
  QString Duration;
  QString Distance;  // "0.00"
  QString MaxSpeed;  // "0.00"
  QString AvgSpeed;  // "0.00"
  QString MaxAltitude;
  QString Ascent;
  QString Descent;
  QString PeakHeartRate;
  QString AvgHeartRate;
  QString Level;
  QString Category;
  // The heart-rate fields take the window colour when their value is not 0,
  // the button-face colour when it is.
  bool PeakHeartRateKnown = false;
  bool AvgHeartRateKnown = false;
};

// The commands the file layer switches after opening a record set.
enum class RecordSetCommand {
  Random,          // "Zufall"
  Change,          // "&Ändern"
  Delete,          // "Delete"
  LoadTour,        // "&Laden" of the tour page
  LogDelete,       // "Löschen"
  LogSend,         // "&Senden"
  LogLoad,         // "&Laden" of the log view
  BrowseFirst,     // "Erster Datensatz"
  BrowseBack,      // "Zurück"
  BrowseNext,      // "Vor"
  BrowseLast,      // "Letzter Datensatz"
  Search,          // "&Suche"
  ExtendedSearch,  // "&ESuche"
  MapSearch,       // "&Karten"
  SnapSearch,      // "S&naps."
};

class RecordSetObserver {
 public:
  virtual ~RecordSetObserver() = default;

  // ---- Tour page ----------------------------------------------------------
  virtual void ShowTourFields(const TourPageFields& fields) {}
  // Level and category glyphs (0 shows none).
  virtual void ShowRatingGlyphs(int level, int category) {}
  // The tour page's preview picture; stretched for a stored preview, not for
  // the "PREW" placeholder.
  virtual void ShowTourPreview(const QImage& picture, bool stretched) {}
  // "Karte anzeigen" and the earth-viewer button.
  virtual void EnableMapButton(bool enabled) {}
  virtual void EnableKmzButton(bool enabled) {}

  // ---- Commands -------------------------------------------------------------
  virtual void EnableCommand(RecordSetCommand command, bool enabled) {}
  // "&Übernehmen" of the storing page.
  virtual void EnableTakeOver(bool enabled) {}

  // ---- Storing page ---------------------------------------------------------
  // "Preview Speichern" is ticked.
  virtual bool SavePreviewChecked() const { return false; }
  // The storing page's preview image (its size is the preview size).
  virtual QImage StoringPreview() const { return {}; }
  virtual void SetStoringPreview(const QImage& picture) {}
  // The main window's chart picture, the source of the preview.
  virtual QImage ChartPicture() const { return {}; }

  // ---- Progress -------------------------------------------------------------
  virtual void SetProgress(int position, int maximum) {}
  virtual void SetProgressLabel(const QString& text) {}
};

// The observer of the shown tour database window; null while it is closed.
RecordSetObserver* CurrentRecordSetObserver();
void SetRecordSetObserver(RecordSetObserver* observer);
