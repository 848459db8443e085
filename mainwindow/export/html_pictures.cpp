/*
 * Chooses the format of the saved profile picture and decides whether a picture gets a thumbnail,
 * leaving scaling and writing to the shared picture functions.
 */
#include "mainwindow/export/html_pictures.h"

#include "mainwindow/export/picture_conversions.h"
#include "mainwindow/export/picture_exports.h"
#include "model/options.h"
#include "model/pictures.h"

bool NeedsHtmlThumbnail(int width, int height) {
  return width >= Options.HtmlThumbMax || height >= Options.HtmlThumbMax;
}

bool SaveProfilePicture(const QImage& picture, const QString& fileName) {
  if (picture.isNull()) return false;
  // The PNG writer replaces the extension of fileName with .png; the JPEG branch passes the name
  // on as it is.
  return Options.HtmlProfilePng == 1 ? ConvertBMP2PNG(picture, fileName) : ConvertBMP2JPEG(picture, fileName);
}

bool MakeHtmlThumbnail(const QImage& picture, const QString& fileName, int& width, int& height, bool& made) {
  made = false;
  if (!NeedsHtmlThumbnail(width, height)) return true;
  int thumbWidth = width, thumbHeight = height;
  ShrinkToFit(thumbWidth, thumbHeight, Options.HtmlThumbMax, Options.HtmlThumbMax);
  // A limit too small for any picture leaves the picture as it is.
  if (thumbWidth < 1 || thumbHeight < 1) return true;
  // The sizes change before the write, so a failed write also leaves the shrunk values with the
  // caller.
  width = thumbWidth;
  height = thumbHeight;
  const QImage thumbnail = ScaleChartPicture(picture, width, height, Options.ResampleMode);
  made = !thumbnail.isNull() && SaveJpegFallback(thumbnail, fileName);
  return made;
}
