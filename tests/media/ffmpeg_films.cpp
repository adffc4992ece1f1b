/*
 * Assembles one ffmpeg command line from generated picture and tone sources plus subtitle texts,
 * then judges a device's frames by counting coloured pixels. Input order ties it together: the
 * picture is input 0, the tones follow and the subtitles come last, so a caller's option for
 * stream s:1 means the second entry of its subtitle vector. The two cue texts share word and time,
 * leaving colour and place to tell which one was drawn.
 */
#include "ffmpeg_films.h"

#include "media/mci/engine/video_window.h"
#include "media_fixtures.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <functional>
#include <stdexcept>

namespace discavo::media::test {

namespace {

// QRect's bottom() and right() are the last row and column inside it, hence <=: a top of 140 and a
// height of 100 end at row 239. The area must lie within the frame.
int countPixels(const QImage &frame, const QRect &area, const std::function<bool(QRgb)> &test)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(frame.pixel(x, y));
    return count;
}

} // namespace

bool haveFfmpeg() { return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty(); }

void writeFfmpegFilm(const QString &path, const std::vector<int> &tones, const std::vector<QByteArray> &subtitles,
                     const QString &extension, const QStringList &options)
{
    QStringList args{QStringLiteral("-v"),
                     QStringLiteral("error"),
                     QStringLiteral("-y"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     QStringLiteral("color=blue:s=320x240:r=25:d=4")};
    for (const int tone : tones)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=f=%1:d=4:sample_rate=48000").arg(tone);
    for (size_t i = 0; i < subtitles.size(); ++i) {
        // The second script of forced.mkv becomes forced.mkv.input1.ass, which stays beside the
        // film.
        const QString input = path + QStringLiteral(".input%1.%2").arg(i).arg(extension);
        writeBytes(input, subtitles[i]);
        args << QStringLiteral("-i") << input;
    }
    // One more than tones and subtitles together, for the picture: one tone and two scripts map
    // inputs 0 to 3. Without -map, ffmpeg would keep only one stream of each kind.
    for (size_t i = 0; i <= tones.size() + subtitles.size(); ++i)
        args << QStringLiteral("-map") << QString::number(i);
    const bool mp4 = path.endsWith(QLatin1String(".mp4"));
    if (!mp4) // the flags as given: by default the muxer flags the first track of each kind
        args << QStringLiteral("-default_mode") << QStringLiteral("passthrough");
    // Placed after every input and before the path, these options apply to the output.
    args << QStringLiteral("-c:v") << QStringLiteral("mpeg4") << QStringLiteral("-c:a")
         << (mp4 ? QStringLiteral("aac") : QStringLiteral("libvorbis")) << options << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    // The wait also fails when ffmpeg could not be started.
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
        throw std::runtime_error("ffmpeg failed: " + ffmpeg.readAllStandardError().toStdString());
}

QByteArray yellowScript(int alignment)
{
    // ASS colours run alpha, blue, green, red, so &H0000FFFF is opaque yellow. The script's
    // 320x240 matches the film, so sizes and margins are in film pixels.
    return "[Script Info]\nScriptType: v4.00+\nPlayResX: 320\nPlayResY: 240\n\n[V4+ Styles]\n"
           "Format: Name, Fontname, Fontsize, PrimaryColour, OutlineColour, Bold, BorderStyle, Outline, Shadow, "
           "Alignment, MarginL, MarginR, MarginV\nStyle: Default,DejaVu Sans,36,&H0000FFFF,&H00000000,1,1,2,0,"
           + QByteArray::number(alignment)
           + ",10,10,10\n\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, "
             "Text\nDialogue: 0,0:00:01.00,0:00:03.00,Default,,0,0,0,,SUBTITLE\n";
}

QByteArray subRipCue() { return "1\n00:00:01,000 --> 00:00:03,000\nSUBTITLE\n\n"; }

QImage frameAt(mci::Device &device, int ms)
{
    device.seek(std::chrono::milliseconds(ms));
    QCoreApplication::processEvents(); // the preroll frame's hand-over, queued before seek returned
    return static_cast<mci::VideoWindow *>(device.displayWindow())->currentFrame().copy();
}

int yellowPixels(const QImage &frame, const QRect &area)
{
    // Blue alone separates yellow from white; a value from 100 to 180 counts as neither.
    return countPixels(frame, area, [](QRgb p) { return qRed(p) > 180 && qGreen(p) > 180 && qBlue(p) < 100; });
}

int whitePixels(const QImage &frame, const QRect &area)
{
    return countPixels(frame, area, [](QRgb p) { return qRed(p) > 180 && qGreen(p) > 180 && qBlue(p) > 180; });
}

} // namespace discavo::media::test
