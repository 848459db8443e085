#pragma once
// The box a text of a canvas's text log covers: the canvas writes it with its
// bottom centre on the logged point. One pixel wider all round, so that a
// line touching the text counts as crossing it.

#include "render/gdi_compat.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>

inline QRect CentredTextBox(const TextLogEntry& text) {
  QFont font(text.Family);
  font.setPixelSize(text.PixelSize);
  font.setBold(text.Bold);
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(text.Text);
  const int height = metrics.ascent() + metrics.descent();
  return QRect(text.X - width / 2, text.Y - height, width, height).adjusted(-1, -1, 1, 1);
}
