/*
 * Turns sound numbers into resource paths and passes them to the sink in use, either an installed
 * one or the QSoundEffect sink built on first use. A number without a resource is dropped before
 * it reaches a sink. Only PlayWaveResource looks at the sounds setting. The warning and error
 * sounds bypass the sink and go through the main window.
 */
#include "model/sounds.h"

#include "model/main_window_services.h"
#include "model/options.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <utility>

// The sounds live in a static library, whose resources are not registered
// unless something asks for them.
static void InitSoundResources() {
  // The static makes the registration run once. The function stands outside the unnamed namespace
  // because Q_INIT_RESOURCE must not be used inside one.
  static const bool done = [] {
    Q_INIT_RESOURCE(sounds);
    return true;
  }();
  Q_UNUSED(done);
}

namespace {

// Longest time a waiting caller is held, should the end of a sound never be
// reported (a stalled audio server).
constexpr int kMaxWaitMs = 5000;

// Keeps one effect per sound number: playing a number again restarts it, while different numbers
// can sound together.
class QtSoundEffectSink final : public SoundSink {
 public:
  void Play(int number, const QString& resourcePath, bool wait) override {
    if (resourcePath.isEmpty() || !QCoreApplication::instance() || QMediaDevices::audioOutputs().isEmpty()) return;
    QSoundEffect* effect = EffectFor(number, resourcePath);
    if (effect->isPlaying()) effect->stop();
    // Set on each play, because a reused effect may still be set to loop from PlayLooping.
    effect->setLoopCount(1);
    effect->play();
    if (wait) WaitForEnd(effect);
  }

  void PlayLooping(int number, const QString& resourcePath) override {
    if (resourcePath.isEmpty() || !QCoreApplication::instance() || QMediaDevices::audioOutputs().isEmpty()) return;
    QSoundEffect* effect = EffectFor(number, resourcePath);
    if (effect->isPlaying()) effect->stop();
    effect->setLoopCount(QSoundEffect::Infinite);
    effect->play();
  }

  void Stop() override {
    for (const QPointer<QSoundEffect>& effect : std::as_const(effects_))
      if (effect && effect->isPlaying()) effect->stop();
  }

 private:
  // The effects belong to the application object, so that they are gone
  // before the audio system shuts down.
  QSoundEffect* EffectFor(int number, const QString& resourcePath) {
    // The pointer turns null when the application object deletes its effects, so a new effect is
    // made then. The path matters only at that moment; later calls with the same number reuse the
    // source.
    QPointer<QSoundEffect>& slot = effects_[number];
    if (!slot) {
      slot = new QSoundEffect(QCoreApplication::instance());
      slot->setSource(QUrl(QStringLiteral("qrc") + resourcePath));
    }
    return slot.data();
  }

  // Runs a nested event loop, so timers and input are still handled while the caller waits, and
  // the caller's code can be entered again.
  static void WaitForEnd(QSoundEffect* effect) {
    QEventLoop loop;
    // The effect may still be loading and not yet playing, so "not playing" counts as the end only
    // after it was once seen playing.
    bool started = effect->isPlaying();
    auto check = [&] {
      if (effect->status() == QSoundEffect::Error) loop.quit();
      if (effect->isPlaying())
        started = true;
      else if (started)
        loop.quit();
    };
    QObject::connect(effect, &QSoundEffect::playingChanged, &loop, check);
    QObject::connect(effect, &QSoundEffect::statusChanged, &loop, check);
    QTimer::singleShot(kMaxWaitMs, &loop, &QEventLoop::quit);
    // An error that came before the connections sends no further signal; without this test the
    // wait would last the full kMaxWaitMs.
    if (effect->status() == QSoundEffect::Error) return;
    loop.exec();
  }

  QHash<int, QPointer<QSoundEffect>> effects_;
};

// Not owned: an installed sink must outlive its use or be taken out with SetSoundSink(nullptr).
SoundSink* g_sink = nullptr;

}  // namespace

SoundSink* SoundEffectSink() {
  static QtSoundEffectSink sink;
  return &sink;
}

SoundSink& Sounds() { return g_sink ? *g_sink : *SoundEffectSink(); }

void SetSoundSink(SoundSink* sink) { g_sink = sink; }

QString WaveResourcePath(int number) {
  // Without the registration first, the exists test below would not find the sounds.
  InitSoundResources();
  const QString path = QStringLiteral(":/sounds/WAVE_%1.wav").arg(number);
  return QFile::exists(path) ? path : QString();
}

void PlayWaveResource(int number) { PlayWaveResource(number, false); }

void PlayWaveResource(int number, bool wait) {
  if (!Options.SoundsEnabled) return;
  const QString path = WaveResourcePath(number);
  if (!path.isEmpty()) Sounds().Play(number, path, wait);
}

void PlayWaveResourceAlways(int number) {
  const QString path = WaveResourcePath(number);
  if (!path.isEmpty()) Sounds().Play(number, path, false);
}

void LoopWaveResource(int number) {
  const QString path = WaveResourcePath(number);
  if (!path.isEmpty()) Sounds().PlayLooping(number, path);
}

void StopWaveResources() { Sounds().Stop(); }

void PlayWarningSound() { MainWindow().PlaySystemSound(SystemSound::Warning); }

void PlayErrorSound() { MainWindow().PlaySystemSound(SystemSound::Error); }
