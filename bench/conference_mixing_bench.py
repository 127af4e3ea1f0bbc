#!/usr/bin/env python3
"""Conference mixing under load: rooms of 3, 10 and 30 PCMU participants
sending 20-ms packets, ours against janus's AudioBridge (Debian package) in
the same run, alternating, median of the runs.

Ours: the built daemon with a PIN-less room 300 (`intro` "none") and
extensions 1001 up without passwords; each participant is a small SIP user
agent here (INVITE, ACK, BYE over UDP) that streams a tone of its own once
the call is answered. Janus: one AudioBridge room (8000 Hz, plain-RTP
participants allowed, local_ip 127.0.0.1), each participant joined over its
HTTP API with codec "pcmu" and an RTP address here, fed the same packets.

The figure is the server's CPU per participant and second (user + system of
the whole process from /proc, over a window that starts once every
participant has been sending for a few seconds), and its resident memory per
participant; the ratio is janus's CPU over ours (at least 1.0 meets the goal).
A last case puts 10 rooms of 10 participants on each server.

Usage: bench/conference_mixing_bench.py --pbx build/test/bin/pbx
         [--audio build/test/audio] [--runs 5] [--seconds 20] [--sizes 3,10,30]
Needs: janus (bench/packages.txt), python3.
"""
import argparse
import audioop
import json
import math
import os
import random
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from daemon_tools import cpu_seconds, free_port, write_row  # noqa: E402

WARM_UP = 4.0          # seconds of sending before the measured window


def free_even_udp_block(count):
    """An even UDP port whose next count-1 are free as well."""
    for _ in range(2000):
        start = random.randrange(20000, 30000 - count) & ~1
        sockets = []
        try:
            for p in range(start, start + count):
                s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                s.bind(("0.0.0.0", p))
                sockets.append(s)
            return start
        except OSError:
            pass
        finally:
            for s in sockets:
                s.close()
    raise RuntimeError("no free UDP port block")


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def tone_payloads(hz, count=50):
    """count 20-ms PCMU payloads of a sine at hz, one second of it."""
    out = []
    for n in range(count):
        samples = b"".join(
            int(6000 * math.sin(2 * math.pi * hz * (n * 160 + i) / 8000)).to_bytes(2, "little", signed=True)
            for i in range(160))
        out.append(audioop.lin2ulaw(samples, 2))
    return out


class rtp_feeder:
    """Sends one packet every 20 ms to each target from its own socket and
    drains what comes back."""

    def __init__(self):
        self.streams = []   # [socket, (ip, port), ssrc, payloads]
        self.received = 0
        self.running = False

    def add(self, sock, target, hz):
        self.streams.append([sock, target, random.getrandbits(32), tone_payloads(hz)])

    def start(self):
        self.running = True
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        seq = 0
        next_at = time.monotonic()
        while self.running:
            for sock, target, ssrc, payloads in self.streams:
                header = bytes([0x80, 0]) + (seq & 0xFFFF).to_bytes(2, "big") + \
                    ((seq * 160) & 0xFFFFFFFF).to_bytes(4, "big") + ssrc.to_bytes(4, "big")
                try:
                    sock.sendto(header + payloads[seq % len(payloads)], target)
                except OSError:
                    pass
                while True:
                    try:
                        sock.recv(2048)
                        self.received += 1
                    except (BlockingIOError, OSError):
                        break
            seq += 1
            next_at += 0.02
            delay = next_at - time.monotonic()
            if delay > 0:
                time.sleep(delay)

    def stop(self):
        self.running = False
        self.thread.join()


# ---------------------------------------------------------------- ours

def write_account(directory, account_id, account_type, name, details=()):
    write_row(directory, "users", account_id,
              [("alias", account_id), ("domain", 1), ("type", account_type), ("id", account_id)])
    write_row(directory, "user_alias", account_id, [("user", account_id), ("domain", 1), ("name", name)])
    write_row(directory, account_type, account_id, list(details))


class our_server:
    def __init__(self, pbx, audio, rooms, per_room):
        self.dir = tempfile.mkdtemp(prefix="pbx_conf_bench_")
        self.sip = free_port()
        self.http = free_port(socket.SOCK_STREAM)
        media = free_even_udp_block(8 * rooms * per_room + 16)
        settings = {
            "ip_sip_udp_port": self.sip, "ip_sip_tcp_port": self.sip,
            "ip_sip_tls_port": free_port(socket.SOCK_STREAM),
            "ip_ldap_port": free_port(socket.SOCK_STREAM), "ip_snmp_port": free_port(),
            "ip_tftp_port": free_port(), "port_begin": media, "port_end": media + 8 * rooms * per_room + 16,
            "allow_empty_passwords": "true", "codec_preference": "0", "log_level": os.environ.get("BENCH_LOG_LEVEL", "1"),
            "blacklist_attempts": "1000000", "performance_limit": "100",
            "max_udp_invite": "1000",
        }
        with open(os.path.join(self.dir, "pbx.xml"), "w") as f:
            f.write('<?xml version="1.0"?>\r\n<pbx-config>' +
                    "".join(f"<{k}>{v}</{k}>" for k, v in settings.items()) + "</pbx-config>")
        shutil.copytree(audio, self.dir, dirs_exist_ok=True)
        write_row(self.dir, "domains", 1, [("name", "localhost"), ("camp_enabled", "false")])
        write_row(self.dir, "domain_alias", 1, [("domain", 1), ("name", "localhost")])
        for r in range(rooms):
            write_account(self.dir, 300 + r, "conferences", str(300 + r), [("intro", "none")])
        for e in range(rooms * per_room):
            write_account(self.dir, 1001 + e, "extensions", str(1001 + e))
        self.proc = subprocess.Popen([pbx, "--no-daemon", "--dir", self.dir, "--http-port", str(self.http),
                                      "--https-port", str(free_port(socket.SOCK_STREAM))],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(500):
            try:
                socket.create_connection(("127.0.0.1", self.http), 0.2).close()
                break
            except OSError:
                time.sleep(0.02)
        self.calls = []

    def join(self, room, user, feeder, hz):
        sip = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sip.bind(("127.0.0.1", 0))
        rtp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        rtp.bind(("127.0.0.1", 0))
        rtp.setblocking(False)
        lport, mport = sip.getsockname()[1], rtp.getsockname()[1]
        call_id = f"{random.getrandbits(64):x}@bench"
        tag = f"{random.getrandbits(32):x}"
        sdp = ("v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
               f"m=audio {mport} RTP/AVP 0 101\r\na=rtpmap:0 PCMU/8000\r\n"
               "a=rtpmap:101 telephone-event/8000\r\na=sendrecv\r\n")
        head = (f"Via: SIP/2.0/UDP 127.0.0.1:{lport};branch=z9hG4bK{random.getrandbits(48):x};rport\r\n"
                f"From: <sip:{user}@localhost>;tag={tag}\r\nTo: <sip:{room}@localhost>\r\nCall-ID: {call_id}\r\n")
        invite = (f"INVITE sip:{room}@localhost SIP/2.0\r\n{head}CSeq: 1 INVITE\r\n"
                  f"Contact: <sip:{user}@127.0.0.1:{lport}>\r\nMax-Forwards: 70\r\n"
                  f"Content-Type: application/sdp\r\nContent-Length: {len(sdp)}\r\n\r\n{sdp}")
        sip.sendto(invite.encode(), ("127.0.0.1", self.sip))
        to_line = None
        remote = None
        remote_ip = "127.0.0.1"
        answered = False
        # The INVITE goes again every half second until a response comes: the
        # daemon's SIP socket may not be read yet when its web port accepts.
        sip.settimeout(0.5)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                data = sip.recv(65535).decode(errors="replace")
            except socket.timeout:
                if not answered:
                    sip.sendto(invite.encode(), ("127.0.0.1", self.sip))
                continue
            answered = True
            first = data.split("\r\n", 1)[0]
            if not first.startswith("SIP/2.0 "):
                continue
            code = int(first.split()[1])
            if code >= 300:
                raise RuntimeError(f"{user} to {room}: {first}")
            if code == 200:
                for line in data.split("\r\n"):
                    if line.lower().startswith("to:"):
                        to_line = line
                    if line.startswith("m=audio "):
                        remote = int(line.split()[1])
                    if line.startswith("c=IN IP4 "):
                        remote_ip = line.split()[2]
                break
        if to_line is None or remote is None:
            raise RuntimeError(f"{user} to {room}: no answer")
        ack = (f"ACK sip:{room}@localhost SIP/2.0\r\n"
               f"Via: SIP/2.0/UDP 127.0.0.1:{lport};branch=z9hG4bK{random.getrandbits(48):x};rport\r\n"
               f"From: <sip:{user}@localhost>;tag={tag}\r\n{to_line}\r\nCall-ID: {call_id}\r\n"
               "CSeq: 1 ACK\r\nMax-Forwards: 70\r\nContent-Length: 0\r\n\r\n")
        sip.sendto(ack.encode(), ("127.0.0.1", self.sip))
        feeder.add(rtp, (remote_ip, remote), hz)
        self.calls.append((sip, rtp, user, room, tag, to_line, call_id, lport))

    def leave_all(self):
        for sip, rtp, user, room, tag, to_line, call_id, lport in self.calls:
            bye = (f"BYE sip:{room}@localhost SIP/2.0\r\n"
                   f"Via: SIP/2.0/UDP 127.0.0.1:{lport};branch=z9hG4bK{random.getrandbits(48):x};rport\r\n"
                   f"From: <sip:{user}@localhost>;tag={tag}\r\n{to_line}\r\nCall-ID: {call_id}\r\n"
                   "CSeq: 2 BYE\r\nMax-Forwards: 70\r\nContent-Length: 0\r\n\r\n")
            sip.sendto(bye.encode(), ("127.0.0.1", self.sip))
        for sip, rtp, *_ in self.calls:
            sip.close()
            rtp.close()

    def pid(self):
        return self.proc.pid

    def stop(self):
        self.proc.kill()
        self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


# ---------------------------------------------------------------- janus

JANUS_PLUGINS = "/usr/lib/x86_64-linux-gnu/janus/plugins"
JANUS_TRANSPORTS = "/usr/lib/x86_64-linux-gnu/janus/transports"


class janus_server:
    def __init__(self, rooms, per_room):
        self.dir = tempfile.mkdtemp(prefix="janus_conf_bench_")
        self.http = free_port(socket.SOCK_STREAM)
        media = free_even_udp_block(4 * rooms * per_room + 64)
        others = [p for p in os.listdir(JANUS_PLUGINS) if p.endswith(".so") and "audiobridge" not in p]
        transports = [p for p in os.listdir(JANUS_TRANSPORTS) if p.endswith(".so") and "http" not in p]
        with open(os.path.join(self.dir, "janus.jcfg"), "w") as f:
            f.write(f'general: {{ configs_folder = "{self.dir}" plugins_folder = "{JANUS_PLUGINS}" '
                    f'transports_folder = "{JANUS_TRANSPORTS}" debug_level = 1 log_to_stdout = false }}\n'
                    f'plugins: {{ disable = "{",".join(others)}" }}\n'
                    f'transports: {{ disable = "{",".join(transports)}" }}\n'
                    f'media: {{ rtp_port_range = "{media}-{media + 4 * rooms * per_room + 63}" }}\n'
                    'nat: { ice_lite = true }\n')
        with open(os.path.join(self.dir, "janus.transport.http.jcfg"), "w") as f:
            f.write(f'general: {{ json = "compact" base_path = "/janus" http = true port = {self.http} '
                    'ip = "127.0.0.1" https = false }\nadmin: { admin_http = false admin_https = false }\n')
        with open(os.path.join(self.dir, "janus.plugin.audiobridge.jcfg"), "w") as f:
            f.write('general: { local_ip = "127.0.0.1" }\n')
            for r in range(rooms):
                f.write(f'room-{1234 + r}: {{ description = "bench" sampling_rate = 8000 '
                        'allow_rtp_participants = true record = false }\n')
        self.proc = subprocess.Popen(["janus", "-C", os.path.join(self.dir, "janus.jcfg"), "-F", self.dir,
                                      "-d", "1"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.url = f"http://127.0.0.1:{self.http}/janus"
        for _ in range(500):
            try:
                socket.create_connection(("127.0.0.1", self.http), 0.2).close()
                break
            except OSError:
                time.sleep(0.02)
        self.session = self.post(self.url, {"janus": "create"})["data"]["id"]
        self.handles = []

    def post(self, url, body):
        body = dict(body, transaction=f"{random.getrandbits(48):x}")
        request = urllib.request.Request(url, json.dumps(body).encode(), {"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=10) as answer:
            return json.loads(answer.read())

    def events(self):
        with urllib.request.urlopen(f"{self.url}/{self.session}?maxev=10", timeout=35) as answer:
            got = json.loads(answer.read())
        return got if isinstance(got, list) else [got]

    def join(self, room, user, feeder, hz):
        rtp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        rtp.bind(("127.0.0.1", 0))
        rtp.setblocking(False)
        handle = self.post(f"{self.url}/{self.session}",
                           {"janus": "attach", "plugin": "janus.plugin.audiobridge"})["data"]["id"]
        self.handles.append(handle)
        self.post(f"{self.url}/{self.session}/{handle}",
                  {"janus": "message", "body": {"request": "join", "room": 1234 + (room - 300),
                                                "display": str(user), "codec": "pcmu",
                                                "rtp": {"ip": "127.0.0.1", "port": rtp.getsockname()[1],
                                                        "payload_type": 0}}})
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            for event in self.events():
                data = event.get("plugindata", {}).get("data", {})
                if event.get("sender") == handle and "rtp" in data:
                    feeder.add(rtp, (data["rtp"]["ip"], data["rtp"]["port"]), hz)
                    return
                if event.get("sender") == handle and data.get("error"):
                    raise RuntimeError(f"janus join: {data['error']}")
        raise RuntimeError("janus join: no RTP address")

    def leave_all(self):
        pass

    def pid(self):
        return self.proc.pid

    def stop(self):
        self.proc.kill()
        self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


# ---------------------------------------------------------------- runs

def one_run(server, rooms, per_room, seconds):
    """CPU seconds per participant and second, resident kB per participant
    (above the idle server), packets received per participant and second."""
    idle_kb = resident_kb(server.pid())
    feeder = rtp_feeder()
    for r in range(rooms):
        for p in range(per_room):
            server.join(300 + r, 1001 + r * per_room + p, feeder, 300 + 37 * p)
    feeder.start()
    time.sleep(WARM_UP)
    start_cpu, start_at, start_received = cpu_seconds(server.pid()), time.monotonic(), feeder.received
    time.sleep(seconds)
    cpu = cpu_seconds(server.pid()) - start_cpu
    wall = time.monotonic() - start_at
    received = feeder.received - start_received
    kb = resident_kb(server.pid()) - idle_kb
    feeder.stop()
    server.leave_all()
    n = rooms * per_room
    return cpu / wall / n, kb / n, received / wall / n


def measure(args, rooms, per_room):
    ours, theirs = [], []
    for _ in range(args.runs):
        for kind, store in (("ours", ours), ("janus", theirs)):
            server = our_server(args.pbx, args.audio, rooms, per_room) if kind == "ours" else \
                janus_server(rooms, per_room)
            try:
                store.append(one_run(server, rooms, per_room, args.seconds))
            finally:
                server.stop()
    return ours, theirs


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pbx", required=True)
    parser.add_argument("--audio", default=None)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--sizes", default="3,10,30")
    args = parser.parse_args()
    if args.audio is None:
        args.audio = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(args.pbx))), "audio")
    cases = [(1, int(s)) for s in args.sizes.split(",")] + [(10, 10)]
    print("| rooms x participants | ours CPU us/s each | janus CPU us/s each | ratio janus/ours "
          "| ours kB each | janus kB each | ours pkts/s heard each | janus pkts/s heard each |")
    print("|---|---|---|---|---|---|---|---|")
    for rooms, per_room in cases:
        ours, theirs = measure(args, rooms, per_room)
        med = lambda runs, i: statistics.median(r[i] for r in runs)
        o_cpu, j_cpu = med(ours, 0), med(theirs, 0)
        print(f"| {rooms} x {per_room} | {o_cpu * 1e6:.0f} | {j_cpu * 1e6:.0f} | "
              f"{(j_cpu / o_cpu if o_cpu > 0 else float('inf')):.2f} | {med(ours, 1):.0f} | {med(theirs, 1):.0f} | "
              f"{med(ours, 2):.1f} | {med(theirs, 2):.1f} |", flush=True)
        print("  runs ours  (us/s each): " + " ".join(f"{r[0] * 1e6:.0f}" for r in ours), file=sys.stderr)
        print("  runs janus (us/s each): " + " ".join(f"{r[0] * 1e6:.0f}" for r in theirs), file=sys.stderr)


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.default_int_handler)
    main()
