#pragma once
// Main-window services for tests: records what model code asked of the main
// window.

#include "model/main_window_services.h"

#include <QMap>
#include <QStringList>

class FakeMainWindow : public MainWindowServices {
 public:
  FakeMainWindow() { SetMainWindowServices(this); }
  ~FakeMainWindow() override { SetMainWindowServices(nullptr); }

  void IniGraph() override { calls << QStringLiteral("IniGraph"); }
  void SetProgress(int position, int max) override {
    progress << qMakePair(position, max);
  }
  void HideProgress() override { calls << QStringLiteral("HideProgress"); }
  QString SetStatusText(const QString& text) override {
    const QString before = status;
    status = text;
    statusHistory << text;
    return before;
  }
  void SetCursor(CursorShape shape) override { cursors << shape; }
  void EnableCommand(const QString& name, bool enabled) override { enabled_[name] = enabled; }
  void CheckCommand(const QString& name, bool checked) override { checked_[name] = checked; }
  bool IsCommandChecked(const QString& name) const override { return checked_.value(name); }
  void PlayWave(int number) override { waves << number; }
  void PlaySystemSound(SystemSound sound) override { systemSounds << sound; }
  void RecordingCleared() override { calls << QStringLiteral("RecordingCleared"); }
  void ProofMode() override { calls << QStringLiteral("ProofMode"); }
  void UpdateMainCaption() override { calls << QStringLiteral("UpdateMainCaption"); }
  void SetViewDistance() override { calls << QStringLiteral("SetViewDistance"); }
  void UpdateAxisSwitch() override { calls << QStringLiteral("UpdateAxisSwitch"); }
  void EnableProfileCommands() override { calls << QStringLiteral("EnableProfileCommands"); }
  void AfterProfileLoaded() override { calls << QStringLiteral("AfterProfileLoaded"); }
  void MarkModified() override { calls << QStringLiteral("MarkModified"); }

  bool isEnabled(const QString& name) const { return enabled_.value(name); }

  QStringList calls;
  QList<QPair<int, int>> progress;
  QString status;
  QStringList statusHistory;
  QList<CursorShape> cursors;
  QList<int> waves;
  QList<SystemSound> systemSounds;

 private:
  QMap<QString, bool> enabled_;
  QMap<QString, bool> checked_;
};
