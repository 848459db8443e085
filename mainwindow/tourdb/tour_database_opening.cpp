/*
 * Presents the tour database window through the generic window interface and gives its hooks
 * access to the main window. Openers configure the form with named values and then run it; some
 * names act on the form at once, and every value is also kept for later reading. The snapshot
 * overview goes another way: ShowNonModal passes its stored value to a handler that must have been
 * installed beforehand.
 */
#include "mainwindow/tourdb/tour_database_opening.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "tourdb/balance/year_page.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/window/tour_storing.h"

#include <QComboBox>
#include <QPointer>
#include <QTabBar>

namespace {

// Empty until SetSnapshotOverviewHandler is called; ShowNonModal then does nothing.
std::function<void(const QString&)>& SnapshotOverviewHandler() {
  static std::function<void(const QString&)> handler;
  return handler;
}

class TourDatabaseWindow : public OpenedWindow {
 public:
  TourDatabaseWindow() : form_(std::make_unique<TFormTourenDaten>()) {}

  void ShowPage(const QString& page) override { form_->ShowPage(page); }
  void HidePage(const QString& page) override { form_->HidePage(page); }

  void SetValue(const QString& name, const QVariant& value) override {
    // Stored before the names are examined, so a value with no effect on the form can still be
    // read back through Value.
    values_[name] = value;
    if (name == QLatin1String("Caption")) {
      form_->setWindowTitle(value.toString());
    } else if (name == QLatin1String("Height")) {
      // Only the height changes; the present width is kept.
      form_->resize(form_->width(), value.toInt());
    } else if (name == QLatin1String("RecordSetSelectorVisible")) {
      form_->ComboBox1->setVisible(value.toBool());
    } else if (name == QLatin1String("Year")) {
      // The year page's year field (while the page is built).
      if (auto* page = qobject_cast<TYearPage*>(form_->Page(TourDbPage::Jahresbil))) page->SetShownYear(value.toInt());
    } else if (name == QLatin1String("AdvisorStep")) {
      // A step for which OpeningForAdvisorStep has no opening changes nothing on the form.
      if (const auto opening = OpeningForAdvisorStep(static_cast<quint8>(value.toInt()))) form_->ApplyOpening(*opening);
    }
    // "MapPicture", "MapPictureSize" and "SnapshotOverview" are kept for the
    // map page and the overview, which read them when they come.
  }

  // Names the form can answer are read from it live, so a height changed by the user is reported
  // instead of the one set earlier.
  QVariant Value(const QString& name) const override {
    if (name == QLatin1String("Caption")) return form_->windowTitle();
    if (name == QLatin1String("Height")) return form_->height();
    // isVisible would be false for as long as the window itself is not shown; isHidden tells
    // whether the selector was hidden explicitly.
    if (name == QLatin1String("RecordSetSelectorVisible")) return !form_->ComboBox1->isHidden();
    if (name == QLatin1String("AdvisorStep")) return form_->State.AdvisorStep;
    return values_.value(name);
  }

  bool Exec() override { return form_->ShowModal() == TFormTourenDaten::ResultOk; }

  // Does not show the form held here: it only passes on a non-empty "SnapshotOverview" value, so
  // that must be set first.
  void ShowNonModal() override {
    const QString profile = values_.value(QStringLiteral("SnapshotOverview")).toString();
    if (!profile.isEmpty() && SnapshotOverviewHandler()) SnapshotOverviewHandler()(profile);
  }

  TFormTourenDaten& Form() { return *form_; }

 private:
  std::unique_ptr<TFormTourenDaten> form_;
  QHash<QString, QVariant> values_;
};

}  // namespace

std::unique_ptr<OpenedWindow> MakeTourDatabaseWindow() { return std::make_unique<TourDatabaseWindow>(); }

void RegisterTourDatabaseWindows() {
  RegisterProgramWindow(QStringLiteral("TFormTourenDaten"), [] { return MakeTourDatabaseWindow(); });
}

void BindTourDatabaseCommands(TFormTrailvex& form) {
  TourDbWindowHooks& hooks = TourDatabaseHooks();
  // The hooks are shared and may be called after the main window is gone; each one tests this
  // pointer, and the picture hook then returns a null image.
  QPointer<TFormTrailvex> window = &form;
  hooks.ChartPicture = [window] { return window ? window->ProfilPicture() : QImage(); };
  hooks.ShowRecordPosition = [window] {
    if (!window) return;
    window->ShowRecordPosition();
    // A set made or chosen in the window is the current one now.
    window->UpdateMainCaptionNow();
  };
  hooks.ShowMonthChart = [window] {
    // Tab 2 is the month chart, between year on 1 and day details on 3.
    if (window && window->TabSet1) window->TabSet1->setCurrentIndex(2);
  };
  // A preview stored while a balance chart is shown would show the chart.
  TourStoring().YearChartShown = [window] { return window && window->TabSet1 && window->TabSet1->currentIndex() != 0; };
}

// Replaces the former handler; an empty function switches the overview off.
void SetSnapshotOverviewHandler(std::function<void(const QString&)> handler) {
  SnapshotOverviewHandler() = std::move(handler);
}
