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

inline std::unique_ptr<QTemporaryDir> IsolateProcessHome() {
  auto home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/trailvex-test-home-XXXXXX"));
  if (!home->isValid()) return home;
  const QByteArray path = home->path().toUtf8();
  qputenv("HOME", path);
  qputenv("XDG_CONFIG_HOME", path + "/.config");
  qputenv("XDG_DATA_HOME", path + "/.local/share");
  qputenv("XDG_CACHE_HOME", path + "/.cache");
  return home;
}
