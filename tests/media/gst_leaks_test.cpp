// Failed opens, and a play that ends in close, leave no GStreamer object behind. Runs under
// GStreamer's leaks tracer (GST_TRACERS=leaks, set below before GStreamer starts): the live
// objects after a few rounds of every path must be the ones that lived before them. One
// round runs first, so what the process keeps for good (loaded plugins, the chosen sink,
// the synthesiser) is already there when the count starts.

#include "media/mci/device_environment.h"
#include "media/mci/error_table.h"
#include "media_fixtures.h"
#include "media_test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <gst/gst.h>

#include <functional>
#include <map>
#include <set>

namespace discavo::media::test {
namespace {

// Before main, so before anything starts GStreamer: the tracer must see every object.
[[maybe_unused]] const bool kLeaksTracerOn = qputenv("GST_TRACERS", "leaks");

struct TracerListFree {
    void operator()(GList *list) const { g_list_free_full(list, reinterpret_cast<GDestroyNotify>(&gst_object_unref)); }
};
struct StructureFree {
    void operator()(GstStructure *s) const { gst_structure_free(s); }
};

GObject *leaksTracer(const std::unique_ptr<GList, TracerListFree> &tracers)
{
    for (GList *item = tracers.get(); item; item = item->next) {
        if (g_str_equal(G_OBJECT_TYPE_NAME(item->data), "GstLeaksTracer"))
            return G_OBJECT(item->data);
    }
    throw std::runtime_error("the leaks tracer is not active");
}

// The leaks tracer's checkpoints name objects by type and address, without taking a
// reference (a snapshot of the live objects refs each one, racing their finalisation).
// Checkpoints come after every case, so an address reused within one case is rare.
class NewObjects {
public:
    NewObjects() : tracers_(gst_tracing_get_active_tracers()), leaks_(leaksTracer(tracers_))
    {
        g_signal_emit_by_name(leaks_, "activity-start-tracking");
    }
    ~NewObjects() { g_signal_emit_by_name(leaks_, "activity-stop-tracking"); }

    // Objects made since the last checkpoint and not gone by now, as "type x count; ...".
    std::string stillAlive()
    {
        // A streaming thread drops its task's last reference just after the join that stopped
        // it returns; wait for every such thread, or a task still on its way out counts.
        gst_task_cleanup_all();
        GstStructure *raw = nullptr;
        g_signal_emit_by_name(leaks_, "activity-get-checkpoint", &raw);
        std::unique_ptr<GstStructure, StructureFree> checkpoint(raw);
        const std::set<std::string> created = entries(checkpoint.get(), "objects-created-list");
        const std::set<std::string> removed = entries(checkpoint.get(), "objects-removed-list");
        std::map<std::string, int> alive;
        for (const std::string &object : created) {
            if (!removed.count(object))
                ++alive[object.substr(object.find(' ') + 1)];
        }
        std::string report;
        for (const auto &[type, count] : alive)
            report += type + " x" + std::to_string(count) + "; ";
        return report;
    }

private:
    // "address type" of every entry of a checkpoint's list.
    static std::set<std::string> entries(const GstStructure *checkpoint, const char *list)
    {
        std::set<std::string> found;
        const GValue *items = gst_structure_get_value(checkpoint, list);
        for (guint i = 0; items && i < gst_value_list_get_size(items); ++i) {
            const GstStructure *entry = gst_value_get_structure(gst_value_list_get_value(items, i));
            const gchar *type = gst_structure_get_string(entry, "type-name");
            gpointer address = nullptr;
            gst_structure_get(entry, "address", G_TYPE_POINTER, &address, nullptr);
            found.insert(std::to_string(reinterpret_cast<uintptr_t>(address)) + ' ' + (type ? type : "?"));
        }
        return found;
    }

    std::unique_ptr<GList, TracerListFree> tracers_;
    GObject *leaks_;
};

struct OpenCase {
    const char *what;
    std::function<QString()> path;
    std::function<void(mci::DeviceEnvironment &)> environment;
    int32_t error; // 0: opens, plays a moment and closes
};

// A film in a folder of its own with a subtitle file beside it, made once.
QString filmWithSubtitles(const char *folder, const char *subtitleName, const QByteArray &bytes)
{
    static QTemporaryDir dir;
    const QString at = dir.path() + QLatin1Char('/') + QLatin1String(folder);
    QString film = at + QStringLiteral("/film.avi");
    if (!QFileInfo::exists(film)) {
        QDir().mkpath(at);
        writeBytes(film, readBytes(library().avi));
        writeBytes(at + QLatin1Char('/') + QLatin1String(subtitleName), bytes);
    }
    return film;
}

void runCase(const OpenCase &c)
{
    auto environment = std::make_shared<mci::DeviceEnvironment>(*testEnvironment());
    if (c.environment)
        c.environment(*environment);
    MediaControl control(environment);
    control.setFileName(c.path());
    if (c.error != 0) {
        EXPECT_THROW(control.open(), EMCIDeviceError) << c.what;
        EXPECT_EQ(control.error(), c.error) << c.what;
        return;
    }
    control.open();
    control.setTimeFormat(TMPTimeFormats::tfMilliseconds); // a film counts in frames
    control.play();
    EXPECT_TRUE(waitUntil([&] { return control.position() >= 200; })) << c.what;
    control.close();
}

TEST(GstLeaks, FailedOpensAndClosedPlaysLeaveNoObjectBehind)
{
    const auto noSink = [](mci::DeviceEnvironment &e) { e.audioSinkFactory = "discavo-no-such-sink"; };
    const auto noSoundFont = [](mci::DeviceEnvironment &e) { e.soundFontPath = "/nonexistent/GM.sf2"; };
    const std::vector<OpenCase> cases{
        {"no audio sink, PCM fed", [] { return library().wavPcm16; }, noSink, mci::kErrNoAudioOutput},
        {"no audio sink, decoded", [] { return library().ogg; }, noSink, mci::kErrNoAudioOutput},
        {"no decoder for the video", [] { return library().unknownCodecAvi; }, {}, mci::kErrMissingDecoder},
        {"junk named .avi", [] { return library().junkAvi; }, {}, mci::kErrInvalidFile},
        {"empty .wav", [] { return library().emptyWav; }, {}, mci::kErrInvalidFile},
        {"cut-short midi", [] { return library().cutMid; }, {}, mci::kErrDamagedFile},
        {"no soundfont", [] { return library().midType0; }, noSoundFont, mci::kErrMissingSoundFont},
        {"a wav played and closed", [] { return library().wavPcm16; }, {}, 0},
        {"an ogg played and closed", [] { return library().ogg; }, {}, 0},
        {"a film with subtitles played and closed",
         [] { return filmWithSubtitles("good", "film.srt", "1\n00:00:00,000 --> 00:00:05,000\nwords\n\n"); },
         {},
         0},
        {"a film with a styled script drawn, played and closed",
         [] {
             return filmWithSubtitles("styled", "film.ass",
                                      "[Script Info]\nScriptType: v4.00+\n\n[Events]\nFormat: Layer, Start, End, "
                                      "Style, Name, MarginL, MarginR, MarginV, Effect, Text\nDialogue: "
                                      "0,0:00:00.00,0:00:05.00,Default,,0,0,0,,{\\an8\\c&H00FFFF&}words\n");
         },
         {},
         0},
        {"a film with a broken subtitle file played and closed",
         [] { return filmWithSubtitles("broken", "film.srt", QByteArray(500, '\x01')); },
         {},
         0},
    };
    for (const OpenCase &c : cases)
        runCase(c); // what stays for good is made here
    NewObjects objects;
    for (int round = 0; round < 2; ++round) {
        for (const OpenCase &c : cases) {
            runCase(c);
            EXPECT_EQ(objects.stillAlive(), "") << c.what;
        }
    }
}

} // namespace
} // namespace discavo::media::test
