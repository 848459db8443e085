/*
 * Only works out positions, nothing is drawn here: LayOutTitlePage turns the sizes of picture,
 * screen, logo and banner into text areas and two corner points. The logo, title and author hang
 * on the screen's height, while the block at the bottom hangs on the picture's height. Texts are
 * measured with the font stored beside them, so they keep their centring only when written in that
 * font.
 */
#include "mainwindow/presentation/title_page.h"

#include <QFontMetrics>

namespace {

// Rows between the banner and the bottom of the picture, and between
// "powered by" and the banner.
constexpr int BannerMargin = 6;
constexpr int PoweredByAbove = 20;

}  // namespace

QFont StageFont(int pixelSize, bool bold) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QString TitlePageKeysLine() {
  return QStringLiteral(
      "Esc beendet die Vorführung, Pfeil nach unten springt zur nächsten Tour, "
      "die Leertaste hält an.");
}

TitlePageLayout LayOutTitlePage(QSize picture, QSize screen, QSize logo, QSize banner, const QString& tours,
                                const QString& title, const QString& author) {
  TitlePageLayout layout;
  const int centreX = screen.width() / 2;
  const auto add = [&layout](const QString& text, const QFont& font, QPoint at) {
    const QFontMetrics metrics(font);
    layout.Texts << TitlePageText{text, font, QRect(at, QSize(metrics.horizontalAdvance(text) + 1, metrics.height()))};
  };
  const auto addCentred = [&](const QString& text, const QFont& font, int y) {
    add(text, font, QPoint(centreX - QFontMetrics(font).horizontalAdvance(text) / 2, y));
  };

  const int logoTop = (screen.height() - logo.height()) / 2;
  // With a screen 1080 high and a logo 200 high, logoTop is 440, the logo starts at 400 and the
  // title at 200. A logo higher than the screen less 80 makes topY negative.
  const int topY = logoTop - 40;
  layout.LogoAt = QPoint(centreX - logo.width() / 2, topY);
  if (!tours.isEmpty())
    add(QStringLiteral("Abspieldatei enthält ") + tours + QStringLiteral(" Videoclips"), StageFont(11, false),
        QPoint(5, 5));
  const QFont bold = StageFont(11, true);
  if (!title.isEmpty()) addCentred(title, StageFont(32, true), topY / 2);
  if (!author.isEmpty()) {
    // Both offsets count from logoTop, not from the logo's lower edge. As the logo starts 40 above
    // logoTop, one of up to 240 rows ends above "Autor:".
    addCentred(author, StageFont(24, true), logoTop + 220);
    addCentred(QStringLiteral("Autor:"), bold, logoTop + 200);
  }

  // From the bottom of the picture up: the banner whole, "powered by" above
  // it and the keys above that.
  const int bannerTop = picture.height() - BannerMargin - banner.height();
  // A picture 1080 high with a banner of 60 puts the banner at 1014 and "powered by" at 994.
  layout.BannerAt = QPoint(centreX - banner.width() / 2, bannerTop);
  const int poweredByY = bannerTop - PoweredByAbove;
  addCentred(QStringLiteral("powered by"), bold, poweredByY);
  addCentred(TitlePageKeysLine(), bold, poweredByY - 2 * QFontMetrics(bold).height());
  return layout;
}
