/*
 * Builds MIDI and RIFF files in memory whose sizes, times or track counts sit at the edge of their
 * fields.
 */
#include "hostile_files.h"

#include <QtEndian>

namespace discavo::bad_input {

namespace {

QByteArray be32(quint32 v)
{
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

QByteArray le32(quint32 v)
{
    QByteArray out(4, '\0');
    qToLittleEndian(v, out.data());
    return out;
}

QByteArray header(quint16 format, quint16 tracks, quint16 division)
{
    QByteArray out("MThd");
    out += be32(6);
    for (quint16 v : {format, tracks, division}) {
        out += char(v >> 8);
        out += char(v & 0xFF);
    }
    return out;
}

QByteArray track(const QByteArray &events)
{
    // The end-of-track event starts with a zero byte, so its length is given explicitly.
    const QByteArray body = events + QByteArray("\x00\xff\x2f\x00", 4);
    return "MTrk" + be32(quint32(body.size())) + body;
}

} // namespace

QByteArray rmidWithWrappingChunkSize()
{
    // A reader that adds the 8-byte chunk header to this size in 32 bits gets 0 and stays where it
    // is.
    const QByteArray body = "RMID" + QByteArray("JUNK") + le32(0xFFFFFFF8u) + QByteArray(64, '\0');
    return "RIFF" + le32(quint32(body.size())) + body;
}

QByteArray midiLastingCenturies()
{
    const QByteArray slowest("\x00\xff\x51\x03\xff\xff\xff", 7);
    // The delta time is the largest four-byte one, 268435455 ticks, here of about 16.8 s each.
    const QByteArray farNote("\xff\xff\xff\x7f\x90\x3c\x40", 7);
    return header(0, 1, 1) + track(slowest + farNote);
}

QByteArray midiOfManyTracks()
{
    constexpr quint16 kTracks = 65535;
    const QByteArray one = track(QByteArray("\x00\x90\x3c\x40\x01\x80\x3c\x00", 8));
    // Each track takes 8 + 12 = 20 bytes, so the file has 14 + 65535 * 20 = 1310714.
    return header(2, kTracks, 96) + one.repeated(kTracks);
}

} // namespace discavo::bad_input
