/*
 * Feeds arbitrary bytes to the track stub parser and, when a stub comes back rather than the
 * variant's other alternative, aborts through require() unless the size, track number and time
 * fields are in range.
 */
#include "fuzz_targets.h"

#include "media/mci/formats/cda_stub.h"

namespace discavo::fuzz {

int cdaStub(const uint8_t *data, size_t size)
{
    const auto parsed = mci::parseCdaStub(std::as_bytes(std::span(data, size)));
    if (const auto *stub = std::get_if<mci::CdaStub>(&parsed)) {
        require(size == mci::kCdaStubSize, "only 44-byte stubs parse");
        require(stub->track >= 1 && stub->track <= 99, "tracks 1 to 99");
        require(stub->start.second < 60 && stub->start.frame < 75, "a valid start");
        require(stub->length.second < 60 && stub->length.frame < 75, "a valid length");
    }
    return 0;
}

} // namespace discavo::fuzz
