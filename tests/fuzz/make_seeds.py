#!/usr/bin/env python3
"""Writes the small seed corpus of each fuzz target into corpus/<target>/.

Seeds are a handful of valid and nearly valid inputs; the fuzzer grows its own corpus from
them during a run. Files named regression-* (inputs that once broke a parser) are kept by
hand and never written here.
"""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent / "corpus"


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


def track(events):
    body = b"".join(events) + b"\x00\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + body


def smf(fmt, division, tracks):
    return b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks), division) + b"".join(tracks)


def notes(count, step):
    events = []
    for i in range(count):
        events.append(b"\x00\x90" + bytes([60 + i, 100]))
        events.append(vlq(step) + b"\x80" + bytes([60 + i, 0]))
    return events


def tempo(us):
    return b"\xff\x51\x03" + us.to_bytes(3, "big")


def riff(form, chunks):
    body = form + b"".join(cid + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
                           for cid, data in chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def write(target, name, data):
    folder = HERE / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def midi_seeds():
    type0 = smf(0, 96, [track([b"\x00" + tempo(600000)] + notes(4, 96))])
    running = track([b"\x00\xc0\x05", b"\x00\x90\x3c\x40", b"\x30\x3e\x40", b"\x30\x3c\x00",
                     b"\x00\xf0\x05\x7e\x7f\x09\x01\xf7", b"\x00\xb0\x07\x64", b"\x00\xe0\x00\x40"])
    type1 = smf(1, 480, [track([b"\x00" + tempo(500000), vlq(1920) + tempo(250000)]), track(notes(8, 480))])
    type2 = smf(2, 96, [track(notes(2, 96)), track([b"\x00" + tempo(1000000)] + notes(2, 96))])
    smpte = smf(0, 0xE728, [track(notes(3, 40))])
    write("midi_file", "type0.mid", type0)
    write("midi_file", "running-status-sysex.mid", smf(0, 96, [running]))
    write("midi_file", "type1-tempo-track.mid", type1)
    write("midi_file", "type2.mid", type2)
    write("midi_file", "smpte.mid", smpte)
    write("midi_file", "list-first.rmi", riff(b"RMID", [(b"LIST", b"INFOINAM\x04\x00\x00\x00song"), (b"data", type0)]))
    write("midi_file", "cut.mid", type1[:40])


def cda_seeds():
    def stub(track_no, start, length):
        lba = start * 75
        msf = lambda s: bytes([0, s % 60, s // 60, 0])  # frame, second, minute, padding
        body = struct.pack("<HHIII", 1, track_no, 0x1234ABCD, lba, length * 75) + msf(start + 2) + msf(length)
        return riff(b"CDDA", [(b"fmt ", body)])
    write("cda_stub", "track01.cda", stub(1, 0, 180))
    write("cda_stub", "track99.cda", stub(99, 3000, 59))


def command_seeds():
    write("command_strings", "tray-open.txt",
          b"open cdaudio alias cd shareable \nset cd door open\nclose cd\n")
    write("command_strings", "tray-closed.txt",
          b"OPEN CDAUDIO ALIAS Cd SHAREABLE\nset CD door closed\nclose cd\n")
    write("command_strings", "mixed.txt",
          b"open cdaudio\nopen cdaudio alias x shareable\nset cdaudio door\nclose cdaudio extra\nplay cd\n\t\n")


def cue_seeds():
    def sheet(title, performer, tracks):
        text = 'REM GENRE Pop\r\nPERFORMER "%s"\r\nTITLE "%s"\r\nFILE "CDImage.wav" WAVE\r\n' % (performer, title)
        for number, (name, start) in enumerate(tracks, 1):
            text += '  TRACK %02d AUDIO\r\n    TITLE "%s"\r\n    INDEX 00 %s\r\n    INDEX 01 %s\r\n' % (
                number, name, start, start)
        return text
    tracks = [("月亮代表我的心", "00:00:00"), ("小城故事", "03:27:37"), ("甜蜜蜜", "07:02:74")]
    write("cue_sheet", "gbk.cue", sheet("淡淡幽情", "邓丽君", tracks).encode("gb18030"))
    write("cue_sheet", "big5.cue", sheet("淡淡幽情", "鄧麗君", tracks).encode("big5"))
    write("cue_sheet", "utf8-bom.cue", b"\xef\xbb\xbf" + sheet("Café", "Mayté", tracks).encode("utf-8"))
    write("cue_sheet", "two-files.cue", (sheet("a", "b", tracks[:1]) + 'FILE "two.wav" WAVE\n  TRACK 02 AUDIO\n'
                                         '    INDEX 01 00:00:00\n').encode("utf-8"))


def pack(scr):
    return b"\x00\x00\x01\xba" + bytes([0x21 | ((scr >> 29) & 0x0E), (scr >> 22) & 0xFF, ((scr >> 14) & 0xFE) | 1,
                                        (scr >> 7) & 0xFF, ((scr << 1) & 0xFE) | 1, 0x80, 0x1B, 0x83])


def pes(stream, pts, payload=b"\0" * 32):
    stamp = bytes([0x21 | ((pts >> 29) & 0x0E), (pts >> 22) & 0xFF, ((pts >> 14) & 0xFE) | 1,
                   (pts >> 7) & 0xFF, ((pts << 1) & 0xFE) | 1])
    body = stamp + payload
    return b"\x00\x00\x01" + bytes([stream]) + struct.pack(">H", len(body)) + body


def program_seeds():
    head = b"".join(pack(i * 3600) + pes(0xE0, 3600 * i + 9000) + pes(0xC0, 2160 * i + 9000) for i in range(4))
    tail = b"".join(pack(i * 3600) + pes(0xE0, 3600 * i + 9000) + pes(0xC0, 2160 * i + 9000) for i in range(46, 50))
    write("program_stream", "mpeg1.bin", bytes([128]) + head + tail)
    sector = lambda data: b"\x00" + b"\xff" * 10 + b"\x00" + b"\0" * 12 + data.ljust(2324, b"\0") + b"\0" * 4
    sectors = sector(head) + sector(tail)
    write("program_stream", "cdxa.bin", bytes([128]) + riff(b"CDXA", [(b"fmt ", b"\0" * 16), (b"data", sectors)]))


def mpeg_frame(header, size, fill=b"\x55"):
    return header + fill * (size - 4)


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def mpeg_audio_seeds():
    low = mpeg_frame(b"\xff\xfb\x10\x00", 104)  # MPEG-1 layer III, 32 kbit/s, 44.1 kHz
    mpeg2 = mpeg_frame(b"\xff\xf3\x80\x00", 208)  # MPEG-2 layer III, 64 kbit/s, 22.05 kHz
    layer1 = mpeg_frame(b"\xff\xff\x14\x00", 32)  # MPEG-1 layer I, 32 kbit/s, 48 kHz
    xing = bytearray(mpeg_frame(b"\xff\xfb\x90\x00", 417, b"\0"))
    lame = b"Xing" + b"\0\0\0\x07" + b"\0" * 108 + b"LAME3.100" + b"\0" * 12 + b"\x24\x03\xe8"
    xing[36:36 + len(lame)] = lame
    id3 = b"ID3\x04\x00\x10" + syncsafe(60) + low[:60] + b"3DI\x04\x00\x10" + syncsafe(60)
    ape_footer = b"APETAGEX" + struct.pack("<IIII", 2000, 40, 1, 0x80000000) + b"\0" * 8
    write("mpeg_audio", "layer3-vbr.mp3", low * 10 + mpeg_frame(b"\xff\xfb\x32\x00", 157) * 4)
    write("mpeg_audio", "mpeg2-layer3.mp3", mpeg2 * 8)
    write("mpeg_audio", "layer1.mp1", layer1 * 20)
    write("mpeg_audio", "xing-lame.mp3", bytes(xing) + low * 20)
    write("mpeg_audio", "tags-both-ends.mp3", id3 + low * 12 + b"\xff" * 8 + ape_footer + b"TAG" + b"\xff" * 125)
    write("mpeg_audio", "garbage-between.mp3", low * 5 + b"\xff\xfb junk \xff\xfb\x90\x00" + low * 5 + low[:50])


def name_seeds():
    write("file_name", "plain.bin", b"/tmp/plain name.wav")
    write("file_name", "chinese.bin", "/tmp/中文 文件名.mid".encode())
    write("file_name", "invalid.bin", b"/tmp/bad\xff\xfe name.wav\xc3")
    write("file_name", "surrogate.bin", b"\xed\xa0\x80\xed\xb2\x80\xf4\x90\x80\x80\xe0\x80\x80")


if __name__ == "__main__":
    midi_seeds()
    cda_seeds()
    command_seeds()
    program_seeds()
    name_seeds()
    mpeg_audio_seeds()
    cue_seeds()
