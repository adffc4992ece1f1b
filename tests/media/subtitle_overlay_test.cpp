// A film's subtitle file beside it is drawn over its picture by the real pipeline: the cue
// shows while it is due (after a seek, while playing, paused), whatever the file's encoding
// or format, and a broken file leaves the film playing without it. The file is read beside
// the open, which never waits for it, and drawn from when it is there.

#include "media/mci/device.h"
#include "media/mci/devices/device_factory.h"
#include "media/mci/devices/film_subtitles.h"
#include "media/mci/engine/pipeline_device.h"
#include "media/mci/engine/video_window.h"
#include "media_fixtures.h"
#include "media_test_support.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace discavo::media::test {
namespace {

using namespace std::chrono_literals;

// The cue, due from 1 s to 2 s of a 4 s film: "中文字幕 Subtitle" in each encoding.
const QString kCueText = QStringLiteral("中文字幕 Subtitle");
const QByteArray kGbCueText = QByteArray("\xD6\xD0\xCE\xC4\xD7\xD6\xC4\xBB") + " Subtitle";

QByteArray subRip(const QByteArray &text, const QByteArray &times = "00:00:01,000 --> 00:00:02,000")
{
    return "1\r\n" + times + "\r\n" + text + "\r\n\r\n";
}

QByteArray assScript(const QByteArray &text)
{
    return "[Script Info]\nScriptType: v4.00+\nPlayResX: 384\nPlayResY: 288\n\n[V4+ Styles]\n"
           "Format: Name, Fontname, Fontsize, PrimaryColour, Bold, Italic, Alignment\n"
           "Style: Default,Arial,20,&H00FFFFFF,0,0,2\n\n[Events]\n"
           "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
           "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\b1}"
           + text + "{\\b0}\n";
}

struct SubtitleOverlayFrames {
    static QImage frameAt(mci::Device &device, int ms)
    {
        device.seek(std::chrono::milliseconds(ms));
        QCoreApplication::processEvents(); // the preroll frame's hand-over, queued before seek returned
        return static_cast<mci::VideoWindow *>(device.displayWindow())->currentFrame().copy();
    }
};

// Collects what the device layer writes to standard error, from whichever thread writes it
// (the subtitles are read on a thread of their own).
std::mutex g_messagesLock;
QStringList *g_messages = nullptr;
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    const std::lock_guard lock(g_messagesLock);
    if (g_messages)
        g_messages->append(message);
}

class SubtitleOverlay : public ::testing::Test, protected SubtitleOverlayFrames {
protected:
    void SetUp() override
    {
        g_messages = &messages;
        previous = qInstallMessageHandler(&collect);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previous);
        const std::lock_guard lock(g_messagesLock);
        g_messages = nullptr;
    }

    QStringList said(const QString &part)
    {
        const std::lock_guard lock(g_messagesLock);
        return messages.filter(part);
    }

    // The film "movie.avi" in a folder of its own, with `subtitleName` beside it.
    QString film(const QString &subtitleName, const QByteArray &subtitleBytes)
    {
        folders.emplace_back(std::make_unique<QTemporaryDir>());
        const QString dir = folders.back()->path();
        QString file = dir + QStringLiteral("/movie.avi");
        writeEncoded(file, QStringLiteral("subtitle-film"), 4);
        if (!subtitleName.isEmpty())
            writeBytes(dir + QLatin1Char('/') + subtitleName, subtitleBytes);
        return file;
    }

    QStringList messages;
    QtMessageHandler previous = nullptr;
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
};

// Pixels of `area` that differ clearly between the two frames.
int changed(const QImage &a, const QImage &b, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 90)
                ++count;
        }
    return count;
}

const QRect kBottom(0, 180, 320, 60); // where the cue is drawn on the 320x240 film
const QRect kTop(0, 0, 320, 120);

// The frame at `ms` or 100 ms later with the cue due there drawn, once the cues have come
// (they are read beside the open); the last tried when they never come. Each try is a frame
// of its own: a seek to where the film stands draws none.
QImage frameWithCue(mci::Device &device, const QImage &clean, int ms)
{
    QImage frame;
    int tries = 0;
    waitUntil([&] {
        frame = SubtitleOverlayFrames::frameAt(device, ms + (tries++ % 2) * 100);
        return changed(clean, frame, kBottom) > 150;
    });
    return frame;
}

// The device environment of the tests, where libass cannot be loaded.
std::shared_ptr<const mci::DeviceEnvironment> withoutLibass()
{
    auto environment = std::make_shared<mci::DeviceEnvironment>(*testEnvironment());
    environment->styledSubtitleLibrary = "libdiscavo-test-no-libass.so.9";
    return environment;
}

TEST_F(SubtitleOverlay, TheCueIsDrawnWhileItIsDueWhateverTheEncodingOrFormat)
{
    struct Case {
        const char *what;
        const char *name;
        QByteArray bytes;
    };
    // Scripts as drawn where libass is missing: plain, as the other formats, with one line saying so.
    const Case cases[] = {
        {"UTF-8 SubRip with its mark", "movie.srt", "\xEF\xBB\xBF" + subRip(kCueText.toUtf8())},
        {"GB18030 SubRip", "movie.srt", subRip(kGbCueText)},
        {"GB18030 SubRip, upper-case extension", "movie.SRT", subRip(kGbCueText)},
        {"UTF-8 ASS", "movie.ass", assScript(kCueText.toUtf8())},
        {"GB18030 SSA", "movie.ssa", assScript(kGbCueText)},
    };
    QImage reference; // the first case's cue: every other case draws the very same text
    for (const Case &c : cases) {
        {
            const std::lock_guard lock(g_messagesLock);
            messages.clear();
        }
        const bool script = QByteArrayView(c.name).endsWith(".ass") || QByteArrayView(c.name).endsWith(".ssa");
        auto device = mci::openDevice(film(QString::fromUtf8(c.name), c.bytes), withoutLibass());
        ASSERT_TRUE(device->hasVideo()) << c.what;
        const QImage before = frameAt(*device, 500);
        const QImage during = frameWithCue(*device, before, 1500);
        const QImage after = frameAt(*device, 2500);
        ASSERT_EQ(during.size(), QSize(320, 240)) << c.what;
        EXPECT_GT(changed(before, during, kBottom), 150) << c.what << ": no cue drawn";
        EXPECT_EQ(changed(before, during, kTop), 0) << c.what << ": drawn outside the bottom";
        EXPECT_LT(changed(before, after, kBottom), 10) << c.what << ": the cue outlived its time";
        if (reference.isNull())
            reference = during;
        else // GB18030 read as anything else would draw other glyphs
            EXPECT_LT(changed(reference, during, kBottom), 10) << c.what << ": other text than the UTF-8 file's";
        device.reset(); // the subtitles have been read by the time their film is closed
        const QStringList plain = said(QStringLiteral("subtitles drawn without their styles"));
        EXPECT_EQ(said(QStringLiteral("subtitles")).size(), script ? 1 : 0) << said({}).join(u'\n').toStdString();
        if (script) {
            ASSERT_EQ(plain.size(), 1) << c.what;
            EXPECT_TRUE(plain.front().contains(QString::fromUtf8(c.name))) << plain.front().toStdString();
            EXPECT_TRUE(plain.front().contains(QStringLiteral("libass"))) << plain.front().toStdString();
        }
    }
}

// A script with a style of its own: the cue, due from 1 s to 2 s, yellow (PrimaryColour is
// blue-green-red) with a black outline at the top centre (Alignment 8); red where karaoke has
// yet to sing it.
QByteArray styledScript(const QByteArray &text)
{
    return "[Script Info]\nScriptType: v4.00+\nPlayResX: 320\nPlayResY: 240\n\n[V4+ Styles]\n"
           "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BorderStyle, Outline, "
           "Shadow, "
           "Alignment, MarginL, MarginR, MarginV\n"
           "Style: Sign,DejaVu Sans,28,&H0000FFFF,&H000000FF,&H00000000,1,2,0,8,10,10,10\n\n[Events]\n"
           "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
           "Dialogue: 0,0:00:01.00,0:00:02.00,Sign,,0,0,0,,"
           + text + "\n";
}

// Pixels of `area` that are plainly yellow: on the blue film, only the cue's letters are.
int yellow(const QImage &frame, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = frame.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80)
                ++count;
        }
    return count;
}

const QRect kWhole(0, 0, 320, 240);
const QRect kTopFifth(0, 0, 320, 48);

TEST_F(SubtitleOverlay, AScriptIsDrawnAsStyledOnEveryFrameItIsDueAndOnNoOther)
{
    struct Case {
        const char *what;
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"UTF-8 ASS", "movie.ass", styledScript(kCueText.toUtf8())},
        {"GB18030 ASS, upper-case extension", "movie.ASS", styledScript(kGbCueText)},
        {"UTF-8 SSA with its mark", "movie.ssa", "\xEF\xBB\xBF" + styledScript(kCueText.toUtf8())},
    };
    QImage reference; // the first case's cue: every other case draws the very same text
    for (const Case &c : cases) {
        auto device = mci::openDevice(film(QString::fromUtf8(c.name), c.bytes), testEnvironment());
        ASSERT_TRUE(device->hasVideo()) << c.what;
        EXPECT_EQ(yellow(frameAt(*device, 500), kWhole), 0) << c.what << ": drawn before its time";
        // The script is read beside the open: seek into the cue until it has come.
        QImage during;
        int tries = 0;
        waitUntil([&] {
            during = frameAt(*device, 1500 + (tries++ % 2) * 100);
            return yellow(during, kWhole) > 0;
        });
        EXPECT_GT(yellow(during, kTopFifth), 150) << c.what << ": not drawn yellow at the top";
        EXPECT_EQ(yellow(during, kWhole), yellow(during, kTopFifth)) << c.what << ": drawn outside the top";
        // Every seek into the cue shows it on the frame it lands on, from its first frames to
        // its last, and none outside it.
        for (const int ms : {1040, 1960, 1200})
            EXPECT_GT(yellow(frameAt(*device, ms), kTopFifth), 150) << c.what << ": missing at " << ms << " ms";
        for (const int ms : {960, 2040, 2500})
            EXPECT_EQ(yellow(frameAt(*device, ms), kWhole), 0) << c.what << ": still drawn at " << ms << " ms";
        if (reference.isNull())
            reference = during;
        else // GB18030 read as anything else would draw other glyphs
            EXPECT_LT(changed(reference, during, kTop), 10) << c.what << ": other text than the UTF-8 file's";
        device.reset();
        EXPECT_TRUE(said(QStringLiteral("subtitles")).isEmpty()) << said({}).join(u'\n').toStdString();
    }
}

TEST_F(SubtitleOverlay, AScriptFollowsPlaybackAsTheCuesDo)
{
    auto device = mci::openDevice(film(QStringLiteral("movie.ass"), styledScript(kCueText.toUtf8())),
                                  testEnvironment());
    int tries = 0;
    ASSERT_TRUE(waitUntil([&] { return yellow(frameAt(*device, 1500 + (tries++ % 2) * 100), kWhole) > 0; }));
    auto *window = static_cast<mci::VideoWindow *>(device->displayWindow());
    // Played from before the cue into it, paused there, stepped, and played on past its end.
    device->play(std::chrono::milliseconds(600), std::chrono::milliseconds(1600));
    ASSERT_TRUE(waitUntil([&] { return device->mode() == mci::Mode::Stopped; }));
    QCoreApplication::processEvents();
    EXPECT_GT(yellow(window->currentFrame(), kTopFifth), 150);
    device->step(1);
    QCoreApplication::processEvents();
    EXPECT_GT(yellow(window->currentFrame(), kTopFifth), 150);
    device->play(std::nullopt, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return device->mode() == mci::Mode::Stopped; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(yellow(window->currentFrame(), kWhole), 0);
    EXPECT_EQ(device->position(), device->length());
    EXPECT_FALSE(device->fault());
}

TEST_F(SubtitleOverlay, AKaraokeLineTurnsYellowAsItIsSung)
{
    // Red until sung, then yellow: the sweep runs over the whole cue, from 1 s to 2 s.
    auto device = mci::openDevice(film(QStringLiteral("movie.ass"), styledScript("{\\kf100}Subtitle")),
                                  testEnvironment());
    int tries = 0;
    ASSERT_TRUE(waitUntil([&] { return yellow(frameAt(*device, 1800 + (tries++ % 2) * 100), kWhole) > 0; }));
    const int early = yellow(frameAt(*device, 1200), kWhole);
    const int late = yellow(frameAt(*device, 1800), kWhole);
    EXPECT_GT(early, 0) << "nothing sung at 1.2 s";
    EXPECT_GT(late, early + 60) << "the sweep did not go on: " << early << " then " << late << " yellow pixels";
    EXPECT_LT(yellow(frameAt(*device, 1200), kWhole), late) << "the frame at 1.2 s drawn as the one at 1.8 s";
}

// The columns from the first to the last yellow pixel of the frame; 0 when there is none.
int yellowWidth(const QImage &frame)
{
    int left = frame.width(), right = -1;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (yellow(frame, QRect(x, y, 1, 1))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < 0 ? 0 : right - left + 1;
}

TEST_F(SubtitleOverlay, AScriptOnAFilmOfWidePixelsIsDrawnNarrowerToLookRightOnScreen)
{
    // The same 320x240 white picture shown 4:3 (square pixels) and 16:9 (pixels 4:3 wide).
    int widths[2] = {};
    const char *kinds[2] = {"shape-4x3", "shape-anamorphic"};
    for (int i = 0; i < 2; ++i) {
        const QString path = film(QStringLiteral("movie.ass"), styledScript("Subtitle"));
        writeEncoded(path, QString::fromLatin1(kinds[i]), 3);
        auto device = mci::openDevice(path, testEnvironment());
        ASSERT_TRUE(device->hasVideo()) << kinds[i];
        int tries = 0;
        QImage frame;
        waitUntil([&] {
            frame = frameAt(*device, 1500 + (tries++ % 2) * 100);
            return yellow(frame, kWhole) > 0;
        });
        ASSERT_EQ(frame.size(), QSize(320, 240)) << kinds[i];
        widths[i] = yellowWidth(frame);
    }
    ASSERT_GT(widths[0], 60);
    EXPECT_NEAR(double(widths[1]) / widths[0], 0.75, 0.05) << widths[0] << " and " << widths[1] << " pixels wide";
}

TEST_F(SubtitleOverlay, TheCueFollowsPlaybackAndTheFilmPlaysOnToItsEnd)
{
    auto device = mci::openDevice(film(QStringLiteral("movie.srt"), subRip(kCueText.toUtf8())), testEnvironment());
    const QImage clean = frameAt(*device, 500);
    ASSERT_GT(changed(clean, frameWithCue(*device, clean, 1500), kBottom), 150); // the cues came
    auto *window = static_cast<mci::VideoWindow *>(device->displayWindow());
    // Played from before the cue to the middle of it: the last frame shown has it.
    device->play(std::chrono::milliseconds(600), std::chrono::milliseconds(1600));
    ASSERT_TRUE(waitUntil([&] { return device->mode() == mci::Mode::Stopped; }));
    QCoreApplication::processEvents();
    EXPECT_GT(changed(clean, window->currentFrame(), kBottom), 150);
    // Paused inside the cue and resumed: still there, then gone once the film moved past it.
    device->play(std::chrono::milliseconds(1700), std::nullopt);
    device->pause();
    QCoreApplication::processEvents();
    EXPECT_GT(changed(clean, window->currentFrame(), kBottom), 150);
    device->resume();
    ASSERT_TRUE(waitUntil([&] { return device->mode() == mci::Mode::Stopped; }));
    QCoreApplication::processEvents();
    EXPECT_LT(changed(clean, window->currentFrame(), kBottom), 10);
    EXPECT_EQ(device->position(), device->length());
    EXPECT_FALSE(device->fault());
}

TEST_F(SubtitleOverlay, ABrokenFileIsLeftOutWithOneLineAndTheFilmPlays)
{
    struct Case {
        const char *what;
        const char *name;
        QByteArray bytes;
    };
    QByteArray binary(3000, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 131 + 7) % 256);
    const Case cases[] = {
        {"binary bytes", "movie.srt", binary},
        {"a script without dialogue", "movie.ass", "[Script Info]\nScriptType: v4.00+\n[Events]\n"},
        {"a script without events", "movie.ass", "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\n"},
        {"binary bytes named as a script", "movie.ass", binary},
        {"words but no cue", "movie.srt", "just some words\nand more\n"},
        {"a MicroDVD file with no times", "movie.sub", "{x}{y}text\n"},
    };
    for (const Case &c : cases) {
        {
            const std::lock_guard lock(g_messagesLock);
            messages.clear();
        }
        auto device = mci::openDevice(film(QString::fromUtf8(c.name), c.bytes), testEnvironment());
        ASSERT_TRUE(device->hasVideo()) << c.what;
        device->play(std::chrono::milliseconds(3000), std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return device->mode() == mci::Mode::Stopped; })) << c.what;
        EXPECT_EQ(device->position(), device->length()) << c.what;
        EXPECT_FALSE(device->fault()) << c.what;
        device.reset(); // the subtitles have been read by the time their film is closed
        const QStringList leftOut = said(QStringLiteral("subtitles left out"));
        ASSERT_EQ(leftOut.size(), 1) << c.what << ": " << said({}).join(u'\n').toStdString();
        EXPECT_TRUE(leftOut.front().contains(QString::fromUtf8(c.name))) << leftOut.front().toStdString();
        EXPECT_FALSE(leftOut.front().contains(u'\n'));
    }
}

// A device of the film at `path` whose subtitles are read by `load`, as a film's are.
std::unique_ptr<mci::GstPipelineDevice> deviceWith(const QString &path, std::function<mci::FilmSubtitles()> load,
                                                   bool soundOnly = false)
{
    mci::PipelineSource source;
    source.makeElement = [location = QFile::encodeName(path)] {
        mci::gst::ElementPtr src = mci::gst::makeElement("filesrc");
        g_object_set(src.get(), "location", location.constData(), nullptr);
        return src;
    };
    source.subtitles = std::move(load);
    source.soundOnly = soundOnly;
    return std::make_unique<mci::GstPipelineDevice>(soundOnly ? "mpegvideo" : "avivideo", std::move(source),
                                                    testEnvironment());
}

// Subtitles held back until the test lets them go. The hold is bounded, so a device whose
// open waited for them fails its open at its time limit instead of hanging the test.
struct HeldSubtitles {
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> ended{false};

    std::function<mci::FilmSubtitles()> loader(const QString &film)
    {
        return [this, path = QFile::encodeName(film)] {
            started.set_value();
            released.wait_for(std::chrono::seconds(40));
            mci::FilmSubtitles subtitles = mci::subtitlesForFilm(path, testEnvironment()->styledSubtitleLibrary);
            ended = true;
            return subtitles;
        };
    }
};

TEST_F(SubtitleOverlay, TheOpenNeverWaitsForTheSubtitlesAndACueDueBeforeTheyComeIsDrawn)
{
    // The cue is due from the film's first frame: it has come by the time the cues arrive.
    const QString path = film(QStringLiteral("movie.srt"), subRip(kCueText.toUtf8(), "00:00:00,000 --> 00:00:02,000"));
    HeldSubtitles held;
    std::future<void> loading = held.started.get_future();
    std::unique_ptr<mci::GstPipelineDevice> device;
    ASSERT_NO_THROW(device = deviceWith(path, held.loader(path))); // while the subtitles are held
    ASSERT_TRUE(device->hasVideo());
    ASSERT_TRUE(waitUntil([&] { return loading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    const QImage first = frameAt(*device, 400); // drawn while the cues are held: without the cue
    ASSERT_EQ(first.size(), QSize(320, 240));
    held.release.set_value();
    EXPECT_GT(changed(first, frameWithCue(*device, first, 500), kBottom), 150)
        << "the cue due before the cues came was never drawn";
}

TEST_F(SubtitleOverlay, AFilmClosedWhileItsSubtitlesAreReadLeavesNothingRunning)
{
    const QString path = film(QStringLiteral("movie.srt"), subRip(kCueText.toUtf8()));
    HeldSubtitles held;
    std::future<void> loading = held.started.get_future();
    std::unique_ptr<mci::GstPipelineDevice> device = deviceWith(path, held.loader(path));
    ASSERT_TRUE(waitUntil([&] { return loading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    std::thread letGo([&held] { held.release.set_value(); }); // comes before or during the close
    device.reset();
    EXPECT_TRUE(held.ended) << "the subtitles were still being read after their film closed";
    letGo.join();
}

TEST_F(SubtitleOverlay, SoundNeverLooksForSubtitles)
{
    folders.emplace_back(std::make_unique<QTemporaryDir>());
    const QString song = folders.back()->path() + QStringLiteral("/song.mp3");
    writeEncoded(song, QStringLiteral("mp3"));
    writeBytes(folders.back()->path() + QStringLiteral("/song.srt"), subRip(kCueText.toUtf8()));
    std::atomic<int> looked{0};
    auto device = deviceWith(
        song,
        [&looked] {
            ++looked;
            return mci::FilmSubtitles();
        },
        true);
    device->play(std::nullopt, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return device->mode() == mci::Mode::Stopped; }));
    device.reset();
    EXPECT_EQ(looked, 0);
}

} // namespace
} // namespace discavo::media::test
