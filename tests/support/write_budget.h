#pragma once
// A write budget for the atomic-write layer that ends with the test: a
// disk that fills up after a given number of bytes.

#include "platform/atomic_file.h"

class WriteBudgetGuard {
 public:
  explicit WriteBudgetGuard(qint64 bytes = -1) { SetWriteBudgetForTests(bytes); }
  ~WriteBudgetGuard() { SetWriteBudgetForTests(-1); }
  WriteBudgetGuard(const WriteBudgetGuard&) = delete;
  WriteBudgetGuard& operator=(const WriteBudgetGuard&) = delete;
  void Set(qint64 bytes) { SetWriteBudgetForTests(bytes); }
};
