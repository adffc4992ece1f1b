/*
 * Forwards both conversions unchanged to the device layer's decodeFileName and encodeFileName,
 * keeping no state.
 */
#include "media/file_names.h"

#include "media/mci/file_name.h"

namespace discavo::media {

QString fileNameFromBytes(const QByteArray &bytes)
{
    return mci::decodeFileName(bytes);
}

QByteArray fileNameToBytes(const QString &name)
{
    return mci::encodeFileName(name);
}

} // namespace discavo::media
