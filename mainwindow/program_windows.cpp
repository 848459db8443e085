/*
 * Keeps a table from window class name to maker function and serves it as the program's window
 * factory. InstallProgramWindows lets the window units register their makers and then hands the
 * table to SetWindowFactory; a maker runs only when Create is asked for its class, and an unknown
 * class gives null.
 */
#include "mainwindow/program_windows.h"
#include "mainwindow/point_editor_opening.h"
#include "mainwindow/sync_opening.h"
#include "mainwindow/thumbnail_opening.h"
#include "mainwindow/tour_database_opening.h"
#include "mainwindow/user_storage_opening.h"
#include "mainwindow/year_balance_opening.h"
#include "tourdb/record_set_file.h"

#include <QHash>

namespace {

class RegisteredWindows : public WindowFactory {
 public:
  bool Provides(const QString& windowClass) const override { return makers_.contains(windowClass); }
  std::unique_ptr<OpenedWindow> Create(const QString& windowClass) override {
    const auto maker = makers_.constFind(windowClass);
    return maker == makers_.constEnd() ? nullptr : (*maker)();
  }
  // Adding a class name that is already present replaces its maker, because QHash::insert
  // overwrites.
  void Add(const QString& windowClass, WindowMaker maker) { makers_.insert(windowClass, std::move(maker)); }

 private:
  QHash<QString, WindowMaker> makers_;
};

// The function-local static is built on first use, so registration works however early it is
// called.
RegisteredWindows& Registered() {
  static RegisteredWindows windows;
  return windows;
}

}  // namespace

void RegisterProgramWindow(const QString& windowClass, WindowMaker maker) {
  Registered().Add(windowClass, std::move(maker));
}

WindowFactory& ProgramWindows() { return Registered(); }

void InstallProgramWindows() {
  // Each window unit adds its registration call here.
  RegisterTourDatabaseWindows();
  RegisterSyncWindow();
  RegisterYearBalanceWindows();
  RegisterThumbnailWindows();
  RegisterUserAndStorageWindows();
  RegisterPointEditorWindow();
  SetWindowFactory(&ProgramWindows());
  InstallRecordSetOpener();
}
