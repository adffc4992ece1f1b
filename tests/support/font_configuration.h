#pragma once

#include <fontconfig/fontconfig.h>

namespace discavo::test {

// Qt's font database ends by destroying fontconfig's current configuration, and asking for it
// loads it first: a test that drew no text would read every fontconfig file at its exit only to
// throw them away, a third of a short test's time under the sanitizers. An empty configuration
// put in its place ends the same way without the load; one a test loaded goes here instead.
// Call it when the tests are done, before the application object goes.
inline void dropFontConfiguration()
{
    FcConfig *empty = FcConfigCreate();
    FcConfigSetCurrent(empty); // takes a reference of its own
    FcConfigDestroy(empty);
}

} // namespace discavo::test
