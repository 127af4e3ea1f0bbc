#!/usr/bin/env python3
"""The account list page (dom_accounts.htm) of a domain of N aliases: the time
to answer one page at skip 0 and at the last page (skip N - 25), for N = 1 000
to 5 000 (or the sizes given), and the growth per 1 000 aliases.

The page is expanded with ctrl_run_mutex held from the first byte of the
template to the last row (the connection thread releases it only in select
and in TLS), so the answer time of a page on loopback, less the same time for
a page without the list (dom_macadr_list.htm of a domain without MACs: same
header, footer, session and connection), is the time the mutex is held for
the list. The list walks the domain's alias index from position 0 on every
request, reading each passed alias's account type: the skip 0 figure is one
page of rows, the last-page figure adds the walk over N - 25 aliases.

A fresh daemon a size: N extensions "10000" ... of domain localhost, each
with SIP and web passwords, and the domain administrator "admin1"; a form
login, then per page 5 warm-up requests and 30 timed ones (median).

No peer and no pass mark: the figures go to bench/RESULTS.md.

Usage: bench/account_list_page_bench.py --pbx build/test/bin/pbx
         [--sizes 1000,2000,3000,4000,5000]
Needs: python3.
"""
import argparse
import os
import re
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from daemon_tools import free_port, http, write_row  # noqa: E402


def start(pbx, size):
    directory = tempfile.mkdtemp(prefix="pbx_account_list_bench_")
    port = free_port(socket.SOCK_STREAM)
    sip = free_port()
    settings = {"ip_sip_udp_port": sip, "ip_sip_tcp_port": sip, "ip_sip_tls_port": free_port(socket.SOCK_STREAM),
                "ip_ldap_port": free_port(socket.SOCK_STREAM), "ip_snmp_port": free_port(),
                "ip_tftp_port": free_port(), "log_level": "1"}
    with open(os.path.join(directory, "pbx.xml"), "w") as f:
        f.write('<?xml version="1.0"?>\r\n<pbx-config>' +
                "".join(f"<{k}>{v}</{k}>" for k, v in settings.items()) + "</pbx-config>")
    write_row(directory, "domains", 1, [("name", "localhost")])
    write_row(directory, "domain_alias", 1, [("domain", 1), ("name", "localhost")])
    for i in range(size + 1):
        account = i + 1
        name = "admin1" if i == size else str(10000 + i)
        write_row(directory, "users", account, [("alias", account), ("domain", 1), ("type", "extensions"),
                                                ("id", account)])
        write_row(directory, "user_alias", account, [("user", account), ("domain", 1), ("name", name),
                                                     ("display", name)])
        write_row(directory, "extensions", account, [("password", "s" + name), ("web_pass", "w" + name),
                                                     ("admin", "true" if i == size else "false")])
    proc = subprocess.Popen(["taskset", "-c", "2-7", pbx, "--no-daemon", "--dir", directory, "--http-port",
                             str(port), "--https-port", str(free_port(socket.SOCK_STREAM))],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(3000):
        try:
            socket.create_connection(("127.0.0.1", port), 0.2).close()
            break
        except OSError:
            time.sleep(0.02)
    return proc, directory, port


def log_in(port):
    visit = http(port, "GET / HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n")
    visitor = re.search(r"session=\"?([0-9a-z]{20})", visit).group(1)
    body = "login_account=admin1@localhost&login_password=wadmin1&login_type=auto&login=1"
    answer = http(port, "POST /login.htm HTTP/1.1\r\nHost: localhost\r\nCookie: session=" + visitor +
                  "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + str(len(body)) +
                  "\r\nConnection: close\r\n\r\n" + body)
    return re.search(r"session=\"?([0-9a-z]{20})", answer).group(1)


def page_ms(port, session, path, rows):
    request = ("GET " + path + " HTTP/1.1\r\nHost: localhost\r\nCookie: session=" + session +
               "\r\nConnection: close\r\n\r\n")
    for _ in range(5):
        http(port, request)
    times = []
    for _ in range(30):
        begin = time.perf_counter()
        answer = http(port, request)
        times.append((time.perf_counter() - begin) * 1000)
        if rows is not None:
            assert answer.count("type=\"checkbox\" name=extensions_") == rows, answer[:400]
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--pbx", required=True)
    parser.add_argument("--sizes", default="1000,2000,3000,4000,5000")
    args = parser.parse_args()
    print("| Aliases | Empty page ms | Skip 0 ms | Last page ms | Skip 0 list ms | Last page list ms |")
    print("|---|---|---|---|---|---|")
    last_list = []
    for size in [int(s) for s in args.sizes.split(",")]:
        proc, directory, port = start(args.pbx, size)
        try:
            session = log_in(port)
            empty = page_ms(port, session, "/dom_macadr_list.htm", None)
            first = page_ms(port, session, "/dom_accounts.htm?skip=0", 25)
            last = page_ms(port, session, "/dom_accounts.htm?skip=%d" % (size + 1 - 25), 25)
            last_list.append((size, last - empty))
            print("| %d | %.2f | %.2f | %.2f | %.2f | %.2f |" % (size, empty, first, last, first - empty,
                                                                 last - empty))
            sys.stdout.flush()
        finally:
            proc.kill()
            proc.wait()
            shutil.rmtree(directory, ignore_errors=True)
    if len(last_list) > 1:
        (n0, t0), (n1, t1) = last_list[0], last_list[-1]
        print("\nLast page: %.3f ms more per 1 000 aliases" % ((t1 - t0) / (n1 - n0) * 1000))


if __name__ == "__main__":
    main()
