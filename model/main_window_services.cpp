#include "model/main_window_services.h"

namespace {
MainWindowServices g_noServices;
MainWindowServices* g_services = nullptr;
std::function<void(const QString&, const QString&)>& CaptionHandler() {
  static std::function<void(const QString&, const QString&)> handler;
  return handler;
}
}  // namespace

MainWindowServices& MainWindow() { return g_services ? *g_services : g_noServices; }

void SetMainWindowServices(MainWindowServices* services) { g_services = services; }

void MainWindowServices::SetCommandCaption(const QString& name, const QString& caption) {
  if (CaptionHandler()) CaptionHandler()(name, caption);
}

void SetCommandCaptionHandler(std::function<void(const QString&, const QString&)> handler) {
  CaptionHandler() = std::move(handler);
}
