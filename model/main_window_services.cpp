/*
 * Keeps one process-wide pointer, read afresh at each MainWindow() call.
 */
#include "model/main_window_services.h"

namespace {
MainWindowServices g_noServices;
MainWindowServices* g_services = nullptr;
}  // namespace

MainWindowServices& MainWindow() { return g_services ? *g_services : g_noServices; }

// Not owned: the object must outlive its registration.
void SetMainWindowServices(MainWindowServices* services) { g_services = services; }
