#pragma once
// A modal dialog offered through the opener table whose only named value is
// its "Caption". Exec shows it and is true when ShowModal returned the
// dialog's OK result.

#include "mainwindow/frame/command_openers.h"

#include <QString>
#include <QVariant>
#include <utility>

template <class Dialog>
class CaptionDialogWindow : public OpenedWindow {
 public:
  template <class... Args>
  explicit CaptionDialogWindow(int okResult, Args&&... args)
      : okResult_(okResult), dialog_(std::forward<Args>(args)...) {}
  void ShowPage(const QString&) override {}
  void HidePage(const QString&) override {}
  void SetValue(const QString& name, const QVariant& value) override {
    if (name == QLatin1String("Caption")) dialog_.setWindowTitle(value.toString());
  }
  QVariant Value(const QString& name) const override {
    if (name == QLatin1String("Caption")) return dialog_.windowTitle();
    return {};
  }
  bool Exec() override { return dialog_.ShowModal() == okResult_; }

 private:
  int okResult_;
  Dialog dialog_;
};
