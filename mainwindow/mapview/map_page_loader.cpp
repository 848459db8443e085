#include "mainwindow/mapview/map_page_loader.h"

#include "mainwindow/mapview/browser_host.h"
#include "mainwindow/mapview/map_page.h"
#include "platform/atomic_file.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <optional>

namespace {

// Owns the page file: removes it when it goes, unless a newer load of the
// same file took it over.
class PageFileKeeper final : public QObject {
 public:
  PageFileKeeper(QString file, QObject* parent) : QObject(parent), File(std::move(file)) {}
  ~PageFileKeeper() override {
    if (!HandedOver) QFile::remove(File);
  }
  const QString File;
  bool HandedOver = false;
};

}  // namespace

QString MapPageFileName(const QString& tempFolder) { return QDir(tempFolder).filePath(QStringLiteral("_htemp.html")); }

bool StartMapPageLoad(QWebEngineView& view, const QString& tempFolder, const QStringList& pageLines, int timeoutMs,
                      std::function<void(MapPageLoadResult, const QString&)> ended, QString* error) {
  const QString file = MapPageFileName(tempFolder);
  QString reason;
  if (!QDir().mkpath(tempFolder) || !WriteFileAtomically(file, MapPageBytes(pageLines), &reason)) {
    if (error) *error = reason.isEmpty() ? QStringLiteral("%1 kann nicht angelegt werden.").arg(tempFolder) : reason;
    QFile::remove(file);
    return false;
  }

  const QUrl target = QUrl::fromLocalFile(file);
  // A new load into the view takes the page file over from the one before.
  // (The keeper has no meta-object of its own: it is found by its type.)
  const QObjectList children = view.children();
  for (QObject* child : children) {
    auto* before = dynamic_cast<PageFileKeeper*>(child);
    if (!before) continue;
    if (before->File == file) before->HandedOver = true;
    delete before;
  }
  // The page file lives with its keeper: as long as the view shows the page
  // (the browser's own "Reload" reads it again), and goes with the view.
  const QPointer<PageFileKeeper> keeper(new PageFileKeeper(file, &view));
  // The load's watcher goes with the view or with the load's end.
  auto* watch = new QObject(&view);
  auto done = std::make_shared<bool>(false);
  const QPointer<QWebEngineView> shown(&view);
  const auto finish = [watch, keeper, done, shown, ended](MapPageLoadResult result, const QString& why) {
    if (*done) return;
    *done = true;
    watch->deleteLater();
    if (result == MapPageLoadResult::TimedOut && shown) shown->stop();
    // A page that did not load leaves no file behind.
    if (result != MapPageLoadResult::Loaded) delete keeper.data();
    if (ended) ended(result, why);
  };
  // Only the end of this load counts; the placeholder before it may still
  // report its own.
  QObject::connect(view.page(), &QWebEnginePage::loadingChanged, watch, [target, finish](const QWebEngineLoadingInfo& info) {
    if (info.url() != target) return;
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
      finish(MapPageLoadResult::Loaded, QString());
    else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus ||
             info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)
      finish(MapPageLoadResult::LoadFailed, info.errorString());
  });
  auto* timer = new QTimer(watch);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, watch, [finish, timeoutMs] {
    finish(MapPageLoadResult::TimedOut,
           QStringLiteral("Die Karte wurde nicht innerhalb von %1 ms geladen.").arg(timeoutMs));
  });

  // The page is only ever shown under the map view's host policy.
  ApplyBrowserHostPolicy(view);
  view.setHtml(QStringLiteral("Wait a Moment..."));
  view.load(target);
  view.setFocus();
  timer->start(qMax(0, timeoutMs));
  return true;
}

MapPageLoadResult LoadMapPage(QWebEngineView& view, const QString& tempFolder, const QStringList& pageLines,
                              int timeoutMs, QString* error) {
  QEventLoop loop;
  std::optional<MapPageLoadResult> result;
  QString reason;
  const bool started = StartMapPageLoad(
      view, tempFolder, pageLines, timeoutMs,
      [&](MapPageLoadResult end, const QString& why) {
        result = end;
        reason = why;
        loop.quit();
      },
      error);
  if (!started) return MapPageLoadResult::WriteFailed;
  if (!result) loop.exec();
  if (*result != MapPageLoadResult::Loaded && error) *error = reason;
  return *result;
}

void RunPageScript(QWebEngineView& view, const QString& script, std::function<void(const QString&)> done) {
  if (done)
    view.page()->runJavaScript(script, [done](const QVariant& value) { done(value.toString()); });
  else
    view.page()->runJavaScript(script);
}

bool RunPageScriptAndWait(QWebEngineView& view, const QString& script, QString* result, int timeoutMs) {
  // The answer may come after the wait gave up: it then writes into the
  // shared state only.
  struct State {
    bool done = false;
    QString value;
    QPointer<QEventLoop> loop;
  };
  auto state = std::make_shared<State>();
  QEventLoop loop;
  state->loop = &loop;
  view.page()->runJavaScript(script, [state](const QVariant& value) {
    state->done = true;
    state->value = value.toString();
    if (state->loop) state->loop->quit();
  });
  if (!state->done) {
    QTimer::singleShot(qMax(0, timeoutMs), &loop, &QEventLoop::quit);
    loop.exec();
  }
  state->loop = nullptr;
  if (state->done && result) *result = state->value;
  return state->done;
}

bool ReadHiddenInputValue(QWebEngineView& view, const QString& elementId, QString* value, int timeoutMs) {
  // The last input of that id wins; nothing without a body or a match.
  QString id = elementId;
  id.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
  const QString script = QStringLiteral(
                             "(function(){var r='';if(!document.body)return r;"
                             "var e=document.body.getElementsByTagName('INPUT');"
                             "for(var i=0;i<e.length;i++){if(e[i].id=='%1')r=String(e[i].value);}"
                             "return r;})()")
                             .arg(id);
  return RunPageScriptAndWait(view, script, value, timeoutMs);
}
