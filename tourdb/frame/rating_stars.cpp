#include "tourdb/frame/rating_stars.h"

#include "model/maker_libraries.h"

#include <QApplication>
#include <QBitmap>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

QLabel* NewRatingStarCell(QWidget* parent, int imageNumber) {
  auto* cell = new QLabel(parent);
  cell->setObjectName(QStringLiteral("Image%1").arg(imageNumber));
  // Empty cells keep their room: the row does not close up around the stars.
  cell->setFixedSize(kRatingStarSize, kRatingStarSize);
  return cell;
}

QPixmap RatingStarPicture() {
  QPixmap cell(kRatingStarSize, kRatingStarSize);
  cell.fill(QApplication::palette().color(QPalette::Button));
  const QImage star = LoadResourceBitmap(QStringLiteral("STAR"));
  if (!star.isNull()) {
    QPixmap pixmap =
        QPixmap::fromImage(star.copy(0, 0, qMin(kRatingStarSize, star.width()), qMin(kRatingStarSize, star.height())));
    // Silver is the star bitmap's transparent colour.
    pixmap.setMask(pixmap.createMaskFromColor(QColor(192, 192, 192)));
    QPainter painter(&cell);
    painter.drawPixmap(0, 0, pixmap);
  }
  return cell;
}

int RatingStarsShown(int count) { return count == 6 ? 6 : qBound(0, count, 5); }
