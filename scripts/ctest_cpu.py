#!/usr/bin/python3
"""ctest_cpu.py -- run a tree's ctest tests and count each test's CPU seconds.

  scripts/ctest_cpu.py <build dir> [-j N] [-R regex] [-E regex] [-o out.tsv]

Reads the tests from `ctest --show-only=json-v1` (command, working directory,
environment, timeout, cost, fixtures) and runs them N at a time, costliest
first, fixture set-ups before the tests that need them. Each test runs under
a small parent that makes itself the subreaper of everything the test starts,
so the daemons and peers a test forks and leaves to the init process are
reaped there and their user and system seconds count for that test (ctest
records wall time only). A process still alive a few seconds after its test
ended is killed and named. Prints the tests by CPU seconds, most first, and
the total; -o writes "name<TAB>cpu<TAB>wall<TAB>result" lines.
"""
import argparse
import ctypes
import json
import os
import re
import signal
import subprocess
import sys
import time

PR_SET_CHILD_SUBREAPER = 36


def child_pids(pid):
    out = []
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children") as f:
                out += [int(p) for p in f.read().split()]
    except OSError:
        pass
    return out


def run_one(argv):
    """--one <timeout> <cwd> <command...>: run it as subreaper; print
    'cpu wall rc leftovers' on the last line of stderr."""
    timeout, cwd, command = float(argv[0]), argv[1], argv[2:]
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    start = time.monotonic()
    proc = subprocess.Popen(command, cwd=cwd or None)
    rc = None
    try:
        rc = proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        rc = "timeout"
    wall = time.monotonic() - start
    me = os.getpid()
    leftovers = []
    deadline = time.monotonic() + 5
    while True:
        try:
            while os.waitpid(-1, os.WNOHANG)[0] > 0:
                pass
        except ChildProcessError:
            break
        alive = child_pids(me)
        if not alive:
            break
        if time.monotonic() > deadline:
            for pid in alive:
                try:
                    with open(f"/proc/{pid}/comm") as f:
                        leftovers.append(f.read().strip())
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass
            deadline = time.monotonic() + 5
        time.sleep(0.05)
    usage = os.times()
    cpu = usage.children_user + usage.children_system
    print(f"\nCPU {cpu:.2f} {wall:.2f} {rc} {','.join(leftovers) or '-'}", file=sys.stderr)
    return 0 if rc == 0 else 1


def load_tests(build, include, exclude):
    listing = json.loads(subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                                        check=True, capture_output=True, text=True).stdout)
    tests = []
    for t in listing["tests"]:
        name = t["name"]
        if include and not re.search(include, name):
            continue
        if exclude and re.search(exclude, name):
            continue
        props = {p["name"]: p["value"] for p in t.get("properties", [])}
        tests.append({
            "name": name,
            "command": t["command"],
            "cwd": props.get("WORKING_DIRECTORY", ""),
            "env": props.get("ENVIRONMENT", []),
            "timeout": float(props.get("TIMEOUT", 1500)),
            "cost": float(props.get("COST", 0)),
            "setup": props.get("FIXTURES_SETUP", []),
            "needs": props.get("FIXTURES_REQUIRED", []),
        })
    return tests


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--one":
        return run_one(sys.argv[2:])
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("-j", type=int, default=2)
    ap.add_argument("-R", default="")
    ap.add_argument("-E", default="")
    ap.add_argument("-o", default="")
    ap.add_argument("--logs", default="")
    args = ap.parse_args()
    tests = load_tests(args.build, args.R, args.E)
    # Costliest first, as ctest does; set-ups of fixtures before everything.
    tests.sort(key=lambda t: (not t["setup"], -t["cost"]))
    logs = args.logs or os.path.join(args.build, "ctest-cpu-logs")
    os.makedirs(logs, exist_ok=True)
    pending, running, done = list(tests), {}, []
    ready_fixtures = set()
    setups = {f for t in tests for f in t["setup"]}
    start = time.monotonic()
    while pending or running:
        while len(running) < args.j:
            pick = None
            for t in pending:
                if all(f in ready_fixtures or f not in setups for f in t["needs"]):
                    pick = t
                    break
            if pick is None:
                break
            pending.remove(pick)
            env = dict(os.environ)
            for kv in pick["env"]:
                k, _, v = kv.partition("=")
                env[k] = v
            log = open(os.path.join(logs, pick["name"].replace("/", "_") + ".log"), "w")
            proc = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--one", str(pick["timeout"]),
                                     pick["cwd"]] + pick["command"], stdout=log, stderr=subprocess.STDOUT, env=env)
            running[proc.pid] = (proc, pick, log)
        pid, _ = os.wait()
        if pid not in running:
            continue
        proc, t, log = running.pop(pid)
        log.close()
        with open(log.name, errors="replace") as f:
            last = [l for l in f.read().splitlines() if l.startswith("CPU ")]
        cpu, wall, rc, left = (last[-1].split()[1:] if last else ["0", "0", "lost", "-"])
        done.append((t["name"], float(cpu), float(wall), rc, left))
        ready_fixtures.update(t["setup"])
        status = "ok" if rc == "0" else f"FAILED ({rc})"
        extra = f" leftovers: {left}" if left != "-" else ""
        print(f"{len(done):4}/{len(tests)} {t['name']:60} {float(cpu):8.1f} CPU-s {float(wall):7.1f} s {status}{extra}",
              flush=True)
    elapsed = time.monotonic() - start
    done.sort(key=lambda d: -d[1])
    print("\nby CPU seconds:")
    for d in done:
        print(f"{d[1]:8.1f} {d[2]:7.1f} {d[3]:8} {d[0]}")
    total = sum(d[1] for d in done)
    failed = [d[0] for d in done if d[3] != "0"]
    print(f"\ntotal: {len(done)} tests, {total:.1f} CPU-s, {elapsed:.1f} s wall, {len(failed)} failed: {' '.join(failed)}")
    if args.o:
        with open(args.o, "w") as f:
            for d in done:
                f.write(f"{d[0]}\t{d[1]:.2f}\t{d[2]:.2f}\t{d[3]}\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
