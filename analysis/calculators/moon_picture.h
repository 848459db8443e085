#pragma once
// The moon picture of the sun calculator (TMoon): a 32 × 32 drawing of the
// moon's disc with its lit part for a date, upright (no rotation) and in
// the classic style, a light part on a dark disc. The lit fraction and its
// side come from libnova for noon of the date (UT): a bright limb east of
// the disc's north point (position angle below 180°) lights the left side.

#include <QDate>
#include <QImage>
#include <QWidget>

inline constexpr int kMoonPictureSize = 32;
inline constexpr QRgb kMoonLitRgb = 0xFFFFF8C8;
inline constexpr QRgb kMoonDarkRgb = 0xFF303030;

// The picture for an illuminated fraction 0..1, lit on the left or right.
QImage DrawMoonPhase(double litFraction, bool litOnLeft);
// The picture for a date.
QImage MoonPictureOfDate(const QDate& date);

class TMoon : public QWidget {
 public:
  explicit TMoon(QWidget* parent = nullptr);
  void SetDate(const QDate& date);
  QDate Date() const { return date_; }
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QDate date_;
  QImage picture_;
};
