#pragma once
// Fixture of the balance chart tests: a temporary stats folder with year
// files written field by field through the record codec, an 800 x 550
// picture as the main window's Profil, the text log, the year chart icons,
// a high-colour screen and the whole year as the period.

#include "tourdb/balance/balance_chart_common.h"
#include "tourdb/balance/balance_report_labels.h"
#include "tourdb/store/year_balance_record.h"

#include "model/maker_libraries.h"
#include "model/options.h"
#include "platform/format_settings.h"
#include "render/gdi_compat.h"
#include "render/image_lists.h"
#include "render/named_colors.h"
#include "render/render_context.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include "support/test_paths.h"

class BalanceChartFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    Options.StatsFolder = temp_.path() + QStringLiteral("/stats/");
    QDir().mkpath(Options.StatsFolder);
    SetMakerLibraryFolder(TestMakerLibraryDir());
    Options.ChartWidth = 800;
    Options.ChartHeight = 550;
    Options.YearChartFirstMonth = 1;
    Options.YearChartEndMonth = 13;
    Options.YearChartWidth = 372;
    Options.Profile3D = false;
    Options.SecondCurveWidth = 1;
    Options.YearCompareMode = false;
    Options.ChartCumulative = false;
    Options.YearBalanceFile = QStringLiteral("B2009.dat");
    Options.YearBalanceFile2.clear();
    profil_ = NewChartImage(800, 550);
    context_.Profil = &profil_;
    context_.Log = &log_;
    context_.ScreenDepth = 32;
    FillImageLists(context_);
  }
  void TearDown() override { SetMakerLibraryFolder(QString()); }

  void Put(const QString& name, const TYearBalanceType& record) {
    QFile f(Options.StatsFolder + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EncodeYearBalance(record));
  }

  // A tour on month 1..12, day 1..31.
  static void Tour(TYearBalanceType& r, int month, int day, float km, int pulse = 0, int ascent = 0,
                   const QString& duration = QString(), float speed = 0) {
    const int m = month - 1, d = day - 1;
    r.ProfileName[m][d] = QStringLiteral("T%1-%2").arg(month).arg(day);
    r.Distance[m][d] = km;
    r.AvgHeartRate[m][d] = static_cast<uint16_t>(pulse);
    r.Ascent[m][d] = ascent;
    r.Duration[m][d] = duration;
    r.AvgSpeed[m][d] = speed;
  }

  // Only the given series ticked.
  static BalanceChartSwitches None() {
    BalanceChartSwitches s;
    s.AvgHeartRate = s.AvgSpeed = s.Distance = s.Ascent = s.Duration = false;
    s.Weight = s.RestingHeartRate = s.Temperature = s.Weather = s.Mood = false;
    s.SpeedBars = s.DayMarkers = s.ShowValues = false;
    return s;
  }

  QRgb Pixel(int x, int y) const { return profil_.pixel(x, y) | 0xFF000000u; }
  static QRgb Rgb(const QColor& c) { return c.rgb() | 0xFF000000u; }
  // Pixels of one colour in column x between rows y1 and y2.
  int CountInColumn(int x, int y1, int y2, QRgb colour) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y) n += Pixel(x, y) == colour;
    return n;
  }
  // The log entry of Text drawn at X (any row); nullptr when none.
  const TextLogEntry* Logged(const QString& text, int x) const {
    for (const auto& e : log_.Entries())
      if (e.Text == text && e.X == x) return &e;
    return nullptr;
  }

  QTemporaryDir temp_;
  OptionsGuard guard_;
  FakeDialogService dialogs_;
  DecimalPointGuard comma_{QLatin1Char(',')};
  QImage profil_;
  RenderContext context_;
  TextLog log_;
};
