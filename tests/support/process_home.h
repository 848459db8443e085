#pragma once
// A test program's own home: HOME and the XDG folders point into a
// temporary folder for the whole process, set before the application exists.
// Qt settles where its user settings lie at the first settings object (its
// file dialogs' state, the program's registry store) and keeps that place;
// without this a test would write into the real user's settings, whatever a
// test's temporary home says later.

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <utility>

// The home and the folders below it that a user's files go to.
inline constexpr std::pair<const char*, const char*> kHomeFolders[] = {
    {"HOME", ""}, {"XDG_CONFIG_HOME", "/.config"}, {"XDG_DATA_HOME", "/.local/share"}, {"XDG_CACHE_HOME", "/.cache"}};

inline std::unique_ptr<QTemporaryDir> IsolateProcessHome() {
  auto home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/trailvex-test-home-XXXXXX"));
  if (!home->isValid()) return home;
  for (const auto& [name, below] : kHomeFolders) qputenv(name, (home->path() + QLatin1String(below)).toUtf8());
  return home;
}
