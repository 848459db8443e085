/*
 * Ties the presentation's menu and tool-panel commands to PlayRide and RunPresentation.
 * BindPresentationCommands registers the handlers on the main window, then adds the animation
 * button and the frame-rate menu's banner. The frame-rate menu acts on a ride through
 * Options.FrameRate alone, which the running ride compares with its last value while it plays. Two
 * replaceable hooks stand for the settings page and the popup; without the first, a left click on
 * the button shows nothing.
 */
#include "mainwindow/presentation/presentation_commands.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/profile_canvas.h"
#include "mainwindow/frame/tool_bar_right_click.h"
#include "mainwindow/presentation/presentation.h"
#include "mainwindow/view/curve_commands.h"
#include "model/options.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr int FrameRateBannerWidth = 25;

AnimationSettingsPage& SettingsPageHook() {
  static AnimationSettingsPage hook;
  return hook;
}
FrameRateMenuPopup& PopupHook() {
  static FrameRateMenuPopup hook;
  return hook;
}

bool ShowAnimationSettingsPage() {
  if (const AnimationSettingsPage& page = SettingsPageHook()) return page();
  return false;
}

void PopupFrameRateMenu(TFormTrailvex& form) {
  if (const FrameRateMenuPopup& popup = PopupHook()) {
    popup(form);
    return;
  }
  if (QMenu* menu = form.Surface(QStringLiteral("PopupMenu5"))) menu->popup(QCursor::pos());
}

QString FrameRateMenuTitle() { return QStringLiteral("Frameratefaktor (%1)").arg(Options.FrameRate); }

// The menu's margin names the factor in force whenever the menu opens.
void AddFrameRateBanner(TFormTrailvex& form) {
  QMenu* menu = form.Surface(QStringLiteral("PopupMenu5"));
  if (!menu) return;
  AddMenuBanner(menu, FrameRateMenuTitle(), FrameRateBannerWidth);
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { menu->setTitle(FrameRateMenuTitle()); });
}

// Left click: the settings' animation page, then the profile redrawn while
// Busy is set; right click: the frame-rate menu. Both only after the press
// landed on the button itself.
class AnimationButton : public QToolButton {
 public:
  explicit AnimationButton(TFormTrailvex& form) : QToolButton(form.ToolPanel), form_(form) {
    setObjectName(QStringLiteral("PopupButton971"));
    setText(QStringLiteral("Animationsparameter"));
    setToolTip(text());
    KeepRightClickOnControl(*this);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    pressed_ = event->button();
    form_.activateWindow();
    QToolButton::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QToolButton::mouseReleaseEvent(event);
    const Qt::MouseButton button = event->button();
    // The button released must be the one last pressed, and the pointer must still be inside. A
    // left press dragged off the button and released there does nothing.
    if (button != pressed_ || !rect().contains(event->position().toPoint())) return;
    pressed_ = Qt::NoButton;
    if (button == Qt::LeftButton) {
      if (ShowAnimationSettingsPage()) {
        // The old value is put back instead of false, because a presentation may already have set
        // Busy and counts on it until its own end.
        const bool busy = Presentation().Busy;
        Presentation().Busy = true;
        form_.IniGraphNow();
        Presentation().Busy = busy;
      }
    } else if (button == Qt::RightButton) {
      PopupFrameRateMenu(form_);
    }
  }

 private:
  TFormTrailvex& form_;
  Qt::MouseButton pressed_ = Qt::NoButton;
};

void AddAnimationButton(TFormTrailvex& form) {
  if (!form.ToolPanel) return;
  auto* button = new AnimationButton(form);
  QAction* tvReport = form.Command(QStringLiteral("RxSpeedButton8"));
  const QList<QAction*> actions = form.ToolPanel->actions();
  const qsizetype at = actions.indexOf(tvReport);
  // indexOf gives -1 when the command is not in the panel, and a command that is the last action
  // has no successor to insert before. Both cases append: with 8 actions and at = 7, at + 1 is 8
  // and addWidget is used.
  if (at >= 0 && at + 1 < actions.size())
    form.ToolPanel->insertWidget(actions.at(at + 1), button);
  else
    form.ToolPanel->addWidget(button);
}

// "TV-Bericht": one ride in the main window's picture with the face window.
void TvReport(TFormTrailvex& form) {
  bool goOn = false;
  // goOn is not read afterwards, since a single ride ends the command. The ride puts the chart
  // back into the picture's pixels at its end, so the canvas is repainted to show it without the
  // rider.
  PlayRide(form, false, true, form.ProfilImage(), goOn, false);
  if (form.Profil) form.Profil->RefreshAll();
}

}  // namespace

void SetAnimationSettingsPage(AnimationSettingsPage page) { SettingsPageHook() = std::move(page); }
void SetFrameRateMenuPopup(FrameRateMenuPopup popup) { PopupHook() = std::move(popup); }

QToolButton* AnimationParameterButton(const TFormTrailvex& form) {
  return form.ToolPanel ? form.ToolPanel->findChild<QToolButton*>(QStringLiteral("PopupButton971")) : nullptr;
}

void NN20Click(QAction* sender) {
  if (!sender) return;
  bool ok = false;
  // The keyboard mark has to go before the conversion: "&5" becomes "5" and then 5. A text that is
  // no whole number leaves the rate alone. Limits are applied later, in FrameRateSteps.
  const int rate = QString(sender->text()).remove(QLatin1Char('&')).trimmed().toInt(&ok);
  if (ok) Options.FrameRate = rate;
}

void BindPresentationCommands(TFormTrailvex& form) {
  form.RegisterHandler(QStringLiteral("RxSpeedButton8Click"), [&form](QAction*) { TvReport(form); });
  form.RegisterHandler(QStringLiteral("VirtuelleFahrt20001Click"), [&form](QAction*) { TvReport(form); });
  form.RegisterHandler(QStringLiteral("TVbertragungEndlosmode1Click"), [&form](QAction*) {
    // The endless ride plays the loaded recording and so needs one; the playlist command below has
    // no such condition because it loads its own tours.
    if (Options.RecordingLoaded) RunPresentation(form, false, QString(), DefaultPresentationHost());
  });
  form.RegisterHandler(QStringLiteral("TVbertragungBatchmodus1Click"),
                       [&form](QAction*) { RunPresentation(form, true, QString(), DefaultPresentationHost()); });
  form.RegisterHandler(QStringLiteral("VirtuelleFahrten1Click"), [&form](QAction*) {
    form.EnableCommand(QStringLiteral("TourzuAbspieldateihinzufgen1"), Options.RecordingLoaded);
  });
  form.RegisterHandler(QStringLiteral("NN20Click"), [](QAction* sender) { NN20Click(sender); });
  AddAnimationButton(form);
  AddFrameRateBanner(form);
}
