#pragma once
// Turns one single-colour SVG icon into a picture: an image-list picture
// (opaque or transparent per pixel, with a white outline) or an antialiased
// icon image for buttons and menus.

#include <QByteArray>
#include <QColor>
#include <QImage>

// The SVG drawn in Color: "currentColor" becomes Color; an icon without it
// gets Color as the fill of its root element.
QByteArray ColouredSvg(const QByteArray& svg, const QColor& color);

// An image-list picture of Size × Size pixels, Format_ARGB32: the icon in
// Color, antialiased over a white outline one pixel wide; every pixel outside
// icon and outline is fully transparent, the others fully opaque. The
// top-left pixel is always transparent. An icon set's 24-unit canvas is
// trimmed by its one-unit margin so that the icon fills the picture. A fully
// transparent picture for an SVG that cannot be read.
QImage RenderListPicture(const QByteArray& svg, const QColor& color, int size = 16);

// The icon antialiased in Color on a transparent Size × Size picture,
// Format_ARGB32_Premultiplied. Null for an SVG that cannot be read.
QImage RenderIconImage(const QByteArray& svg, const QColor& color, int size);
