#pragma once
// Small file helpers shared by the tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include "support/test_paths.h"

// Writes data to path, creating missing folders; false when it failed.
inline bool WriteFile(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Count lower-case letters drawn by a fixed rule from Seed: the same for
// the same seed, text without markup for names and notes of any length.
inline QByteArray SeededLetters(qsizetype count, quint32 seed) {
  QByteArray letters(count, 'a');
  for (qsizetype i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    letters[i] = char('a' + (seed >> 16) % 26);
  }
  return letters;
}

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A kept fuzzing input (tests/fuzz/regressions): the file's bytes without the
// options byte that leads the inputs of the reader targets.
inline QByteArray KeptInputBody(const char* name) {
  QByteArray bytes = ReadAll((TestRegressionDir() + QStringLiteral("/")) + QLatin1String(name));
  bytes.remove(0, 1);
  return bytes;
}
