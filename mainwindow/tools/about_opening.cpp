/*
 * Registers a factory that wraps the about box as an OpenedWindow. The box has no pages or values
 * to exchange, so those calls do nothing and an opener needs only Exec.
 */
#include "mainwindow/tools/about_opening.h"

#include "mainwindow/export/send_data.h"
#include "mainwindow/frame/program_windows.h"
#include "platform/dialog_service.h"
#include "ui/about/about_box.h"

namespace {

class AboutBoxOpening : public OpenedWindow {
 public:
  AboutBoxOpening() : window_(DialogParentWindow()) {
    // Set during construction, so the address is in place before Exec shows the box.
    window_.SetMailAddress(QString::fromLatin1(kSupportMailAddress));
  }
  void ShowPage(const QString&) override {}
  void HidePage(const QString&) override {}
  void SetValue(const QString&, const QVariant&) override {}
  QVariant Value(const QString&) const override { return {}; }
  bool Exec() override { return window_.ShowModal() == TFormAboutBox::ResultOk; }

 private:
  TFormAboutBox window_;
};

}  // namespace

void RegisterAboutWindows() {
  RegisterProgramWindow(QStringLiteral("TFormAboutBox"),
                        []() -> std::unique_ptr<OpenedWindow> { return std::make_unique<AboutBoxOpening>(); });
}
