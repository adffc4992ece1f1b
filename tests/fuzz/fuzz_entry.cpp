// The libFuzzer entry of one target, chosen by DISCAVO_FUZZ_TARGET at compile time.

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return discavo::fuzz::DISCAVO_FUZZ_TARGET(data, size);
}
