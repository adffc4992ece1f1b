// An error that the engine raises while a file plays: the device stops where it was, the
// media control's error number reports it until the device plays again, even after close,
// and everything else keeps working. No file makes a decoder fail at a chosen moment, so
// the test posts the error a failing element would post, on the device's real pipeline.

#include "media/mci/engine/pipeline_device.h"
#include "media/mci/error_table.h"
#include "media_fixtures.h"
#include "media_test_support.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <gst/gst.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>

namespace discavo::media::test {
namespace {

// Finds the device's pipeline as GStreamer makes it, through a tracer hook of the test's own.
struct SpyTracer {
    GstTracer parent;
};
struct SpyTracerClass {
    GstTracerClass parent;
};
G_DEFINE_TYPE(SpyTracer, spy_tracer, GST_TYPE_TRACER)

std::mutex spyLock;
GstElement *latestPipeline = nullptr; // weak: cleared when the pipeline goes

void onElementNew(GstTracer *, GstClockTime, GstElement *element)
{
    if (!GST_IS_PIPELINE(element))
        return;
    std::lock_guard lock(spyLock);
    if (latestPipeline)
        g_object_remove_weak_pointer(G_OBJECT(latestPipeline), reinterpret_cast<gpointer *>(&latestPipeline));
    latestPipeline = element;
    g_object_add_weak_pointer(G_OBJECT(latestPipeline), reinterpret_cast<gpointer *>(&latestPipeline));
}

void spy_tracer_class_init(SpyTracerClass *) {}
void spy_tracer_init(SpyTracer *self)
{
    gst_tracing_register_hook(GST_TRACER(self), "element-new", G_CALLBACK(&onElementNew));
}

void watchPipelines()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gst_init(nullptr, nullptr);
        g_object_new(spy_tracer_get_type(), nullptr);
    });
}

// What a decoder posts when it gives up on the data.
void postDecodeError()
{
    std::lock_guard lock(spyLock);
    ASSERT_NE(latestPipeline, nullptr);
    GError *error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, "cannot decode");
    gst_element_post_message(latestPipeline,
                             gst_message_new_error(GST_OBJECT(latestPipeline), error, "posted by the test"));
    g_error_free(error);
}

// An element deep inside the pipeline, as a real failure comes from: the decoder where there
// is one, else the source.
GstElement *innerElement(const char *klass)
{
    std::lock_guard lock(spyLock);
    if (!latestPipeline)
        return nullptr;
    GstIterator *it = gst_bin_iterate_recurse(GST_BIN(latestPipeline));
    GValue item = G_VALUE_INIT;
    GstElement *found = nullptr;
    while (!found && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto *element = GST_ELEMENT(g_value_get_object(&item));
        const gchar *k = gst_element_get_metadata(element, GST_ELEMENT_METADATA_KLASS);
        if (!GST_IS_BIN(element) && k && strstr(k, klass))
            found = GST_ELEMENT(gst_object_ref(element));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return found;
}

// The two errors one decoder failure makes: the decoder's own, then the upstream element's
// "internal data stream error" once the flow stops. Each travels up through every bin.
void postDecoderFailure()
{
    GstElement *decoder = innerElement("Decoder");
    GstElement *upstream = innerElement("Demuxer");
    if (!upstream)
        upstream = innerElement("Source");
    if (!decoder)
        decoder = upstream ? GST_ELEMENT(gst_object_ref(upstream)) : nullptr;
    ASSERT_NE(decoder, nullptr);
    ASSERT_NE(upstream, nullptr);
    GError *decode = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, "cannot decode");
    gst_element_post_message(decoder, gst_message_new_error(GST_OBJECT(decoder), decode, "posted by the test"));
    g_error_free(decode);
    GError *flow = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED, "Internal data stream error.");
    gst_element_post_message(upstream,
                             gst_message_new_error(GST_OBJECT(upstream), flow, "streaming stopped, reason error (-5)"));
    g_error_free(flow);
    gst_object_unref(decoder);
    gst_object_unref(upstream);
}

class PlaybackFault : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override { watchPipelines(); }
    QString path() const { return std::string(GetParam()) == "wav" ? library().wavPcm16 : library().avi; }

    // Opened and counting in milliseconds, as the play command leaves it.
    void open(MediaControl &control)
    {
        control.setFileName(path());
        control.open();
        control.setTimeFormat(TMPTimeFormats::tfMilliseconds);
    }

    void playAndFail(MediaControl &control)
    {
        control.play();
        ASSERT_EQ(control.error(), 0);
        ASSERT_TRUE(waitUntil([&] { return control.position() >= 300; }));
        postDecodeError();
        ASSERT_TRUE(waitUntil([&] { return !isRunning(control); }));
    }
};

TEST_P(PlaybackFault, TheDeviceStopsWhereItWasAndTheErrorStaysUntilItPlaysAgain)
{
    MediaControl control(testEnvironment());
    open(control);
    const int32_t length = control.length();
    playAndFail(control);

    EXPECT_EQ(control.mode(), TMPModes::mpStopped);
    EXPECT_EQ(control.error(), mci::kErrDamagedFile);
    EXPECT_EQ(control.errorMessage(), mci::errorText(mci::kErrDamagedFile));
    const int32_t stoppedAt = control.position();
    EXPECT_GT(stoppedAt, 0);
    EXPECT_LT(stoppedAt, length);
    QThread::msleep(300);
    EXPECT_EQ(control.position(), stoppedAt) << "the device went on";
    EXPECT_EQ(control.length(), length);
    EXPECT_EQ(control.error(), mci::kErrDamagedFile) << "a query wiped the error";

    control.setPosition(0);
    EXPECT_EQ(control.error(), mci::kErrDamagedFile) << "the seek wiped the error";
    EXPECT_EQ(control.position(), 0);

    control.play();
    EXPECT_EQ(control.error(), 0);
    EXPECT_TRUE(waitUntil([&] { return control.position() >= 300; })) << "the device does not play again";
}

TEST_P(PlaybackFault, ClosingTheStoppedDeviceKeepsTheErrorAndTheNextOpenStartsClean)
{
    MediaControl control(testEnvironment());
    open(control);
    playAndFail(control);
    control.close(); // as the monitor does once the device stands stopped
    EXPECT_FALSE(control.isOpen());
    EXPECT_EQ(control.error(), mci::kErrDamagedFile);

    open(control);
    EXPECT_EQ(control.error(), 0);
    control.play();
    EXPECT_TRUE(waitUntil([&] { return control.position() >= 300; }));
}

// The errors are still on the bus when the next commands come: they are the device's fault,
// reported once by its number, and no later command throws them or one of their echoes.
TEST_P(PlaybackFault, OneFailureCountsOnceAndNoLaterCommandThrowsIt)
{
    for (const bool playing : {true, false}) {
        SCOPED_TRACE(playing ? "while playing" : "while stopped after open");
        MediaControl control(testEnvironment());
        open(control);
        int errorsRaised = 0;
        QObject::connect(&control.state(), &PlayerState::errorRaised, [&] { ++errorsRaised; });
        if (playing) {
            control.play();
            ASSERT_TRUE(waitUntil([&] { return control.position() >= 300; }));
        }
        postDecoderFailure();

        control.setPosition(1000);
        EXPECT_EQ(control.position(), 1000);
        EXPECT_EQ(control.mode(), TMPModes::mpStopped);
        EXPECT_EQ(control.error(), mci::kErrDamagedFile) << "the fault is the error number until a command clears it";
        control.pause();
        EXPECT_EQ(control.error(), mci::kErrDamagedFile);
        control.play();
        EXPECT_EQ(control.error(), 0) << "play threw a stale error";
        EXPECT_TRUE(waitUntil([&] { return control.position() >= 1300; })) << "the device does not play again";
        EXPECT_EQ(control.error(), 0);
        EXPECT_EQ(control.mode(), TMPModes::mpPlaying) << "an echo of the failure stopped the device later";
        EXPECT_EQ(errorsRaised, 1) << "one failure, reported once";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PlaybackFault, ::testing::Values("wav", "avi"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// A tone the device plays through its appsrc, whose seeks the test can make fail or use to
// post a message while a command waits for its seek.
class ToneSource : public mci::PcmSource {
public:
    std::atomic<bool> failSeeks{false};

    void onNextSeek(std::function<void()> hook)
    {
        std::lock_guard lock(hookLock_);
        hook_ = std::move(hook);
    }

    int sampleRate() const override { return 44100; }
    int channels() const override { return 1; }
    int64_t lengthFrames() const override { return int64_t{44100} * 10; }
    bool seekFrame(int64_t frame) override
    {
        std::function<void()> hook;
        {
            std::lock_guard lock(hookLock_);
            hook.swap(hook_);
        }
        if (hook)
            hook();
        if (failSeeks)
            return false;
        frame_ = frame;
        return true;
    }
    int64_t read(float *out, int64_t frames) override
    {
        frames = std::min(frames, lengthFrames() - frame_);
        for (int64_t i = 0; i < frames; ++i)
            out[i] = 0.1f * float(std::sin(double(frame_ + i) * 0.0627));
        frame_ += frames;
        return frames;
    }

private:
    std::mutex hookLock_;
    std::function<void()> hook_;
    int64_t frame_ = 0;
};

// What a decoder of the device's pipeline posts, made at the moment of the call.
GstMessage *decodeErrorNow()
{
    std::lock_guard lock(spyLock);
    GError *error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, "cannot decode");
    GstMessage *message = gst_message_new_error(GST_OBJECT(latestPipeline), error, "posted by the test");
    g_error_free(error);
    return message;
}

void post(GstMessage *message)
{
    std::lock_guard lock(spyLock);
    gst_element_post_message(latestPipeline, message);
}

class DeviceFault : public ::testing::Test {
protected:
    void SetUp() override
    {
        watchPipelines();
        auto source = std::make_unique<ToneSource>();
        tone = source.get();
        mci::PipelineSource pcm;
        pcm.pcm = std::move(source);
        device = std::make_unique<mci::GstPipelineDevice>("waveaudio", std::move(pcm), testEnvironment());
        device->setChangeListener([this] { ++told; });
    }

    void playAWhile()
    {
        device->play(std::nullopt, std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return device->position().count() >= 300; }));
    }

    void fault()
    {
        post(decodeErrorNow());
        ASSERT_TRUE(waitUntil([&] { return device->fault().has_value(); }));
    }

    ToneSource *tone = nullptr;
    std::unique_ptr<mci::GstPipelineDevice> device;
    int told = 0;
};

TEST_F(DeviceFault, ASeekThatFailsLeavesTheDeviceAsItWasInEachState)
{
    using namespace std::chrono_literals;
    enum class From { Stopped, Playing, Paused, Faulted };
    for (const From from : {From::Stopped, From::Playing, From::Paused, From::Faulted}) {
        SCOPED_TRACE(int(from));
        SetUp();
        if (from != From::Stopped)
            playAWhile();
        if (from == From::Paused)
            device->pause();
        if (from == From::Faulted)
            fault();
        const mci::Mode mode = device->mode();
        const mci::Device::Ms position = device->position();
        const std::optional<mci::MciError> faultBefore = device->fault();

        tone->failSeeks = true;
        EXPECT_THROW(device->seek(5000ms), mci::MciError);
        tone->failSeeks = false;

        EXPECT_EQ(device->mode(), mode);
        if (from == From::Playing) {
            EXPECT_TRUE(waitUntil([&] { return device->position() >= position + 300ms; })) << "it stopped playing";
        } else {
            EXPECT_EQ(device->position(), position);
        }
        ASSERT_EQ(device->fault().has_value(), faultBefore.has_value())
            << (device->fault() ? device->fault()->code : 0) << ' ' << (device->fault() ? device->fault()->debug : "");
        if (faultBefore) {
            EXPECT_EQ(device->fault()->message, faultBefore->message);
        }

        device->seek(5000ms);
        EXPECT_EQ(device->position(), 5000ms) << "the device no longer seeks";
        device->play(std::nullopt, std::nullopt);
        EXPECT_TRUE(waitUntil([&] { return device->position() >= 5300ms; })) << "the device no longer plays";
    }
}

// The failure's echo was made before the command and reaches the bus while the command
// waits for its seek: it is no failure of the command, and no new fault after it.
TEST_F(DeviceFault, AnEchoArrivingDuringALaterCommandsWaitFailsNothing)
{
    playAWhile();
    fault();
    const uint32_t first = device->fault()->message;
    const int toldOfFault = told;

    GstMessage *echo = decodeErrorNow();
    tone->onNextSeek([echo] { post(echo); });
    EXPECT_NO_THROW(device->seek(std::chrono::milliseconds(1000)));
    ASSERT_TRUE(device->fault().has_value());
    EXPECT_EQ(device->fault()->message, first) << "the echo replaced the fault";

    echo = decodeErrorNow();
    tone->onNextSeek([echo] { post(echo); });
    EXPECT_NO_THROW(device->play(std::chrono::milliseconds(0), std::nullopt));
    QThread::msleep(200);
    EXPECT_TRUE(waitUntil([&] { return device->position().count() >= 300; })) << "the echo stopped the device";
    EXPECT_EQ(device->mode(), mci::Mode::Playing);
    EXPECT_FALSE(device->fault().has_value());
    EXPECT_EQ(told, toldOfFault) << "the echo was told as a change";
}

// A failure made while the command waits is the command's error; the status changes by
// it only after the command, through the listener, once.
TEST_F(DeviceFault, ANewFailureDuringACommandsWaitFailsItAndIsTheFaultAfterIt)
{
    tone->onNextSeek([] { post(decodeErrorNow()); });
    std::optional<mci::MciError> thrown;
    try {
        device->seek(std::chrono::milliseconds(1000));
    } catch (const mci::MciError &error) {
        thrown = error;
    }
    ASSERT_TRUE(thrown.has_value()) << "the failure did not fail the seek";
    EXPECT_EQ(thrown->code, mci::kErrDamagedFile);
    EXPECT_NE(thrown->message, 0u);
    ASSERT_TRUE(device->fault().has_value());
    EXPECT_EQ(device->fault()->message, thrown->message) << "the fault is another failure than the one thrown";
    EXPECT_EQ(device->position(), std::chrono::milliseconds(0)) << "the failed seek moved the place";
    EXPECT_EQ(told, 1);
}

// A listener that runs the event loop (as a dialog does) while it is told of a change: what
// arrives meanwhile (here a failure posted from inside the listener) is handled by a device
// at rest, after the change it is being told of, and every change is told in its order.
TEST_F(DeviceFault, AListenerThatRunsTheEventLoopMeetsADeviceAtRest)
{
    struct Told {
        mci::Mode mode;
        bool faulted;
        int64_t positionMs;
    };
    std::vector<Told> seen;
    int depth = 0;
    int deepest = 0;
    device->setChangeListener([&] {
        seen.push_back({device->mode(), device->fault().has_value(), device->position().count()});
        deepest = std::max(deepest, ++depth);
        if (seen.size() == 1)
            post(decodeErrorNow()); // arrives while this listener's loop runs
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        --depth;
    });
    device->play(std::chrono::milliseconds(9700), std::nullopt); // the last 300 ms of the tone
    ASSERT_TRUE(waitUntil([&] { return seen.size() >= 2 && depth == 0; })) << seen.size();
    EXPECT_EQ(seen[0].mode, mci::Mode::Stopped);
    EXPECT_FALSE(seen[0].faulted) << "the failure was handled inside the end's transition";
    EXPECT_EQ(seen[0].positionMs, 10000);
    EXPECT_TRUE(seen[1].faulted);
    EXPECT_EQ(seen[1].positionMs, 10000) << "the failure moved the place of a stopped device";
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(device->fault().has_value());
    // The device still takes commands: it restarts from the fault.
    device->play(std::chrono::milliseconds(0), std::nullopt);
    EXPECT_EQ(device->mode(), mci::Mode::Playing);
}

// A source whose every seek fails (as libsndfile's GSM 6.10 reader) still opens and plays:
// the first seek of a fresh source is to where it stands, and asks nothing of it.
TEST(PcmSeeks, ASourceThatCannotSeekOpensAndPlays)
{
    auto source = std::make_unique<ToneSource>();
    source->failSeeks = true;
    mci::PipelineSource pcm;
    pcm.pcm = std::move(source);
    mci::GstPipelineDevice device("waveaudio", std::move(pcm), testEnvironment());
    EXPECT_EQ(device.length(), std::chrono::milliseconds(10000));
    device.play(std::nullopt, std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return device.position().count() >= 300; })) << "it never played";
    EXPECT_FALSE(device.fault().has_value());
}

} // namespace
} // namespace discavo::media::test
