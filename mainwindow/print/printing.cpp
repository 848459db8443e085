/*
 * Puts the chart on paper in two ways. PrintProfilePage places the current chart picture in a
 * rectangle given in centimetres. PrintProfile first redraws the chart at the paper's size by
 * changing the shared Options, then prints it through PrintProfilePage or hands it to the preview
 * window, and finally puts the Options back. Pictures go through PrintBitmap, which ends the whole
 * job when it fails, so its callers must stop painting on a false result.
 */
#include "mainwindow/print/printing.h"

#include "mainwindow/frame/form_trailvex.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/string_utils.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/print_service.h"
#include "render/bitmap_tones.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QTabBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kCmPerInch = 2.54;
constexpr int kBandRows = 64;           // rows of the bitmap per band of the image printer
constexpr double kPlotPageRows = 1450;  // chart rows the paper's height stands for at plot scale 0
// The most pixels a plotted chart gets: A4 at 1200 dpi has 139 million.
constexpr double kMostPlotPixels = 150e6;

const QString kTourDatabaseFooter = QStringLiteral("Trailvex – Tourendatenbank");

TourDatabasePageSource& TourPageHook() {
  static TourDatabasePageSource hook;
  return hook;
}
PlotPreviewWindow& PreviewHook() {
  static PlotPreviewWindow hook;
  return hook;
}
PageLayoutWindow& PageLayoutHook() {
  static PageLayoutWindow hook;
  return hook;
}
PlotScreenSizeSource& ScreenSizeHook() {
  static PlotScreenSizeSource hook;
  return hook;
}

// True from the moment PrintProfile has remembered the view until its restore step; other code
// reads it through PlotRunning.
bool plotRunning = false;

// Hourglass while it lives; the normal cursor afterwards, also after an error.
struct HourglassCursor {
  TFormTrailvex& form;
  explicit HourglassCursor(TFormTrailvex& f) : form(f) { form.SetCursor(CursorShape::Hourglass); }
  // Sets the normal cursor, not the one shown before. A plot therefore loses its own hourglass as
  // soon as its page is done.
  ~HourglassCursor() { form.SetCursor(CursorShape::Default); }
};

QFont ArialFont(double points, bool bold) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// Text whose top left corner lies at (x, y).
void TextOut(QPainter& painter, const QFont& font, int x, int y, const QString& text) {
  painter.setFont(font);
  // drawText takes the baseline, so the ascent is added to get from the top edge to it. The font
  // has to be set first, because the metrics are those of the painter's current font.
  painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

void ShowAborted() {
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Drucken"), QString::fromUtf8(kPrintAbortedMessage));
}

// Stops the job. A PDF printer cannot take back what it wrote, so its file
// goes: an aborted print leaves no page behind.
void AbortJob(QPainter& painter, QPrinter& printer) {
  // The abort comes first, while the job is still open. Ending the painter closes the PDF file,
  // which must happen before the removal, as some systems refuse to delete an open file.
  const bool aborted = printer.abort();
  if (painter.isActive()) painter.end();
  if (!aborted && printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    QFile::remove(printer.outputFileName());
  ShowAborted();
}

bool PrintDirect(QPainter& painter, const QImage& bitmap, const QRect& rect) {
  painter.save();
  painter.setBrushOrigin(0, 0);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(rect, bitmap);
  painter.restore();
  return true;
}

// The image printer: the bitmap in bands of rows, each into its share of
// the rectangle, with the progress shown and the abort button asked after
// every band. The options are handed on as the settings give them; drawing
// through Qt needs none of them.
bool PrintBanded(QPainter& painter, QPrinter& printer, const QImage& bitmap, const QRect& rect,
                 const ImagePrinterOptions& options) {
  Q_UNUSED(options);
  // A printer without a size counts as a failure, and PrintBitmap then aborts the job.
  if (printer.width() <= 0 || printer.height() <= 0) return false;
  std::unique_ptr<PrintProgress> progress = Printing().OpenProgress(QStringLiteral("Drucken"));
  const int total = bitmap.height();
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  bool done = true;
  for (int row = 0; row < total; row += kBandRows) {
    const int rows = std::min(kBandRows, total - row);
    // Both edges come from the same formula, so each band starts exactly where the last one ended
    // and rounding leaves no white gaps. For 150 bitmap rows on a height of 1000 the edges lie at
    // 0, 427, 853 and 1000. Multiplying as double also avoids an int overflow on large pages.
    const int top = rect.top() + int(Round(double(rect.height()) * row / total));
    const int bottom = rect.top() + int(Round(double(rect.height()) * (row + rows) / total));
    painter.drawImage(QRect(rect.left(), top, rect.width(), bottom - top), bitmap, QRect(0, row, bitmap.width(), rows));
    progress->SetText(PrintProgressText(row + rows, total));
    // Asked after the last band as well, so a late abort still discards the finished picture.
    if (progress->Aborted()) {
      done = false;
      break;
    }
  }
  painter.restore();
  return done;
}

QString TourName() { return RecordingInfo ? RecordingInfo->TourName : QString(); }

// A form without a tab set counts as showing the profile.
bool ProfileTabShown(const TFormTrailvex& form) { return !form.TabSet1 || form.TabSet1->currentIndex() == 0; }

// The tour database's page above the chart; false when its map could not
// be printed (the job is aborted then).
bool PrintTourDatabaseHead(QPainter& painter, QPrinter& printer, const PageUnits& units) {
  const TourDatabasePage page = TourPageHook() ? TourPageHook()() : TourDatabasePage{};
  TextOut(painter, ArialFont(16, true), units.X(2), units.Y(2), page.Comment);
  TextOut(painter, ArialFont(10, false), units.X(2), units.Y(3), QStringLiteral("Karte"));
  // A null map is handed on as it is. PrintBitmap refuses it and aborts the job, which is also
  // what happens when no page source has been set.
  QImage map = page.Map.isNull() ? QImage() : page.Map.convertToFormat(QImage::Format_RGB888);
  if (Options.GrayPrint && !map.isNull()) GrayscaleBitmap(map, true);
  if (!PrintBitmap(painter, printer, map, units.Rect(3, 3.5, 15, 11))) return false;
  TextOut(painter, ArialFont(10, false), units.X(2), units.Y(15), QStringLiteral("Höhenprofil"));
  painter.setPen(QPen(Qt::black, 0));
  painter.drawLine(units.X(2), units.Y(26), units.X(18), units.Y(26));
  TextOut(painter, ArialFont(8, false), units.X(2), units.Y(26.2), kTourDatabaseFooter);
  return true;
}

void PrintComments(QPainter& painter, const PageUnits& units) {
  const QString comment = CommentLines.join(QStringLiteral("\r\n"));
  // Up to two characters count as no remarks: two empty lines, for example, join to a bare line
  // break.
  if (comment.length() <= 2) return;
  const double below = Options.PrintTop + Options.PrintHeight;
  const QFont font = ArialFont(7, false);
  TextOut(painter, font, units.X(Options.PrintLeft), units.Y(below + 1.2), QStringLiteral("Bemerkungen:"));
  painter.setPen(QPen(Qt::black, 0));
  painter.drawLine(units.X(Options.PrintLeft), units.Y(below + 1.6),
                   units.X(Options.PrintLeft) + units.X(Options.PrintWidth), units.Y(below + 1.6));
  painter.setFont(font);
  // The remarks wrap inside a box 12 cm high, and drawText cuts off what does not fit.
  painter.drawText(units.Rect(Options.PrintLeft, below + 1.8, Options.PrintWidth, 12),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs,
                   StrFlattenWhitespace(comment + QLatin1Char(' ')));
}

QSize PreviewScreenSize(const TFormTrailvex& form) {
  // The hook wins, then the screen the form is on, then the primary one; the fixed size serves
  // when there is no screen at all.
  if (ScreenSizeHook()) return ScreenSizeHook()();
  if (const QScreen* screen = form.screen()) return screen->size();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->size();
  return QSize(1024, 768);
}

// The result has sixteen bits, so the value is clamped before the cast. Without that, 65536 would
// wrap to 0 and give a chart without width.
quint16 ChartSide(double pixels) { return quint16(std::clamp<int64_t>(Round(pixels), 1, 0xFFFF)); }

}  // namespace

// ---- Page units ------------------------------------------------------------------------

int PageUnits::X(double cm) const { return int(Round(cm * PerCmX)); }
int PageUnits::Y(double cm) const { return int(Round(cm * PerCmY)); }
// Corner and size are rounded separately, so the right edge can lie a pixel away from X(left +
// width).
QRect PageUnits::Rect(double left, double top, double width, double height) const {
  return QRect(X(left), Y(top), X(width), Y(height));
}

// Gives dots per centimetre: 600 dpi is 236.22, so 2 cm become 472 pixels. The two axes are kept
// apart because a printer may have different resolutions across and down.
PageUnits PageUnitsOf(const QPaintDevice& device) {
  return PageUnits{device.physicalDpiX() / kCmPerInch, device.physicalDpiY() / kCmPerInch};
}

// ---- Pictures to the printer -----------------------------------------------------------

ImagePrinterOptions ImagePrinterOptionsFromSettings() {
  ImagePrinterOptions options;
  options.Debug = Options.PrintDebug ? -1 : 0;
  options.DeviceBitmaps = Options.PrintDeviceBitmaps ? -1 : 0;
  // 1 sets the flag, 2 to 4 are used directly as the scale in both directions, and other values
  // leave the defaults.
  switch (Options.PrintPrescale) {
    case 1:
      options.PrescaleFlag = -1;
      break;
    case 2:
    case 3:
    case 4:
      options.ScaleX = options.ScaleY = Options.PrintPrescale;
      break;
    default:
      break;
  }
  return options;
}

QString PrintProgressText(int done, int total) {
  // 64 of 150 rows give 42.67 and so "43%". A total of 0 reads as finished instead of dividing by
  // zero.
  const int percent = total > 0 ? int(Round(double(done) / total * 100)) : 100;
  return QStringLiteral("Druckprozeß: %1%").arg(percent);
}

// A null bitmap, an inactive painter and the user's abort all end in AbortJob, which ends the
// painter and shows the message. After false the caller only has to return.
bool PrintBitmap(QPainter& painter, QPrinter& printer, const QImage& bitmap, const QRect& rect) {
  bool printed = false;
  if (!bitmap.isNull() && painter.isActive()) {
    printed = Options.PrintPlain ? PrintDirect(painter, bitmap, rect)
                                 : PrintBanded(painter, printer, bitmap, rect, ImagePrinterOptionsFromSettings());
  }
  if (!printed) AbortJob(painter, printer);
  return printed;
}

// ---- Pages -----------------------------------------------------------------------------

bool PrintProfilePage(TFormTrailvex& form, PrintPageMode mode) {
  HourglassCursor cursor(form);
  QPrinter& printer = Printing().Printer();
  // Set before the job begins, because a job takes its name when it starts.
  printer.setDocName(QStringLiteral("Trailvex: ") + Options.ProfileFileName);
  QPainter painter;
  if (!BeginPrintJob(painter, printer)) return false;
  const PageUnits units = PageUnitsOf(printer);

  QRect chartRect;
  // In the tour database layout the chart takes 15.5 to 24.5 cm down the page, between the heading
  // at 15 and the line at 26. Its head has already aborted the job when it returns false, so
  // nothing is left to close here.
  if (Options.PrintingActive) {
    if (!PrintTourDatabaseHead(painter, printer, units)) return false;
    chartRect = units.Rect(4, 15.5, 13, 9);
  } else {
    if (Options.TourNameAppend && ProfileTabShown(form))
      TextOut(painter, ArialFont(11, true), units.X(Options.PrintLeft),
              units.Y(Options.PrintTop + Options.PrintHeight + 0.4), TourName());
    chartRect = units.Rect(Options.PrintLeft, Options.PrintTop, Options.PrintWidth, Options.PrintHeight);
  }

  // At least one pixel each way, because a QImage with an empty side is null and PrintBitmap would
  // abort on it. The white fill shows wherever the profile picture is smaller than the chart size.
  QImage chart(qMax<int>(1, Options.ChartWidth), qMax<int>(1, Options.ChartHeight), QImage::Format_RGB888);
  chart.fill(Qt::white);
  {
    // The inner block ends this painter before the image is turned grey or printed, as an image
    // should not be changed while another painter is active on it.
    QPainter copy(&chart);
    copy.drawImage(0, 0, form.ProfilPicture());
  }
  if (Options.GrayPrint) GrayscaleBitmap(chart, true);

  const bool printed = PrintBitmap(painter, printer, chart, chartRect);
  if (printed) {
    // The remarks need the painter still open, and a plot goes without them. After a failed print
    // AbortJob has already ended the painter.
    if (mode == PrintPageMode::Normal && Options.PrintNotes) PrintComments(painter, units);
    painter.end();
  }
  if (Options.GrayPrint) form.IniGraphNow();
  return printed;
}

// Steps of the function plot between remembering and restoring the view:
// the chart redrawn at the paper's size, then printed or previewed.
static void PlotAtPaperSize(TFormTrailvex& form, QPrinter& printer, bool preview) {
  // PrintProfile remembers one of these two offsets by the same test. The two choices have to
  // agree, or the shift made here would outlast the plot.
  qint32& shift =
      form.IsCommandChecked(QStringLiteral("Steigprozkurve1")) ? Options.SlopeCurveOffset : Options.TempCurveOffset;
  // ChartWidth is still the screen's here. With a width of 1000 and a scale of 1.0 the scale
  // becomes 1.02, and the shift then grows by 510, as it uses the enlarged scale.
  Options.AltitudeScale = Options.AltitudeScale + Options.ChartWidth * 0.00002;
  shift += qint32(Round(Options.AltitudeScale * 500));

  const double pageWidth = printer.width();
  const double pageHeight = printer.height();
  // 0 means that the factor is derived from the paper: 6960 printer rows give 4.8. PrintProfile
  // puts the 0 back, so the next plot derives it afresh.
  if (Options.PlotFactor == 0) Options.PlotFactor = pageHeight / kPlotPageRows;
  // No page metrics or a scale that is no size: there is nothing to plot.
  if (!(Options.PlotFactor > 0) || pageWidth <= 0 || pageHeight <= 0) return;
  // On upright paper the page height becomes the chart's width, since the page is turned further
  // down. An upright page of 4960 x 7016 pixels with factor 0 gives a chart of about 1450 x 1025.
  const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  double width = (landscape ? pageWidth : pageHeight) / Options.PlotFactor;
  double height = (landscape ? pageHeight : pageWidth) / Options.PlotFactor;
  // A chart of more pixels than fine paper has printer pixels is no sharper
  // on it, only slower: the smallest factor on such paper asked for 65535 x
  // 65535 pixels (17 GB), and the window froze for minutes filling them.
  if (const double pixels = width * height; pixels > kMostPlotPixels) {
    // The square root spreads the reduction over both sides and keeps their proportion: 20000 x
    // 30000 pixels shrink by 0.5 to 10000 x 15000. Rounding down keeps the product within the
    // limit.
    const double shrink = std::sqrt(kMostPlotPixels / pixels);
    width = std::floor(width * shrink);
    height = std::floor(height * shrink);
  }
  Options.ChartWidth = ChartSide(width);
  Options.ChartHeight = ChartSide(height);
  // Has to come after the page size was read above and before widthMM and heightMM below, which
  // must report the turned paper.
  printer.setPageOrientation(QPageLayout::Landscape);

  Options.PrintLeft = 1;
  // With a left edge at 1 cm, a page of 277 mm gives 26.7 cm, so the chart ends at the reported
  // page edge of 27.7.
  Options.PrintWidth = printer.widthMM() / 10.0 - 1;
  Options.PrintTop = 1;
  Options.PrintHeight = printer.heightMM() / 10.0 - 1;

  // Keeps the chart at paper size off the screen; the restore step of PrintProfile shows the
  // profile again.
  form.setUpdatesEnabled(false);
  form.Profil->hide();
  form.ProofMode(false);
  form.SetCursor(CursorShape::Hourglass);
  // Draws the chart with the values set above, so it has to follow all of them and precede any use
  // of ProfilPicture.
  form.IniGraphNow();

  if (!preview) {
    PrintProfilePage(form, PrintPageMode::Plot);
    return;
  }
  if (form.ProfilPicture().isNull()) return;
  const QSize screen = PreviewScreenSize(form);
  // A screen of 1920 x 1080 gives a window of 1923 x 1083 starting one pixel outside the corner,
  // and a chart scaled to 1919 x 1079.
  const QRect geometry(-1, -1, screen.width() + 3, screen.height() + 3);
  const QImage chart = form.ProfilPicture().scaled(qMax(1, geometry.width() - 4), qMax(1, geometry.height() - 4),
                                                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (PreviewHook()) PreviewHook()(geometry, chart);
  form.raise();
  form.activateWindow();
}

bool PlotRunning() { return plotRunning; }

void PrintProfile(TFormTrailvex& form, bool preview) {
  // A recording is required only on the profile tab; the other tabs plot without one.
  if (!Options.RecordingLoaded && ProfileTabShown(form)) return;
  // Waiting messages are handled before the values below are remembered, so a change they make is
  // not undone by the restore step.
  form.ProcessEvents();
  QPrinter& printer = Printing().Printer();

  const quint16 keptWidth = Options.ChartWidth;
  const quint16 keptHeight = Options.ChartHeight;
  const double keptScale = Options.AltitudeScale;
  const double keptFactor = Options.PlotFactor;
  const bool slope = form.IsCommandChecked(QStringLiteral("Steigprozkurve1"));
  // Bound once, so the restore step writes to the same offset it was read from even if the menu
  // check changes in between.
  qint32& shift = slope ? Options.SlopeCurveOffset : Options.TempCurveOffset;
  const qint32 keptShift = shift;
  const QPageLayout::Orientation keptOrientation = printer.pageLayout().orientation();
  const double keptRect[] = {Options.PrintLeft, Options.PrintWidth, Options.PrintTop, Options.PrintHeight};
  plotRunning = true;

  // Everything the plot changes goes back, also after an error.
  auto restore = [&] {
    Options.ChartWidth = keptWidth;
    Options.ChartHeight = keptHeight;
    Options.AltitudeScale = keptScale;
    shift = keptShift;
    Options.PrintLeft = keptRect[0];
    Options.PrintWidth = keptRect[1];
    Options.PrintTop = keptRect[2];
    Options.PrintHeight = keptRect[3];
    plotRunning = false;
    form.Profil->show();
    form.setUpdatesEnabled(true);
    Options.PlotFactor = keptFactor;
    printer.setPageOrientation(keptOrientation);
    form.SetCursor(CursorShape::Default);
    form.ProofMode(false);
    // Comes last, because this redraw must already see the old chart size, scale and offset.
    form.IniGraphNow();
  };
  try {
    PlotAtPaperSize(form, printer, preview);
  } catch (...) {
    restore();
    throw;
  }
  // The early returns in PlotAtPaperSize also arrive here, so a plot that was given up restores
  // the view just like a finished one.
  restore();
}

bool HasDefaultPrinter() { return DefaultPrinterOrTell(); }

// ---- Hooks -----------------------------------------------------------------------------

void SetTourDatabasePageSource(TourDatabasePageSource source) { TourPageHook() = std::move(source); }
void SetPlotPreviewWindow(PlotPreviewWindow window) { PreviewHook() = std::move(window); }
// Setting an empty function takes the window away again; the plot commands ask here before they
// offer or start a preview.
bool PlotPreviewWindowInstalled() { return bool(PreviewHook()); }
void SetPageLayoutWindow(PageLayoutWindow window) { PageLayoutHook() = std::move(window); }
void SetPlotScreenSizeSource(PlotScreenSizeSource source) { ScreenSizeHook() = std::move(source); }

void ShowPageLayoutWindow() {
  if (PageLayoutHook()) PageLayoutHook()();
}
