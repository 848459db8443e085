#include "mainwindow/mapview/gps_view_page.h"

#include "mainwindow/mapview/browser_host.h"
#include "mainwindow/mapview/map_page.h"
#include "mainwindow/mapview/map_page_loader.h"
#include "model/options.h"
#include "platform/dialog_service.h"
#include "platform/modal_loop.h"
#include "platform/recorded_print.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStringList>
#include <QTimer>
#include <QWebEngineView>

#include <memory>
#include <optional>
#include <vector>

GpsViewPage::~GpsViewPage() = default;

namespace {

int g_printPatienceMs = 60000;

// Prints the engine has not reported back on: it may still write into them,
// so they stay until it does, or with a map that went before, until the
// program ends.
std::vector<RecordedPrint*>& PendingPrints() {
  // Never destroyed: the engine's threads may outlive the program's statics.
  static auto* pending = new std::vector<RecordedPrint*>();
  return *pending;
}

void ForgetPrint(RecordedPrint* pages) {
  std::erase(PendingPrints(), pages);
  delete pages;
}

class WebGpsViewPage final : public GpsViewPage {
 public:
  explicit WebGpsViewPage(QWidget* parent) : view_(new QWebEngineView(parent)) {
    // Default menu, no frame, no drops, nothing exposed to the page.
    ApplyBrowserHostPolicy(*view_);
  }

  QWidget* Widget() override { return view_; }

  void Clear() override {
    loaded_ = false;
    view_->setUrl(QUrl(QStringLiteral("about:blank")));
  }

  // The view goes with the page, and with it the shown page's file.
  ~WebGpsViewPage() override {
    *alive_ = false;
    delete view_.data();
  }

  bool ShowTrack(const QStringList& trackPoints, int mapIndex, const QString& tempFolder, QString* error) override {
    QString libraryError;
    const QString library = EnsureMapLibrary(Options.BaseFolder, &libraryError);
    // Without the library the page still loads and shows its own error text.
    const QStringList lines = BuildMapPage(LoadedMapPageInput(trackPoints, mapIndex, library));
    loaded_ = false;
    view_->setHtml(QStringLiteral("Wait a Moment..."));
    // No waiting here: the window goes on painting and answering (a close
    // included) while the page loads.
    const auto alive = alive_;
    loading_ = StartMapPageLoad(
        *view_, tempFolder, lines, 15000,
        [this, alive](MapPageLoadResult result, const QString& reason) {
          if (!*alive) return;
          loading_ = false;
          // The calls that came while the page loaded, in their order, now
          // that the page's functions and its map exist; a page that did
          // not load has nothing to run them on.
          QStringList waiting;
          waiting.swap(waiting_);
          loaded_ = result == MapPageLoadResult::Loaded;
          if (loaded_) {
            view_->setFocus();
            for (const QString& code : waiting) RunPageScript(*view_, code);
          }
          if (LoadEnded) LoadEnded(result == MapPageLoadResult::Loaded, reason);
        },
        error);
    if (!loading_) waiting_.clear();
    return loading_;
  }

  bool Loading() const override { return loading_; }

  // A call into a page that is still loading ran in the placeholder before
  // it (or before the page's map was made) and was lost with an error: the
  // fitted view of a resize, the moving marker of a playback, a zoom.
  void RunScript(const QString& code) override {
    if (loading_)
      waiting_ << code;
    else
      RunPageScript(*view_, code);
  }

  bool ReadMapMode(QString& resultText) override {
    // A page that did not load (or not yet) has no layers to tell.
    if (!loaded_) return false;
    QString returned;
    if (!RunPageScriptAndWait(*view_, GetMapModeCall(), &returned)) return false;
    return ReadHiddenInputValue(*view_, QStringLiteral("result"), &resultText);
  }

  QImage Grab() override { return view_->grab().toImage(); }

  void PrintPreview(QWidget* parent) override {
    QPrintPreviewDialog dialog(parent);
    const QPointer<QWidget> opener = parent ? parent->window() : nullptr;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, view_, [this, opener](QPrinter* printer) {
      // The engine prints from a thread of its own, whenever its page is
      // ready, into the printer it was given, until it says it has
      // finished: it gets a printer of its own that keeps the pages and
      // lives until then, and the preview gets the pages once they are
      // complete. A print that does not finish in time then touches neither
      // the preview's printer nor a dialog that has gone.
      if (enginePrinting_) {
        TellNothingPrinted(QStringLiteral("Die Karte wird noch für einen vorigen Druck aufbereitet."));
        return;
      }
      // The opener takes no input meanwhile (saving the page from its menu
      // while it printed crashed the printing).
      const bool enabled = opener && opener->isEnabled();
      if (enabled) opener->setEnabled(false);
      QApplication::setOverrideCursor(Qt::WaitCursor);
      auto* pages = new RecordedPrint(*printer);
      PendingPrints().push_back(pages);
      auto finished = std::make_shared<std::optional<bool>>();
      QEventLoop loop;
      const QPointer<QEventLoop> waiting(&loop);
      enginePrinting_ = true;
      const auto alive = alive_;
      QObject::connect(
          view_, &QWebEngineView::printFinished, view_,
          [this, alive, pages, finished, waiting](bool ok) {
            *finished = ok;
            if (*alive) enginePrinting_ = false;
            if (waiting) {
              waiting->quit();
              return;
            }
            ForgetPrint(pages);  // came late: the pages are no one's
          },
          Qt::SingleShotConnection);
      QTimer::singleShot(g_printPatienceMs, &loop, &QEventLoop::quit);
      QObject::connect(view_, &QObject::destroyed, &loop, &QEventLoop::quit);
      view_->print(pages);
      if (!finished->has_value()) loop.exec();
      QApplication::restoreOverrideCursor();
      if (enabled && opener) opener->setEnabled(true);
      if (!*alive) {  // the map went while it printed
        if (finished->has_value()) ForgetPrint(pages);
        return;
      }
      if (!finished->has_value()) {
        // Left to the engine: forgotten when it finishes, if ever.
        TellNothingPrinted(QStringLiteral("Die Karte ließ sich nicht rechtzeitig für den Druck aufbereiten."));
        if (finished->has_value()) ForgetPrint(pages);  // it came while the message showed
        return;
      }
      if (!**finished || !pages->Replay(*printer))
        TellNothingPrinted(QStringLiteral("Die Karte ließ sich nicht für den Druck aufbereiten."));
      ForgetPrint(pages);
    });
    RunDialog(dialog);
  }

 private:
  static void TellNothingPrinted(const QString& why) {
    Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Drucken"),
                          QStringLiteral("Es wurde nichts gedruckt: ") + why);
  }

  QPointer<QWebEngineView> view_;
  bool enginePrinting_ = false;  // the engine has not yet finished a print
  bool loading_ = false;
  bool loaded_ = false;  // the map page is in, its functions defined
  QStringList waiting_;  // calls held until the page has loaded
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

void SetMapPrintPatienceForTests(int milliseconds) { g_printPatienceMs = milliseconds > 0 ? milliseconds : 60000; }

std::unique_ptr<GpsViewPage> CreateWebGpsViewPage(QWidget* parent) { return std::make_unique<WebGpsViewPage>(parent); }
