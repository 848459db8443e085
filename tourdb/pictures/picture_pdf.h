#pragma once
// The picture index PDF ("Bilderindex") of the preview-picture overview:
// six pictures a page (2 × 3) on pages of 600 × 700 points, each with its
// caption, its file size and an outline entry under the page's "Seite n".
// The document is built on the GUI thread, which lets events through once
// per picture; Escape cancels the run, and the pages begun so far are
// written.

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QWidget;
class ScanProgressWindow;

inline constexpr double kPicturePdfPageWidth = 600;
inline constexpr double kPicturePdfPageHeight = 700;
inline constexpr double kPicturePdfMargin = 32;

// The integer divisor a picture is shrunk by before it is embedded: 1 for
// pictures of at most 1200 pixels in width and height, else by the larger
// side (≤ 1500 → 3, ≤ 2000 → 4, ≤ 3000 → 5, ≤ 4000 → 6, above → 7).
int PicturePdfDivisor(int width, int height);
// The picture as it goes into the document (resampled with Lanczos3 when it
// is shrunk). A null picture stays null.
QImage PicturePdfScaled(const QImage& picture);
// Reads a picture file by its content, whatever its extension says; a null
// picture when it cannot be read.
QImage LoadPictureByContent(const QString& file);

// A cell of the grid in layout coordinates (points from the top-left corner
// of the panel inside the margins); index 0..5, row by row.
struct PicturePdfCell {
  double X = 0, Y = 0, Width = 0, Height = 0;
};
PicturePdfCell PicturePdfCellRect(int index);
// The picture box (240 × 149) of the cell.
PicturePdfCell PicturePdfPictureBox(int index);

// The overview's controls the run changes (each may be missing).
struct PicturePdfControls {
  QPointer<QLabel> CountLabel;
  QList<QPointer<QWidget>> Buttons;  // disabled while the document is built
  QPointer<QWidget> Owner;           // the overview window (for the progress window)
};

struct PicturePdfResult {
  QString File;    // the written document; empty when none was written
  QString Target;  // the file the document was meant for; empty when no file was named
  int Pages = 0;
  int Placed = 0;    // pictures handled (cells filled)
  int Embedded = 0;  // pictures whose image went into the document
  bool Cancelled = false;
  QString Error;  // why Target could not be written
};

// Writes the picture index of files (descriptions: "distance;time" per
// snapshot in mode 4) for an overview in mode (0 previews, 1 maps,
// 4 snapshots, 5/6 folder pictures); name: the folder or profile named in
// the subtitle. The file comes from the program's PDF file names (kind 4,
// or 3 with the loaded profile's name in mode 4). Opens the written
// document when the settings ask for it.
PicturePdfResult BuildPicturePdf(const QStringList& files, const QStringList& descriptions, const QString& name,
                                 int mode, const PicturePdfControls& controls = {});

// ---- Seams and test hooks ---------------------------------------------------

// The progress window of the run (shown from the first page). Until the
// program's progress window exists, none is made.
using PicturePdfProgressMaker = std::function<std::unique_ptr<ScanProgressWindow>(QWidget* owner)>;
void SetPicturePdfProgressMaker(PicturePdfProgressMaker maker);  // empty: no window

// Tests: called on the GUI thread before the events of picture index (0-based)
// are let through.
void SetPicturePdfStepHook(std::function<void(int index)> hook);
