/*
 * Grabs the window's picture first, so that an empty one starts no print job, then draws it from
 * the page's top left corner.
 */
#include "ui/print/window_picture_print.h"

#include "platform/print_service.h"

#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QWidget>

void PrintWindowPicture(QWidget& window, bool scaledToPage) {
  const QPixmap picture = window.grab();
  if (picture.isNull()) return;
  QPrinter& printer = Printing().Printer();
  QPainter painter;
  if (!BeginPrintJob(painter, printer)) return;
  const QRect page = painter.viewport();
  QSize size = picture.size();
  if (scaledToPage) {
    size.scale(page.width(), page.height(), Qt::KeepAspectRatio);
  } else {
    // At 600 dpi against 96, a window 800 pixels wide becomes 5000 printer pixels wide.
    const double factor = double(printer.logicalDpiX()) / qMax(1, window.logicalDpiX());
    size = QSize(qRound(size.width() * factor), qRound(size.height() * factor));
  }
  painter.drawPixmap(QRect(page.topLeft(), size), picture);
}
