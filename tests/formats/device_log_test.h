#pragma once
// The fixture of the device-log reader tests (Suunto X6HR, SDF and STE, Sigma
// SLF): an empty import, settings with no known heart-rate maximum, moving
// from 2 km/h and the program's decimal comma, and the fakes the readers
// report to.

#include "model/options.h"
#include "platform/format_settings.h"
#include "reader_test_views.h"
#include "support/empty_import_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"

#include <gtest/gtest.h>

class DeviceLogTest : public EmptyImportTest {
 protected:
  void SetUp() override {
    EmptyImportTest::SetUp();
    Options = TOptions{};
    Options.MaxHeartRate = 0;
    Options.NetTimeLevel = 2;
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
  }

  QStringList Times() const { return ImportTimes(); }
  QStringList Comments() const { return ImportComments(); }
  QStringList Warnings() const { return WarningTexts(dialogs_); }

  FakeMainWindow window_;
  FakeDialogService dialogs_;
};

// Reads with a reader that leaves the report to the dispatcher: ShowMessage
// stays as it was, and the program's decimal comma is back on every way out.
// Readers take the lines as a list or as a stream.
template <typename Lines>
bool ReadLeavingTheReport(bool (*reader)(const Lines&, bool&), const QStringList& lines) {
  bool showMessage = true;
  const bool loaded = reader(lines, showMessage);
  EXPECT_TRUE(showMessage);
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
  return loaded;
}
