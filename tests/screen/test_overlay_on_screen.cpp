// The comparison chart ("Überblenden...") as the screen shows it when the
// user loads a shorter tour under it: the km axis keeps its numbers.

#include "presentation_stage.h"
#include "program_on_screen.h"
#include "screen_test.h"
#include "user_steps.h"
#include "window_census.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/presentation/playlist_files.h"
#include "render/profile_chart.h"

#include <QFileInfo>

#include <cstdlib>

namespace {

using screen::UserKey;

class OverlayOnScreenTest : public screen::ProgramOnScreenTest {};

// Pixels of the picture in the cell that clearly stand out from face.
int InkIn(const QImage& picture, const QRect& cell, QRgb face) {
  int ink = 0;
  const QRect inside = cell & picture.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      ink += screen::ColourDistance(picture.pixel(x, y), face) > 240;
  return ink;
}

// The sample ride saved and laid over; then the 9 km walk of the sample
// playlist loaded while the overlay stays on. The walk is shown whole, so
// the axis steps by 1 km: a number stands under the axis at every km.
TEST_F(OverlayOnScreenTest, AShorterProfileLoadedUnderTheOverlayShowsItsKmNumbers) {
  TFormTrailvex& form = session_->Form();
  ASSERT_TRUE(screen::WaitExposed(&form));
  // The keys go to the active window, as the user's do.
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, screen::kHangMs));
  ASSERT_TRUE(Options.RecordingLoaded);
  Playlist sample;
  QString error;
  ASSERT_TRUE(ReadPlaylist(screen::SamplePlaylist(), sample, &error)) << error.toStdString();
  const QString walk = sample.UnpackFolder + QStringLiteral("/Frankenstein.kvq");
  ASSERT_TRUE(QFileInfo::exists(walk));

  const QString saved = home_.path() + QStringLiteral("/Tourvergleich.kvq");
  dialogs_.files.enqueue(saved);
  UserKey(&form, Qt::Key_U, Qt::ControlModifier);  // "Speichern &unter..."
  ASSERT_TRUE(QFileInfo::exists(saved));
  dialogs_.files.enqueue(saved);
  UserKey(&form, Qt::Key_Udiaeresis);  // "&Überblenden..."
  ASSERT_TRUE(Options.CompareMode);
  dialogs_.files.enqueue(walk);
  UserKey(&form, Qt::Key_L, Qt::ControlModifier);  // "Profil &Laden..."
  ASSERT_TRUE(dialogs_.files.isEmpty());
  ASSERT_TRUE(Options.ProfileFileName.startsWith(QLatin1String("Frankenstein")))
      << Options.ProfileFileName.toStdString();
  ASSERT_TRUE(Options.CompareMode) << "the overlay went with the load";
  ASSERT_GT(Options.ViewEnd, 8.5);
  ASSERT_LT(Options.ViewEnd, 9.5);

  ASSERT_TRUE(screen::WaitForRepaint(form.Profil));
  const screen::ShownChart shown = screen::ShownChartPixels(form.Profil);
  if (const char* folder = std::getenv("TRAILVEX_SCREEN_SHOTS"))
    shown.Pixels.save(QString::fromLocal8Bit(folder) + QStringLiteral("/overlay-walk-%1.png").arg(Options.ChartWidth));

  // The overlay writes each step's number at its x less 7, from
  // ChartHeight - 63 down; the strip under the axis is the chart's face.
  const int top = Options.ChartHeight - 63;
  const QRect strip = QRect(50, top, DistanceToX(Options.ViewEnd) - 50, 14).translated(-shown.Origin);
  const QRgb face = screen::CommonestColour(shown.Pixels.copy(strip));
  int seen = 0;
  for (int km = 1; km <= Options.ViewEnd; ++km) {
    const QRect cell = QRect(DistanceToX(km) - 7, top, 14, 14).translated(-shown.Origin);
    if (!shown.Pixels.rect().contains(cell)) continue;
    ++seen;
    EXPECT_GE(InkIn(shown.Pixels, cell, face), 4)
        << "no number under km " << km << " (km step " << Options.XScale << ")";
  }
  EXPECT_GE(seen, 3) << "the km axis is out of sight";
}

}  // namespace
