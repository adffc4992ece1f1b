#include "media/file_names/file_url.h"

#include "media/file_names/byte_names.h"

#include <QUrl>

namespace discavo::media {

QString localFileName(const QUrl &url)
{
    if (!url.isValid() || url.scheme().compare(u"file", Qt::CaseInsensitive) != 0)
        return {};
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(u"localhost", Qt::CaseInsensitive) != 0)
        return {};
    // Decoded from the encoded form, so a name that is not UTF-8 (sent as %XX per byte) keeps
    // its bytes instead of turning into replacement characters.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!bytes.startsWith('/') || bytes.contains('\0'))
        return {};
    return fileNameFromBytes(bytes);
}

} // namespace discavo::media
