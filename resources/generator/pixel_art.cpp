/*
 * Draws small pictures from characters and reduces them to an indexed image with a fixed palette.
 * Letters become palette colours, rows of letters become ARGB images, and sprites are stamped onto
 * a transparent ARGB canvas. The indexed conversion comes last and looks each opaque pixel up in
 * the same palette the letters came from.
 */
#include "resources/generator/pixel_art.h"

#include <stdexcept>
#include <string>

namespace discavo::pictures {

namespace {

// A letter's position is its index in vga_palette(), so both must keep the same order and length:
// 'r' is at 9, and entry 9 is qRgb(255, 0, 0).
constexpr std::string_view palette_codes = "kmgonptsdrlybfaw";
// Alpha 0 sets this apart from black, since qRgb gives each palette entry alpha 255.
constexpr QRgb transparent = 0;

} // namespace

const QList<QRgb> &vga_palette()
{
    static const QList<QRgb> palette{
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    return palette;
}

QRgb colour_of(char code)
{
    if (code == '.')
        return transparent;
    const auto index = palette_codes.find(code);
    if (index == std::string_view::npos)
        throw std::invalid_argument(std::string("unknown colour code ") + code);
    return vga_palette()[int(index)];
}

QImage blank_canvas(int width, int height)
{
    QImage canvas(width, height, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so the canvas is transparent only after this fill.
    canvas.fill(transparent);
    return canvas;
}

QImage from_rows(std::initializer_list<std::string_view> rows)
{
    // The first row fixes the width, so the list must hold at least one row.
    const int width = int(rows.begin()->size());
    QImage image = blank_canvas(width, int(rows.size()));
    int y = 0;
    for (std::string_view row : rows) {
        if (int(row.size()) != width)
            throw std::invalid_argument("ragged pixel rows");
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colour_of(row[x]));
        ++y;
    }
    return image;
}

void stamp(QImage &canvas, const QImage &sprite, int x, int y)
{
    for (int sy = 0; sy < sprite.height(); ++sy)
        for (int sx = 0; sx < sprite.width(); ++sx) {
            const QRgb pixel = sprite.pixel(sx, sy);
            // Transparent sprite pixels leave the canvas as it was, and valid() clips whatever
            // falls outside, so x and y may be negative.
            if (qAlpha(pixel) != 0 && canvas.valid(x + sx, y + sy))
                canvas.setPixel(x + sx, y + sy, pixel);
        }
}

QImage to_indexed(const QImage &drawing)
{
    const QImage argb = drawing.convertToFormat(QImage::Format_ARGB32);
    QList<QRgb> table = vga_palette();
    // Appended after the 16 colours, the transparent entry gets index 16 and the colours keep
    // their palette positions.
    const int transparent_index = int(table.size());
    table.append(transparent);

    QImage indexed(argb.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            if (qAlpha(pixel) == 0) {
                indexed.setPixel(x, y, uint(transparent_index));
                continue;
            }
            const qsizetype index = vga_palette().indexOf(pixel);
            if (qAlpha(pixel) != 255 || index < 0)
                throw std::logic_error("colour outside the 16-colour palette");
            indexed.setPixel(x, y, uint(index));
        }
    return indexed;
}

} // namespace discavo::pictures
