#pragma once

#include <QString>

#include <cstdint>

namespace discavo::mainwindow {

// Hours, minutes and seconds of a length in milliseconds as the length labels show them.
// The seconds are rounded on their own and never carry: 59.5 s or more shows "60".
struct LengthTexts {
    QString hours;
    QString minutes;
    QString seconds;
};

LengthTexts lengthTexts(int32_t lengthMs);

} // namespace discavo::mainwindow
