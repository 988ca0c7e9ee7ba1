#!/usr/bin/env python3
"""Peak memory and time of `kifuban-sgf convert` on SGF files of 4 MiB made to cost memory.

Usage: bench/sgf_memory.py [BUILD_DIR]...
Each file is converted in a process of its own, started by GNU time (/usr/bin/time); the
figure is that process's peak resident memory (which includes the program's own 3.5 MB), and
how many times the input that is. A process started from Python itself would count Python's
own memory in its peak: Linux keeps the peak of the process from before its exec. With several
build folders, each is measured in turn on the same files, for a before and after.
"""
import os
import subprocess
import sys
import tempfile
import time

LIMIT = 4 << 20  # the largest SGF file that kifuban-sgf reads


def up_to_limit(head, piece, tail):
    room = LIMIT - len(head) - len(tail)
    return head + piece * (room // len(piece)) + tail


def long_game():
    # Black plays into White's corner again and again and is taken off each time: a legal
    # game of one node, one property and one value for every six bytes, which converts to
    # more records than a move file holds (and is refused for that, after the reading).
    return up_to_limit("(;GM[1]FF[4]SZ[19];W[ba];W[ab]", ";B[aa]", ")")


SHAPES = [
    ("empty nodes, one a byte", lambda: up_to_limit("(", ";", ")")),
    ("moves, one a node (;B[pd])", long_game),
    ("unclosed trees (;", lambda: up_to_limit("", "(;", "")),
    ("one property, empty values []", lambda: up_to_limit("(;C", "[]", ")")),
    ("nodes of one empty value ;C[]", lambda: up_to_limit("(", ";C[]", ")")),
    ("values back to an earlier B[]C[]", lambda: up_to_limit("(;", "B[]C[]", ")")),
    ("handicap rectangles [aa:ss]", lambda: up_to_limit("(;AB", "[aa:ss]", ")")),
    ("one comment", lambda: "(;C[" + "x" * (LIMIT - 6) + "])"),
]


def measure(program, path):
    out = path + ".GAM"
    figures = path + ".time"
    start = time.monotonic()
    run = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", figures, program, "convert", path,
                          "-o", out], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.monotonic() - start
    with open(figures) as f:
        peak_kb = int(f.read().split()[-1])
    if os.path.exists(out):
        os.remove(out)
    return peak_kb * 1024, seconds, run.returncode


def main():
    if not os.path.exists("/usr/bin/time"):
        print("sgf_memory: /usr/bin/time is not installed (Debian package time)")
        return 77
    builds = sys.argv[1:] or ["build"]
    with tempfile.TemporaryDirectory() as work:
        files = []
        for label, make in SHAPES:
            path = os.path.join(work, "f%d.sgf" % len(files))
            with open(path, "w") as f:
                f.write(make())
            files.append((label, path, os.path.getsize(path)))
        for build in builds:
            program = os.path.join(build, "kifuban-sgf")
            print("%s:" % program)
            for label, path, size in files:
                peak, seconds, status = measure(program, path)
                print("  %-34s %5.1f MB peak, %5.1f x the input, %4.0f ms, status %d"
                      % (label, peak / 1e6, peak / size, seconds * 1000, status))


if __name__ == "__main__":
    sys.exit(main())
