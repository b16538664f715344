#!/usr/bin/env python3
"""Time from process start to its first line on standard output, over several runs.

    first_frame.py [--runs N] [--warmup N] [--prepare CMD] [--json OUT] -- COMMAND [ARGS...]

Both programs of the window benchmark print that line right after their first presented frame:
bench/minimal_sdl.cpp by itself, the game as the answer to the first command of its automation
script (the script runs only after the first frame is drawn and presented). What the program does
after that line (the rest of the script, quitting, tearing down) is not counted; the run is still
waited for, so runs never overlap."""

import argparse
import json
import statistics
import subprocess
import sys
import time


def one_run(command):
    start = time.perf_counter()
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    line = proc.stdout.readline()
    elapsed = time.perf_counter() - start
    proc.stdout.read()
    proc.wait()
    if not line:
        sys.exit('first_frame: %s printed nothing (status %d)' % (command[0], proc.returncode))
    return elapsed


def main():
    parser = argparse.ArgumentParser(description='Process start to the first presented frame.')
    parser.add_argument('--runs', type=int, default=30)
    parser.add_argument('--warmup', type=int, default=3)
    parser.add_argument('--prepare', help='shell command run before every run')
    parser.add_argument('--json', help='write {"mean", "stddev", "times"} in seconds here')
    parser.add_argument('command', nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ['--'] else args.command
    if not command:
        parser.error('no command given')
    times = []
    for i in range(args.warmup + args.runs):
        if args.prepare:
            subprocess.run(args.prepare, shell=True, check=True)
        t = one_run(command)
        if i >= args.warmup:
            times.append(t)
    mean, sd = statistics.mean(times), statistics.stdev(times) if len(times) > 1 else 0.0
    print('%s: first frame after %.1f ms ± %.1f ms (min %.1f, %d runs)' % (
        command[0], mean * 1000, sd * 1000, min(times) * 1000, len(times)))
    if args.json:
        with open(args.json, 'w') as f:
            json.dump({'mean': mean, 'stddev': sd, 'times': times}, f)


if __name__ == '__main__':
    main()
