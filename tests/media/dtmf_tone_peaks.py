#!/usr/bin/env python3
# An independent look at generated key sounds: for each raw file of 16-bit
# little-endian 8 kHz samples, a Hann-windowed FFT (zero-padded to 8192
# points, about 1 Hz a bin) and its peaks. Prints one line per file:
#   <lower peak Hz> <upper peak Hz> <third peak below the second, dB>
import cmath
import math
import struct
import sys

SIZE = 8192
RATE = 8000


def fft(values):
    n = len(values)
    if n == 1:
        return values
    even = fft(values[0::2])
    odd = fft(values[1::2])
    out = [0j] * n
    for k in range(n // 2):
        t = cmath.exp(-2j * math.pi * k / n) * odd[k]
        out[k] = even[k] + t
        out[k + n // 2] = even[k] - t
    return out


def peaks(path):
    data = open(path, "rb").read()
    samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
    n = len(samples)
    windowed = [s * (0.5 - 0.5 * math.cos(2 * math.pi * i / (n - 1))) for i, s in enumerate(samples)]
    spectrum = [abs(v) for v in fft([complex(v) for v in windowed] + [0j] * (SIZE - n))[: SIZE // 2]]
    found = []
    for k in range(1, SIZE // 2 - 1):
        if spectrum[k] > spectrum[k - 1] and spectrum[k] >= spectrum[k + 1]:
            # Parabolic interpolation between bins for the peak's frequency.
            a, b, c = spectrum[k - 1], spectrum[k], spectrum[k + 1]
            shift = 0.5 * (a - c) / (a - 2 * b + c) if a - 2 * b + c != 0 else 0
            found.append((b, (k + shift) * RATE / SIZE))
    found.sort(reverse=True)
    first, second, third = found[0], found[1], found[2]
    low, high = sorted([first[1], second[1]])
    return "%.1f %.1f %.1f" % (low, high, 20 * math.log10(second[0] / third[0]))


for name in sys.argv[1:]:
    print(peaks(name))
