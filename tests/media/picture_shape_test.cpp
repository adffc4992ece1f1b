// Pictures keep their shape: inside the display rectangle the picture is as large as fits
// with its display aspect ratio (frame size, pixel aspect ratio, rotation tag), centred on
// black. Real files through the real device; the drawn window is read back.

#include "media/mci/device.h"
#include "media/mci/devices/device_factory.h"
#include "media/mci/engine/video_window.h"
#include "media_fixtures.h"
#include "media_test_support.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace discavo::media::test {
namespace {

// The bounding box of the bright pixels: the white picture on its black surround.
QRect brightArea(const QImage &shot)
{
    QRect box;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) > 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

bool near(const QRect &a, const QRect &b, int tolerance = 2)
{
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance
           && std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

std::string text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

struct ShapeCase {
    const char *kind;
    const char *name;
    QRect picture; // where it is drawn in a 640x400 rectangle (a 16:10 screen's shape)
};

// Worked out by hand: 640x400 is 1.6:1; each picture is as high or as wide as that allows.
const ShapeCase kShapes[] = {
    {"shape-4x3", "clip.avi", QRect(53, 0, 533, 400)},        // 400 * 4/3 = 533 wide
    {"shape-16x9", "clip.avi", QRect(0, 20, 640, 360)},       // 640 * 9/16 = 360 high
    {"shape-vcd", "AVSEQ01.mpg", QRect(59, 0, 521, 400)},     // 352 * 16/15 : 288, 400 high
    {"shape-anamorphic", "wide.avi", QRect(0, 20, 640, 360)}, // 320 * 4/3 : 240 = 16:9
    {"rotated", "phone.mp4", QRect(170, 0, 300, 400)},        // 240x320 upright
};

void PrintTo(const ShapeCase &c, std::ostream *out) { *out << c.kind; }

class PictureShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PictureShape, IsAsLargeAsFitsCentredOnBlackWhileTheWindowCoversTheRectangle)
{
    const ShapeCase &c = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath(QString::fromUtf8(c.name));
    if (std::string(c.kind) == "rotated")
        writeRotatedMp4(file);
    else
        writeEncoded(file, QString::fromUtf8(c.kind), 1);
    auto device = mci::openDevice(file, testEnvironment());
    ASSERT_TRUE(device->hasVideo());
    device->setDisplayRect(QRect(0, 0, 640, 400));
    device->play(std::nullopt, std::nullopt);
    auto *window = static_cast<mci::VideoWindow *>(device->displayWindow());
    ASSERT_TRUE(waitUntil([&] { return window->isVisible() && !window->currentFrame().isNull(); }));
    device->pause();
    QCoreApplication::processEvents();
    const QImage shot = window->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(640, 400)); // the window still covers the whole rectangle
    const QRect drawn = brightArea(shot);
    EXPECT_TRUE(near(drawn, c.picture)) << c.kind << ": drawn " << text(drawn) << ", wanted " << text(c.picture);
    EXPECT_TRUE(near(window->pictureRect(), c.picture)) << text(window->pictureRect());
    // Black around it, never a stretched picture.
    EXPECT_EQ(QColor(shot.pixel(0, 0)), QColor(Qt::black)) << c.kind;
    EXPECT_EQ(QColor(shot.pixel(639, 399)), QColor(Qt::black)) << c.kind;
}

INSTANTIATE_TEST_SUITE_P(Files, PictureShape, ::testing::ValuesIn(kShapes), [](const auto &info) {
    std::string name = info.param.kind;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

TEST(PictureShape, AtNaturalSizeTheWindowTakesTheShapeOfThePictureAsSeen)
{
    // No display rectangle: the window is the picture's own size, pixels widened 4:3.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wide.avi"));
    writeEncoded(file, QStringLiteral("shape-anamorphic"), 1);
    auto device = mci::openDevice(file, testEnvironment());
    device->play(std::nullopt, std::nullopt);
    auto *window = static_cast<mci::VideoWindow *>(device->displayWindow());
    ASSERT_TRUE(waitUntil([&] { return window->isVisible() && !window->currentFrame().isNull(); }));
    EXPECT_EQ(window->size(), QSize(426, 240));
    EXPECT_EQ(window->currentFrame().size(), QSize(320, 240)); // scaled only while painting
}

struct FitCase {
    QSize shape;
    QRect area;
    QRect expected;
};

TEST(FitCentred, KeepsTheShapeAndTheAreasOffset)
{
    const FitCase cases[] = {
        {QSize(4, 3), QRect(0, 0, 1280, 800), QRect(106, 0, 1067, 800)}, // 1066.67 rounds up
        {QSize(16, 9), QRect(0, 0, 1280, 800), QRect(0, 40, 1280, 720)},
        {QSize(16, 10), QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800)},       // same shape: all of it
        {QSize(4, 3), QRect(-1280, 0, 1280, 800), QRect(-1174, 0, 1067, 800)}, // a screen left of the primary
        {QSize(1, 1000), QRect(0, 0, 1280, 800), QRect(639, 0, 1, 800)},       // a sliver stays visible
        {QSize(), QRect(5, 5, 100, 50), QRect(5, 5, 100, 50)},                 // unknown shape: the area
        {QSize(4000, 3000), QRect(0, 0, 0, 0), QRect(0, 0, 0, 0)},
    };
    for (const FitCase &c : cases)
        EXPECT_EQ(mci::fitCentred(c.shape, c.area), c.expected) << text(c.area) << " " << c.shape.width();
}

} // namespace
} // namespace discavo::media::test
