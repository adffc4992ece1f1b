#pragma once

#include <QRect>
#include <ostream>

// Readable rectangles in failure messages.
inline void PrintTo(const QRect &rect, std::ostream *os)
{
    *os << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height() << ")";
}
