#pragma once
// A program run's surroundings for a test: the data folders lie in a
// temporary home (never the real one), the settings start from the defaults
// and are put back afterwards, and the registry is kept in memory.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "model/options.h"
#include "platform/registry_store.h"
#include "support/options_guard.h"

class TemporaryHome {
 public:
  TemporaryHome() : savedHome_(qgetenv("HOME")), savedDataHome_(qgetenv("XDG_DATA_HOME")) {
    if (!home_.isValid()) return;
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home_.path() + QStringLiteral("/.local/share")).toUtf8());
    settings_.emplace();
    InitDefaults(Options);
    SetRegistryStoreFactory([data = registry] { return std::make_unique<MemoryRegistryStore>(data); });
  }
  ~TemporaryHome() {
    if (!home_.isValid()) return;
    SetRegistryStoreFactory(nullptr);
    settings_.reset();
    qputenv("HOME", savedHome_);
    if (savedDataHome_.isEmpty())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", savedDataHome_);
  }
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

  bool isValid() const { return home_.isValid(); }
  QString path() const { return home_.path(); }
  QString filePath(const QString& name) const { return home_.filePath(name); }

  // The registry's keys and values, shared by every store the program opens.
  const std::shared_ptr<MemoryRegistryData> registry = std::make_shared<MemoryRegistryData>();

 private:
  QTemporaryDir home_;
  QByteArray savedHome_;
  QByteArray savedDataHome_;
  std::optional<OptionsGuard> settings_;
};
