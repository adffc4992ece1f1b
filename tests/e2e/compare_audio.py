#!/usr/bin/env python3
"""Compares a recording of the sound server with the file's own decode.

compare_audio.py <recorded.raw> <reference.raw> <rate> <waveform|envelope>

Both files are raw signed 16-bit little-endian stereo at <rate>. The sounding part of each
(from the first to the last sample above a small floor) is found, the reference is lined up
with the recording by cross-correlation, and the two are compared piece by piece:

- waveform: each 100 ms piece of the reference is lined up again within 20 ms of the whole
  alignment (a sound server may drop or repeat a few ms under load) and correlated sample by
  sample. A faithful decode correlates near 1; another sound, a wrong rate, noise or silence
  near 0.
- envelope: the loudness in 10 ms steps is correlated (for a synthesiser, whose reverb and
  chorus need not match sample by sample between two runs).

Prints the figures as name=value lines, one per line; the calling test judges them.
"""
import sys

import numpy as np


def load(path):
    data = np.fromfile(path, dtype="<i2").astype(np.float64) / 32768.0
    data = data[: len(data) // 2 * 2].reshape(-1, 2)
    return data.mean(axis=1)


def sounding(signal, rate):
    """The span from the first to the last 5 ms block louder than the floor."""
    block = rate // 200
    usable = len(signal) // block * block
    rms = np.sqrt((signal[:usable].reshape(-1, block) ** 2).mean(axis=1))
    loud = np.nonzero(rms > max(0.01 * rms.max(), 1e-4))[0]
    if len(loud) == 0:
        return signal[:0]
    return signal[loud[0] * block:(loud[-1] + 1) * block]


def lag_of(recorded, reference):
    """The offset of reference inside recorded at which the two agree best."""
    size = 1 << int(np.ceil(np.log2(len(recorded) + len(reference))))
    spectrum = np.fft.rfft(recorded, size) * np.conj(np.fft.rfft(reference, size))
    correlation = np.fft.irfft(spectrum, size)
    lag = int(np.argmax(correlation))
    return lag if lag < size - len(reference) else lag - size


def pearson(a, b):
    a = a - a.mean()
    b = b - b.mean()
    denominator = np.sqrt((a * a).sum() * (b * b).sum())
    return float((a * b).sum() / denominator) if denominator > 0 else 0.0


def envelope(signal, rate):
    step = rate // 100
    usable = len(signal) // step * step
    return np.sqrt((signal[:usable].reshape(-1, step) ** 2).mean(axis=1))


def waveform_pieces(recorded, reference, lag, rate):
    piece, slack = rate // 10, rate // 50
    scores = []
    for start in range(0, len(reference) - piece + 1, piece):
        part = reference[start:start + piece]
        if np.abs(part).max() < 0.01:
            continue
        begin = max(0, lag + start - slack)
        window = recorded[begin:lag + start + piece + slack]
        if len(window) < piece:
            scores.append(0.0)
            continue
        local = begin + max(0, min(lag_of(window, part), len(window) - piece))
        scores.append(pearson(recorded[local:local + piece], part))
    return np.array(scores)


def main():
    recorded_path, reference_path, rate, mode = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    recorded = sounding(load(recorded_path), rate)
    reference = sounding(load(reference_path), rate)
    print(f"recorded_seconds={len(recorded) / rate:.3f}")
    print(f"reference_seconds={len(reference) / rate:.3f}")
    if len(recorded) == 0 or len(reference) == 0:
        print("correlation=0")
        return
    if mode == "envelope":
        a, b = envelope(recorded, rate), envelope(reference, rate)
        lag = lag_of(a - a.mean(), b - b.mean())
        start = max(lag, 0)
        length = min(len(a) - start, len(b) - max(-lag, 0))
        # Lined up so that little of the reference overlaps, any two envelopes may agree.
        enough = length >= 0.9 * min(len(a), len(b))
        score = pearson(a[start:start + length], b[max(-lag, 0):max(-lag, 0) + length]) if enough else 0.0
        print(f"lag_seconds={lag / 100:.3f}")
        print(f"correlation={score:.3f}")
    else:
        lag = lag_of(recorded, reference)
        scores = waveform_pieces(recorded, reference, lag, rate)
        print(f"lag_seconds={lag / rate:.3f}")
        print(f"pieces={len(scores)}")
        print(f"correlation={float(np.median(scores)) if len(scores) else 0:.3f}")
        print(f"worst_piece={float(scores.min()) if len(scores) else 0:.3f}")


if __name__ == "__main__":
    main()
