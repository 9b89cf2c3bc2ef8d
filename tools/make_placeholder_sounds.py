#!/usr/bin/env python3
"""Writes placeholder sounds for every clip file the sound tables name, for the clips the object
templates play themselves (the orbital beam's charge, shot and stop) and for the music tracks.

Run once from the repository root, after tools/make_sound_tables.py:
    python3 tools/make_placeholder_sounds.py
Each placeholder is a short WAV (11025 Hz, 8-bit mono) whose kind follows its name: clicks,
hits, cries, deaths, fanfares and chimes, pitched by a hash of the name so that two sounds are
told apart by ear. Music tracks are four-second loops, one tune each. A file that already exists
under the same name (any of .ogg, .wav, .mp3) is left alone, so a real recording replaces a
placeholder by simply taking its place.
"""
import math
import os
import random
import re
import struct
import wave
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
RATE = 11025

# Music the battles and the dialogue ask for under Sound/BGM/.
MUSIC = ["Dungeon_" + d for d in "ABCDEFGHI"] + ["Dungeon_Z", "Dungeon_UNLIMITED", "Blader_Loop",
         "Comic", "Ending", "Hope", "Hope2", "Passion", "Passion2", "Peace", "Practice", "Sad", "Select"]

KINDS = [
    ("click", r"click|tap|ui_|page|key_|lock"),
    ("death", r"death|die|defeat|lose|break"),
    ("fanfare", r"victory|level|battle_start|music_effect|fanfare|appear|open"),
    ("hit", r"hit|hurt|damage|attack|shot|bomb|sword|bite|impact|snipe|defence|hammer|arrow|shell|rupture|"
            r"waste|stun|ball|blood|weapon|reload|footstep|quake|door|chest|close"),
    ("cry", r"cry|dialog|laugh|growl|agro|anger|howl|taunt|groan|move|block|special|smile|jump|zombie|"
            r"troll|monster|human|princess|phrase|melody"),
]


def kind_of(name):
    low = name.lower()
    for kind, pattern in KINDS:
        if re.search(pattern, low):
            return kind
    return "chime"


def tone(freq, t):
    return math.sin(2 * math.pi * freq * t)


def render(kind, seed):
    rnd = random.Random(seed)
    pitch = 2 ** ((seed % 24) / 12.0)  # two octaves of variety
    out = []
    if kind == "click":
        n = int(RATE * 0.05)
        f = 1200 * pitch
        out = [tone(f, i / RATE) * math.exp(-i / (RATE * 0.008)) for i in range(n)]
    elif kind == "hit":
        n = int(RATE * 0.22)
        f = 90 * pitch
        for i in range(n):
            t = i / RATE
            env = math.exp(-t / 0.05)
            out.append(env * (0.6 * (rnd.random() * 2 - 1) + 0.5 * tone(f, t)))
    elif kind == "cry":
        n = int(RATE * 0.38)
        f0 = 220 * pitch
        phase = 0.0
        for i in range(n):
            t = i / RATE
            f = f0 * (1 + 0.35 * math.sin(math.pi * t / 0.38)) * (1 + 0.03 * tone(7, t))
            phase += 2 * math.pi * f / RATE
            env = min(1.0, t / 0.03) * min(1.0, (0.38 - t) / 0.08)
            out.append(env * (0.7 * math.sin(phase) + 0.3 * math.sin(2 * phase)))
    elif kind == "death":
        n = int(RATE * 0.6)
        f0 = 330 * pitch
        phase = 0.0
        for i in range(n):
            t = i / RATE
            f = f0 * (1 - 0.7 * t / 0.6)
            phase += 2 * math.pi * f / RATE
            out.append(math.exp(-t / 0.35) * math.sin(phase))
    elif kind == "fanfare":
        notes = [0, 4, 7, 12]
        step = 0.16
        base = 262 * pitch / 2
        for k, semi in enumerate(notes):
            f = base * 2 ** (semi / 12.0)
            length = step * (2 if k == len(notes) - 1 else 1)
            for i in range(int(RATE * length)):
                t = i / RATE
                out.append(math.exp(-t / 0.25) * (0.6 * tone(f, t) + 0.3 * tone(2 * f, t)))
    else:
        for f in (660 * pitch, 990 * pitch):
            for i in range(int(RATE * 0.15)):
                t = i / RATE
                out.append(math.exp(-t / 0.07) * tone(f, t))
    return out


def render_music(seed):
    rnd = random.Random(seed)
    scale = [0, 2, 3, 5, 7, 8, 10] if seed % 2 else [0, 2, 4, 5, 7, 9, 11]
    root = 196 * 2 ** ((seed % 7) / 12.0)
    beats = 16
    beat = 4.0 / beats
    melody = [rnd.choice(scale) + 12 * rnd.randint(0, 1) for _ in range(beats)]
    out = []
    for b in range(beats):
        f = root * 2 ** (melody[b] / 12.0)
        bass = root / 2 * 2 ** (scale[(b // 4) * 2 % len(scale)] / 12.0)
        for i in range(int(RATE * beat)):
            t = i / RATE
            env = math.exp(-t / 0.18)
            out.append(0.45 * env * tone(f, t) + 0.25 * tone(bass, t + b * beat))
    return out


def write_wav(path, samples):
    peak = max(1e-6, max(abs(s) for s in samples))
    gain = 0.8 / peak
    data = bytes(max(0, min(255, int(128 + 127 * s * gain))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(data)


def exists_any(base):
    return any(os.path.isfile(base + ext) for ext in (".ogg", ".wav", ".mp3"))


def table_files():
    files = set()
    for table in ("EffectClips", "InterfaceClips"):
        text = open(os.path.join(ROOT, "Data", "Sound", table + ".xml"), encoding="utf-8").read()
        for value in re.findall(r'file="([^"]*)"', text):
            value = value.replace("&amp;", "&").replace("&quot;", '"').replace("&lt;", "<").replace("&gt;", ">")
            if value:
                files.add(value)
    return sorted(files)


def template_files():
    files = set()
    for folder, _, names in os.walk(os.path.join(ROOT, "Prefab")):
        for n in names:
            if n.endswith(".xml"):
                text = open(os.path.join(folder, n), encoding="utf-8").read()
                files.update(re.findall(r'clip="Sound/Effect/([^"]*)"', text))
    return sorted(files)


def main():
    made = 0
    effect_dir = os.path.join(ROOT, "Sound", "Effect")
    os.makedirs(effect_dir, exist_ok=True)
    for name in sorted(set(table_files()) | set(template_files())):
        base = os.path.join(effect_dir, name)
        if exists_any(base):
            continue
        write_wav(base + ".wav", render(kind_of(name), zlib.crc32(name.encode())))
        made += 1
    bgm_dir = os.path.join(ROOT, "Sound", "BGM")
    os.makedirs(bgm_dir, exist_ok=True)
    for name in MUSIC:
        base = os.path.join(bgm_dir, name)
        if exists_any(base):
            continue
        write_wav(base + ".wav", render_music(zlib.crc32(name.encode())))
        made += 1
    print("%d placeholder sounds written" % made)


if __name__ == "__main__":
    main()
