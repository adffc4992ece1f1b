/*
 * Puts the two bounds into a Chinese message and hands it, as UTF-8, to std::runtime_error, so
 * what() returns it.
 */
#include "controls/range_error.h"

#include <QString>

namespace discavo::controls {

namespace {

std::string rangeText(std::int64_t lowest, std::int64_t highest)
{
    return QStringLiteral("取值必须从 %1 到 %2").arg(lowest).arg(highest).toStdString();
}

} // namespace

ERangeError::ERangeError(std::int64_t lowest, std::int64_t highest) : std::runtime_error(rangeText(lowest, highest)) {}

} // namespace discavo::controls
