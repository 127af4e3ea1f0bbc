#!/usr/bin/env python3
"""Many callers waiting in one ACD queue: the daemon's CPU while N sipp
callers wait with music, the time from an agent's BYE to the INVITE of the
next caller, and the calls served a minute, for N = 50, 100 and 200 (or the
sizes given).

The daemon: queue 500 ("list", `all_agents` and `agents` "201 202",
`speed_limit` 1, `delay` 1, `recover_time` 1, no welcome), the domain's music on hold, callers
extensions 71 up (one sipp process, bench/scenarios/acd_waiting_caller_uac.xml:
INVITE, the queue's answer, then waiting until the agent's BYE).

A run: the daemon idles for a window (its CPU with nothing to do); the N
callers arrive (20 a second) while no agent is registered, so every call
waits and the head call is offered at every stage without an agent to ring;
the CPU over a window then is the cost of N waiting callers (their music and
the stages). Then the two agents register: each is a small SIP user agent of
this script that answers every INVITE at once, talks a second and sends BYE;
over the serving window the script notes every gap from an agent's BYE to
its next INVITE and the calls answered.

No independent ACD queue exists to run beside it (no peer in Debian), so the
figures stand alone: they show the growth with the number waiting.

Usage: bench/acd_waiting_callers_bench.py --pbx build/test/bin/pbx
         [--audio build/test/audio] [--sizes 50,100,200] [--seconds 10]
         [--serve 20]
Needs: sipp, python3.
"""
import argparse
import os
import random
import shutil
import signal
import socket
import statistics
import subprocess
import tempfile
import threading
import time

from daemon_tools import cpu_seconds, free_port, write_row

HERE = os.path.dirname(os.path.abspath(__file__))
QUEUE = 500
AGENTS = (201, 202)
TALK = 1.0




def free_even_udp_block(count):
    """An even UDP port whose next count-1 are free as well."""
    start, end = free_media_range(count, 0)
    return start


def free_media_range(count, spare):
    """An even first port and an end such that at least count ports of the
    range are free; up to spare ports of it may be taken by other programs
    (the daemon passes over a taken port), so that a large range is found on
    a busy machine."""
    for _ in range(2000):
        start = random.randrange(20000, 60000 - count - spare) & ~1
        taken = 0
        for p in range(start, start + count + spare):
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            try:
                s.bind(("0.0.0.0", p))
            except OSError:
                taken += 1
                if taken > spare:
                    break
            finally:
                s.close()
        if taken <= spare:
            return start, start + count + spare
    raise RuntimeError("no free UDP port block")






def write_account(directory, account_id, account_type, name, details=()):
    write_row(directory, "users", account_id,
              [("alias", account_id), ("domain", 1), ("type", account_type), ("id", account_id)])
    write_row(directory, "user_alias", account_id, [("user", account_id), ("domain", 1), ("name", name)])
    write_row(directory, account_type, account_id, list(details))


class daemon:
    def __init__(self, pbx, audio, callers):
        self.dir = tempfile.mkdtemp(prefix="pbx_acd_bench_")
        self.sip = free_port()
        self.http = free_port(socket.SOCK_STREAM)
        # The daemon takes up to 8 media ports a call.
        media, media_end = free_media_range(8 * callers + 64, callers)
        settings = {
            "ip_sip_udp_port": self.sip, "ip_sip_tcp_port": self.sip,
            "ip_sip_tls_port": free_port(socket.SOCK_STREAM),
            "ip_ldap_port": free_port(socket.SOCK_STREAM), "ip_snmp_port": free_port(),
            "ip_tftp_port": free_port(), "port_begin": media, "port_end": media_end,
            "allow_empty_passwords": "true", "codec_preference": "0",
            "log_level": os.environ.get("BENCH_LOG_LEVEL", "1"),
            "blacklist_attempts": "1000000", "performance_limit": "100", "max_udp_invite": "1000",
        }
        with open(os.path.join(self.dir, "pbx.xml"), "w") as f:
            f.write('<?xml version="1.0"?>\r\n<pbx-config>' +
                    "".join(f"<{k}>{v}</{k}>" for k, v in settings.items()) + "</pbx-config>")
        shutil.copytree(audio, self.dir, dirs_exist_ok=True)
        write_row(self.dir, "domains", 1, [("name", "localhost"), ("camp_enabled", "false")])
        write_row(self.dir, "domain_alias", 1, [("domain", 1), ("name", "localhost")])
        names = " ".join(str(a) for a in AGENTS)
        write_account(self.dir, QUEUE, "acds", str(QUEUE),
                      [("agents", names), ("all_agents", names), ("algorithm", "list"),
                       ("speed_limit", "1"), ("delay", "1"), ("recover_time", "1")])
        for a in AGENTS:
            write_account(self.dir, a, "extensions", str(a), [("mb_enable", "false")])
        for c in range(1, callers + 1):
            write_account(self.dir, 1000 + c, "extensions", f"7{c}", [("mb_enable", "false")])
        self.proc = subprocess.Popen([pbx, "--no-daemon", "--dir", self.dir, "--http-port", str(self.http),
                                      "--https-port", str(free_port(socket.SOCK_STREAM))],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(500):
            try:
                socket.create_connection(("127.0.0.1", self.http), 0.2).close()
                break
            except OSError:
                time.sleep(0.02)
        time.sleep(1.0)

    def cpu(self):
        return cpu_seconds(self.proc.pid)

    def stop(self):
        self.proc.kill()
        self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def header(message, name):
    for line in message.split("\r\n")[1:]:
        if not line:
            break
        key, _, value = line.partition(":")
        if key.strip().lower() == name:
            return value.strip()
    return ""


def headers(message, name):
    out = []
    for line in message.split("\r\n")[1:]:
        if not line:
            break
        key, _, value = line.partition(":")
        if key.strip().lower() == name:
            out.append(value.strip())
    return out


class agent(threading.Thread):
    """An agent's phone: registers, answers every INVITE at once, talks a
    second and hangs up; notes the gap from each BYE it sends to the next
    INVITE it receives."""

    def __init__(self, number, server_port, events):
        super().__init__(daemon=True)
        self.events = events  # shared (time, kind, agent) list of all agents
        self.number = number
        self.server = ("127.0.0.1", server_port)
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.settimeout(0.05)
        self.port = self.sock.getsockname()[1]
        self.media = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.media.bind(("127.0.0.1", 0))
        self.answered = 0
        self.gaps = []
        self.last_bye = None
        self.registered = threading.Event()
        self.running = True
        self.calls = {}       # Call-ID -> the 200 sent, the INVITE
        self.pending = []     # (due, Call-ID) of BYEs to send
        self.cseq = 1

    def send(self, text):
        self.sock.sendto(text.encode(), self.server)

    def register(self):
        self.send(f"REGISTER sip:localhost SIP/2.0\r\n"
                  f"Via: SIP/2.0/UDP 127.0.0.1:{self.port};branch=z9hG4bK{random.getrandbits(48):x};rport\r\n"
                  f"From: <sip:{self.number}@localhost>;tag=r{self.number}\r\nTo: <sip:{self.number}@localhost>\r\n"
                  f"Call-ID: reg{self.number}@bench\r\nCSeq: {self.cseq} REGISTER\r\n"
                  f"Contact: <sip:{self.number}@127.0.0.1:{self.port}>\r\nExpires: 3600\r\n"
                  "Max-Forwards: 70\r\nContent-Length: 0\r\n\r\n")
        self.cseq += 1

    def reply(self, request, code, reason, to_tag="", body=""):
        lines = [f"SIP/2.0 {code} {reason}"]
        lines += [f"Via: {v}" for v in headers(request, "via")]
        lines.append(f"From: {header(request, 'from')}")
        to = header(request, "to")
        if to_tag and ";tag=" not in to:
            to += f";tag={to_tag}"
        lines.append(f"To: {to}")
        lines.append(f"Call-ID: {header(request, 'call-id')}")
        lines.append(f"CSeq: {header(request, 'cseq')}")
        lines.append(f"Contact: <sip:{self.number}@127.0.0.1:{self.port}>")
        if body:
            lines.append("Content-Type: application/sdp")
        lines.append(f"Content-Length: {len(body)}")
        text = "\r\n".join(lines) + "\r\n\r\n" + body
        self.send(text)
        return text

    def on_invite(self, message, now):
        call_id = header(message, "call-id")
        if call_id in self.calls:
            self.send(self.calls[call_id][0])
            return
        if self.last_bye is not None:
            self.gaps.append(now - self.last_bye)
            self.last_bye = None
        self.events.append((now, "invite", self.number))
        mport = self.media.getsockname()[1]
        sdp = ("v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
               f"m=audio {mport} RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\na=sendrecv\r\n")
        tag = f"a{random.getrandbits(32):x}"
        ok = self.reply(message, 200, "OK", tag, sdp)
        self.events.append((time.monotonic(), "answer", self.number))
        self.calls[call_id] = (ok, message)
        self.answered += 1
        self.pending.append((now + TALK, call_id))

    def bye(self, call_id):
        ok, invite = self.calls.pop(call_id)
        contact = header(invite, "contact")
        uri = contact[contact.find("<") + 1:contact.find(">")] if "<" in contact else contact.split(";")[0]
        routes = "".join(f"Route: {r}\r\n" for r in reversed(headers(invite, "record-route")))
        to_line = header(ok, "to")
        self.send(f"BYE {uri} SIP/2.0\r\n"
                  f"Via: SIP/2.0/UDP 127.0.0.1:{self.port};branch=z9hG4bK{random.getrandbits(48):x};rport\r\n"
                  f"{routes}From: {to_line}\r\nTo: {header(invite, 'from')}\r\nCall-ID: {call_id}\r\n"
                  f"CSeq: {self.cseq} BYE\r\nMax-Forwards: 70\r\nContent-Length: 0\r\n\r\n")
        self.cseq += 1
        self.last_bye = time.monotonic()

    def run(self):
        self.register()
        next_register = time.monotonic() + 0.5
        while self.running:
            now = time.monotonic()
            for due, call_id in [p for p in self.pending if p[0] <= now]:
                self.pending.remove((due, call_id))
                if call_id in self.calls:
                    self.bye(call_id)
            if not self.registered.is_set() and now > next_register:
                self.register()
                next_register = now + 0.5
            try:
                data = self.sock.recv(65535).decode(errors="replace")
            except socket.timeout:
                continue
            now = time.monotonic()
            first = data.split("\r\n", 1)[0]
            if first.startswith("SIP/2.0 "):
                if "REGISTER" in header(data, "cseq") and first.split()[1] == "200":
                    self.registered.set()
                continue
            method = first.split(" ", 1)[0]
            if method == "INVITE":
                self.on_invite(data, now)
            elif method == "CANCEL":
                self.reply(data, 200, "OK")
                call_id = header(data, "call-id")
                if call_id in self.calls:
                    self.calls.pop(call_id)
            elif method == "BYE":
                self.reply(data, 200, "OK")
                self.calls.pop(header(data, "call-id"), None)
            elif method in ("OPTIONS", "NOTIFY", "INFO", "UPDATE"):
                self.reply(data, 200, "OK")

    def stop(self):
        self.running = False
        self.join(2)
        self.sock.close()
        self.media.close()


def waiting_calls(stat_file):
    """sipp's current calls from the last line of its statistics file."""
    try:
        with open(stat_file) as f:
            lines = [l for l in f.read().splitlines() if l]
    except OSError:
        return 0
    if len(lines) < 2:
        return 0
    names = lines[0].split(";")
    values = lines[-1].split(";")
    for n, v in zip(names, values):
        if n == "CurrentCall":
            return int(v or 0)
    return 0


def one_size(args, callers):
    server = daemon(args.pbx, args.audio, callers)
    work = tempfile.mkdtemp(prefix="acd_bench_sipp_")
    sipp = None
    agents = []
    try:
        start_cpu, start_at = server.cpu(), time.monotonic()
        time.sleep(args.seconds / 2)
        idle = (server.cpu() - start_cpu) / (time.monotonic() - start_at)

        stat_file = os.path.join(work, "stats.csv")
        media = free_even_udp_block(4)
        sipp = subprocess.Popen(
            ["sipp", "-sf", os.path.join(HERE, "scenarios", "acd_waiting_caller_uac.xml"),
             "-key", "queue", str(QUEUE), "-i", "127.0.0.1", "-p", str(free_port()), "-mi", "127.0.0.1",
             "-mp", str(media), "-m", str(callers), "-l", str(callers), "-r", "20", "-bg",
             "-trace_stat", "-stf", stat_file, "-fd", "1", f"127.0.0.1:{server.sip}"],
            cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + callers / 20 + 60
        while waiting_calls(stat_file) < callers and time.monotonic() < deadline:
            time.sleep(0.5)
        arrived = waiting_calls(stat_file)
        time.sleep(2)
        start_cpu, start_at = server.cpu(), time.monotonic()
        time.sleep(args.seconds)
        waiting_cpu = (server.cpu() - start_cpu) / (time.monotonic() - start_at)

        events = []
        agents = [agent(a, server.sip, events) for a in AGENTS]
        for a in agents:
            a.start()
        for a in agents:
            a.registered.wait(10)
        start_at = time.monotonic()
        time.sleep(args.serve)
        wall = time.monotonic() - start_at
        served = sum(a.answered for a in agents)
        gaps = [g for a in agents for g in a.gaps]
        # An answer offers the next waiting call at once: the INVITE that
        # reaches the other agent right after an answer (when that agent is
        # free) shows the time of that offer.
        events = sorted(events)
        offers = [b[0] - a[0] for a, b in zip(events, events[1:])
                  if a[1] == "answer" and b[1] == "invite" and b[2] != a[2] and b[0] - a[0] < 0.5]
        return {
            "arrived": arrived, "idle": idle, "waiting": waiting_cpu,
            "per_caller": (waiting_cpu - idle) / max(arrived, 1),
            "gap_median": statistics.median(gaps) if gaps else float("nan"),
            "gap_max": max(gaps) if gaps else float("nan"), "gaps": len(gaps),
            "per_minute": served / wall * 60,
            "offer_median": statistics.median(offers) if offers else float("nan"), "offers": len(offers),
        }
    finally:
        for a in agents:
            a.stop()
        if sipp is not None:
            sipp.kill()
            sipp.wait()
        server.stop()
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pbx", required=True)
    parser.add_argument("--audio", default=None)
    parser.add_argument("--sizes", default="50,100,200")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--serve", type=float, default=20)
    args = parser.parse_args()
    if args.audio is None:
        args.audio = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(args.pbx))), "audio")
    print("| Callers waiting | Arrived | Idle CPU ms/s | CPU while waiting ms/s | CPU us/s a waiting caller "
          "| BYE to next INVITE, median ms (max) | Gaps seen | Answer to next offer, median ms (seen) "
          "| Calls served a minute |")
    print("| --- | --- | --- | --- | --- | --- | --- | --- | --- |")
    for size in [int(s) for s in args.sizes.split(",")]:
        r = one_size(args, size)
        print(f"| {size} | {r['arrived']} | {r['idle'] * 1e3:.1f} | {r['waiting'] * 1e3:.1f} | "
              f"{r['per_caller'] * 1e6:.0f} | {r['gap_median'] * 1e3:.1f} ({r['gap_max'] * 1e3:.1f}) | "
              f"{r['gaps']} | {r['offer_median'] * 1e3:.1f} ({r['offers']}) | {r['per_minute']:.0f} |", flush=True)


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.default_int_handler)
    main()
