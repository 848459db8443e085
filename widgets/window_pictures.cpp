/*
 * Copies a window's inside to the clipboard, and loads picture files for a preview callback held
 * in a file-wide variable.
 */
#include "widgets/window_pictures.h"

#include "model/file_utils.h"
#include "model/main_window_services.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QWidget>

namespace {

PicturePreview g_preview;

// Sets the wait cursor for the lifetime of the object.
class WaitCursor {
 public:
  WaitCursor() { MainWindow().SetCursor(CursorShape::Hourglass); }
  // Sets the default cursor, not the earlier one, so a nested object would end the hourglass
  // early.
  ~WaitCursor() { MainWindow().SetCursor(CursorShape::Default); }
};

}  // namespace

QImage CopyWindowImage(QWidget* Window) {
  // A 3 by 3 window is the smallest accepted, leaving 1 by 1 inside.
  if (!Window || Window->width() < 3 || Window->height() < 3) return {};
  const QImage inside = Window->grab(QRect(1, 1, Window->width() - 2, Window->height() - 2))
                            .toImage()
                            .convertToFormat(QImage::Format_RGB888);
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(inside);
  return inside;
}

int ShowPictureFile(QWidget* Owner, const QString& FileName, int Mode) {
  const QString path = ExistingFileAnyCase(FileName);
  if (path.isEmpty()) return 0;
  QImage picture;
  {
    // The block ends the wait cursor before the preview is called.
    WaitCursor wait;
    QImageReader reader(path);
    // Applies the orientation stored in the file, as cameras write it.
    reader.setAutoTransform(true);
    picture = reader.read();
  }
  if (picture.isNull()) return 0;
  return g_preview ? g_preview(Owner, picture, path, Mode) : 0;
}

void SetPicturePreview(PicturePreview Preview) { g_preview = std::move(Preview); }
