#pragma once
// Where the playlist's title page puts its texts and pictures: the clip
// count at the top left, the title above the logo in the middle of the
// screen, the author below it, the keys that steer the presentation, and
// "powered by" with the banner at the bottom.

#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

struct TitlePageText {
  QString Text;
  QFont Font;
  QRect Area;  // the text is written at Area's top left
};

struct TitlePageLayout {
  QList<TitlePageText> Texts;
  QPoint LogoAt;
  QPoint BannerAt;
};

// The stage's Arial at a size in pixels, regular or bold.
QFont StageFont(int pixelSize, bool bold);

// The line naming the keys of the presentation.
QString TitlePageKeysLine();

// The layout on a picture of size Picture shown on a screen of size Screen,
// for a logo and a banner of the given sizes; empty texts are left out. The
// banner keeps a margin above the picture's bottom, so it shows whole.
TitlePageLayout LayOutTitlePage(QSize picture, QSize screen, QSize logo, QSize banner, const QString& tours,
                                const QString& title, const QString& author);
