#pragma once
// The main window shown offscreen and active, so that key clicks reach it as
// typed keys do (shortcuts included), with a small loaded ride.

#include "mainwindow/frame/command_table.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/profile_mouse.h"
#include "model/make_free.h"
#include "model/recording_model.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QHash>
#include <QTest>
#include <memory>
#include <optional>

class KeyWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    settings_.emplace();
    dialogs_.emplace();
    form = std::make_unique<TFormTrailvex>();
    Options.ChartWidth = 600;
    Options.ChartHeight = 300;
    form->MakeBitMap();
    LastSample = 99;
    for (int k = 0; k <= LastSample; ++k) {
      Recording->Distance[k] = 0.1 * k;
      Recording->Seconds[k] = 30 * k;
      Recording->Altitude[k] = 200 + k;
    }
    Options.RecordingLoaded = true;
    Options.PixelsPerKm = 50;
    Options.ViewStart = 0;
    Options.PageCount = 0;
    Options.CurrentPage = 1;
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Profil->setFocus();
  }
  void TearDown() override {
    SetGestureMoveHandler({});
    // Qt keeps the modifiers of the last simulated key (a Shift click leaves
    // Shift held) for every later test of the program: release them.
    QTest::keyRelease(form.get(), Qt::Key_Shift);
    form.reset();
    MakeFree();
    dialogs_.reset();
    settings_.reset();
  }

  // Counts the runs of a handler; its rows are enabled.
  void Count(const QString& handler) {
    form->RegisterHandler(handler, [this, handler](QAction*) { ++runs[handler]; });
    for (const CommandRow& row : CommandTable())
      if (row.Handler == handler) form->EnableCommand(row.Name, true);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    // Keys Qt's key simulation has no character for get theirs here.
    switch (key) {
      case Qt::Key_Udiaeresis:
        QTest::sendKeyEvent(QTest::Click, target, key, QStringLiteral("ü"), modifiers);
        return;
      case Qt::Key_AsciiCircum:
        QTest::sendKeyEvent(QTest::Click, target, key, QStringLiteral("^"), modifiers);
        return;
      case Qt::Key_Dead_Circumflex:
        QTest::sendKeyEvent(QTest::Click, target, key, QString(), modifiers);
        return;
      default:
        QTest::keyClick(target, key, modifiers);
    }
  }
  void Char(char c, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    QTest::keyClick(target, c, modifiers);
  }

  std::unique_ptr<TFormTrailvex> form;
  QHash<QString, int> runs;
  std::optional<FakeDialogService> dialogs_;

 private:
  std::optional<OptionsGuard> settings_;
};
