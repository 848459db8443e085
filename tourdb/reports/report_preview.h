#pragma once
// "Trailvex Report" (TFormQRPrev): the program's own preview of a report.
// Zoom (the box offers 200..25 %; 2..2000 % are accepted), paging, printing
// all pages, the print dialog, and the export of the shown page as BMP, JPG,
// PNG or as a one-page PDF. The window is not modal; PreviewReport() shows
// it, returns once it has closed and frees it then. It closes itself when
// another window of the program becomes active, except while one of its own
// dialogs is up.
//
// While the window exists it watches the application's key presses (Page
// Up/Down and the arrows scroll the page) through an event filter that goes
// with the window, however it closes.

#include "tourdb/reports/band_report.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QStatusBar;
class QToolButton;
class QPushButton;
class QAction;

// Calls into the main window; each does nothing visible until installed.
struct ReportPreviewHooks {
  // The main window's docking tool bar: hidden while a preview is open.
  std::function<bool()> ToolbarVisible;
  std::function<void(bool visible)> SetToolbarVisible;
  // The program's PDF file names (kind 1 "M_", 2 "R_", 3 "S_", 4 none, in
  // the work folder's "PDF" folder); unset or empty answer: no PDF written.
  std::function<QString(int kind, const QString& name)> PdfFileName;
  // The main window's printer check, which tells the user when there is no
  // default printer; unset: the print service is asked silently.
  std::function<bool()> HasDefaultPrinter;
};
ReportPreviewHooks& ReportPreviewPageHooks();
// Whether a report may go to paper (a default printer exists); the hook
// tells the user when none does.
bool ReportPrinterReady();
// A report document that did not reach its file says so, with the system's
// reason.
void ReportPdfNotWritten(const QString& file, const QString& error);
// The PDF file name through the installed routine; empty without one.
QString ReportPdfFileName(int kind, const QString& name);

class TFormQRPrev : public QWidget {
 public:
  // pages must outlive the window.
  explicit TFormQRPrev(const ReportPageSource& pages, QWidget* parent = nullptr);
  ~TFormQRPrev() override;

  // Called each time the window has closed.
  void WhenClosed(std::function<void()> handler) { whenClosed_ = std::move(handler); }

  // The open preview (FormQRPrev), nullptr when none.
  static TFormQRPrev* Instance();

  // Tests: called with the shown window instead of waiting for it to close;
  // a window still open afterwards is closed. An empty function removes it.
  static void SetShowHook(std::function<void(TFormQRPrev&)> hook);

  int PageCount() const { return pageCount_; }
  int CurrentPage() const { return currentPage_; }  // 1-based
  int Zoom() const { return zoom_; }                // percent

  // Zooms; a value outside 2..2000 is ignored (false).
  bool SetZoom(int percent);
  void ZoomIn();       // + 10
  void ZoomOut();      // − 10
  void ZoomToWidth();  // the page's width fills the view
  void ZoomToFit();    // the whole page fits the view
  // Pages; a number outside 1..PageCount is ignored (false).
  bool SetPage(int page);
  void FirstPage();
  void PriorPage();
  void NextPage();
  void LastPage();

  // Status bar panels.
  QString PageStatus() const;  // " S: %d/%d "
  QString ZoomStatus() const;  // "Zoomfaktor: " + zoom

  // "Drucken": every page on the program's printer. False when it failed.
  bool PrintAll();
  // "Druckdialog": the print dialog (print to file allowed), then printing
  // on OK. The window stays open.
  bool PrintDialog();
  // The shown page as a picture: kind 0 BMP, 1 JPG, 2 PNG, named "Rep_" +
  // the profile's name ("Default" without one) in the picture folder. The
  // written file, empty when none was written.
  QString ExportPageAsPicture(int kind);
  // The shown page as a one-page PDF ("R_" + the profile's name). The written
  // file, empty when none was written.
  QString ExportPageAsPdf();

  // The shown page's picture at 100 % (96 dpi).
  QImage PagePicture() const;

  // The scroll position of the page view.
  QPoint ScrollPosition() const;

  // Components (object names as in the window).
  QScrollArea* QRPreview1 = nullptr;
  QLabel* PageLabel = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusPanel0 = nullptr;
  QLabel* StatusPanel1 = nullptr;
  QToolButton* FlatButton1 = nullptr;     // "Bildschirmbreite"
  QToolButton* FlatButton2 = nullptr;     // "100%"
  QToolButton* FlatButton3 = nullptr;     // "Bildgröße anpassen"
  QToolButton* FlatButton4 = nullptr;     // "Vergrößern"
  QToolButton* FlatButton5 = nullptr;     // "Verkleinern"
  QToolButton* FlatButton6 = nullptr;     // "Erste Seite springen"
  QToolButton* FlatButton7 = nullptr;     // "Zurückblättern"
  QToolButton* FlatButton8 = nullptr;     // "Vorblättern"
  QToolButton* FlatButton9 = nullptr;     // "Letzte Seite anspringen"
  QPushButton* BitBtn1 = nullptr;         // "Drucken"
  QPushButton* BitBtn2 = nullptr;         // "Druckdialog"
  QPushButton* BitBtn3 = nullptr;         // "Druckreport verlassen"
  QToolButton* RxSpeedButton1 = nullptr;  // "Hilfe aufrufen"
  QToolButton* RxSpeedButton2 = nullptr;  // "Reportskizze anfertigen"
  QMenu* PopupMenu1 = nullptr;
  QAction* alsPDF1 = nullptr;
  QAction* ReportalsBMP1 = nullptr;
  QAction* ReportalsJPG1 = nullptr;
  QAction* alsPNG1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowPage();
  void UpdateStatus();
  void ScrollBy(int dx, int dy);
  void CheckDeactivation();

  const ReportPageSource& pages_;
  int pageCount_ = 0;
  int currentPage_ = 1;
  int zoom_ = 100;
  int childDialogs_ = 0;  // own dialogs up: deactivation is no reason to close
  bool toolbarWasVisible_ = false;
  bool dragging_ = false;
  bool fitted_ = false;  // the first show fitted the page
  QPoint lastMouse_;
  std::function<void()> whenClosed_;
};

// Closes the open preview; true when one was open.
bool CloseReportPreview();

// Shows pages in the preview window and returns when the window has closed
// (a local event loop; the show hook in tests). False, and nothing shown,
// while another preview is open or when there are no pages.
bool PreviewReport(const ReportPageSource& pages);
