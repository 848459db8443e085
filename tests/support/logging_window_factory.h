#pragma once
// A window factory that makes windows of one class, each of which notes
// what it is asked, a line each: "create <class>", "show <page>",
// "hide <page>", "<name>=<value>", "exec". Installed for its lifetime.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "mainwindow/frame/command_openers.h"

class LoggingWindowFactory : public WindowFactory {
 public:
  // execResult: what every window's Exec reports (true: closed with OK).
  LoggingWindowFactory(QString windowClass, bool execResult)
      : windowClass_(std::move(windowClass)), execResult_(execResult) {
    SetWindowFactory(this);
  }
  ~LoggingWindowFactory() override { SetWindowFactory(nullptr); }
  LoggingWindowFactory(const LoggingWindowFactory&) = delete;
  LoggingWindowFactory& operator=(const LoggingWindowFactory&) = delete;

  bool Provides(const QString& windowClass) const override { return windowClass == windowClass_; }
  std::unique_ptr<OpenedWindow> Create(const QString& windowClass) override {
    log << QStringLiteral("create ") + windowClass;
    return std::make_unique<Window>(log, execResult_);
  }

  QStringList log;

 private:
  class Window : public OpenedWindow {
   public:
    Window(QStringList& log, bool execResult) : log_(log), execResult_(execResult) {}
    void ShowPage(const QString& page) override { log_ << QStringLiteral("show ") + page; }
    void HidePage(const QString& page) override { log_ << QStringLiteral("hide ") + page; }
    void SetValue(const QString& name, const QVariant& value) override {
      log_ << name + QLatin1Char('=') + value.toString();
    }
    QVariant Value(const QString&) const override { return {}; }
    bool Exec() override {
      log_ << QStringLiteral("exec");
      return execResult_;
    }

   private:
    QStringList& log_;
    bool execResult_;
  };

  QString windowClass_;
  bool execResult_;
};
