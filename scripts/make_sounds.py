#!/usr/bin/env python3
"""Writes content/audio/<Name>.wav for every audio clip the data assets define
(content/data/<Name>.json with "kind": "AudioClip"), synthesised to the clip's length: bubbles,
breathing, chimes, clicks and the reef's ambience. Deterministic. A designer may replace any
file with a recording of the same name (any WAV the game's audio can read)."""
import glob
import json
import math
import os
import random
import struct
import wave

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
RATE = 22050


def silence(seconds):
    return [0.0] * max(1, int(seconds * RATE))


def lowpass(samples, k):
    out, y = [], 0.0
    for s in samples:
        y += k * (s - y)
        out.append(y)
    return out


def bubble(buf, at, freq, length, gain):
    """One bubble: a sine whose pitch rises as it decays."""
    n = int(length * RATE)
    start = int(at * RATE)
    phase = 0.0
    for i in range(n):
        if start + i >= len(buf):
            break
        t = i / RATE
        f = freq * (1 + 2.5 * t / length)
        phase += 2 * math.pi * f / RATE
        buf[start + i] += gain * math.sin(phase) * math.exp(-5 * t / length)


def tone(buf, at, freq, length, gain, decay=4.0, harmonics=(1.0, 0.3, 0.1)):
    start, n = int(at * RATE), int(length * RATE)
    for i in range(n):
        if start + i >= len(buf):
            break
        t = i / RATE
        env = min(1.0, t * 200) * math.exp(-decay * t)
        v = sum(a * math.sin(2 * math.pi * freq * (k + 1) * t) for k, a in enumerate(harmonics))
        buf[start + i] += gain * env * v


def bubbles(seconds, rnd):
    buf = silence(seconds)
    t = 0.02
    while t < seconds - 0.1:
        bubble(buf, t, rnd.uniform(300, 900), rnd.uniform(0.04, 0.12), rnd.uniform(0.2, 0.45))
        t += rnd.uniform(0.03, 0.18)
    return buf


def breathing(seconds, rnd):
    noise = [rnd.uniform(-1, 1) for _ in range(int(seconds * RATE))]
    air = lowpass(lowpass(noise, 0.12), 0.3)
    inhale = seconds * 0.42
    out = []
    for i, s in enumerate(air):
        t = i / RATE
        if t < inhale:
            env = math.sin(math.pi * t / inhale) * 0.9
        else:
            env = math.sin(math.pi * (t - inhale) / (seconds - inhale)) * 0.6
        out.append(s * env * 2.2)
    return out


def hiss(seconds, rnd):
    noise = [rnd.uniform(-1, 1) for _ in range(int(seconds * RATE))]
    air = lowpass(noise, 0.45)
    return [s * 0.5 * min(1.0, i / (0.05 * RATE)) * math.exp(-1.2 * i / RATE) for i, s in enumerate(air)]


def click(seconds, rnd, pitch):
    buf = silence(seconds)
    for i in range(len(buf)):
        t = i / RATE
        buf[i] = (0.6 * math.sin(2 * math.pi * pitch * t) + 0.4 * rnd.uniform(-1, 1)) * math.exp(-t * 90)
    return buf


def chime(seconds, notes, gap, gain=0.35):
    buf = silence(seconds)
    for k, f in enumerate(notes):
        tone(buf, k * gap, f, seconds - k * gap, gain, decay=5.0)
    return buf


def warning(seconds):
    buf = silence(seconds)
    t = 0.0
    while t < seconds - 0.15:
        tone(buf, t, 880, 0.16, 0.35, decay=2.0, harmonics=(1.0, 0.0, 0.25))
        t += 0.3
    return buf


def ambience(seconds, rnd):
    n = int(seconds * RATE)
    noise = [rnd.uniform(-1, 1) for _ in range(n)]
    swell = lowpass(lowpass(noise, 0.01), 0.02)
    buf = [8.0 * s * (0.7 + 0.3 * math.sin(2 * math.pi * i / RATE / 7.0)) for i, s in enumerate(swell)]
    # Snapping shrimp: tiny crackles all over the reef.
    for _ in range(int(seconds * 25)):
        at = rnd.randrange(n - 200)
        g = rnd.uniform(0.05, 0.18)
        for i in range(60):
            buf[at + i] += g * rnd.uniform(-1, 1) * math.exp(-i / 8)
    t = rnd.uniform(1, 4)
    while t < seconds - 1:
        for _ in range(rnd.randint(2, 6)):
            bubble(buf, t + rnd.uniform(0, 0.4), rnd.uniform(250, 700), rnd.uniform(0.05, 0.12), 0.12)
        t += rnd.uniform(3, 8)
    # Loop cleanly: fade the ends together.
    fade = int(0.5 * RATE)
    for i in range(fade):
        k = i / fade
        buf[i] *= k
        buf[n - 1 - i] *= k
    return buf


def synthesise(name, seconds, rnd):
    key = name.lower()
    if "bubble" in key:
        return bubbles(seconds, rnd)
    if "breath" in key:
        return breathing(seconds, rnd)
    if "decompression" in key:
        return hiss(seconds, rnd)
    if "delete" in key:
        return click(seconds, rnd, 900)
    if "click" in key or "key" in key:
        return click(seconds, rnd, 1800)
    if "warning" in key or "oxygen" in key:
        return warning(seconds)
    if "noreward" in key:
        return chime(seconds, [523.3, 392.0], 0.16, 0.3)
    if "ambience" in key or "ambient" in key:
        return ambience(seconds, rnd)
    # Rewards and anything else: a bright rising chime.
    return chime(seconds, [523.3, 659.3, 784.0, 1046.5], min(0.12, seconds / 6))


def write_wav(path, samples):
    peak = max(1e-6, max(abs(s) for s in samples))
    scale = 0.8 / peak if peak > 0.8 else 1.0
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s * scale)) * 32767)) for s in samples))


def main():
    out = os.path.join(ROOT, "audio")
    os.makedirs(out, exist_ok=True)
    made = 0
    for path in sorted(glob.glob(os.path.join(ROOT, "data", "*.json"))):
        with open(path, encoding="utf-8") as f:
            asset = json.load(f)
        if asset.get("kind") != "AudioClip":
            continue
        name = os.path.splitext(os.path.basename(path))[0]
        seconds = float(asset.get("length", 1.0))
        rnd = random.Random(sum(map(ord, name)))
        write_wav(os.path.join(out, name + ".wav"), synthesise(name, seconds, rnd))
        made += 1
    print("wrote %d sounds to %s" % (made, os.path.normpath(out)))


if __name__ == "__main__":
    main()
