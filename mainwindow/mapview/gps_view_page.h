#pragma once
// What the map view needs of its web map page, behind a small interface so
// that the window's logic runs against a recording fake in tests. The real
// page is a QWebEngineView showing the generated Leaflet page.

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

class GpsViewPage {
 public:
  virtual ~GpsViewPage();
  // The browser widget to place in the window; null when there is none.
  virtual QWidget* Widget() = 0;
  // An empty document ("about:blank").
  virtual void Clear() = 0;
  // Builds the page for the loaded recording from TrackPoints ("lat;lon"
  // lines) with layer MapIndex first, writes it into TempFolder, loads it
  // and keeps the file while it shows the page. False, with a reason in Error, when no page shows.
  // A page that loads while the window goes on returns at once with
  // Loading() true and tells the end of the load through LoadEnded.
  virtual bool ShowTrack(const QStringList& trackPoints, int mapIndex, const QString& tempFolder, QString* error) = 0;
  virtual bool Loading() const { return false; }
  // Ok false, with the reason, when the started load showed no page.
  std::function<void(bool ok, const QString& error)> LoadEnded;
  // Runs a script in the page; its result is not needed. A call while the
  // page loads waits until it has loaded (dropped when it does not load).
  virtual void RunScript(const QString& code) = 0;
  // Asks the page for its visible layer ("getMapMode()" and the hidden
  // field "result"); false when the page did not answer.
  virtual bool ReadMapMode(QString& resultText) = 0;
  // The page's present rendering.
  virtual QImage Grab() = 0;
  // The print preview with the print dialog.
  virtual void PrintPreview(QWidget* parent) = 0;
};

// How long the web map's print may take before the preview goes on without
// it (tests shorten it; 0 gives the default back).
void SetMapPrintPatienceForTests(int milliseconds);

// The QWebEngineView page, created as a child of Parent.
std::unique_ptr<GpsViewPage> CreateWebGpsViewPage(QWidget* parent);
