#include "resources/generator/about_pictures.h"

#include "resources/generator/pixel_art.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <numbers>

namespace discavo::pictures {

namespace {

void fill_outlined(QPainter &painter, const QPolygon &shape, char fill)
{
    painter.setPen(QColor(colour_of('k')));
    painter.setBrush(QColor(colour_of(fill)));
    painter.drawPolygon(shape);
}

void draw_open_book(QImage &canvas)
{
    QPainter painter(&canvas);
    fill_outlined(painter, QPolygon({{4, 6}, {18, 10}, {32, 6}, {32, 25}, {18, 28}, {4, 25}}), 't');
    fill_outlined(painter, QPolygon({{6, 2}, {18, 6}, {18, 24}, {6, 21}}), 'w');
    fill_outlined(painter, QPolygon({{31, 2}, {19, 6}, {19, 24}, {31, 21}}), 'w');
    painter.setPen(QColor(colour_of('d')));
    for (int line = 0; line < 5; ++line) {
        const int y = 6 + 3 * line;
        painter.drawLine(8, y, 16, y + 2);
        painter.drawLine(21, y + 2, 29, y);
    }
}

// A silver disc with a dark rim, a hole through its hub and a rainbow glint across its upper right.
void draw_compact_disc(QImage &canvas, double cx, double cy)
{
    constexpr char rainbow[] = {'r', 'y', 'l', 'a', 'b', 'f'};
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const double r = std::hypot(dx, dy);
            if (r >= 9.0)
                continue;
            char colour = 's';
            if (r < 1.6)
                colour = '.';
            else if (r >= 8.0 || r < 2.6)
                colour = 'd';
            else if (r < 3.6)
                colour = 'w';
            else {
                const double angle = std::atan2(-dy, dx) * 180.0 / std::numbers::pi; // up is positive
                const double across = angle - 10.0;                                  // glint from 10 to 80 degrees
                if (across >= 0.0 && across < 70.0)
                    colour = rainbow[int(across / 70.0 * 6.0)];
            }
            canvas.setPixel(x, y, colour_of(colour));
        }
}

QImage book_and_disc()
{
    QImage canvas = blank_canvas(32, 32);
    draw_open_book(canvas);
    draw_compact_disc(canvas, 10.0, 22.0);
    return to_indexed(canvas);
}

// A white strip four rows tall; short black keys reach into its upper half
// every third column, in the usual groups of two and three.
bool on_white_key(int u, int v)
{
    constexpr int width = 17;
    if (u < 0 || u >= width || v < 0 || v >= 4)
        return false;
    const bool black_key = u % 3 == 2 && u / 3 % 7 != 2 && u / 3 % 7 != 6;
    return !(black_key && v < 2);
}

// The body rises one row every two columns, so key edges stay vertical and crisp.
// Its left end holds the knob; the keys run from there along its middle.
void draw_keyboard(QImage &canvas)
{
    constexpr int left = 5, top = 20, length = 25, depth = 11;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = left; x < left + length; ++x) {
            const int u = x - left;
            const int v = y - top + u / 2;
            if (v >= 0 && v < depth)
                canvas.setPixel(x, y, colour_of(on_white_key(u - 7, v - 5) ? 'w' : 'k'));
        }
    stamp(canvas, from_rows({".dd.", "dsdd", "dddd", ".dd."}), left + 2, top);
}

QImage beamed_notes()
{
    return from_rows({
        "...bbbbbb",
        "...bbbbbb",
        "...b....b",
        "...b....b",
        "...b....b",
        ".bbb..bbb",
        "bbbb.bbbb",
        ".bb...bb.",
    });
}

QImage single_note()
{
    return from_rows({
        "..b...",
        "..bb..",
        "..b.b.",
        "..b..b",
        "..b...",
        ".bb...",
        "bbb...",
        "bb....",
    });
}

QImage flash()
{
    return from_rows({
        "..y..",
        "y.y.y",
        ".yyy.",
        "y.y.y",
        "..y..",
    });
}

QImage electronic_keyboard()
{
    QImage canvas = blank_canvas(32, 32);
    draw_keyboard(canvas);
    for (const QPoint &at : {QPoint(0, 14), QPoint(7, 11), QPoint(15, 7), QPoint(13, 27), QPoint(23, 22)})
        stamp(canvas, flash(), at.x(), at.y());
    stamp(canvas, beamed_notes(), 23, 0);
    stamp(canvas, single_note(), 1, 23);
    return to_indexed(canvas);
}

} // namespace

PictureList about_pictures()
{
    return {
        {"about/icon.png", book_and_disc()},
        {"about/keyboard.png", electronic_keyboard()},
    };
}

} // namespace discavo::pictures
