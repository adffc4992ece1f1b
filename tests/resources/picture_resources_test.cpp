/*
 * Checks the pictures built into the program as Qt resources against a table of path, size and
 * colour depth. Each table row is run through two parameterised tests, one for loading and size,
 * the other for the pixels, so a new row is covered without further code. The pixel test and the
 * separate animation test both read pictures through load_argb, which brings them to one format
 * first. The animation test keeps its own list of paths and does not follow the table.
 */
#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

enum class Depth { SixteenColoursWithMask, TrueColour };

struct PictureCase {
    const char *path;
    int width;
    int height;
    Depth depth;
};

// GoogleTest prints a failing parameter with this operator, so the report names the picture's path
// and not the raw bytes of the struct.
std::ostream &operator<<(std::ostream &out, const PictureCase &picture) { return out << picture.path; }

constexpr PictureCase pictures[] = {
    {":/icons/MAINICON.png", 32, 32, Depth::SixteenColoursWithMask},
    {":/icons/CD1.png", 32, 32, Depth::SixteenColoursWithMask},
    {":/icons/CD2.png", 32, 32, Depth::SixteenColoursWithMask},
    {":/icons/CD3.png", 32, 32, Depth::SixteenColoursWithMask},
    {":/icons/CD4.png", 32, 32, Depth::SixteenColoursWithMask},
    {":/glyphs/glyph00.png", 16, 16, Depth::SixteenColoursWithMask},
    {":/glyphs/glyph01.png", 16, 16, Depth::SixteenColoursWithMask},
    {":/glyphs/glyph02.png", 16, 16, Depth::SixteenColoursWithMask},
    {":/glyphs/glyph03.png", 16, 16, Depth::SixteenColoursWithMask},
    {":/glyphs/glyph04.png", 16, 16, Depth::SixteenColoursWithMask},
    {":/glyphs/glyph05.png", 16, 16, Depth::SixteenColoursWithMask},
    {":/glyphs/glyph06.png", 16, 16, Depth::SixteenColoursWithMask},
    {":/glyphs/glyph07.png", 16, 16, Depth::SixteenColoursWithMask},
    {":/glyphs/glyph08.png", 16, 16, Depth::SixteenColoursWithMask},
    {":/glyphs/glyph09.png", 16, 16, Depth::SixteenColoursWithMask},
    {":/glyphs/glyph10.png", 16, 16, Depth::SixteenColoursWithMask},
    {":/glyphs/glyph11.png", 16, 16, Depth::SixteenColoursWithMask},
    {":/about/icon.png", 32, 32, Depth::SixteenColoursWithMask},
    {":/about/keyboard.png", 32, 32, Depth::SixteenColoursWithMask},
    {":/pictures/coolbar.png", 314, 112, Depth::TrueColour},
};

// qRgb sets alpha to 255, so a lookup here matches fully opaque pixels only.
const QList<QRgb> vga_palette{
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

// One common format is needed because QImage's comparison treats images of different formats as
// unequal even where their pixels agree.
QImage load_argb(const char *path) { return QImage(QString::fromLatin1(path)).convertToFormat(QImage::Format_ARGB32); }

QList<QRgb> pixels_of(const QImage &image)
{
    QList<QRgb> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            pixels.append(image.pixel(x, y));
    return pixels;
}

class PictureResource : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureResource, LoadsAtItsSize)
{
    const QImage image(QString::fromLatin1(GetParam().path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(GetParam().width, GetParam().height));
}

TEST_P(PictureResource, KeepsItsColourDepth)
{
    const QImage image(QString::fromLatin1(GetParam().path));
    const QList<QRgb> pixels = pixels_of(load_argb(GetParam().path));
    if (GetParam().depth == Depth::TrueColour) {
        EXPECT_FALSE(image.hasAlphaChannel());
        return;
    }
    const auto opaque_in_palette = [](QRgb pixel) {
        // A fully transparent pixel passes whatever its colour; an opaque one must be a palette
        // entry. Partial alpha, such as 128, fails both ways, so a smoothed edge is caught.
        return qAlpha(pixel) == 0 || (qAlpha(pixel) == 255 && vga_palette.contains(pixel));
    };
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), opaque_in_palette));
    // Both kinds of pixel are required: a picture that lost its mask has no transparent pixel, and
    // a blank one has no opaque pixel.
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](QRgb pixel) { return qAlpha(pixel) == 0; }));
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](QRgb pixel) { return qAlpha(pixel) == 255; }));
}

INSTANTIATE_TEST_SUITE_P(EveryPicture, PictureResource, ::testing::ValuesIn(pictures));

// The animation only reads as spreading waves if no two frames, nor a frame and
// the still icon, are the same picture.
TEST(SpeakerAnimation, FramesDifferFromEachOtherAndFromTheMainIcon)
{
    const char *const frames[] = {":/icons/CD1.png", ":/icons/CD2.png", ":/icons/CD3.png", ":/icons/CD4.png",
                                  ":/icons/MAINICON.png"};
    // The inequality compares pointers, which only skips an entry paired with itself. The five
    // pictures give 20 ordered pairs, so each two are compared twice.
    for (const char *first : frames)
        for (const char *second : frames)
            if (first != second) {
                EXPECT_NE(load_argb(first), load_argb(second)) << first << " and " << second;
            }
}

} // namespace
