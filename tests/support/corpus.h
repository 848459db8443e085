#pragma once
// The corpus of real device files lies beside the repository (shared/corpus).
// A clone elsewhere has none: the tests that read it are skipped there, with
// a message, while CI (which always has it) refuses to run without it.

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QString>
#include "support/test_paths.h"

inline bool CorpusAvailable() { return QFileInfo(TestCorpusDir()).isDir(); }

#define SKIP_WITHOUT_CORPUS() \
  if (!CorpusAvailable()) GTEST_SKIP() << "no corpus at " << TestCorpusDir().toStdString()
