#!/usr/bin/env python3
"""Queue pages polling one ACD queue: N web sessions (200 by default) each ask
"acd_calls" every 5 seconds and "acd_agents" every 60 seconds for queue 500,
as get_acd_agents.js does, for two minutes. The daemon keeps each answer per
queue for 5 and 60 seconds, so however many sessions poll, it should compute
about 12 calls answers and 1 agents answer a minute.

Reported: the answers computed a minute (counted from the daemon's level-9
log lines "Web: ACD ... answer of queue 500 computed"), the polls answered,
and the daemon's CPU per poll (user and system time over the run less its
idle CPU of a 10-s window before, divided by the polls; at level 9 it
includes the logging of every request, so a second run with --log-level 1
gives the CPU without it).

No other queue page server exists to run beside it, so the figures stand
alone.

Usage: bench/acd_poll_bench.py --pbx build/bench/bin/pbx [--sessions 200]
         [--seconds 120] [--log-level 9]
"""
import argparse
import http.client
import os
import re
import shutil
import socket
import subprocess
import tempfile
import threading
import time

from daemon_tools import cpu_seconds, free_port, write_row

QUEUE = 500
SESSIONS_MAX = 1000








class daemon:
    def __init__(self, pbx, log_level):
        self.dir = tempfile.mkdtemp(prefix="pbx_acd_poll_bench_")
        self.http = free_port(socket.SOCK_STREAM)
        settings = {
            "ip_sip_udp_port": free_port(), "ip_sip_tcp_port": free_port(socket.SOCK_STREAM),
            "ip_sip_tls_port": free_port(socket.SOCK_STREAM), "ip_ldap_port": free_port(socket.SOCK_STREAM),
            "ip_snmp_port": free_port(), "ip_tftp_port": free_port(), "log_level": str(log_level),
            "http_threads": "64", "http_rate": "100000",
        }
        with open(os.path.join(self.dir, "pbx.xml"), "w") as f:
            f.write('<?xml version="1.0"?>\r\n<pbx-config>' +
                    "".join(f"<{k}>{v}</{k}>" for k, v in settings.items()) + "</pbx-config>")
        write_row(self.dir, "domains", 1, [("name", "localhost")])
        write_row(self.dir, "domain_alias", 1, [("domain", 1), ("name", "localhost")])
        write_row(self.dir, "users", QUEUE, [("alias", QUEUE), ("domain", 1), ("type", "acds"), ("id", QUEUE)])
        write_row(self.dir, "user_alias", QUEUE, [("user", QUEUE), ("domain", 1), ("name", QUEUE)])
        write_row(self.dir, "acds", QUEUE, [("agents", "201 202"), ("all_agents", "201 202")])
        for agent in range(1, SESSIONS_MAX + 1):
            account = 1000 + agent
            write_row(self.dir, "users", account, [("alias", account), ("domain", 1), ("type", "extensions"),
                                                   ("id", account)])
            write_row(self.dir, "user_alias", account, [("user", account), ("domain", 1), ("name", 7000 + agent)])
            write_row(self.dir, "extensions", account, [("web_pass", "pw"), ("mb_enable", "false")])
        os.makedirs(os.path.join(self.dir, "html"))
        # The page a queue page's session opens first: it names the queue.
        with open(os.path.join(self.dir, "html", "queue.htm"), "w") as f:
            f.write(f"<!DOCTYPE html><html><head><title>q</title></head><body>{{ssi set queue {QUEUE}}}"
                    "</body></html>")
        self.log = open(os.path.join(self.dir, "stderr.txt"), "w")
        self.proc = subprocess.Popen([pbx, "--no-daemon", "--dir", self.dir, "--http-port", str(self.http),
                                      "--https-port", str(free_port(socket.SOCK_STREAM))],
                                     stdout=subprocess.DEVNULL, stderr=self.log)
        for _ in range(500):
            try:
                socket.create_connection(("127.0.0.1", self.http), 0.2).close()
                return
            except OSError:
                time.sleep(0.02)
        raise RuntimeError("the daemon did not open its web port")

    def cpu(self):
        return cpu_seconds(self.proc.pid)

    def computed(self, kind):
        self.log.flush()
        with open(os.path.join(self.dir, "stderr.txt"), errors="replace") as f:
            return len(re.findall(f"Web: ACD {kind} answer of queue {QUEUE} computed", f.read()))

    def stop(self):
        self.proc.kill()
        self.proc.wait()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def request(port, path, cookie=None, form=None):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    headers = {"Cookie": f"session={cookie}"} if cookie else {}
    if form is None:
        connection.request("GET", path, headers=headers)
    else:
        headers["Content-Type"] = "application/x-www-form-urlencoded"
        connection.request("POST", path, body=form, headers=headers)
    answer = connection.getresponse()
    body = answer.read()
    set_cookie = answer.getheader("Set-Cookie") or ""
    connection.close()
    return answer.status, body, set_cookie


def session_cookie(status, set_cookie):
    match = re.search(r"session=\"?([0-9a-z]{20})", set_cookie)
    if not match:
        raise RuntimeError(f"no session cookie ({status})")
    return match.group(1)


def open_session(port, number):
    """A user's login (the visitor's session first), then the queue page."""
    visitor = session_cookie(*request(port, "/")[0::2])
    status, _, set_cookie = request(port, "/login.htm", visitor,
                                    f"login_account={7000 + number}@localhost&login_password=pw"
                                    "&login_type=user&login=1")
    cookie = session_cookie(status, set_cookie)
    request(port, "/queue.htm", cookie)
    return cookie


def poller(port, cookie, start, seconds, offset, counts, lock):
    """One queue page: calls every 5 s, agents every 60 s, from its offset."""
    next_calls = start + offset
    next_agents = start + offset
    end = start + seconds
    while True:
        now = time.monotonic()
        due = min(next_calls, next_agents)
        if due >= end:
            return
        if due > now:
            time.sleep(due - now)
        if next_agents <= next_calls:
            status, _, _ = request(port, "/ajax.htm?action=acd_agents", cookie)
            next_agents += 60
        else:
            status, _, _ = request(port, "/ajax.htm?action=acd_calls&c=C&r=R&w=W", cookie)
            next_calls += 5
        with lock:
            counts[status] = counts.get(status, 0) + 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pbx", required=True)
    parser.add_argument("--sessions", type=int, default=200)
    parser.add_argument("--seconds", type=int, default=120)
    parser.add_argument("--log-level", type=int, default=9,
                        help="below 9 the computed answers are not counted, and the CPU has no logging in it")
    args = parser.parse_args()
    if args.sessions > SESSIONS_MAX:
        parser.error(f"at most {SESSIONS_MAX} sessions")

    pbx = daemon(args.pbx, args.log_level)
    try:
        # Logins 16 at a time: each waits out the second the daemon pauses
        # before every redirect.
        cookies = [None] * args.sessions
        next_login = iter(range(args.sessions))
        login_lock = threading.Lock()

        def log_in_some():
            while True:
                with login_lock:
                    i = next(next_login, None)
                if i is None:
                    return
                cookies[i] = open_session(pbx.http, i + 1)
        openers = [threading.Thread(target=log_in_some) for _ in range(16)]
        for t in openers:
            t.start()
        for t in openers:
            t.join()
        if None in cookies:
            raise RuntimeError("a login failed")
        idle_before = pbx.cpu()
        time.sleep(10)
        idle = (pbx.cpu() - idle_before) / 10
        counts = {}
        lock = threading.Lock()
        calls_before, agents_before = pbx.computed("calls"), pbx.computed("agents")
        cpu_before = pbx.cpu()
        start = time.monotonic() + 1
        pollers = [threading.Thread(target=poller, args=(pbx.http, cookies[i], start, args.seconds,
                                                           5.0 * i / args.sessions, counts, lock))
                   for i in range(args.sessions)]
        for t in pollers:
            t.start()
        for t in pollers:
            t.join()
        cpu = pbx.cpu() - cpu_before - idle * args.seconds
        minutes = args.seconds / 60
        polls = sum(counts.values())
        calls = pbx.computed("calls") - calls_before
        agents = pbx.computed("agents") - agents_before
        print(f"sessions {args.sessions}, {args.seconds} s: polls {polls} (status {counts})")
        print(f"calls answers computed {calls} ({calls / minutes:.1f} a minute; goal 12)")
        print(f"agents answers computed {agents} ({agents / minutes:.1f} a minute; goal 1)")
        print(f"daemon CPU above idle ({1000 * idle:.1f} ms/s) {cpu:.2f} s, {1e6 * cpu / max(polls, 1):.0f} us a poll")
    finally:
        pbx.stop()


if __name__ == "__main__":
    main()
