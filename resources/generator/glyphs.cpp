/*
 * Builds the program's 16 x 16 glyphs from rows of characters, where a letter stands for a colour
 * and a dot for a transparent pixel. Some glyphs are derived from others by mirroring, bevelling
 * or stamping one layer on another. glyphs() collects them in a fixed order, names them by their
 * position and converts them to indexed colour as the last step, after all work on single pixels
 * is done.
 */
#include "resources/generator/glyphs.h"

#include "resources/generator/pixel_art.h"

namespace discavo::pictures {

namespace {

// The m area at the left is the door leaf swung open, and the single y inside it is the knob.
QImage open_door()
{
    return from_rows({
        "................",
        "....kkkkkkkkkkk.",
        "..kkkaaaaaaaaak.",
        "kkmmkyyyyyyyyyk.",
        "kmmmkyyyyyyyyyk.",
        "kmmmkyyyyyyyyyk.",
        "kmmmkyyyyyyyyyk.",
        "kmmmkyyyyyyyyyk.",
        "kymmkyyyyyyyyyk.",
        "kmmmkyyyyyyyyyk.",
        "kmmmkyyyyyyyyyk.",
        "kmmmkyyyyyyyyyk.",
        "kmmmkyyyyyyyyyk.",
        "kmmmkyyyyyyyyyk.",
        "kmmkkkkkkkkkkkk.",
        "kkk.............",
    });
}

// The face mirrors about the line between columns 7 and 8, with the eyes at columns 5 and 10, so a
// change on one side needs its twin. The hat's colours run across from left to right and do not
// mirror.
QImage clown_head()
{
    return from_rows({
        ".....kkkkkk.....",
        "...kkffppbbkk...",
        "..kffppppbbbbk..",
        ".kfffppppbbbnbk.",
        ".kffpppbbbbnnbk.",
        "kppkwwwwwwwwkbbk",
        "kppwwkwwwwkwwbbk",
        "kpwwwkwwwwkwwwbk",
        "kwwwwwwrrwwwwwwk",
        "kswwwwrrrrwwwwsk",
        "kssswwwrrwwwwssk",
        ".kssrwwwwwwrssk.",
        ".ksssrrrrrrsssk.",
        "..kssssssssssk..",
        "...kkssssssskk..",
        ".....kkkkkk.....",
    });
}

// Row 11 is left blank so that the outlines of the hook and the dot, both closed, do not merge.
QImage question_mark()
{
    return from_rows({
        ".....kkkkkk.....",
        "....kyyyyyyk....",
        "...kyyyyyyyyk...",
        "...kyykkkkyyk...",
        "...kkkk..kyyk...",
        ".........kyyk...",
        "........kyyyk...",
        ".......kyyyk....",
        "......kyyyk.....",
        "......kyyk......",
        "......kkkk......",
        "................",
        "......kkkk......",
        "......kyyk......",
        "......kyyk......",
        "......kkkk......",
    });
}

// The body has w along its top and left and d along its right and bottom, the same light from the
// upper left that bevelled() gives the arrows.
QImage video_camera()
{
    return from_rows({
        "................",
        "................",
        "...kkkkkkk......",
        "...kd...dk......",
        "kkkkkkkkkkkk....",
        "kwwwwwwwwwsk...k",
        "kwrwlsssssdk..kk",
        "kwssssssssdkkksk",
        "kwssssssssdkdssk",
        "kwssssssssdkdssk",
        "kwssssssssdkkksk",
        "kwssssssssdk..kk",
        "ksdddddddddk...k",
        "kkkkkkkkkkkk....",
        "................",
        "................",
    });
}

// The word STOP fills rows 5 to 9: S in columns 1 to 3, T in 5 to 7, O in 8 to 10 and P in 12 to
// 14. T and O have no spare column between them; they stay apart because the O is narrower in row
// 5, beside the T's bar.
QImage stop_sign()
{
    return from_rows({
        ".....mmmmmm.....",
        "....mrrrrrrm....",
        "...mrrrrrrrrm...",
        "..mrrrrrrrrrrm..",
        ".mrrrrrrrrrrrrm.",
        "mwwwrwwwrwrrwwrm",
        "mwrrrrwrwrwrwrwm",
        "mwwwrrwrwrwrwwrm",
        "mrrwrrwrwrwrwrrm",
        "mwwwrrwrrwrrwrrm",
        "mrrrrrrrrrrrrrrm",
        ".mrrrrrrrrrrrrm.",
        "..mrrrrrrrrrrm..",
        "...mrrrrrrrrm...",
        "....mrrrrrrm....",
        ".....mmmmmm.....",
    });
}

// The bar covers rows 6 to 9 and columns 3 to 12. Both counts are even, as the disc's centre lies
// between two pixels in a 16 x 16 grid.
QImage no_entry_sign()
{
    return from_rows({
        ".....mmmmmm.....",
        "...mmrrrrrrmm...",
        "..mrrrrrrrrrrm..",
        ".mrrrrrrrrrrrrm.",
        ".mrrrrrrrrrrrrm.",
        "mrrrrrrrrrrrrrrm",
        "mrrwwwwwwwwwwrrm",
        "mrrwwwwwwwwwwrrm",
        "mrrwwwwwwwwwwrrm",
        "mrrwwwwwwwwwwrrm",
        "mrrrrrrrrrrrrrrm",
        ".mrrrrrrrrrrrrm.",
        ".mrrrrrrrrrrrrm.",
        "..mrrrrrrrrrrm..",
        "...mmrrrrrrmm...",
        ".....mmmmmm.....",
    });
}

// Outline and sound rays mirror about the line between rows 7 and 8; the box at the left differs,
// lighter in row 6 and darker in row 9.
QImage sounding_speaker()
{
    return from_rows({
        "................",
        "........k.....r.",
        ".......kk....rr.",
        "......ksk...rr..",
        ".....ksdk..rr...",
        "kkkkksddk.......",
        "kssksdddk.......",
        "ksdksdddk.rrrrr.",
        "ksdksdddk.rrrrr.",
        "kddksdddk.......",
        "kkkkksddk.......",
        ".....ksdk..rr...",
        "......ksk...rr..",
        ".......kk....rr.",
        "........k.....r.",
        "................",
    });
}

// The left arrow's silhouette; its edge is added by bevelled().
QImage left_arrow_shape()
{
    // Drawn in k alone, since bevelled() looks at which pixels are opaque and adds the second
    // colour itself.
    return from_rows({
        "................",
        "................",
        "......k.........",
        ".....kk.........",
        "....kkk.........",
        "...kkkkkkkkkkkk.",
        "..kkkkkkkkkkkkk.",
        ".kkkkkkkkkkkkkk.",
        ".kkkkkkkkkkkkkk.",
        "..kkkkkkkkkkkkk.",
        "...kkkkkkkkkkkk.",
        "....kkk.........",
        ".....kk.........",
        "......k.........",
        "................",
        "................",
    });
}

// Light falls from the upper left: pixels open to the top or the left turn grey.
QImage bevelled(QImage shape)
{
    // The two images share data until the first setPixel() detaches `shape`, so the tests below
    // see the silhouette as it came in, whatever has been painted since.
    const QImage original = shape;
    // Pixels outside the image count as open, so a shape that touches the border gets its edge
    // too. valid() has to come first, because pixel() must not be asked for a position outside.
    auto open = [&](int x, int y) { return !original.valid(x, y) || qAlpha(original.pixel(x, y)) == 0; };
    // In row 7 of the left arrow, column 1 has a dot to its left and turns grey; column 2 has k
    // above and to the left and stays dark.
    for (int y = 0; y < shape.height(); ++y)
        for (int x = 0; x < shape.width(); ++x)
            if (!open(x, y) && (open(x, y - 1) || open(x - 1, y)))
                shape.setPixel(x, y, colour_of('d'));
    return shape;
}

// The staff lines lie three rows apart, at rows 2, 5, 8, 11 and 14.
QImage beamed_notes_on_staff()
{
    QImage canvas = from_rows({
        "................",
        "................",
        "dddddddddddddddd",
        "................",
        "................",
        "dddddddddddddddd",
        "................",
        "................",
        "dddddddddddddddd",
        "................",
        "................",
        "dddddddddddddddd",
        "................",
        "................",
        "dddddddddddddddd",
        "................",
    });
    // The notes are a full-size layer placed at 0, 0, so its rows match the staff's one to one,
    // and the staff shows through the dots.
    stamp(canvas,
          from_rows({
              "................",
              "....kkkkkkkkk...",
              "....kkkkkkkkk...",
              "....k.......k...",
              "....k.......k...",
              "....k.......k...",
              "....k.......k...",
              "....k....kkkk...",
              "....k...kkkkk...",
              "....k...kkkk....",
              "....k...........",
              "..kkk...........",
              ".kkkk...........",
              ".kkk............",
              "................",
              "................",
          }),
          0, 0);
    return canvas;
}

// The rows widen by two pixels from 2 in row 1 to 14 in row 7, then narrow again from row 8. The
// shading runs from top to bottom, so the wedge can be mirrored sideways with its light still
// right.
QImage right_wedge()
{
    return from_rows({
        "................",
        ".ss.............",
        ".ssss...........",
        ".ssssss.........",
        ".ssssssss.......",
        ".ssssssssss.....",
        ".ssssssssssss...",
        ".ssssssssssssss.",
        ".kkkkkkkkkkkkkk.",
        ".kkkkkkkkkkkk...",
        ".kkkkkkkkkk.....",
        ".kkkkkkkk.......",
        ".kkkkkk.........",
        ".kkkk...........",
        ".kk.............",
        "................",
    });
}

// Flips left and right only: in a 16-pixel row, column 1 goes to column 14.
QImage mirrored(const QImage &image) { return image.mirrored(true, false); }

// Pads to two digits with zeros: index 7 gives "glyphs/glyph07.png".
QString glyph_path(int index) { return QStringLiteral("glyphs/glyph%1.png").arg(index, 2, 10, QLatin1Char('0')); }

} // namespace

PictureList glyphs()
{
    // The position is the number in the file name, from 00 for the door to 11 for the mirrored
    // wedge, so an entry put in between renumbers those after it. The right arrow is mirrored
    // before it is bevelled; the other way round, its light would come from the right.
    const QImage in_index_order[] = {
        open_door(),
        clown_head(),
        question_mark(),
        video_camera(),
        stop_sign(),
        no_entry_sign(),
        sounding_speaker(),
        bevelled(left_arrow_shape()),
        bevelled(mirrored(left_arrow_shape())),
        beamed_notes_on_staff(),
        right_wedge(),
        mirrored(right_wedge()),
    };
    PictureList list;
    // Conversion waits until here because setPixel() on an indexed image takes a table index, not
    // a colour as bevelled() passes.
    for (int index = 0; const QImage &glyph : in_index_order)
        list.push_back({glyph_path(index++), to_indexed(glyph)});
    return list;
}

} // namespace discavo::pictures
