#!/usr/bin/env python3
"""Writes a type 0 MIDI song: make_midi.py <file> <seconds>; prints its length in seconds,
up to its last event.

Piano notes, a quarter of a second apart and of changing length and loudness, so that the
song's loudness over time has one shape that a recording of it can be lined up with.
"""
import struct
import sys


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


def song(seconds):
    division = 96  # ticks per quarter note; the tempo below makes a quarter 0.25 s
    events = [b"\x00\xff\x51\x03" + (250000).to_bytes(3, "big"), b"\x00\xc0\x00"]
    rest = 0
    for i in range(seconds * 4):
        held = 24 + (i * 37) % 60  # ticks the note sounds; silence for the rest of the quarter
        velocity = 40 + (i * 53) % 87
        key = 48 + (i * 7) % 36
        events.append(vlq(rest) + b"\x90" + bytes([key, velocity]))
        events.append(vlq(held) + b"\x80" + bytes([key, 0]))
        rest = division - held
    body = b"".join(events) + b"\x00\xff\x2f\x00"
    track = b"MTrk" + struct.pack(">I", len(body)) + body
    length = (seconds * 4 - 1) * 0.25 + held / division * 0.25
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, division) + track, length


if __name__ == "__main__":
    data, length = song(int(sys.argv[2]))
    with open(sys.argv[1], "wb") as out:
        out.write(data)
    print(f"{length:.3f}")
