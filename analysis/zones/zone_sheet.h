#pragma once
// The zone sheet "Intensitätszonen" of the analysis window: the limit texts,
// the time in each of the five heart-rate zones, each zone's share of the
// tour's duration and the 418-pixel distribution bar.
//
// Shares: P(k) = zone seconds × 100 / T to the nearest integer, halves to
// even; 0 when T (the duration's hours, minutes and seconds, an unreadable
// part counting 0) is 0. The shares need not add up to 100: heart rates
// between L1 and L2 or L3 and L4 lie in no zone, and rounding may give 99
// or 101.
//
// The bar, 418 pixels for 100 %, is painted as a row of fills, each later
// one over the tail of the earlier:
// - zone 1 from 0 to P(1) × 418 div 100; when P(1) is 100 or more the whole
//   bar (to 101 × 418 div 100) and nothing else;
// - otherwise with C starting at P(1), zones 2..5 each from C × 418 div 100
//   (zone 4 one pixel further left) to 418, then C := C + P(k);
// - the rest from C × 418 div 100 to 418 in the button face colour;
// - the text C and "%" in the middle.

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>

inline constexpr int kZoneBarWidth = 418;
inline constexpr int kZoneBarHeight = 20;

// The colour of the bar's rest (clBtnFace).
inline const QColor kButtonFaceColour(240, 240, 240);

// One fill of the bar: from Left up to, not including, Right; Zone 1..5, or
// 0 for the button face.
struct ZoneBarFill {
  int Left = 0;
  int Right = 0;
  int Zone = 0;
  bool operator==(const ZoneBarFill&) const = default;
};

struct ZoneSheet {
  std::array<QString, 5> LimitTexts;  // "< 133", "133-155", ...
  std::array<QString, 5> TimeTexts;   // "hh:mm:ss"
  std::array<int, 5> Shares{};        // P(1)..P(5)
  QString DurationText;               // the duration, "0" in front below 8 characters
  int TotalSeconds = 0;               // T
  QList<ZoneBarFill> BarFills;        // in painting order
  QString BarText;                    // "87%"
};

// The duration text as the boxes show it: "0" in front when shorter than 8
// characters.
QString PaddedDurationText(const QString& duration);

ZoneSheet BuildZoneSheet(const std::array<int32_t, 6>& limits, const std::array<int32_t, 5>& zoneSeconds,
                         const QString& duration);

// Zone k's colour (1..5): the soft RGB colour on screens of more than 256
// colours, else the plain named one. 0 gives the button face.
QColor ZoneColour(int zone, bool soft);

// Paints the bar into a picture of kZoneBarWidth × kZoneBarHeight.
void DrawZoneBar(QImage& picture, const ZoneSheet& sheet, bool soft);
