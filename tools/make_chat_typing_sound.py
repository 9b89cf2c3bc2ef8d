#!/usr/bin/env python3
"""Writes the dialogue's placeholder typing sound, assets/Sound/Effect/Chat_Typing.wav.

Run once from the repository root. One second of soft key clicks (11025 Hz, 8-bit mono) that the
chat window loops while a line is being typed. A real recording at the same path (.ogg, .wav or
.mp3) replaces it; the script leaves an existing file alone.
"""
import math
import os
import random
import wave

RATE = 11025
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Sound", "Effect", "Chat_Typing")


def clicks():
    rnd = random.Random(7)
    samples = [0.0] * RATE
    t = 0.0
    while t < 0.95:
        start = int(t * RATE)
        freq = 1500 + rnd.randint(-300, 300)
        for i in range(int(RATE * 0.02)):
            if start + i < RATE:
                samples[start + i] += math.sin(2 * math.pi * freq * i / RATE) * math.exp(-i / (RATE * 0.004))
        t += 0.07 + rnd.random() * 0.03
    return samples


def main():
    if any(os.path.isfile(OUT + ext) for ext in (".ogg", ".wav", ".mp3")):
        return
    data = bytes(max(0, min(255, int(128 + 90 * s))) for s in clicks())
    with wave.open(OUT + ".wav", "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(data)


if __name__ == "__main__":
    main()
