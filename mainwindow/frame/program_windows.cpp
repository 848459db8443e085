/*
 * Keeps one program-wide table from window class name to maker function; registration fills it,
 * and ProgramWindows hands out the same object as the factory, so later registrations count at
 * once.
 */
#include "mainwindow/frame/program_windows.h"

#include <QHash>

namespace {

class RegisteredWindows : public WindowFactory {
 public:
  bool Provides(const QString& windowClass) const override { return makers_.contains(windowClass); }
  std::unique_ptr<OpenedWindow> Create(const QString& windowClass) override {
    const auto maker = makers_.constFind(windowClass);
    // A class without a maker gives null.
    return maker == makers_.constEnd() ? nullptr : (*maker)();
  }
  void Add(const QString& windowClass, WindowMaker maker) { makers_.insert(windowClass, std::move(maker)); }
  QStringList Classes() const {
    QStringList classes = makers_.keys();
    classes.sort();
    return classes;
  }

 private:
  QHash<QString, WindowMaker> makers_;
};

RegisteredWindows& Registered() {
  // Made on first use, so registrations run during static initialisation already find it.
  static RegisteredWindows windows;
  return windows;
}

}  // namespace

void RegisterProgramWindow(const QString& windowClass, WindowMaker maker) {
  Registered().Add(windowClass, std::move(maker));
}

WindowFactory& ProgramWindows() { return Registered(); }

QStringList ProgramWindowClasses() { return Registered().Classes(); }
