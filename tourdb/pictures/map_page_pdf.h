#pragma once
// The map page as a one-page PDF ("Mappenseite als PDF generieren"): the
// tour's name, its map picture and the main window's profile picture on an
// A4 page, written into the work folder's "PDF" folder as "M_" + tour name
// + ".pdf", then opened or mailed.

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

// The size the map takes in the document: unchanged up to 1200 pixels in
// each direction; otherwise width and height divided (whole numbers) by 2
// when both are at most 2000, else by 3.
QSize MapPdfPictureSize(const QSize& map);
// The map at that size (resampled with Lanczos3 when it shrinks).
QImage MapPdfPicture(const QImage& map);

// The page: A4 (596 x 842 points), margins 32; the title (Arial 16 bold) at
// 12, 12, "Karte" at 12, 42, the map (MapPdfPicture) in 12, 66, 511 x 319,
// "Höhenprofil" at 12, 402, the profile picture in 36, 426, 463 x 289, a grey
// line at 12, 744 and the sign line at 12, 750. Written atomically; false
// with the reason in error when it could not be written.
bool WriteMapPagePdf(const QString& file, const QString& title, const QImage& map, const QImage& profile,
                     QString* error = nullptr);

// The sign line under the page.
QString MapPdfSignLine();

// Calls into the main window, installed at program start; unset (in tests)
// each does nothing.
struct MapPdfHooks {
  // Mails a written file (the main window's SendData).
  std::function<void(const QString& file)> SendFile;
};
MapPdfHooks& MapPagePdfHooks();

// "PDF &erzeugen" (mode 0) and "PDF &versenden" (mode 1), after the export
// notice: the file of PdfFileName kind 1 for the loaded tour; mode 1 mails
// it, mode 0 opens it when "Browser starten" is set. The main window is
// redrawn in every case. The written file, empty when none was written (the
// reason was shown).
QString CreateMapPagePdf(int mode, const QImage& map, const QImage& profile, const QString& title);
