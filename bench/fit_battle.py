#!/usr/bin/env python3
"""Fits the battle benchmark's figures two ways, from its JSON output:

    ./build/bench/skirmora_bench --benchmark_filter=BM_BattleSecond --benchmark_repetitions=3 \\
        --benchmark_format=json > battle.json
    python3 bench/fit_battle.py battle.json

First one term at a time, as Google Benchmark fits (c * f(N), least squares, RMS over the mean),
for N, N log N and N^2; then both terms a battle has, a * N + b * N^2: each fighter's own work in a
frame (animation, bars, markers, its strike) and its look at every other fighter five times a
second. CPU time, the median of the repetitions at each N.
"""
import json
import math
import statistics
import sys


def main():
    with open(sys.argv[1]) as f:
        benchmarks = json.load(f)["benchmarks"]
    times = {}
    for b in benchmarks:
        name = b["name"]
        if b.get("run_type") == "iteration" and name.startswith("BM_BattleSecond/"):
            times.setdefault(int(name.split("/")[1]), []).append(b["cpu_time"])
    ns = sorted(times)
    ts = [statistics.median(times[n]) for n in ns]
    mean = sum(ts) / len(ts)

    def rms(model):
        return math.sqrt(sum((t - model(n)) ** 2 for n, t in zip(ns, ts)) / len(ts)) / mean

    print("N a side:", " ".join(f"{n}: {t:.3g}" for n, t in zip(ns, ts)), "(ms per simulated second)")
    for label, f in (("N", lambda n: n), ("N log N", lambda n: n * math.log2(n)), ("N^2", lambda n: n * n)):
        c = sum(t * f(n) for n, t in zip(ns, ts)) / sum(f(n) ** 2 for n in ns)
        print(f"{label:8} {c:.4g} ms * {label}, RMS {100 * rms(lambda n: c * f(n)):.0f} %")
    # Normal equations of t = a n + b n^2.
    s2, s3, s4 = (sum(n**k for n in ns) for k in (2, 3, 4))
    y1, y2 = sum(t * n for n, t in zip(ns, ts)), sum(t * n * n for n, t in zip(ns, ts))
    det = s2 * s4 - s3 * s3
    a, b = (y1 * s4 - y2 * s3) / det, (s2 * y2 - s3 * y1) / det
    print(f"a N + b N^2: a = {1000 * a:.3g} us * N, b = {1000 * b:.3g} us * N^2, "
          f"RMS {100 * rms(lambda n: a * n + b * n * n):.1f} %, the terms equal at N = {a / b:.0f}")
    print("share of the N term:", " ".join(f"{n}: {100 * a * n / (a * n + b * n * n):.0f} %" for n in ns))


if __name__ == "__main__":
    main()
