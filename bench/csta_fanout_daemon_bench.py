#!/usr/bin/env python3
"""CSTA event fan-out on the running daemon: the daemon's CPU a call while
10, 100 and 1 000 (or the sizes given) extensions are each watched by a CSTA
monitor, against the same calls with no monitor, and a count of the event
frames every monitor got.

The daemon: the domain localhost with N extensions (names 50000 up, a web
password, no SIP password), `http_threads` raised above N, `http_rate` 1 000
(new web connections taken a second, 5 by default), `nat_tcp` an hour
(the CSTA sessions' length and the connections' idle time). The first half
of the extensions calls, the second half is called: pair i is caller i and
callee N/2 + i. Every callee is registered to one sipp answerer (sipp's
built-in uas); sipp calls at 50 set-ups a second with
bench/scenarios/csta_fanout_call_uac.xml, the pairs of an injection file in
turn.

The client (asyncio, this one process): N TCP connections to the web port,
each with its own StartApplicationSession (logged in as the extension it
watches) and one MonitorStart on that extension, so every call reaches two
monitors (its caller's and its callee's), each on its own connection.

A run alternates rounds with monitors and rounds without (the same
connections and sessions, their monitors stopped with MonitorStop), the same
number of calls each; a round's daemon CPU runs from sipp's start to a
second after its end. The figure is the median over the rounds of each kind;
the peer is the daemon without monitors. Every monitored round checks each
monitor's frames: for every call of its extension, exactly a DeliveredEvent,
an EstablishedEvent and a ConnectionClearedEvent, and a caller's
ServiceInitiatedEvent and OriginatedEvent besides; and no
frames at all in a round without monitors. The daemon's idle CPU (the
sessions open, no calls) is measured once before the rounds.

Usage: bench/csta_fanout_daemon_bench.py [--pbx build/test/bin/pbx]
         [--sizes 10,100,1000] [--rounds 5] [--calls 250] [--rate 50]
         [--perf DIR]   (perf record of the daemon in one more monitored
                         round after the measured ones, one file a size)
Exit status 1 when a monitor missed or got extra events, a frame came
without monitors or broken, or a session or monitor was refused.
Needs: sipp, python3 (perf for --perf).
"""
import argparse
import asyncio
import collections
import os
import re
import shutil
import signal
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import time

from daemon_tools import cpu_seconds, free_port, pbx_binary, write_row

HERE = os.path.dirname(os.path.abspath(__file__))
SESSION_NS = "http://www.ecma-international.org/standards/ecma-354/appl_session"
ED4 = "http://www.ecma-international.org/standards/ecma-323/csta/ed4"
WEB_PASSWORD = "fanout-pw"
FIRST_NAME = 50000
EVENT_INVOKE = b"9999"
CALLEE_EVENTS = ("DeliveredEvent", "EstablishedEvent", "ConnectionClearedEvent")
CALLER_EVENTS = ("ServiceInitiatedEvent", "OriginatedEvent") + CALLEE_EVENTS


def extension_names(size):
    return [str(FIRST_NAME + i) for i in range(size)]


def pairs(size):
    names = extension_names(size)
    half = size // 2
    return [(names[i], names[half + i]) for i in range(half)]


class daemon:
    def __init__(self, pbx, size):
        self.dir = tempfile.mkdtemp(prefix="pbx_csta_fanout_")
        self.sip = free_port()
        self.http = free_port(socket.SOCK_STREAM)
        settings = {
            "ip_sip_udp_port": self.sip, "ip_sip_tcp_port": self.sip,
            "ip_sip_tls_port": free_port(socket.SOCK_STREAM),
            "ip_ldap_port": free_port(socket.SOCK_STREAM), "ip_snmp_port": free_port(),
            "ip_tftp_port": free_port(), "allow_empty_passwords": "true", "codec_preference": "0",
            "log_level": os.environ.get("BENCH_LOG_LEVEL", "1"), "http_threads": size + 100,
            "http_rate": 1000,
            "nat_tcp": 3600, "blacklist_attempts": "1000000", "performance_limit": "100",
            "max_udp_invite": "1000",
        }
        affinity = os.environ.get("PBX_BENCH_AFFINITY_MASK")
        if affinity:
            settings["affinity_mask"] = affinity
        with open(os.path.join(self.dir, "pbx.xml"), "w") as f:
            f.write('<?xml version="1.0"?>\r\n<pbx-config>' +
                    "".join(f"<{k}>{v}</{k}>" for k, v in settings.items()) + "</pbx-config>")
        write_row(self.dir, "domains", 1, [("name", "localhost"), ("camp_enabled", "false")])
        write_row(self.dir, "domain_alias", 1, [("domain", 1), ("name", "localhost")])
        for i, name in enumerate(extension_names(size)):
            account = 1000 + i
            write_row(self.dir, "users", account,
                      [("alias", account), ("domain", 1), ("type", "extensions"), ("id", account)])
            write_row(self.dir, "user_alias", account, [("user", account), ("domain", 1), ("name", name)])
            write_row(self.dir, "extensions", account, [("web_pass", WEB_PASSWORD), ("mb_enable", "false")])
        self.proc = subprocess.Popen([pbx, "--no-daemon", "--dir", self.dir, "--http-port", str(self.http),
                                      "--https-port", str(free_port(socket.SOCK_STREAM))],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.http), 0.2).close()
                break
            except OSError:
                time.sleep(0.05)

    def cpu(self):
        return cpu_seconds(self.proc.pid)

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def register_callees(server, names, port):
    """Registers every callee from the port sipp's answerer takes next: the
    daemon then sends their calls there, whatever it makes of the source."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", port))
    sock.settimeout(0.5)
    waiting = set(names)
    for attempt in range(10):
        for name in waiting:
            sock.sendto((f"REGISTER sip:localhost SIP/2.0\r\n"
                         f"Via: SIP/2.0/UDP 127.0.0.1:{port};branch=z9hG4bKr{name}a{attempt}\r\n"
                         f"From: <sip:{name}@localhost>;tag=r{name}\r\nTo: <sip:{name}@localhost>\r\n"
                         f"Call-ID: fanout-reg-{name}\r\nCSeq: {attempt + 1} REGISTER\r\n"
                         f"Contact: <sip:{name}@127.0.0.1:{port}>\r\nExpires: 3600\r\n"
                         "Max-Forwards: 70\r\nContent-Length: 0\r\n\r\n").encode(), ("127.0.0.1", server.sip))
        deadline = time.monotonic() + 3
        while waiting and time.monotonic() < deadline:
            try:
                data = sock.recv(65535).decode(errors="replace")
            except socket.timeout:
                continue
            m = re.search(r"Call-ID: fanout-reg-(\d+)", data, re.I)
            if data.startswith("SIP/2.0 200") and m:
                waiting.discard(m.group(1))
        if not waiting:
            break
    sock.close()
    return len(names) - len(waiting)


def in_turn(all_pairs, offset, calls):
    """calls pairs, taken in turn from the offset on (round and round)."""
    return [all_pairs[(offset + k) % len(all_pairs)] for k in range(calls)]


def frame_of(invoke, xml):
    data = xml.encode()
    return struct.pack(">HH", 0, 8 + len(data)) + invoke + data


class monitor_connection:
    """One connection with its session and its monitor on one extension; the
    event frames it got, by event name."""

    def __init__(self, name):
        self.name = name
        self.events = collections.Counter()
        self.replies = asyncio.Queue()
        self.xref = ""
        self.bad = 0

    async def open(self, port):
        self.reader, self.writer = await asyncio.open_connection("127.0.0.1", port)
        self.task = asyncio.ensure_future(self.read_frames())
        body = await self.request(
            b"0001",
            f'<StartApplicationSession xmlns="{SESSION_NS}"><applicationInfo><applicationID>bench</applicationID>'
            f"<applicationSpecificInfo><SessionLoginInfo><userName>{self.name}</userName><password>"
            f"{WEB_PASSWORD}</password><domain>localhost</domain><sessionCleanupDelay>60</sessionCleanupDelay>"
            "</SessionLoginInfo></applicationSpecificInfo></applicationInfo><requestedProtocolVersions>"
            f"<protocolVersion>{ED4}</protocolVersion></requestedProtocolVersions></StartApplicationSession>")
        return b"StartApplicationSessionPosResponse" in body

    async def request(self, invoke, xml):
        self.writer.write(frame_of(invoke, xml))
        await self.writer.drain()
        return await asyncio.wait_for(self.replies.get(), 60)

    async def start_monitor(self):
        body = await self.request(
            b"0002", f'<MonitorStart xmlns="{ED4}"><monitorObject><deviceObject>{self.name}@localhost'
            "</deviceObject></monitorObject></MonitorStart>")
        m = re.search(rb"<monitorCrossRefID>([0-9]+)</monitorCrossRefID>", body)
        self.xref = m.group(1).decode() if m else ""
        return self.xref not in ("", "0")

    async def stop_monitor(self):
        body = await self.request(
            b"0003", f'<MonitorStop xmlns="{ED4}"><monitorCrossRefID>{self.xref}</monitorCrossRefID></MonitorStop>')
        return b"MonitorStopResponse" in body

    async def read_frames(self):
        data = b""
        while True:
            chunk = await self.reader.read(65536)
            if not chunk:
                return
            data += chunk
            while len(data) >= 8:
                length = struct.unpack(">H", data[2:4])[0]
                if data[:2] != b"\0\0" or length < 8:
                    self.bad += 1
                    return
                if len(data) < length:
                    break
                invoke, body = data[4:8], data[8:length]
                data = data[length:]
                if invoke == EVENT_INVOKE:
                    m = re.search(rb"\?>\s*<([A-Za-z]+)", body)
                    self.events[m.group(1).decode() if m else "?"] += 1
                else:
                    self.replies.put_nowait(body)

    def close(self):
        self.task.cancel()
        self.writer.close()


async def in_batches(jobs, width=50):
    """Runs the coroutines at most width at a time; their results in order."""
    gate = asyncio.Semaphore(width)

    async def one(job):
        async with gate:
            return await job

    return await asyncio.gather(*(one(j) for j in jobs))


def sipp_calls(server, work, round_pairs, rate):
    """sipp places one call a pair at the rate; (calls that succeeded, that
    failed)."""
    inf = os.path.join(work, "calls.csv")
    with open(inf, "w") as f:
        f.write("SEQUENTIAL\n" + "".join(f"{a};{b}\n" for a, b in round_pairs))
    stats = os.path.join(work, "stats.csv")
    if os.path.exists(stats):
        os.remove(stats)
    subprocess.run(["sipp", "-sf", os.path.join(HERE, "scenarios", "csta_fanout_call_uac.xml"), "-inf", inf,
                    "-i", "127.0.0.1", "-p", str(free_port()), "-r", str(rate), "-m", str(len(round_pairs)),
                    "-l", str(rate * 4), "-nostdin", "-timeout", str(len(round_pairs) // rate + 60),
                    "-trace_stat", "-stf", stats, "-fd", "1", f"127.0.0.1:{server.sip}"],
                   cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(stats) as f:
        lines = [l for l in f.read().splitlines() if l]
    last = dict(zip(lines[0].split(";"), lines[-1].split(";")))
    return int(last.get("SuccessfulCall(C)", 0)), int(last.get("FailedCall(C)", 0))


async def one_round(server, work, conns, round_pairs, rate, monitored, perf_file):
    for c in conns:
        c.events.clear()
    perf = None
    if perf_file:
        perf = subprocess.Popen(["perf", "record", "-g", "-o", perf_file, "-p", str(server.proc.pid)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    start = server.cpu()
    loop = asyncio.get_running_loop()
    ok, failed = await loop.run_in_executor(None, sipp_calls, server, work, round_pairs, rate)
    await asyncio.sleep(1.0)
    used = server.cpu() - start
    if perf:
        perf.send_signal(signal.SIGINT)
        perf.wait()
    # The frames each monitor is owed: per call of its extension this round,
    # the callee's three events, the caller's five (sipp's failures are
    # reported beside).
    owed = {c.name: collections.Counter() for c in conns}
    for a, b in round_pairs:
        owed[a].update(CALLER_EVENTS)
        owed[b].update(CALLEE_EVENTS)
    short = 0
    deadline = time.monotonic() + 10
    while monitored and time.monotonic() < deadline:
        short = sum(1 for c in conns if c.events != owed[c.name])
        if short == 0:
            break
        await asyncio.sleep(0.2)
    frames = sum(sum(c.events.values()) for c in conns)
    kinds = collections.Counter()
    for c in conns:
        kinds.update(c.events)
    return {"cpu": used, "ok": ok, "failed": failed, "frames": frames, "short": short, "kinds": kinds}


async def one_size(args, size):
    server = daemon(args.pbx, size)
    work = tempfile.mkdtemp(prefix="csta_fanout_sipp_")
    answerer = None
    conns = []
    try:
        uas_port = free_port()
        callees = [b for _, b in pairs(size)]
        registered = register_callees(server, callees, uas_port)
        answerer = subprocess.Popen(["sipp", "-sn", "uas", "-i", "127.0.0.1", "-p", str(uas_port), "-nostdin"],
                                    cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        conns = [monitor_connection(n) for n in extension_names(size)]
        logged = sum(await in_batches([c.open(server.http) for c in conns]))
        await asyncio.sleep(1.0)
        start, at = server.cpu(), time.monotonic()
        await asyncio.sleep(3.0)
        idle = (server.cpu() - start) / (time.monotonic() - at)
        all_pairs = pairs(size)
        calls = args.calls
        rounds = {True: [], False: []}
        checks = []
        offset = 0
        for r in range(args.rounds * 2):
            monitored = r % 2 == 0
            if monitored:
                started = sum(await in_batches([c.start_monitor() for c in conns]))
            round_pairs = in_turn(all_pairs, offset, calls)
            offset += calls
            result = await one_round(server, work, conns, round_pairs, args.rate, monitored, None)
            rounds[monitored].append(result)
            if monitored:
                stopped = sum(await in_batches([c.stop_monitor() for c in conns]))
                checks.append((started, stopped))
        if args.perf:
            # An extra monitored round under perf, outside the figures.
            await in_batches([c.start_monitor() for c in conns])
            await one_round(server, work, conns, in_turn(all_pairs, 0, calls), args.rate, True,
                            os.path.join(args.perf, f"csta_fanout_{size}.data"))
        bad = sum(c.bad for c in conns)
        return summarize(size, registered, logged, idle, rounds, checks, bad)
    finally:
        for c in conns:
            if hasattr(c, "task"):
                c.close()
        if answerer is not None:
            answerer.kill()
            answerer.wait()
        server.stop()
        shutil.rmtree(work, ignore_errors=True)


def summarize(size, registered, logged, idle, rounds, checks, bad):
    def per_call(r):
        return r["cpu"] / max(r["ok"], 1)

    with_m = statistics.median(per_call(r) for r in rounds[True])
    without = statistics.median(per_call(r) for r in rounds[False])
    frames_per_call = statistics.median(r["frames"] / max(r["ok"], 1) for r in rounds[True])
    kinds = collections.Counter()
    for r in rounds[True]:
        kinds.update(r["kinds"])
    return {
        "size": size, "registered": registered, "logged": logged, "idle": idle,
        "started": min(s for s, _ in checks), "stopped": min(s for _, s in checks),
        "with": with_m, "without": without, "frames_per_call": frames_per_call,
        "per_frame": (with_m - without) / frames_per_call if frames_per_call else float("nan"),
        "ok": sum(r["ok"] for r in rounds[True] + rounds[False]),
        "failed": sum(r["failed"] for r in rounds[True] + rounds[False]),
        "short": max(r["short"] for r in rounds[True]),
        "stray": sum(r["frames"] for r in rounds[False]), "bad": bad,
        "kinds": kinds, "rounds": len(rounds[True]),
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pbx", default=None)
    parser.add_argument("--sizes", default="10,100,1000")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--calls", type=int, default=250)
    parser.add_argument("--rate", type=int, default=50)
    parser.add_argument("--perf", default=None)
    args = parser.parse_args()
    args.pbx = pbx_binary(args.pbx)
    if args.pbx is None:
        sys.exit("no pbx binary")
    print("| Monitors | CPU a call with monitors, us (median) | Peer: no monitors, CPU a call, us (median) "
          "| With / without | CPU an event frame, us | Event frames a call | Sessions, monitors started (stopped) "
          "| Idle CPU, ms/s | Calls (failed) | Monitors short of their events | Frames without monitors | Goal |")
    print("| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |")
    faults = 0
    for size in [int(s) for s in args.sizes.split(",")]:
        r = asyncio.run(one_size(args, size))
        faults += r["short"] + r["stray"] + r["bad"] + (r["logged"] < size) + (r["started"] < size)
        print(f"| {r['size']} | {r['with'] * 1e6:.0f} | {r['without'] * 1e6:.0f} | {r['with'] / r['without']:.2f} | "
              f"{r['per_frame'] * 1e6:.1f} | {r['frames_per_call']:.1f} | {r['logged']}, {r['started']} "
              f"({r['stopped']}) | {r['idle'] * 1e3:.1f} | {r['ok']} ({r['failed']}) | {r['short']} | "
              f"{r['stray']} |  |", flush=True)
        print("  events:", ", ".join(f"{k} {v}" for k, v in sorted(r["kinds"].items())),
              f"; callees registered {r['registered']}; broken frames {r['bad']}", file=sys.stderr, flush=True)
    # A monitor short of its events, a stray or broken frame, a session or a
    # monitor refused: the figures stand, the exit status says so.
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
