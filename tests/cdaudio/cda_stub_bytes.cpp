/*
 * Builds the 44-byte RIFF stub that stands for one CD track, and writes bytes to disk for the
 * tests. One function fills the fields for a made-up disc of equal tracks, and another lays them
 * out in a fixed order. Numbers go out low byte first by shifting, whatever the host's byte order.
 */
#include "cda_stub_bytes.h"

#include <QFile>

#include <stdexcept>

namespace discavo::mci::cdtest {

namespace {

void appendU16(QByteArray &out, uint16_t v)
{
    out.append(static_cast<char>(v & 0xff));
    out.append(static_cast<char>(v >> 8));
}

void appendU32(QByteArray &out, uint32_t v)
{
    appendU16(out, static_cast<uint16_t>(v & 0xffff));
    appendU16(out, static_cast<uint16_t>(v >> 16));
}

void appendMsf(QByteArray &out, const Msf &m)
{
    // Stored from frame up to minute, the reverse of how the time is read, and padded to four
    // bytes.
    out.append(static_cast<char>(m.frame));
    out.append(static_cast<char>(m.second));
    out.append(static_cast<char>(m.minute));
    out.append('\0');
}

Msf msfOfSectors(uint32_t sectors)
{
    return Msf{static_cast<uint8_t>(sectors / (75 * 60)), static_cast<uint8_t>(sectors / 75 % 60),
               static_cast<uint8_t>(sectors % 75)};
}

} // namespace

QByteArray cdaStubBytes(const CdaStub &stub)
{
    QByteArray out("RIFF");
    // Counts what follows this field: 4 for the form type, 8 for the chunk header and 24 of data.
    appendU32(out, 36);
    out.append("CDDAfmt ");
    appendU32(out, 24);
    appendU16(out, stub.version);
    appendU16(out, stub.track);
    appendU32(out, stub.discSerial);
    appendU32(out, stub.startSector);
    appendU32(out, stub.lengthSectors);
    appendMsf(out, stub.start);
    appendMsf(out, stub.length);
    return out;
}

CdaStub cdaStubForTrack(uint16_t track)
{
    constexpr uint32_t kTrackSectors = 150;
    constexpr uint32_t kLeadIn = 150; // MSF counts the 2 s before the first track
    CdaStub stub;
    stub.version = 1;
    stub.track = track;
    stub.discSerial = 0x1d02a803;
    // Tracks count from 1; 0 would wrap around. Track 2 starts at sector 150, and with the lead-in
    // its time is 300 sectors, or 0:04:00.
    stub.startSector = (track - 1u) * kTrackSectors;
    stub.lengthSectors = kTrackSectors;
    stub.start = msfOfSectors(stub.startSector + kLeadIn);
    stub.length = msfOfSectors(kTrackSectors);
    return stub;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Opening empties an existing file; a failed open or short write throws.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace discavo::mci::cdtest
