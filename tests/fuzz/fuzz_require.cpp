/*
 * Reports a failed check on stderr, then aborts so the process ends abnormally.
 */
#include "fuzz_targets.h"

#include <cstdio>
#include <cstdlib>

namespace discavo::fuzz {

void require(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

} // namespace discavo::fuzz
