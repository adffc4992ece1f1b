#pragma once

// The ".cda" track stub: a 44-byte RIFF "CDDA" file that names one track of an audio CD.

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

namespace discavo::mci {

class MediaFile;

// A place on an audio CD in minutes, seconds and frames (75 frames a second).
struct Msf {
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t frame = 0;
    bool operator==(const Msf &) const = default;
};

struct CdaStub {
    uint16_t version = 0;
    uint16_t track = 0; // 1..99
    uint32_t discSerial = 0;
    uint32_t startSector = 0; // logical block address
    uint32_t lengthSectors = 0;
    Msf start;
    Msf length;
    bool operator==(const CdaStub &) const = default;
};

// Why bytes are not a track stub.
enum class CdaStubFault {
    Truncated,       // fewer than 44 bytes
    TrailingData,    // more than 44 bytes
    NotRiff,         // no "RIFF" at the start
    WrongRiffSize,   // the RIFF size does not say 36
    NotCdda,         // RIFF form type is not "CDDA"
    NoFormatChunk,   // no "fmt " chunk after the form type
    WrongFormatSize, // the "fmt " chunk is not 24 bytes
    BadTrackNumber,  // track 0 or above 99
    BadMsf,          // a second above 59 or a frame above 74
};

inline constexpr std::size_t kCdaStubSize = 44;

// Pure: no I/O, no allocation, safe on any bytes.
std::variant<CdaStub, CdaStubFault> parseCdaStub(std::span<const std::byte> bytes);

// Reads and parses the stub in an opened file (whose opening already refused what is missing,
// unreadable or not a plain file). Throws MciError: kErrFileRead, or kErrInvalidFile for
// anything that is not a track stub.
CdaStub readCdaStub(const MediaFile &file);

} // namespace discavo::mci
