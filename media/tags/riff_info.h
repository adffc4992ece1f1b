#pragma once

// The INFO list of a RIFF file (WAV, AVI, RMID), read by TagLib. Its text declares no
// encoding: every field comes back as undeclared bytes.

#include "media/tags/raw_tags.h"

#include <QByteArray>

namespace discavo::media::tags {

// `name` is the file's name as bytes. Empty tags for a file that is not RIFF or has no INFO.
RawTags riffInfoTags(const QByteArray &name);

} // namespace discavo::media::tags
