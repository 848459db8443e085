#pragma once
// A program run's surroundings for a test: the data folders lie in a
// temporary home (never the real one), the settings start from the defaults
// and are put back afterwards, and the registry is kept in memory.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "model/options.h"
#include "platform/registry_store.h"
#include "support/options_guard.h"
#include "support/process_home.h"

class TemporaryHome {
 public:
  TemporaryHome() {
    if (!home_.isValid()) return;
    const QString path = home_.path();
    for (const auto& [name, below] : kHomeFolders) {
      saved_.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
      qputenv(name, (path + QLatin1String(below)).toUtf8());
    }
    settings_.emplace();
    InitDefaults(Options);
    SetRegistryStoreFactory([data = registry] { return std::make_unique<MemoryRegistryStore>(data); });
  }
  ~TemporaryHome() {
    if (!home_.isValid()) return;
    SetRegistryStoreFactory(nullptr);
    settings_.reset();
    for (const Saved& each : saved_) {
      if (each.set)
        qputenv(each.name, each.value);
      else
        qunsetenv(each.name);
    }
  }
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

  bool isValid() const { return home_.isValid(); }
  QString path() const { return home_.path(); }
  QString filePath(const QString& name) const { return home_.filePath(name); }

  // The registry's keys and values, shared by every store the program opens.
  const std::shared_ptr<MemoryRegistryData> registry = std::make_shared<MemoryRegistryData>();

 private:
  struct Saved {
    const char* name;
    QByteArray value;
    bool set;
  };
  QTemporaryDir home_;
  QList<Saved> saved_;
  std::optional<OptionsGuard> settings_;
};
