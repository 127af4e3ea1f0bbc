#!/usr/bin/python3
"""The idle daemon's resident size with doc/first.xml: each round starts pbx on
an empty working directory with the document (the first start, which also
makes the key and the certificate), stops it, starts it again on the same
directory and reads /proc/<pid>/status once its web port answers and it has
settled. The figure is the restart's VmRSS, the median of the rounds; beside it
its anonymous and file-backed parts and the largest anonymous mappings of the
last round (from /proc/<pid>/smaps), to say which allocation dominates.

Usage: bench/idle_resident_bench.py [PBX_BINARY] [--rounds N] [--settle S]
PBX_BINARY defaults to build/bench/bin/pbx, else build/test/bin/pbx.
Prints a Markdown table for bench/RESULTS.md."""
import argparse
import os
import re
import shutil
import socket
import statistics
import sys
import tempfile
import time

from daemon_tools import pbx_binary, start_pbx, stop_processes

FIRST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "doc", "first.xml")


def wait_for_port(process, port, seconds=60):
    """True once the port takes a connection; False when the process ended
    or the time ran out."""
    deadline = time.time() + seconds
    while time.time() < deadline and process.poll() is None:
        try:
            socket.create_connection(("127.0.0.1", port), 1).close()
            return True
        except OSError:
            time.sleep(0.1)
    return False


def status_kb(pid):
    """VmRSS, RssAnon and RssFile of the process in kB."""
    out = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "RssAnon", "RssFile"):
                out[key] = int(value.split()[0])
    return out


def largest_anonymous(pid, count=6):
    """The anonymous mappings with the most resident kB: (rss, huge, size, range)."""
    maps = []
    current = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                span = line.split()[0]
                start, end = (int(x, 16) for x in span.split("-"))
                current = {"range": span, "size": (end - start) // 1024, "Anonymous": 0, "AnonHugePages": 0}
                maps.append(current)
            else:
                key, _, value = line.partition(":")
                if key in ("Anonymous", "AnonHugePages"):
                    current[key] = int(value.split()[0])
    maps.sort(key=lambda m: -m["Anonymous"])
    return [(m["Anonymous"], m["AnonHugePages"], m["size"], m["range"]) for m in maps[:count]]


def one_round(binary, settle):
    """The restart's figures and largest mappings; None when a start failed."""
    work = tempfile.mkdtemp(prefix="idle_resident_")
    try:
        first, ports = start_pbx(binary, work, arguments=["--default", FIRST])
        ready = wait_for_port(first, ports["http"])
        time.sleep(settle)
        stop_processes([first])
        if not ready:
            print("the first start did not answer: %s" % first.returncode, file=sys.stderr)
            return None
        again, ports = start_pbx(binary, work)
        if not wait_for_port(again, ports["http"]):
            stop_processes([again])
            print("the restart did not answer: %s" % again.returncode, file=sys.stderr)
            return None
        time.sleep(settle)
        figures = status_kb(again.pid), largest_anonymous(again.pid)
        stop_processes([again])
        if "VmRSS" not in figures[0]:
            print("the restart ended by itself: %s" % again.returncode, file=sys.stderr)
            return None
        return figures
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--settle", type=float, default=5)
    args = parser.parse_args()
    binary = pbx_binary(args.binary)
    if not binary:
        sys.exit("no pbx binary")
    rounds = []
    for _ in range(args.rounds):
        figures = one_round(binary, args.settle)
        if figures is None:
            print("a start failed; round left out", file=sys.stderr)
            continue
        rounds.append(figures)
    if not rounds:
        sys.exit("no round")
    median = {key: statistics.median(r[0][key] for r in rounds) for key in ("VmRSS", "RssAnon", "RssFile")}
    print("| Benchmark | Resident | Anonymous | File-backed | Rounds, MB | Goal |")
    print("| --- | --- | --- | --- | --- | --- |")
    print("| `idle_after_restart` | %.1f MB | %.1f MB | %.1f MB | %s | Resident at most 28 MB |" %
          (median["VmRSS"] / 1024, median["RssAnon"] / 1024, median["RssFile"] / 1024,
           ", ".join("%.1f" % (r[0]["VmRSS"] / 1024) for r in rounds)))
    print()
    print("Largest anonymous mappings of the last round (resident kB, of it on huge pages, size kB, range):")
    for rss, huge, size, span in rounds[-1][1]:
        print(f"- {rss} kB ({huge} huge) of {size} kB at {span}")


if __name__ == "__main__":
    main()
