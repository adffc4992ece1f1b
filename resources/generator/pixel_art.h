#pragma once

#include <QImage>
#include <QList>

#include <initializer_list>
#include <string_view>

namespace discavo::pictures {

// The standard 16-colour VGA palette in its usual order, black to white.
const QList<QRgb> &vga_palette();

// One character per pixel, each naming a palette colour; '.' is transparent.
//   k black   m maroon  g green   o olive   n navy  p purple   t teal  s silver
//   d grey    r red     l lime    y yellow  b blue  f fuchsia  a aqua  w white
QRgb colour_of(char code);

// An ARGB image drawn from rows of palette characters, all of one length.
QImage from_rows(std::initializer_list<std::string_view> rows);

// A transparent ARGB canvas to draw on.
QImage blank_canvas(int width, int height);

// Copies the opaque pixels of a sprite onto the canvas, its top-left at (x, y).
void stamp(QImage &canvas, const QImage &sprite, int x, int y);

// The palette picture of an ARGB drawing: 16 colours plus one transparent entry.
// Throws if the drawing uses a colour outside the palette or partial alpha.
QImage to_indexed(const QImage &drawing);

} // namespace discavo::pictures
