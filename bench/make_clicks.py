#!/usr/bin/env python3
"""Writes one second of clicks (a handful of short bursts in each channel, seeded) as raw
16-bit stereo at 44.1 kHz: the click material of the comparison and output-check scripts."""
import random
import struct
import sys

random.seed(7)
frames = [[0, 0] for _ in range(44100)]
for _ in range(4):
    start, width, ch = random.randrange(100, 43000), random.randrange(1, 40), random.randrange(3)
    amp = random.uniform(6000, 16000)
    for i in range(width):
        v = int(amp * random.uniform(0.6, 1.0) * (1 if i % 2 else -1))
        for c in (0, 1):
            if ch in (c, 2):
                frames[start + i][c] = v
open(sys.argv[1], "wb").write(b"".join(struct.pack("<hh", *f) for f in frames))
