#pragma once
// Pictures of windows and pictures shown in a window, for windows of several
// libraries: a window's image on the clipboard, and a picture file shown in
// the picture chooser's preview. The picture files themselves (saving,
// sizes, dates) are model/pictures.h.

#include <QImage>
#include <QString>
#include <functional>

class QWidget;

// Puts the window's image without its one-pixel frame on the clipboard as a
// 24-bit picture and returns it; a null image (clipboard untouched) for a
// missing window or one too small to have an inside.
QImage CopyWindowImage(QWidget* Window);

// Loads FileName (with the wait cursor) and shows it in the picture chooser's
// preview with Mode as its hint switch; returns that window's result, 0 when
// the file does not exist or cannot be read.
int ShowPictureFile(QWidget* Owner, const QString& FileName, int Mode);

// The picture chooser's preview (TFormPicchoser.ShowPicturePreview), installed
// at start with the picture windows; without it (a test) nothing is shown and
// the result is 0. The chooser's window lies above this library.
using PicturePreview = std::function<int(QWidget* Owner, const QImage& Picture, const QString& FileName, int Mode)>;
void SetPicturePreview(PicturePreview Preview);  // empty restores the seam
