#include "ui/smalldialogs/gps_wait_window.h"

#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "platform/modal_loop.h"
#include "platform/modal_run.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

std::function<void(TFormProg&)>& StartedHook() {
  static std::function<void(TFormProg&)> hook;
  return hook;
}

// How long a cancelled program may take to end after the polite request.
constexpr int kTerminateGraceMs = 2000;

}  // namespace

QString ResolveGpsToolProgram(const QString& toolSetting) {
  if (toolSetting.isEmpty()) return {};
  if (QFileInfo(toolSetting).isFile()) return toolSetting;
  if (toolSetting.contains(QLatin1Char('/')) || toolSetting.contains(QLatin1Char('\\'))) return {};
  return QStandardPaths::findExecutable(toolSetting);
}

TFormProg::TFormProg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormProg"));
  setWindowTitle(QStringLiteral("GPS-Import"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(QStringLiteral("Bitte Warten - GPS-Gerät wird via G7ToWin eingelesen..."), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(Label1);
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  layout->addWidget(Label2);
  // A running bar stands in for the system's file-copy animation.
  Animate1 = new QProgressBar(this);
  Animate1->setObjectName(QStringLiteral("Animate1"));
  Animate1->setTextVisible(false);
  Animate1->setRange(0, 1);
  layout->addWidget(Animate1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
  CancelButton->setObjectName(QStringLiteral("btnAbbrechen"));
  CancelButton->setAutoDefault(false);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);
  connect(CancelButton, &QPushButton::clicked, this, &TFormProg::Cancel);

  Program = ResolveGpsToolProgram(Options.GpsToolPath);
  // Centred by the size the layout gives it when it is shown: left to the
  // window system, it would stand where a frame was guessed around it.
  CentreOverMainWindow(*this);
}

TFormProg::~TFormProg() { StopProgram(); }

void TFormProg::SetStartedHook(std::function<void(TFormProg&)> hook) { StartedHook() = std::move(hook); }

int TFormProg::ShowModal() {
  if (IsGpsBabelTool(Program))
    Label1->setText(QStringLiteral("Bitte Warten - GPS-Gerät wird via GPSBabel eingelesen..."));
  MainWindow().SetCursor(CursorShape::Hourglass);
  setWindowModality(Qt::ApplicationModal);
  show();
  Label1->repaint();
  Animate1->setRange(0, 0);

  // Hidden or closed by any path, the window cancels the program.
  ModalLoop run(*this, [this] { Cancel(); });
  run_ = &run;
  finished_ = false;
  result_ = ResultStartFailed;
  StartProgram();
  // The program may already have failed to start; a loop entered then would
  // never be left.
  if (!finished_) run.Exec(ResultCancelled);
  run_ = nullptr;

  Animate1->setRange(0, 1);
  hide();
  MainWindow().SetCursor(CursorShape::Default);
  setResult(result_);
  return result_;
}

void TFormProg::StartProgram() {
  if (Program.isEmpty()) {
    Finish(ResultStartFailed);
    return;
  }
  process_ = new QProcess(this);
  process_->setProgram(Program);
  process_->setArguments(Parameters);
  if (Program.contains(QLatin1Char('/'))) process_->setWorkingDirectory(QFileInfo(Program).absolutePath());
  process_->setProcessChannelMode(QProcess::ForwardedChannels);
  // A tool that asks on its input must not wait for a terminal nobody sees.
  process_->setStandardInputFile(QProcess::nullDevice());

  connect(
      process_, &QProcess::started, this,
      [this] {
        if (StartedHook()) StartedHook()(*this);
      },
      Qt::QueuedConnection);
  connect(process_, &QProcess::finished, this, [this] { Finish(ResultFinished); });
  connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) Finish(ResultStartFailed);
  });
  process_->start();
}

void TFormProg::Finish(int result) {
  if (finished_) return;
  finished_ = true;
  result_ = result;
  if (run_) run_->End(result);
}

void TFormProg::Cancel() {
  if (finished_) return;
  StopProgram();
  Finish(ResultCancelled);
}

void TFormProg::reject() { Cancel(); }

void TFormProg::StopProgram() {
  if (!process_) return;
  // Its end must not count as a regular one.
  process_->disconnect(this);
  if (process_->state() != QProcess::NotRunning) {
    process_->terminate();
    if (!process_->waitForFinished(kTerminateGraceMs)) {
      process_->kill();
      process_->waitForFinished(kTerminateGraceMs);
    }
  }
  process_->deleteLater();
  process_ = nullptr;
}
