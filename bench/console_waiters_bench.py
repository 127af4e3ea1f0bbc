#!/usr/bin/env python3
"""Attendant consoles holding a long poll: the daemon's resident memory per
waiting console, and the time from one do-not-disturb change to the answer
of every console that watches the extension, for N = 10, 100 and 1 000
consoles (or the sizes given).

The daemon (`http_threads` 1100, `http_rate` 1000 so that new connections get
threads at once, log level 9 for the waits' lines):
extension 40, whose `pacusers` "42" watches 42, and 42, both of localhost.
A run a size, each on a fresh daemon: N sessions of 40 log in by the form
(50 at a time: every login answers after the redirect's 1 s pause), each
sends "waccalls" with the token "start" (which sets what it watches), then
each opens one more connection that asks "waccalls" with another token and
is held by the server (20 a 0.2 s). Once the daemon has N more threads (a
waiting console holds its connection thread), the resident set
(VmRSS) is read again: the growth over the N waits, per wait, is the memory
of a waiting console (its connection thread, its socket and its listing).
Then 42's do-not-disturb is switched by one Basic request and every held
connection's answer is timed from the moment that request was sent. Each
answer waits a random pause of 500 to 999 ms after the wake-up, drawn per
wait and logged; the latency less the pause is the cost of waking N
consoles. The log gives the pauses but not which answer drew which, so the
table shows the latency as measured and less the median pause.

No peer: no independent console server to compare with; the figures show
their growth with N. The change wakes the consoles only once the posting
callers (do-not-disturb, registrations, legs, parking) reach the waiters;
with the stand-ins in place "Answered" stays 0.

Usage: bench/console_waiters_bench.py --pbx build/test/bin/pbx
         [--sizes 10,100,1000]
Needs: python3.
"""
import argparse
import base64
import glob
import os
import re
import shutil
import socket
import statistics
import subprocess
import tempfile
import threading
import time

# The shared daemon helpers (this folder is on the path).
from daemon_tools import free_port, http, write_row

WAIT_LINE = "Web: console waits, answer pause"


def write_extension(directory, account_id, name, details):
    write_row(directory, "users", account_id,
              [("alias", account_id), ("domain", 1), ("type", "extensions"), ("id", account_id)])
    write_row(directory, "user_alias", account_id, [("user", account_id), ("domain", 1), ("name", name)])
    write_row(directory, "extensions", account_id, list(details))


class daemon:
    def __init__(self, pbx):
        self.dir = tempfile.mkdtemp(prefix="pbx_console_bench_")
        self.http = free_port(socket.SOCK_STREAM)
        sip = free_port()
        settings = {
            "ip_sip_udp_port": sip, "ip_sip_tcp_port": sip,
            "ip_sip_tls_port": free_port(socket.SOCK_STREAM),
            "ip_ldap_port": free_port(socket.SOCK_STREAM), "ip_snmp_port": free_port(),
            "ip_tftp_port": free_port(), "http_threads": "1100", "http_rate": "1000", "log_level": "9",
            "blacklist_attempts": "1000000",
        }
        with open(os.path.join(self.dir, "pbx.xml"), "w") as f:
            f.write('<?xml version="1.0"?>\r\n<pbx-config>' +
                    "".join(f"<{k}>{v}</{k}>" for k, v in settings.items()) + "</pbx-config>")
        write_row(self.dir, "domains", 1, [("name", "localhost")])
        write_row(self.dir, "domain_alias", 1, [("domain", 1), ("name", "localhost")])
        write_extension(self.dir, 40, "40", [("web_pass", "pw40"), ("pacusers", "42")])
        write_extension(self.dir, 42, "42", [("web_pass", "pw42"), ("dnd", "false")])
        self.proc = subprocess.Popen([pbx, "--no-daemon", "--dir", self.dir, "--http-port", str(self.http),
                                      "--https-port", str(free_port(socket.SOCK_STREAM))],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(500):
            try:
                socket.create_connection(("127.0.0.1", self.http), 0.2).close()
                break
            except OSError:
                time.sleep(0.02)

    def status(self, field):
        with open(f"/proc/{self.proc.pid}/status") as f:
            return int(re.search(field + r":\s+(\d+)", f.read()).group(1))

    def log(self):
        text = ""
        for name in glob.glob(os.path.join(self.dir, "log-*")):
            with open(name, errors="replace") as f:
                text += f.read()
        return text

    def stop(self):
        self.proc.kill()
        self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def log_in(port):
    """A console session of 40, started with "start"; its id."""
    visit = http(port, "GET / HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n")
    visitor = re.search(r"session=\"?([0-9a-z]{20})", visit).group(1)
    body = "login_account=40@localhost&login_password=pw40&login_type=auto&login=1"
    answer = http(port, "POST /login.htm HTTP/1.1\r\nHost: localhost\r\nCookie: session=" + visitor +
                  "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + str(len(body)) +
                  "\r\nConnection: close\r\n\r\n" + body)
    session = re.search(r"session=\"?([0-9a-z]{20})", answer).group(1)
    start = http(port, "GET /ajax.htm?action=waccalls&token=start HTTP/1.1\r\nHost: localhost\r\nCookie: session=" +
                 session + "\r\nConnection: close\r\n\r\n")
    assert "<responseType>full</responseType>" in start, start
    return session


def in_parallel(count, work, width=50):
    results = [None] * count
    def run(indexes):
        for i in indexes:
            results[i] = work(i)
    threads = [threading.Thread(target=run, args=(range(k, count, width),)) for k in range(min(width, count))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def run_size(pbx, n):
    d = daemon(pbx)
    try:
        sessions = in_parallel(n, lambda i: log_in(d.http))
        time.sleep(1.0)
        rss_before = d.status("VmRSS")
        threads_before = d.status("Threads")
        sockets = []
        # In batches: a burst of connections beyond the listener's backlog
        # is refused by the kernel.
        for k, s in enumerate(sessions):
            c = socket.create_connection(("127.0.0.1", d.http), 30)
            c.sendall(("GET /ajax.htm?action=waccalls&token=x HTTP/1.1\r\nHost: localhost\r\nCookie: session=" + s +
                       "\r\nConnection: close\r\n\r\n").encode())
            sockets.append(c)
            if k % 20 == 19:
                time.sleep(0.2)
        # Each waiting console holds a connection thread.
        deadline = time.time() + 120
        while d.status("Threads") < threads_before + n and time.time() < deadline:
            time.sleep(0.2)
        listed = d.status("Threads") - threads_before
        time.sleep(1.0)
        rss_after = d.status("VmRSS")
        auth = base64.b64encode(b"42@localhost:pw42").decode()
        answered = [None] * n
        sent = time.monotonic()
        http(d.http, "GET /usr_index.htm?auth=basic&name=dnd&value=true HTTP/1.1\r\nHost: localhost\r\n"
             "Authorization: Basic " + auth + "\r\nConnection: close\r\n\r\n")

        def read(i):
            out = b""
            try:
                while b"</resultSet>" not in out:
                    chunk = sockets[i].recv(65536)
                    if not chunk:
                        break
                    out += chunk
            except OSError:
                pass
            if b"<account>42</account>" in out:
                answered[i] = time.monotonic() - sent
            sockets[i].close()
        in_parallel(n, read, width=min(n, 200))
        log = d.log()
        pauses = [int(p) for p in re.findall(WAIT_LINE + r" (\d+) ms", log)][-n:]
        latencies = [a * 1000 for a in answered if a is not None]
        median_pause = statistics.median(pauses) if pauses else 0
        return {
            "n": n, "listed": listed, "rss_before": rss_before, "rss_after": rss_after,
            "per_wait_kb": (rss_after - rss_before) / max(listed, 1), "answered": len(latencies),
            "median_ms": statistics.median(latencies) if latencies else None,
            "p99_ms": percentile(latencies, 0.99) if latencies else None,
            "median_pause": median_pause,
        }
    finally:
        d.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pbx", required=True)
    parser.add_argument("--sizes", default="10,100,1000")
    args = parser.parse_args()
    print("| Consoles | Waits listed | RSS before, kB | RSS waiting, kB | kB a waiting console | Answered | "
          "Change to answer, median ms (99th) | Less the median pause (ms), median (99th) | Goal |")
    print("| --- | --- | --- | --- | --- | --- | --- | --- | --- |")
    for n in [int(s) for s in args.sizes.split(",")]:
        r = run_size(args.pbx, n)
        if r["median_ms"] is None:
            latency = less = "none"
        else:
            latency = f"{r['median_ms']:.0f} ({r['p99_ms']:.0f})"
            less = f"{r['median_ms'] - r['median_pause']:.0f} ({r['p99_ms'] - r['median_pause']:.0f})"
        print(f"| {n} | {r['listed']} | {r['rss_before']} | {r['rss_after']} | {r['per_wait_kb']:.1f} | "
              f"{r['answered']} | {latency} | {less} |  |", flush=True)


if __name__ == "__main__":
    main()
