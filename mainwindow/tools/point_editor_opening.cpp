#include "mainwindow/tools/point_editor_opening.h"

#include "analysis/pointeditor/point_editor_window.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/view/profile_mouse.h"
#include "platform/dialog_service.h"

namespace {

// The editor reads the recording and Options.EditorPosition when it is
// made, so it is made only when it is shown, after the opener set the
// position.
class PointEditorOpening : public OpenedWindow {
 public:
  void ShowPage(const QString&) override {}
  void HidePage(const QString&) override {}
  void SetValue(const QString&, const QVariant&) override {}
  QVariant Value(const QString&) const override { return {}; }
  bool Exec() override { return RunPointEditor(); }
};

}  // namespace

bool RunPointEditor() {
  TFormDatenEingabe editor(DialogParentWindow());
  return editor.ShowModal() == TFormDatenEingabe::ResultOk;
}

void RegisterPointEditorWindow() {
  RegisterProgramWindow(QStringLiteral("TFormDatenEingabe"),
                        []() -> std::unique_ptr<OpenedWindow> { return std::make_unique<PointEditorOpening>(); });
  SetPointEditorWindow([](TFormTrailvex&) { RunPointEditor(); });
}
