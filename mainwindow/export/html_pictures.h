#pragma once
// The pictures of the HTML export: the saved profile picture and the
// thumbnails of the profile and the static map.

#include <QImage>
#include <QString>

// True when a picture of that size needs a thumbnail (a side of at least
// Options.HtmlThumbMax pixels).
bool NeedsHtmlThumbnail(int width, int height);

// Saves the profile picture as JPEG (Options.HtmlProfilePng 0) or PNG (1);
// false when nothing was written.
bool SaveProfilePicture(const QImage& picture, const QString& fileName);

// The thumbnail of a picture, written as JPEG to FileName when the picture
// needs one: the sizes shrunk to Options.HtmlThumbMax, the picture scaled by
// Options.ResampleMode (1 stretches, every other value resamples with
// Lanczos 3). Width and Height come in as the picture's size and go out as
// the size the page names; Made tells whether a thumbnail was written. False
// only when a needed thumbnail could not be written.
bool MakeHtmlThumbnail(const QImage& picture, const QString& fileName, int& width, int& height, bool& made);
