#pragma once

// Where the desktop finds a file's cover: its embedded picture, written once into a cache
// folder under a name made from its content, else a cover picture beside the file.

#include <QByteArray>
#include <QString>

namespace discavo::media::tags {

// How many pictures the cache keeps; the oldest go first.
constexpr int kCoverCacheSize = 64;

// Writes `image` (JPEG or PNG bytes) into `folder` as <SHA-256>.jpg or .png unless it is there
// already, and returns its path; empty when the bytes are no picture or cannot be written.
// Leaves at most kCoverCacheSize pictures in the folder.
QString cachedCover(const QByteArray &image, const QString &folder);

// "cover", "folder" or "front" with .jpg, .jpeg or .png, any letter case, in the folder of
// `path` (in that order of preference); empty when there is none.
QString coverBeside(const QString &path);

} // namespace discavo::media::tags
