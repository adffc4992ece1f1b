#include "controls/band_gradient.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

namespace discavo::controls {
namespace {

// Edge k of the bands is k × H / 256 rounded half to even, worked out in integers.
int bandEdge(int k, int height)
{
    const int numerator = k * height;
    const int quotient = numerator / 256;
    const int remainder = numerator % 256;
    const bool roundsUp = remainder > 128 || (remainder == 128 && quotient % 2 == 1);
    return quotient + (roundsUp ? 1 : 0);
}

// The blue value each pixel row must end up with: that of the last band starting at or
// above it.
std::vector<int> expectedRowBlues(int height)
{
    std::vector<int> blues(height, -1);
    for (int k = 0; k < 256; ++k)
        for (int row = bandEdge(k, height); row < bandEdge(k + 1, height); ++row)
            blues[row] = 255 - k;
    return blues;
}

// Paints the gradient additively onto transparent black, so a row painted twice would show
// the sum of two blues and a row never painted stays transparent.
QImage paintedAdditively(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    paintBandGradient(painter, size);
    return image;
}

struct HeightCase {
    int height;
    int topBlue;
    int bottomBlue;
};

void PrintTo(const HeightCase &c, std::ostream *os) { *os << "height " << c.height; }

class GradientAtHeight : public ::testing::TestWithParam<HeightCase> {};

TEST_P(GradientAtHeight, EveryRowIsPaintedOnceWithItsBandsBlue)
{
    const HeightCase c = GetParam();
    const QImage image = paintedAdditively(QSize(7, c.height));
    const std::vector<int> expected = expectedRowBlues(c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), qRgb(0, 0, expected[y])) << "row " << y << " column " << x;
}

TEST_P(GradientAtHeight, BluesFallFromTopToBottom)
{
    const HeightCase c = GetParam();
    QImage image(3, c.height, QImage::Format_RGB32);
    QPainter painter(&image);
    paintBandGradient(painter, image.size());
    painter.end();

    EXPECT_EQ(qBlue(image.pixel(0, 0)), c.topBlue);
    EXPECT_EQ(qBlue(image.pixel(0, c.height - 1)), c.bottomBlue);
    // Rows share a band once bands are taller than a pixel; until then each row has its own.
    for (int y = 1; y < c.height; ++y) {
        if (c.height <= 256) {
            EXPECT_LT(qBlue(image.pixel(0, y)), qBlue(image.pixel(0, y - 1))) << "row " << y;
        } else {
            EXPECT_LE(qBlue(image.pixel(0, y)), qBlue(image.pixel(0, y - 1))) << "row " << y;
        }
    }
}

TEST_P(GradientAtHeight, BandsTileTheHeightWithoutGapOrOverlap)
{
    const HeightCase c = GetParam();
    const auto bands = gradientBands(c.height);
    EXPECT_EQ(bands.front().top, 0);
    EXPECT_EQ(bands.back().bottom, c.height);
    for (int i = 0; i < kGradientBandCount; ++i) {
        EXPECT_EQ(bands[i].blue, 255 - i);
        EXPECT_LE(bands[i].top, bands[i].bottom);
        if (i > 0) {
            EXPECT_EQ(bands[i].top, bands[i - 1].bottom) << "band " << i;
        }
    }
}

// 164 is the design height; at 100 both end bands round away (0.39 rounds to 0 and 99.61 to
// 100), so the rows run from 254 to 1; at 128 and 384 every other edge falls on a half, and
// at 128 the halves 0.5 and 127.5 round to 0 and 128, emptying both end bands as well.
INSTANTIATE_TEST_SUITE_P(Heights, GradientAtHeight,
                         ::testing::Values(HeightCase{164, 255, 0}, HeightCase{100, 254, 1}, HeightCase{600, 255, 0},
                                           HeightCase{128, 254, 1}, HeightCase{384, 255, 0}));

TEST(GradientBands, DesignHeightSkipsBandsThatRoundToNothing)
{
    const auto bands = gradientBands(164);
    EXPECT_EQ(bands[0], (GradientBand{0, 1, 255}));
    EXPECT_EQ(bands[1], (GradientBand{1, 1, 254})) << "0.640625 to 1.28125: empty";
    EXPECT_EQ(bands[2], (GradientBand{1, 2, 253}));
    EXPECT_EQ(bands[255], (GradientBand{163, 164, 0}));
}

TEST(GradientBands, HalfEdgesRoundToTheEvenRow)
{
    // Step 0.5: edges 0.5, 1.5, 2.5, 3.5 round to 0, 2, 2, 4.
    const auto halves = gradientBands(128);
    EXPECT_EQ(halves[0], (GradientBand{0, 0, 255}));
    EXPECT_EQ(halves[1], (GradientBand{0, 1, 254}));
    EXPECT_EQ(halves[2], (GradientBand{1, 2, 253}));
    EXPECT_EQ(halves[3], (GradientBand{2, 2, 252}));
    EXPECT_EQ(halves[5], (GradientBand{2, 3, 250}));
    EXPECT_EQ(halves[6], (GradientBand{3, 4, 249}));

    // Step 1.5: edges 1.5, 4.5, 7.5, 10.5 round to 2, 4, 8, 10.
    const auto threeHalves = gradientBands(384);
    EXPECT_EQ(threeHalves[0], (GradientBand{0, 2, 255}));
    EXPECT_EQ(threeHalves[2], (GradientBand{3, 4, 253}));
    EXPECT_EQ(threeHalves[3], (GradientBand{4, 6, 252}));
    EXPECT_EQ(threeHalves[5], (GradientBand{8, 9, 250}));
    EXPECT_EQ(threeHalves[7], (GradientBand{10, 12, 248}));
}

TEST(GradientBands, EmptyClientAreaHasOnlyEmptyBands)
{
    for (const GradientBand &band : gradientBands(0))
        EXPECT_EQ(band.top, band.bottom);
}

} // namespace
} // namespace discavo::controls
