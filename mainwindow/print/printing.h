#pragma once
// Printing the profile chart: one page with the chart picture in a
// rectangle given in centimetres (optionally grey, with the tour name and a
// comments block below it), the page of the tour database with its map
// above the profile, and the function plot, which redraws the chart at a
// size taken from the paper and prints or previews it.
//
// The printer and the print dialogs come from the print service
// (platform/print_service.h). Windows of other rooms (the page layout
// window, the full-screen preview, the tour database's data) are reached
// through hooks that the program start sets; unset, they show nothing.

#include <QImage>
#include <QRect>
#include <QString>
#include <functional>

class QAction;
class QPainter;
class QPaintDevice;
class QPrinter;
class TFormTrailvex;

// ---- Page units ------------------------------------------------------------------------

// Pixels per centimetre of a device, from its real resolution: horizontal
// for x and widths, vertical for y and heights.
struct PageUnits {
  double PerCmX = 0;
  double PerCmY = 0;
  int X(double cm) const;
  int Y(double cm) const;
  // The rectangle left, top, width, height in centimetres.
  QRect Rect(double left, double top, double width, double height) const;
};
PageUnits PageUnitsOf(const QPaintDevice& device);

// ---- Pictures to the printer -----------------------------------------------------------

// The options of the banded image printer, as the settings give them.
struct ImagePrinterOptions {
  int Debug = 0;          // -1 with debug messages
  int DeviceBitmaps = 0;  // -1 with device-dependent bitmaps
  int ScaleX = 1;
  int ScaleY = 1;
  int PrescaleFlag = 0;  // -1 for prescaling level 1
};
ImagePrinterOptions ImagePrinterOptionsFromSettings();

// The text the progress dialog shows after done of total rows.
QString PrintProgressText(int done, int total);
inline constexpr const char* kPrintAbortedMessage = "Druckvorgang wurde abgebrochen";

// Prints bitmap into rect (printer pixels) on the page painter draws on:
// straight with smooth scaling when Options.PrintPlain is set, else in bands
// under the progress and abort dialog. A failed or aborted banded print
// aborts the job and shows the abort message. True when printed.
bool PrintBitmap(QPainter& painter, QPrinter& printer, const QImage& bitmap, const QRect& rect);

// ---- Pages -----------------------------------------------------------------------------

// The normal page (0) or the one of the function plot (2).
enum class PrintPageMode { Normal = 0, Plot = 2 };
// Prints the profile page on the print service's printer; true when the page
// was printed.
bool PrintProfilePage(TFormTrailvex& form, PrintPageMode mode);

// The function plot: printed (preview false) or previewed.
void PrintProfile(TFormTrailvex& form, bool preview);
// True while the function plot runs.
bool PlotRunning();

// True when the system names a default printer; otherwise tells the user so
// and returns false.
bool HasDefaultPrinter();

// ---- Hooks -----------------------------------------------------------------------------

// What the tour database window gives its print page: the tour's comment
// and its map picture. Unset: no comment and no map, so the page ends
// after its heading.
struct TourDatabasePage {
  QString Comment;
  QImage Map;
};
using TourDatabasePageSource = std::function<TourDatabasePage()>;
void SetTourDatabasePageSource(TourDatabasePageSource source);

// The full-screen window in preview mode, shown modally at geometry with the
// chart picture. Unset: nothing is shown.
using PlotPreviewWindow = std::function<void(const QRect& geometry, const QImage& chart)>;
void SetPlotPreviewWindow(PlotPreviewWindow window);
// Whether a plot preview window is installed ("Plotpreview" stays disabled
// until one is: the command would resize the chart for a window that never
// shows).
bool PlotPreviewWindowInstalled();

// The page layout window ("Seiteneinrichtung"). Unset: nothing is shown.
using PageLayoutWindow = std::function<void()>;
void SetPageLayoutWindow(PageLayoutWindow window);
void ShowPageLayoutWindow();

// The size of the screen the preview covers; by default that of the main
// window's screen. Empty restores the default.
using PlotScreenSizeSource = std::function<QSize()>;
void SetPlotScreenSizeSource(PlotScreenSizeSource source);
