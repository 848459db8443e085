/*
 * Holds a single start-up window and drives it through free functions, so the start code needs no
 * pointer to it. CreateProgramSplash builds it hidden, the first SplashStep sizes, centres and
 * shows it, later steps move the bar, and CloseProgramSplash destroys it. The window paints itself
 * directly after each change, since no event loop is running yet.
 */
#include "ui/smalldialogs/splash_window.h"

#include "model/maker_libraries.h"
#include "model/program_version.h"
#include "model/ui_services.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

namespace {

// Owns the window. Widgets must be destroyed while the application object exists, so
// CloseProgramSplash has to run before that goes.
std::unique_ptr<TSplash>& Splash() {
  static std::unique_ptr<TSplash> splash;
  return splash;
}
// Tells the first SplashStep, which gives the maximum, from later ones, which give a position.
bool g_stepsStarted = false;

}  // namespace

// Capital MM is the month; mm would be minutes. An invalid date gives an empty string.
QString SplashDateText(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

TSplash::TSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("Splash"));
  auto* layout = new QVBoxLayout(this);
  Image3 = new QLabel(this);
  Image3->setObjectName(QStringLiteral("Image3"));
  Image2 = new QLabel(this);
  Image2->setObjectName(QStringLiteral("Image2"));
  label3 = new QLabel(this);
  label3->setObjectName(QStringLiteral("label3"));
  Label5 = new QLabel(this);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label6 = new QLabel(this);
  Label6->setObjectName(QStringLiteral("Label6"));
  lblHint = new QLabel(this);
  lblHint->setObjectName(QStringLiteral("lblHint"));
  Progress1 = new QProgressBar(this);
  Progress1->setObjectName(QStringLiteral("Progress1"));
  Progress1->setTextVisible(false);
  // Equal limits of 0 make a busy bar until the first SplashStep sets a real maximum.
  Progress1->setRange(0, 0);
  for (QWidget* part : {static_cast<QWidget*>(Image3), static_cast<QWidget*>(Image2), static_cast<QWidget*>(label3),
                        static_cast<QWidget*>(Label5), static_cast<QWidget*>(Label6), static_cast<QWidget*>(lblHint),
                        static_cast<QWidget*>(Progress1)})
    layout->addWidget(part);

  // FormCreate.
  Label6->hide();
  const QImage picture = LoadResourceBitmap(QStringLiteral("SPL"));
  if (!picture.isNull()) Image3->setPixmap(QPixmap::fromImage(picture));
  label3->setText(SplashDateText(ProgramReleaseDate()));
  Label5->setText(QStringLiteral("Version ") + QCoreApplication::applicationVersion());
}

void TSplash::FormShow() {
  lblHint->setText(QStringLiteral("Initialisiere Anwendung..."));
  UseVistaProgressBar(Progress1);
}

// Showing the window sets the hint text anew, so a hint set before the first SplashStep is
// overwritten.
void TSplash::showEvent(QShowEvent* event) {
  FormShow();
  QWidget::showEvent(event);
}

void CreateProgramSplash() {
  if (Splash()) return;
  Splash() = std::make_unique<TSplash>();
  g_stepsStarted = false;
}

void SplashStep(int step) {
  TSplash* splash = Splash().get();
  if (!splash) return;
  if (!g_stepsStarted) {
    g_stepsStarted = true;
    // SplashStep(6) gives the range 0 to 6 at position 0; SplashStep(1) then moves to 1. A later
    // step above the maximum is ignored by the bar.
    splash->Progress1->setRange(0, step);
    splash->Progress1->setValue(0);
    // The final size is needed before centring, which subtracts half of it: a 400 by 300 window
    // around the point (960, 520) goes to (761, 371).
    splash->adjustSize();
    // The start windows centre on the screen, not on the main window.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      splash->move(screen->availableGeometry().center() - splash->rect().center());
    splash->show();
  } else {
    splash->Progress1->setValue(step);
  }
  // Drawn at once: the start does not run the event loop yet.
  splash->repaint();
}

void SetSplashHint(const QString& hint) {
  if (TSplash* splash = Splash().get()) {
    splash->lblHint->setText(hint);
    splash->repaint();
  }
}

void CloseProgramSplash() {
  if (Splash()) Splash()->close();
  // Pointers obtained from ProgramSplash are invalid from here on.
  Splash().reset();
  g_stepsStarted = false;
}

TSplash* ProgramSplash() { return Splash().get(); }
