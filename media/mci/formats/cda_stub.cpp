/*
 * Checks the fixed 44-byte layout of a CD track stub and copies its fields into a struct. The
 * parser works on bytes in memory and reports the first fault it meets, testing the size first
 * because the little readers index without a bounds check. The file reader on top fetches the
 * bytes and turns a fault into an exception.
 */
#include "media/mci/formats/cda_stub.h"

#include "media/mci/device.h"
#include "media/mci/error_table.h"
#include "media/mci/media_file.h"

#include <algorithm>
#include <string_view>

namespace discavo::mci {

namespace {

// A RIFF size leaves out the tag and the size field themselves: 44 - 8 = 36.
constexpr uint32_t kRiffSize = kCdaStubSize - 8;
// The fields from offset 20 to 43: two of 2 bytes, three of 4 and two 4-byte times, 24 in all.
constexpr uint32_t kFormatSize = 24;
constexpr uint16_t kLastTrack = 99;

// Little-endian readers on a stub already known to hold kCdaStubSize bytes.
uint16_t u16At(std::span<const std::byte> b, std::size_t at)
{
    // The low byte comes first: 2C 01 reads as 0x012C, which is 300.
    return static_cast<uint16_t>(std::to_integer<uint16_t>(b[at]) | std::to_integer<uint16_t>(b[at + 1]) << 8);
}

uint32_t u32At(std::span<const std::byte> b, std::size_t at)
{
    return static_cast<uint32_t>(u16At(b, at)) | static_cast<uint32_t>(u16At(b, at + 2)) << 16;
}

bool tagAt(std::span<const std::byte> b, std::size_t at, std::string_view tag)
{
    return std::equal(tag.begin(), tag.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char c, std::byte x) { return static_cast<std::byte>(c) == x; });
}

// Stored as frame, second, minute, padding.
Msf msfAt(std::span<const std::byte> b, std::size_t at)
{
    // Stored bytes 10, 30, 2, 0 become minute 2, second 30, frame 10.
    return Msf{std::to_integer<uint8_t>(b[at + 2]), std::to_integer<uint8_t>(b[at + 1]),
               std::to_integer<uint8_t>(b[at])};
}

bool validMsf(const Msf &m) { return m.second < 60 && m.frame < 75; }

} // namespace

std::variant<CdaStub, CdaStubFault> parseCdaStub(std::span<const std::byte> bytes)
{
    if (bytes.size() < kCdaStubSize)
        return CdaStubFault::Truncated;
    if (bytes.size() > kCdaStubSize)
        return CdaStubFault::TrailingData;
    if (!tagAt(bytes, 0, "RIFF"))
        return CdaStubFault::NotRiff;
    if (u32At(bytes, 4) != kRiffSize)
        return CdaStubFault::WrongRiffSize;
    if (!tagAt(bytes, 8, "CDDA"))
        return CdaStubFault::NotCdda;
    if (!tagAt(bytes, 12, "fmt "))
        return CdaStubFault::NoFormatChunk;
    if (u32At(bytes, 16) != kFormatSize)
        return CdaStubFault::WrongFormatSize;

    // The tags and sizes have matched by now, so each field sits at a fixed offset.
    CdaStub stub;
    stub.version = u16At(bytes, 20);
    stub.track = u16At(bytes, 22);
    stub.discSerial = u32At(bytes, 24);
    stub.startSector = u32At(bytes, 28);
    stub.lengthSectors = u32At(bytes, 32);
    stub.start = msfAt(bytes, 36);
    stub.length = msfAt(bytes, 40);
    if (stub.track == 0 || stub.track > kLastTrack)
        return CdaStubFault::BadTrackNumber;
    if (!validMsf(stub.start) || !validMsf(stub.length))
        return CdaStubFault::BadMsf;
    return stub;
}

CdaStub readCdaStub(const MediaFile &file)
{
    // One byte more than a stub, so an oversized file is told apart without reading it all.
    const QByteArray data = file.read(0, kCdaStubSize + 1);
    const auto parsed = parseCdaStub(std::as_bytes(std::span(data.constData(), static_cast<std::size_t>(data.size()))));
    if (const auto *stub = std::get_if<CdaStub>(&parsed))
        return *stub;
    // The particular CdaStubFault is dropped here; callers see one error number for them all.
    throw MciError{kErrInvalidFile, {}};
}

} // namespace discavo::mci
