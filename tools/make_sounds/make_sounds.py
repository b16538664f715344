#!/usr/bin/env python3
"""Synthesises every sound clip of the game and the looping battle music as WAV files.

Usage: make_sounds.py OUT_DIR [--names SoundClips.h]

With --names the clip names are read from the game's clip table, and the build fails when a name
has no recipe here (or a recipe has no name there), so the table and the sounds cannot drift apart.
Everything is made from scratch with the standard library; the same input gives the same bytes.
"""

import argparse
import math
import os
import re
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi


# ---------------------------------------------------------------------------------------------
# Building blocks


class Rng:
    """Xorshift32: our own noise source, so the output never depends on Python's generator."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 12345) & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x

    def uniform(self, lo=-1.0, hi=1.0):
        return lo + (hi - lo) * (self.next() / 4294967295.0)


def samples(seconds):
    return int(round(seconds * RATE))


def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


class Track:
    """A mono buffer that voices are mixed into; a looping track wraps what runs past its end."""

    def __init__(self, seconds, loop=False):
        self.data = [0.0] * samples(seconds)
        self.loop = loop

    def mix(self, voice, at, gain=1.0):
        start = samples(at)
        n = len(self.data)
        if self.loop:
            for i, v in enumerate(voice):
                self.data[(start + i) % n] += v * gain
            return
        end = start + len(voice)
        if end > n:
            self.data.extend([0.0] * (end - n))
        for i, v in enumerate(voice):
            self.data[start + i] += v * gain


def oscillator(freq, seconds, shape="sine", vibrato=0.0, vib_rate=5.5):
    """A tone; freq is a number or a function of time. Phase is accumulated, so sweeps are smooth."""
    n = samples(seconds)
    out = [0.0] * n
    phase = 0.0
    fixed = not callable(freq)
    for i in range(n):
        t = i / RATE
        f = freq if fixed else freq(t)
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * vib_rate * t)
        phase += f / RATE
        p = phase - math.floor(phase)
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "triangle":
            v = 4.0 * abs(p - 0.5) - 1.0
        elif shape == "saw":
            v = 2.0 * p - 1.0
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        elif shape == "pulse":  # a quarter duty cycle, centred so it carries no DC
            v = 1.5 if p < 0.25 else -0.5
        else:
            raise ValueError(shape)
        out[i] = v
    return out


def harmonics(freq, seconds, amps, vibrato=0.0):
    """A sum of harmonic partials (brass, voice, organ-like timbres)."""
    n = samples(seconds)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (1.0 + vibrato * math.sin(TAU * 5.0 * t))
        phase += f / RATE
        v = 0.0
        for k, a in enumerate(amps, start=1):
            v += a * math.sin(TAU * phase * k)
        out[i] = v
    return out


def partials(freqs_amps_decays, seconds):
    """Inharmonic decaying partials: bells and struck metal."""
    n = samples(seconds)
    out = [0.0] * n
    for f, a, d in freqs_amps_decays:
        w = TAU * f / RATE
        k = math.exp(-1.0 / (d * RATE))
        e = a
        for i in range(n):
            out[i] += e * math.sin(w * i)
            e *= k
    return out


def noise(seconds, rng):
    return [rng.uniform() for _ in range(samples(seconds))]


def envelope(voice, attack, decay, hold=0.0):
    """Linear attack, optional hold, then exponential decay (time constant `decay`)."""
    a = max(1, samples(attack))
    h = samples(hold)
    out = list(voice)
    for i in range(len(out)):
        if i < a:
            g = i / a
        elif i < a + h:
            g = 1.0
        else:
            g = math.exp(-(i - a - h) / (decay * RATE))
        out[i] *= g
    return out


def shape_env(voice, points):
    """Piecewise-linear gain over (time, gain) points; after the last point the last gain holds."""
    out = list(voice)
    j = 0
    for i in range(len(out)):
        t = i / RATE
        while j + 1 < len(points) and points[j + 1][0] <= t:
            j += 1
        if j + 1 < len(points):
            (t0, g0), (t1, g1) = points[j], points[j + 1]
            g = g0 + (g1 - g0) * (t - t0) / (t1 - t0) if t1 > t0 else g1
        else:
            g = points[-1][1]
        out[i] *= g
    return out


def fade_out(voice, seconds):
    out = list(voice)
    n = min(len(out), samples(seconds))
    for i in range(n):
        out[len(out) - n + i] *= 1.0 - (i + 1) / n
    return out


def lowpass(voice, cutoff):
    """One-pole lowpass; cutoff is a number or a function of time."""
    out = [0.0] * len(voice)
    y = 0.0
    fixed = not callable(cutoff)
    if fixed:
        a = 1.0 - math.exp(-TAU * cutoff / RATE)
    for i, x in enumerate(voice):
        if not fixed:
            a = 1.0 - math.exp(-TAU * cutoff(i / RATE) / RATE)
        y += a * (x - y)
        out[i] = y
    return out


def highpass(voice, cutoff):
    low = lowpass(voice, cutoff)
    return [x - l for x, l in zip(voice, low)]


def bandpass(voice, center, q=2.0):
    """RBJ biquad band-pass (constant peak gain); center is a number or a function of time."""
    out = [0.0] * len(voice)
    x1 = x2 = y1 = y2 = 0.0
    fixed = not callable(center)

    def coeffs(fc):
        fc = min(max(fc, 20.0), RATE * 0.45)
        w0 = TAU * fc / RATE
        alpha = math.sin(w0) / (2.0 * q)
        a0 = 1.0 + alpha
        return alpha / a0, -alpha / a0, -2.0 * math.cos(w0) / a0, (1.0 - alpha) / a0

    if fixed:
        b0, b2, a1, a2 = coeffs(center)
    for i, x in enumerate(voice):
        if not fixed and i % 32 == 0:
            b0, b2, a1, a2 = coeffs(center(i / RATE))
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, x
        y2, y1 = y1, y
        out[i] = y
    return out


def add(*voices):
    n = max(len(v) for v in voices)
    out = [0.0] * n
    for v in voices:
        for i, x in enumerate(v):
            out[i] += x
    return out


def scale(voice, gain):
    return [x * gain for x in voice]


def pad(voice, before=0.0, after=0.0):
    return [0.0] * samples(before) + list(voice) + [0.0] * samples(after)


LOUDNESS = 0.22  # RMS of every clip's loudest 50 ms window (-13.2 dBFS)
CEILING = 0.89  # no sample above this (-1 dBFS)
FADE_IN = 0.002  # seconds; the first and last samples are silent, so no clip starts or ends with a click
FADE_OUT = 0.005


def loudest_window(voice):
    """RMS of the loudest 50 ms window, stepping a quarter window: how loud a short clip sounds."""
    win = samples(0.05)
    sums = [0.0]
    for x in voice:
        sums.append(sums[-1] + x * x)
    best = 0.0
    for s in range(0, max(1, len(voice) - win + 1), win // 4):
        e = min(len(voice), s + win)
        if e > s:
            best = max(best, math.sqrt((sums[e] - sums[s]) / (e - s)))
    return best


def normalise(voice, loudness=LOUDNESS, peak=CEILING):
    """Evens out loudness: the loudest 50 ms window gets the same RMS in every clip, peaks capped."""
    best = loudest_window(voice)
    top = max((abs(x) for x in voice), default=0.0)
    if best == 0.0 or top == 0.0:
        return list(voice)
    g = min(loudness / best, peak / top)
    return [x * g for x in voice]


def limit(voice, ceiling=CEILING, reach=0.002):
    """Look-ahead peak limiter: the gain dips smoothly over `reach` seconds around each peak instead
    of the whole clip being turned down for one spike, so clicky clips reach the common loudness too.
    The gain at any sample is at most what that sample needs (a minimum over twice the reach,
    averaged over the reach), so nothing passes the ceiling."""
    n = len(voice)
    r = max(1, samples(reach))
    need = [min(1.0, ceiling / abs(x)) if x else 1.0 for x in voice]
    # Sliding minimum over [i - r, i + r] with a monotonic queue.
    low = [1.0] * n
    queue = []
    head = 0
    for j in range(n + r):
        if j < n:
            while len(queue) > head and need[queue[-1]] >= need[j]:
                queue.pop()
            queue.append(j)
        i = j - r
        if i >= 0:
            while queue[head] < i - r:
                head += 1
            low[i] = need[queue[head]]
    sums = [0.0]
    for g in low:
        sums.append(sums[-1] + g)
    out = []
    for i, x in enumerate(voice):
        s, e = max(0, i - r), min(n, i + r + 1)
        g = (sums[e] - sums[s]) / (e - s)
        out.append(max(-ceiling, min(ceiling, x * g)))
    return out


def finish(voice):
    """Every one-shot clip: short fades at both ends, the common loudness, peaks limited, no DC."""
    voice = list(voice)
    n = len(voice)
    if not n:
        return voice
    # The fades' shape, also used to take out the DC without touching the silent ends.
    a, f = min(n, samples(FADE_IN)), min(n, samples(FADE_OUT))
    shape = [1.0] * n
    for i in range(a):
        shape[i] = min(shape[i], i / a)
    for i in range(f):
        shape[n - 1 - i] = min(shape[n - 1 - i], i / f)
    voice = [x * g for x, g in zip(voice, shape)]
    # Turned up to the target, limited, and again, until limiting no longer costs loudness.
    for _ in range(6):
        best = loudest_window(voice)
        if best == 0.0 or abs(best - LOUDNESS) < 0.002:
            break
        voice = limit([x * LOUDNESS / best for x in voice])
    dc = sum(voice) / sum(shape)
    return [max(-CEILING, min(CEILING, x - dc * g)) for x, g in zip(voice, shape)]


# ---------------------------------------------------------------------------------------------
# Instruments


def kick(rng, f0=110.0, f1=45.0, decay=0.16, length=0.45):
    body = envelope(oscillator(lambda t: f1 + (f0 - f1) * math.exp(-t / 0.04), length), 0.002, decay)
    click = envelope(lowpass(noise(0.03, rng), 2500.0), 0.0005, 0.006)
    return add(body, scale(click, 0.5))


def tom(rng, f0, decay=0.3, length=0.8):
    body = envelope(oscillator(lambda t: f0 * (0.7 + 0.3 * math.exp(-t / 0.08)), length), 0.003, decay)
    skin = envelope(lowpass(noise(length, rng), 900.0), 0.001, decay * 0.25)
    return add(body, scale(skin, 0.8))


def snare(rng, length=0.25, decay=0.07, tone_freq=190.0):
    tone = envelope(oscillator(tone_freq, length, "triangle"), 0.001, decay * 0.6)
    wires = envelope(highpass(noise(length, rng), 1200.0), 0.001, decay)
    return add(scale(tone, 0.5), wires)


def hihat(rng, length=0.08, decay=0.018):
    return envelope(highpass(noise(length, rng), 6000.0), 0.0005, decay)


def pluck_bass(freq, length):
    v = lowpass(oscillator(freq, length, "saw"), lambda t: 300.0 + 1500.0 * math.exp(-t / 0.06))
    return envelope(v, 0.004, 0.22)


def lead(freq, length):
    v = lowpass(oscillator(freq, length, "pulse", vibrato=0.004), 2600.0)
    v = add(v, scale(oscillator(freq * 2.0, length, "triangle"), 0.25))
    return shape_env(v, [(0, 0), (0.01, 1.0), (0.06, 0.75), (max(0.07, length - 0.04), 0.6), (length, 0.0)])


def pad_chord(notes, length):
    voices = [oscillator(midi(n), length, "triangle", vibrato=0.002, vib_rate=4.0 + 0.3 * k)
              for k, n in enumerate(notes)]
    v = lowpass(add(*voices), 1200.0)
    return shape_env(v, [(0, 0), (0.15, 1.0), (length - 0.2, 0.8), (length, 0.0)])


def brass(freq, length, vibrato=0.006):
    v = harmonics(freq, length, [1.0, 0.6, 0.45, 0.3, 0.2, 0.12, 0.08], vibrato=vibrato)
    v = lowpass(v, lambda t: 900.0 + 2500.0 * min(1.0, t / 0.05))
    return shape_env(v, [(0, 0), (0.025, 1.0), (0.08, 0.8), (max(0.09, length - 0.05), 0.75), (length, 0.0)])


def bell(freq, length, decay=0.35):
    return partials([(freq, 1.0, decay), (freq * 2.0, 0.5, decay * 0.6), (freq * 2.76, 0.35, decay * 0.4),
                     (freq * 5.4, 0.15, decay * 0.2)], length)


def whoosh(rng, length, f_from, f_to, q=1.6):
    v = noise(length, rng)
    v = bandpass(v, lambda t: f_from * (f_to / f_from) ** (t / length), q)
    return shape_env(v, [(0, 0), (length * 0.55, 1.0), (length, 0.0)])


def metal_hit(rng, base, decay, length):
    ratios = [1.0, 2.76, 5.40, 8.93, 1.52]
    parts = []
    for k, r in enumerate(ratios):
        parts.append((base * r * (1.0 + 0.01 * rng.uniform()), 1.0 / (1 + k * 0.7), decay / (1 + k * 0.5)))
    ring = partials(parts, length)
    hit = envelope(highpass(noise(0.05, rng), 2000.0), 0.0005, 0.008)
    return add(scale(ring, 0.6), scale(hit, 0.8))


def wood_thump(rng, f0, length=0.3):
    body = envelope(oscillator(lambda t: f0 * (0.8 + 0.2 * math.exp(-t / 0.02)), length), 0.001, 0.05)
    knock = envelope(bandpass(noise(length, rng), 900.0, 1.2), 0.0005, 0.02)
    return add(body, scale(knock, 1.2))


def tick(rng, center, decay=0.004):
    return envelope(bandpass(noise(0.03, rng), center, 4.0), 0.0003, decay)


# ---------------------------------------------------------------------------------------------
# The clips


def make_click(rng):
    tone = envelope(oscillator(1700.0, 0.05), 0.0008, 0.006)
    tap = envelope(lowpass(noise(0.05, rng), 3500.0), 0.0003, 0.002)
    return lowpass(add(tone, scale(tap, 0.6)), 5000.0)


def make_drums(rng):
    t = Track(2.2)
    hits = [(0.0, 95.0, 1.0), (0.32, 95.0, 0.8), (0.64, 80.0, 1.0), (0.8, 110.0, 0.6), (0.96, 110.0, 0.7),
            (1.12, 70.0, 1.2)]
    for at, f, g in hits:
        t.mix(tom(rng, f, decay=0.28 if f > 75 else 0.45, length=1.0), at, g)
    return fade_out(t.data, 0.3)


def make_march(rng):
    t = Track(1.8)
    step = 0.4
    for k in range(4):
        at = k * step
        t.mix(kick(rng, f0=90.0, f1=55.0, decay=0.09, length=0.3), at, 1.0 if k % 2 == 0 else 0.75)
        t.mix(lowpass(envelope(noise(0.12, rng), 0.002, 0.03), 700.0), at, 0.9)
        t.mix(snare(rng, decay=0.05), at + step / 2, 0.45)
        for j in range(3):  # the rattle of gear
            t.mix(tick(rng, 4200.0 + 500.0 * j, 0.005), at + 0.05 + 0.03 * j, 0.25)
    return fade_out(t.data, 0.2)


def make_win(rng):
    t = Track(2.3)
    notes = [(0.0, 67, 0.14), (0.15, 72, 0.14), (0.30, 76, 0.14), (0.45, 79, 0.28), (0.75, 76, 0.14),
             (0.90, 79, 1.1)]
    for at, n, length in notes:
        t.mix(brass(midi(n), length), at, 0.6)
    for n in (60, 64, 67):  # the held chord under the last note
        t.mix(brass(midi(n), 1.1, vibrato=0.003), 0.9, 0.3)
    t.mix(tom(rng, 70.0, decay=0.5, length=1.2), 0.9, 0.7)
    return fade_out(t.data, 0.3)


def make_lose(rng):
    t = Track(2.2)
    notes = [(0.0, 67, 0.34), (0.36, 66, 0.34), (0.72, 65, 0.34)]
    for at, n, length in notes:
        v = lowpass(oscillator(midi(n), length, "saw", vibrato=0.004), lambda s: 500.0 + 1400.0 * math.sin(
            math.pi * min(1.0, s / length)))
        t.mix(shape_env(v, [(0, 0), (0.04, 1.0), (length - 0.05, 0.7), (length, 0.0)]), at, 0.6)
    last = 1.0
    v = oscillator(lambda s: midi(64) * 2.0 ** (-min(s, last) / last / 12.0), last, "saw", vibrato=0.012)
    v = lowpass(v, lambda s: 1800.0 - 1200.0 * min(1.0, s / last))
    t.mix(shape_env(v, [(0, 0), (0.05, 1.0), (0.7, 0.7), (last, 0.0)]), 1.08, 0.6)
    _ = rng
    return t.data


def make_die(rng):
    length = 0.45
    voice = oscillator(lambda s: 125.0 - 55.0 * min(1.0, s / length), length, "saw")
    voice = add(scale(bandpass(voice, 600.0, 3.0), 1.0), scale(bandpass(voice, 1050.0, 4.0), 0.5))
    voice = shape_env(voice, [(0, 0), (0.03, 1.0), (0.18, 0.6), (0.3, 0.0)])
    t = Track(0.8)
    t.mix(voice, 0.0, 1.2)
    thud = add(envelope(oscillator(lambda s: 60.0 + 40.0 * math.exp(-s / 0.03), 0.4), 0.002, 0.09),
               envelope(lowpass(noise(0.4, rng), 400.0), 0.001, 0.05))
    t.mix(thud, 0.2, 1.0)
    return fade_out(t.data, 0.15)


def make_battle(index):
    """Twenty-three melee sounds: clangs, whooshes, shield knocks and their combinations."""
    rng = Rng(1000 + index)
    kind = index % 5
    base = 380.0 + 47.0 * ((index * 7) % 11)
    t = Track(0.9)
    if kind == 0:  # blade on blade
        t.mix(metal_hit(rng, base, 0.22 + 0.02 * (index % 3), 0.7), 0.0)
    elif kind == 1:  # a swing that lands on metal
        w = 0.16 + 0.02 * (index % 4)
        t.mix(whoosh(rng, w, 350.0, 1800.0 + 100.0 * (index % 5)), 0.0, 0.8)
        t.mix(metal_hit(rng, base * 1.2, 0.16, 0.55), w * 0.9)
    elif kind == 2:  # a swing that lands on a shield
        w = 0.15 + 0.02 * (index % 3)
        t.mix(whoosh(rng, w, 300.0, 1500.0), 0.0, 0.8)
        t.mix(wood_thump(rng, 140.0 + 12.0 * (index % 6)), w * 0.9, 1.1)
    elif kind == 3:  # a heavy swing through the air
        w = 0.24 + 0.03 * (index % 4)
        t.mix(whoosh(rng, w, 1600.0 + 100.0 * (index % 3), 260.0, q=1.2), 0.0)
    else:  # a knock with a small ring
        t.mix(wood_thump(rng, 110.0 + 15.0 * (index % 5)), 0.0, 1.0)
        t.mix(metal_hit(rng, base * 1.6, 0.08, 0.3), 0.01, 0.4)
    data = t.data
    end = len(data)
    while end > 1 and abs(data[end - 1]) < 1e-4:
        end -= 1
    return fade_out(data[:end + samples(0.01)], 0.03)


def make_arrow(index):
    rng = Rng(2000 + index)
    t = Track(0.6)
    if index == 0:
        t.mix(whoosh(rng, 0.3, 2800.0, 900.0, q=2.5), 0.0)
        t.mix(envelope(oscillator(lambda s: 1500.0 - 1500.0 * s, 0.3), 0.05, 0.1), 0.0, 0.12)
    else:
        twang = envelope(harmonics(196.0, 0.35, [1.0, 0.5, 0.3, 0.2]), 0.002, 0.08)
        t.mix(twang, 0.0, 0.7)
        t.mix(whoosh(rng, 0.25, 2200.0, 1200.0, q=2.5), 0.04, 0.9)
        t.mix(wood_thump(rng, 220.0, 0.15), 0.3, 0.5)
    return fade_out(t.data, 0.05)


def make_dice(rng):
    t = Track(0.9)
    at = 0.0
    gap = 0.025
    for k in range(16):
        t.mix(tick(rng, 2600.0 + 900.0 * rng.uniform(0.0, 1.0), 0.004), at, 1.0 - k * 0.035)
        at += gap * (1.0 + 0.5 * rng.uniform(0.0, 1.0))
        if k > 9:
            gap *= 1.5  # the last bounces as the dice settle
    return t.data


def make_boing(rng, falling):
    length = 0.7 if falling else 0.55

    def freq(s):
        wobble = 0.35 * math.exp(-s / 0.18) * math.sin(TAU * 11.0 * s)
        drift = (1.0 - 0.55 * min(1.0, s / length)) if falling else (1.0 + 0.25 * min(1.0, s / length))
        return (150.0 if falling else 190.0) * drift * (1.0 + wobble)

    v = add(oscillator(freq, length, "triangle"), scale(oscillator(lambda s: freq(s) * 2.0, length), 0.3))
    _ = rng
    return shape_env(v, [(0, 0), (0.01, 1.0), (length * 0.6, 0.6), (length, 0.0)])


def make_fail(rng):
    t = Track(1.0)
    for k, (n, length) in enumerate([(52, 0.3), (51, 0.55)]):
        bend = 0.0 if k == 0 else 1.0
        v = oscillator(lambda s, n=n, b=bend: midi(n) * 2.0 ** (-b * s / 0.55 / 12.0), length, "square")
        v = lowpass(v, lambda s, length=length: 400.0 + 1200.0 * math.sin(math.pi * min(1.0, s / length)))
        t.mix(shape_env(v, [(0, 0), (0.02, 1.0), (length - 0.05, 0.7), (length, 0.0)]), 0.33 * k)
    _ = rng
    return t.data


def make_hello(rng):
    t = Track(0.45)
    for k, (f0, f1, at) in enumerate([(1300.0, 2500.0, 0.0), (1500.0, 2800.0, 0.11), (2600.0, 1900.0, 0.22)]):
        v = oscillator(lambda s, f0=f0, f1=f1: f0 + (f1 - f0) * min(1.0, s / 0.08), 0.09, vibrato=0.02,
                       vib_rate=40.0)
        t.mix(shape_env(v, [(0, 0), (0.01, 1.0), (0.07, 0.8), (0.09, 0.0)]), at, 1.0 - 0.15 * k)
    _ = rng
    return t.data


def make_success(rng):
    t = Track(1.2)
    for k, n in enumerate([84, 88, 91, 96]):
        t.mix(bell(midi(n), 0.9, decay=0.3 if k < 3 else 0.45), 0.08 * k, 0.7)
    for n in (84, 88, 91):
        t.mix(bell(midi(n), 0.8, decay=0.35), 0.32, 0.25)
    _ = rng
    return fade_out(t.data, 0.2)


def make_shot(rng):
    pop = envelope(lowpass(noise(0.25, rng), 2200.0), 0.0005, 0.035)
    boom = envelope(oscillator(lambda s: 60.0 + 80.0 * math.exp(-s / 0.02), 0.25), 0.001, 0.06)
    return fade_out(add(pop, scale(boom, 0.8)), 0.05)


def make_clap(rng):
    t = Track(1.7)
    for _ in range(60):
        at = 1.3 * (rng.uniform(0.0, 1.0) ** 1.3)
        gain = 0.4 + 0.6 * rng.uniform(0.0, 1.0)
        clap = envelope(bandpass(noise(0.04, rng), 1100.0 + 900.0 * rng.uniform(0.0, 1.0), 1.5), 0.0008, 0.008)
        t.mix(clap, at, gain)
    return fade_out(t.data, 0.5)


def make_firework(index):
    rng = Rng(3000 + index)
    t = Track(1.9)
    boom_at = 0.0
    if index % 2 == 0:  # a whistle on the way up
        up = 0.3 + 0.05 * index
        v = oscillator(lambda s: 900.0 + 1800.0 * s / up, up, vibrato=0.01, vib_rate=30.0)
        t.mix(shape_env(v, [(0, 0), (0.05, 0.5), (up, 0.2)]), 0.0, 0.25)
        boom_at = up
    size = 0.35 + 0.07 * (index % 3)
    boom = add(envelope(lowpass(noise(1.0, rng), 600.0 + 100.0 * index), 0.003, size * 0.4),
               envelope(oscillator(lambda s: 45.0 + 30.0 * math.exp(-s / 0.05), 1.0), 0.003, size * 0.5))
    t.mix(boom, boom_at, 1.0)
    for _ in range(18 + 6 * index):  # the crackle of the sparks
        at = boom_at + 0.1 + 0.9 * rng.uniform(0.0, 1.0)
        t.mix(tick(rng, 3000.0 + 2500.0 * rng.uniform(0.0, 1.0), 0.003), at, 0.25 + 0.3 * rng.uniform(0.0, 1.0))
    return fade_out(t.data, 0.3)


def make_battle_music():
    """About 20 s of a marching tune in A minor at 96 beats a minute; seamless when looped."""
    rng = Rng(4242)
    beat = 60.0 / 96.0
    bars = 8
    t = Track(bars * 4 * beat, loop=True)
    chords = [(57, [57, 60, 64]), (53, [53, 57, 60]), (48, [55, 60, 64]), (55, [55, 59, 62]),
              (57, [57, 60, 64]), (53, [53, 57, 60]), (55, [55, 59, 62]), (52, [56, 59, 64])]
    melody = [
        [(76, 1.0), (72, 0.5), (74, 0.5), (76, 1.0), (69, 1.0)],
        [(77, 1.0), (76, 0.5), (74, 0.5), (72, 1.0), (69, 1.0)],
        [(67, 1.0), (72, 0.5), (74, 0.5), (76, 1.0), (79, 1.0)],
        [(74, 1.5), (71, 0.5), (74, 1.0), (67, 1.0)],
        [(76, 1.0), (81, 0.5), (79, 0.5), (76, 1.0), (72, 1.0)],
        [(77, 1.0), (81, 1.0), (79, 0.5), (77, 0.5), (76, 1.0)],
        [(74, 1.0), (71, 0.5), (72, 0.5), (74, 1.0), (79, 1.0)],
        [(76, 1.5), (74, 0.5), (72, 0.5), (71, 0.5), (68, 1.0)],
    ]
    k_voice = kick(rng)
    s_voice = snare(rng)
    for bar in range(bars):
        start = bar * 4 * beat
        root, chord = chords[bar]
        t.mix(pad_chord(chord, 4 * beat), start, 0.10)
        for e in range(8):  # bass in eighths: root, root, fifth, root
            n = root - 12 + (7 if e % 4 == 2 else 0)
            t.mix(pluck_bass(midi(n), beat * 0.5), start + e * beat * 0.5, 0.30)
        at = start
        for n, length in melody[bar]:
            t.mix(lead(midi(n), length * beat * 0.92), at, 0.16)
            at += length * beat
        for b in range(4):
            t.mix(k_voice, start + b * beat, 0.55 if b % 2 == 0 else 0.35)
            if b % 2 == 1:
                t.mix(s_voice, start + b * beat, 0.40)
            t.mix(hihat(rng), start + b * beat + beat * 0.5, 0.12)
        t.mix(k_voice, start + 3.5 * beat, 0.3)
        if bar == bars - 1:  # a tom fill leads back into the first bar
            for j, f in enumerate([180.0, 150.0, 120.0, 95.0]):
                t.mix(tom(rng, f, decay=0.15, length=0.4), start + 3 * beat + j * beat * 0.25, 0.35)
    # Any DC left goes; filtered over two turns of the loop, so the seam sees the settled filter.
    n = len(t.data)
    return normalise(highpass(t.data + t.data, 25.0)[n:], loudness=0.2)


def recipes():
    r = {
        "click": lambda: make_click(Rng(1)),
        "drums": lambda: make_drums(Rng(2)),
        "march": lambda: make_march(Rng(3)),
        "win": lambda: make_win(Rng(4)),
        "lose": lambda: make_lose(Rng(5)),
        "die": lambda: make_die(Rng(6)),
        "dice": lambda: make_dice(Rng(7)),
        "boing": lambda: make_boing(Rng(8), falling=False),
        "boing2": lambda: make_boing(Rng(9), falling=True),
        "fail": lambda: make_fail(Rng(10)),
        "hello": lambda: make_hello(Rng(11)),
        "success": lambda: make_success(Rng(12)),
        "shot": lambda: make_shot(Rng(13)),
        "clap": lambda: make_clap(Rng(14)),
    }
    for i in range(23):
        r["battle_%d" % i] = lambda i=i: make_battle(i)
    for i in range(2):
        r["arrow_%d" % i] = lambda i=i: make_arrow(i)
    for i in range(6):
        r["firework_%d" % i] = lambda i=i: make_firework(i)
    return r


MUSIC = {"battle_music": make_battle_music}


# ---------------------------------------------------------------------------------------------


def write_wav(path, data):
    frames = bytearray()
    for x in data:
        v = int(round(max(-1.0, min(1.0, x)) * 32767.0))
        frames += struct.pack("<h", v)
    tmp = path + ".tmp"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))
    os.replace(tmp, path)


def table_names(header):
    with open(header, encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"c_names\s*=\s*\{(.*?)\};", text, re.S)
    if not m:
        sys.exit("make_sounds: no c_names table in " + header)
    return re.findall(r'"([^"]+)"', m.group(1))


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("out_dir")
    ap.add_argument("--names", help="the game's clip table (SoundClips.h) to check the recipes against")
    ap.add_argument("--stamp", help="file to touch when every clip is written")
    args = ap.parse_args()

    clips = recipes()
    if args.names:
        names = table_names(args.names)
        missing = [n for n in names if n not in clips]
        extra = [n for n in clips if n not in names]
        if missing or extra or len(set(names)) != len(names):
            sys.exit("make_sounds: the clip table and the recipes differ: missing %s, unused %s" % (missing, extra))

    os.makedirs(args.out_dir, exist_ok=True)
    for name, make in sorted(clips.items()):
        write_wav(os.path.join(args.out_dir, name + ".wav"), finish(make()))
    for name, make in MUSIC.items():
        write_wav(os.path.join(args.out_dir, name + ".wav"), make())
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write("%d clips and %d music tracks\n" % (len(clips), len(MUSIC)))


if __name__ == "__main__":
    main()
