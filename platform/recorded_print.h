#pragma once
// A printer that keeps the pages painted into it in memory: for a painter
// that works on its own time (the web engine prints from a thread of its own,
// whenever its page is ready). The real printer is painted only once the
// pages are complete, by Replay; a print that comes late, or never, touches
// nothing but this object.

#include <QImage>
#include <QPrinter>
#include <QRectF>
#include <QTransform>

#include <memory>
#include <vector>

// Holds the engine for the printer below; as its first base it is made
// before the printer and gone only after it, as the printer asks its engine
// until its very end.
class RecordedPrintEngine {
 protected:
  RecordedPrintEngine();
  ~RecordedPrintEngine();
  class Engine;
  std::unique_ptr<Engine> engine_;
};

class RecordedPrint final : private RecordedPrintEngine, public QPrinter {
 public:
  // Takes the page layout, resolution, colour mode and page range of Like.
  explicit RecordedPrint(const QPrinter& like);

  // Paints the recorded pages into Target, a page each; false when nothing
  // was recorded or Target could not be painted.
  bool Replay(QPrinter& target) const;
  int RecordedPages() const;
};
