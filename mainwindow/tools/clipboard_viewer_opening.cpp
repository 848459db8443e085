/*
 * Wraps the clipboard viewer in an OpenedWindow adapter and registers its factory; "TextMode" is
 * the one value passed in either direction, and page calls do nothing.
 */
#include "mainwindow/tools/clipboard_viewer_opening.h"

#include "mainwindow/frame/program_windows.h"
#include "ui/clipboard/clipboard_viewer.h"

namespace {

// The one viewer the opener keeps: a top-level window of its own, not owned
// by the main window.
class ClipboardViewerWindow final : public OpenedWindow {
 public:
  void ShowPage(const QString&) override {}
  void HidePage(const QString&) override {}
  void SetValue(const QString& name, const QVariant& value) override {
    if (name == QLatin1String("TextMode")) viewer_.TextMode = value.toBool();
  }
  QVariant Value(const QString& name) const override {
    if (name == QLatin1String("TextMode")) return viewer_.TextMode;
    return {};
  }
  // Modal and non-modal opening both end in ShowViewer, so true says only that the viewer was
  // shown, not that anything was confirmed.
  bool Exec() override {
    viewer_.ShowViewer();
    return true;
  }
  void ShowNonModal() override { viewer_.ShowViewer(); }

 private:
  TZwischenablage viewer_;
};

}  // namespace

void RegisterClipboardViewerWindow() {
  RegisterProgramWindow(QStringLiteral("TZwischenablage"),
                        []() -> std::unique_ptr<OpenedWindow> { return std::make_unique<ClipboardViewerWindow>(); });
}
