#pragma once
// The body-mass index and its five judgements.

#include <QString>

struct BmiClass {
  int Picture = 0;  // 0 ideal, 1 slightly off, 2 far off
  int Sound = 0;    // WAVE number
  QString Balloon;  // lines split at "@"
};

// weight / h² with h² = (height × 0.01) × height × 0.01 in single
// precision; false when h² is 0.
bool ComputeBmi(double weightKg, double heightCm, double& bmi);
// By the whole part of the index, read as an unsigned number, so that a
// negative index lands in the last class.
BmiClass ClassifyBmi(double bmi);
