#include "platform/shell.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>
#include <optional>

namespace {

// Whether the desktop names a program for the file's type. The opener
// itself starts detached and reports success even when it then finds no
// program, so the desktop's own table is asked first; without that table
// the opener is left to try.
bool DesktopHasProgramFor(const QString& path) {
  const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (query.isEmpty()) return true;
  const QString type = QMimeDatabase().mimeTypeForFile(path).name();
  QProcess process;
  process.start(query, {QStringLiteral("query"), QStringLiteral("default"), type});
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) return true;
  return !process.readAllStandardOutput().trimmed().isEmpty();
}

// How long a caller that waits for the verdict holds the window: an opener
// still running then counts as done for it.
constexpr int kHeldVerdictMs = 3000;

// The desktop's opener, when it is the program Qt would start: sandboxes
// open addresses through their portal, other systems through their own
// services.
QString DesktopOpener() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  if (QFile::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP")) return {};
  return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
#else
  return {};
#endif
}

// Runs the opener on the address and hands its verdict to done, once: false
// when it could not start or ended with a failing status; true when it ended
// well or still runs after patienceMs. The opener is never killed: the
// browser it may be runs on after this program ends; its watcher goes when
// it ends.
void WatchOpener(const QString& opener, const QString& address, int patienceMs, std::function<void(bool)> done) {
  auto* process = new QProcess;
  process->setProgram(opener);
  process->setArguments({address});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  auto decided = std::make_shared<bool>(false);
  auto decide = [decided, done = std::move(done)](bool ok) {
    if (*decided) return;
    *decided = true;
    done(ok);
  };
  QObject::connect(process, &QProcess::errorOccurred, process, [process, decide](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    decide(false);
    process->deleteLater();
  });
  QObject::connect(process, &QProcess::finished, process, [process, decide](int code, QProcess::ExitStatus status) {
    decide(status == QProcess::NormalExit && code == 0);
    process->deleteLater();
  });
  auto* patience = new QTimer(process);
  patience->setSingleShot(true);
  QObject::connect(patience, &QTimer::timeout, process, [decide] { decide(true); });
  patience->start(patienceMs);
  process->start();
}

QString EncodedAddress(const QUrl& url) { return QString::fromUtf8(url.toEncoded()); }

// The service the program runs with: the verdict of its opener comes when
// the opener ends, without holding the windows.
class DesktopShell : public ShellService {
 public:
  void OpenUrlThen(const QUrl& url, QObject* receiver, std::function<void(bool)> verdict) override {
    const QPointer<QObject> alive(receiver);
    auto deliver = [alive, owned = receiver != nullptr, verdict = std::move(verdict)](bool ok) {
      if (owned && !alive) return;
      verdict(ok);
    };
    const QString opener = DesktopOpener();
    if (opener.isEmpty()) {
      deliver(QDesktopServices::openUrl(url));
      return;
    }
    WatchOpener(opener, EncodedAddress(url), kOpenerPatienceMs, std::move(deliver));
  }
};

}  // namespace

bool ShellService::OpenDocument(const QString& path) {
  if (!DesktopHasProgramFor(path)) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool ShellService::OpenUrl(const QUrl& url) {
  // Starting the opener is not opening the address: its verdict counts, as
  // far as it comes while the window is held.
  const QString opener = DesktopOpener();
  if (opener.isEmpty()) return QDesktopServices::openUrl(url);
  auto verdict = std::make_shared<std::optional<bool>>();
  QEventLoop wait;
  const QPointer<QEventLoop> waiting(&wait);
  WatchOpener(opener, EncodedAddress(url), kOpenerPatienceMs, [verdict, waiting](bool ok) {
    *verdict = ok;
    if (waiting) waiting->quit();
  });
  QTimer::singleShot(kHeldVerdictMs, &wait, &QEventLoop::quit);
  if (!verdict->has_value()) wait.exec(QEventLoop::ExcludeUserInputEvents);
  return verdict->value_or(true);
}

void ShellService::OpenUrlThen(const QUrl& url, QObject*, std::function<void(bool)> verdict) {
  verdict(OpenUrl(url));
}

bool ShellService::StartDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

QString ShellService::FindExecutable(const QString& name) { return QStandardPaths::findExecutable(name); }

namespace {
DesktopShell g_desktop;
ShellService* g_current = nullptr;
}  // namespace

ShellService& Shell() { return g_current ? *g_current : g_desktop; }

void SetShellService(ShellService* service) { g_current = service; }
