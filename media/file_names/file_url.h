#pragma once

#include <QString>

class QUrl;

namespace discavo::media {

// The local file a URL names, as a file name that keeps every byte of the path (see
// fileNameFromBytes), or empty when the URL names no absolute local path: another scheme,
// another host, a relative path or a NUL byte.
QString localFileName(const QUrl &url);

} // namespace discavo::media
