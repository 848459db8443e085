// The tour database on the real screen: a record set in a folder of its own,
// the tour database's settings in a file there, and the program's windows
// installed as the program installs them.
#pragma once

#include "mainwindow/frame/program_windows.h"
#include "model/options.h"
#include "support/record_set_fixture.h"
#include "tourdb/frame/tour_database_state.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QSettings>

#include <memory>

namespace screen {

class TourDatabaseScreenFixture : public RecordSetFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    RecordSetFixture::SetUp();
    Options.ProfileFolder = dir.path() + QStringLiteral("/profiles/");
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
    InstallProgramWindows();
  }
  void TearDown() override {
    SetTourDbSettingsMaker(nullptr);
    RecordSetFixture::TearDown();
  }
};

}  // namespace screen
