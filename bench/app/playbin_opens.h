#pragma once

#include <QString>

// A bare playbin (its own audio sink, a synchronised fakesink for video) taken from
// nothing to PLAYING `count` times in this process; prints each duration as
// "playbin_ms <ms>", the first including GStreamer's initialisation.
void timePlaybinOpens(const QString &path, int count);
