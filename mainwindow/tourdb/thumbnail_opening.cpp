/*
 * Puts the picture overview behind the generic window interface, where named values set its mode
 * and files before Exec and the chosen file is read back afterwards. Snapshot lines take a shorter
 * way, through a form made for each call.
 */
#include "mainwindow/tourdb/thumbnail_opening.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "tourdb/frame/tour_database_links.h"
#include "tourdb/pictures/thumbnail_overview.h"

namespace {

class ThumbnailWindow : public OpenedWindow {
 public:
  ThumbnailWindow() : form_(std::make_unique<TFormThumb>()) {}

  void ShowPage(const QString&) override {}
  void HidePage(const QString&) override {}

  void SetValue(const QString& name, const QVariant& value) override {
    values_[name] = value;
    if (name == QLatin1String("Kind")) {
      // Only the lowest bit counts: Kind 3 gives mode 1, Kind 2 gives mode 0.
      form_->Mode = (value.toInt() & 1) ? 1 : 0;
    } else if (name == QLatin1String("MapMode")) {
      // False leaves the mode alone. A Kind set after MapMode overwrites it, so the order of the
      // calls matters.
      if (value.toBool()) form_->Mode = 1;
    } else if (name == QLatin1String("List")) {
      form_->Files = value.toStringList();
    }
  }

  QVariant Value(const QString& name) const override {
    if (name == QLatin1String("ChosenProfile")) return chosen_;
    if (name == QLatin1String("Caption")) return form_->windowTitle();
    return values_.value(name);
  }

  bool Exec() override {
    const bool ok = form_->ShowModal() == TFormThumb::ResultOk;
    // A cancelled run does not touch chosen_, which is empty until a first confirmed choice.
    if (ok) chosen_ = form_->SelectedFile;
    return ok;
  }

 private:
  std::unique_ptr<TFormThumb> form_;
  QHash<QString, QVariant> values_;
  QString chosen_;
};

}  // namespace

std::unique_ptr<OpenedWindow> MakeThumbnailWindow() { return std::make_unique<ThumbnailWindow>(); }

void RegisterThumbnailWindows() {
  RegisterProgramWindow(QStringLiteral("TFormThumb"), [] { return MakeThumbnailWindow(); });
  SetSnapshotOverviewShower([](const QStringList& lines) {
    // Lives for this one modal run; its result is not used.
    TFormThumb form;
    form.Mode = 4;
    form.Files = lines;
    form.ShowModal();
  });
}
