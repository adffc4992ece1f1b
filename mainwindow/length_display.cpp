/*
 * Splits a length in milliseconds into unpadded decimal texts by successive remainders: 3725600
 * gives "1", "2" and, rounded up from 5.6, "6".
 */
#include "mainwindow/length_display.h"

namespace discavo::mainwindow {

LengthTexts lengthTexts(int32_t lengthMs)
{
    const int32_t hours = lengthMs / 3600000;
    const int32_t minutes = (lengthMs % 3600000) / 60000;
    const int32_t rest = (lengthMs % 3600000) % 60000;
    const int32_t seconds = rest / 1000 + (rest % 1000 >= 500 ? 1 : 0);
    return {QString::number(hours), QString::number(minutes), QString::number(seconds)};
}

} // namespace discavo::mainwindow
