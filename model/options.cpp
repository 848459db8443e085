#include "model/options.h"

TOptions Options;
TLooseSettings LooseSettings;

void InitDefaults(TOptions& options) {
  options = TOptions{};
  // The fill style and the kept fill colour follow the palette defaults.
  options.FillStyle = options.Colors[7];
  options.GradientSteps = options.Colors[6];
  // The print sizing starts from the configured print area.
  options.PageLeft = options.PrintLeft;
  options.PageWidth = options.PrintWidth;
  options.PageTop = options.PrintTop;
  options.PageHeight = options.PrintHeight;
  // YearBalanceFile/YearBalanceFile2 need the current year and HtmlFolder the
  // work folder: both are filled when the main window is created.
}

QString YearBalanceFileName(int year, bool hiking) {
  return (hiking ? QStringLiteral("W") : QStringLiteral("B")) + QString::number(year) + QStringLiteral(".dat");
}

void InitDefaults(TLooseSettings& settings) { settings = TLooseSettings{}; }
