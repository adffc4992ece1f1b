#pragma once

// Films with tracks of their own, made by ffmpeg: the one tool here that writes a track's
// default flag as asked and the subtitle formats users meet (GStreamer's muxers flag the first
// track of each kind and write no SubRip, ASS or timed text tracks), and what the tests look
// for in their frames.

#include "media/mci/device.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

namespace discavo::media::test {

bool haveFfmpeg();

// A 4 s blue 320x240 film at `path`, whose extension picks the container, with audio tracks of
// these tones and these subtitle tracks (given as files of `extension` for ffmpeg to read);
// `options` are ffmpeg's per-stream options (codecs, flags, languages, titles).
void writeFfmpegFilm(const QString &path, const std::vector<int> &tones, const std::vector<QByteArray> &subtitles,
                     const QString &extension, const QStringList &options);

// An ASS script whose one cue, from 1 s to 3 s, is "SUBTITLE" in yellow, at the bottom
// (alignment 2) or at the top (8); and the same cue as SubRip.
QByteArray yellowScript(int alignment);
QByteArray subRipCue();

// The frame the device shows after a seek to `ms`.
QImage frameAt(mci::Device &device, int ms);
// Pixels of `area` that are yellow, or white, on the blue film.
int yellowPixels(const QImage &frame, const QRect &area);
int whitePixels(const QImage &frame, const QRect &area);

} // namespace discavo::media::test
