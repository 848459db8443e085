/*
 * Connects the online windows and services to their callers: the update window through the opener
 * table, the elevation lookup and the mail window through hooks. One call at registration installs
 * them all.
 */
#include "mainwindow/tools/online_opening.h"

#include "analysis/pointeditor/online_point_commands.h"
#include "mainwindow/export/send_data.h"
#include "mainwindow/frame/program_windows.h"
#include "model/elevation_lookup.h"
#include "platform/dialog_service.h"
#include "ui/online/send_window.h"
#include "ui/online/update_window.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

class UpdateCheckOpening : public OpenedWindow {
 public:
  UpdateCheckOpening() : window_(DialogParentWindow()) {}
  void ShowPage(const QString&) override {}
  void HidePage(const QString&) override {}
  void SetValue(const QString& name, const QVariant& value) override {
    if (name == QLatin1String("BaseAddress")) window_.BaseUrl = value.toString();
  }
  QVariant Value(const QString& name) const override {
    if (name == QLatin1String("BaseAddress")) return window_.BaseUrl;
    return {};
  }
  // True stands for ResultHomepage, not for an OK; any other way of closing gives false.
  bool Exec() override { return window_.ShowModal() == TFormUp::ResultHomepage; }

 private:
  TFormUp window_;
};

// Fills a local window and discards the modal result, so the caller learns nothing about how it
// was closed.
void ShowSendWindow(const SendWindowFields& fields) {
  TFormSend window(DialogParentWindow());
  window.setWindowTitle(fields.Caption);
  window.Edit1->setText(fields.Sender);
  window.Edit2->setText(fields.Recipient);
  window.Edit3->setText(fields.Subject);
  window.Edit4->setText(fields.SmtpServer);
  window.Edit5->setText(fields.FileName);
  for (const QString& line : fields.AddedLines) window.Memo1->appendPlainText(line);
  window.ShowModal();
}

}  // namespace

void RegisterOnlineWindows() {
  RegisterProgramWindow(QStringLiteral("TFormUp"),
                        []() -> std::unique_ptr<OpenedWindow> { return std::make_unique<UpdateCheckOpening>(); });
  // Static, because its address is handed over and must stay valid after this function returns; a
  // repeated call installs the same object again.
  static WebElevationLookup lookup;
  SetElevationLookup(&lookup);
  SetSendWindowHook(ShowSendWindow);
  InstallOnlinePointCommands();
}
