#!/usr/bin/python3
"""SOAP requests over keep-alive HTTP, answered per CPU-second of the server:
the daemon running DBGet (four cells of an extension row) and
CountRegistrations (the plain registrations of a domain among 200 rows, 100
of them its own) from a trusted address, beside nginx (one worker, no
access log) answering the same POST with a static file of the same bytes as
the daemon's reply. wrk with 2 threads and 16 keep-alive connections posts
the same request body to both; rounds alternate between the two servers, and
each figure is the median of its rounds. The daemon's CPU is all its
threads; nginx's its master and its worker.

The daemon paces new web connections (http_rate, 5 a second by default):
here it accepts up to 1000 a second, so wrk's 16 connections are all taken
at the start.

Usage: bench/soap_daemon_bench.py [PBX_BINARY] [--rounds N] [--seconds S]
PBX_BINARY defaults to build/bench/bin/pbx, else build/test/bin/pbx.
Needs wrk and nginx (bench/packages.txt). Talks only to 127.0.0.1 and stops
by itself. Prints a Markdown table for bench/RESULTS.md."""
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
from daemon_tools import cpu_seconds, free_port, http, pbx_binary, start_pbx, stop_processes, write_row  # noqa: E402

ENVELOPE = ('<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>%s'
            '</soap:Body></soap:Envelope>')

CASES = [
    ("DBGet", "<DBGet><Table>extensions</Table><Index>1</Index><Column><Name>first_name</Name></Column>"
              "<Column><Name>display_name</Name></Column><Column><Name>dnd</Name></Column>"
              "<Column><Name>web_pass</Name></Column></DBGet>"),
    ("CountRegistrations", "<CountRegistrations><Domain>dom.test</Domain></CountRegistrations>"),
]


def write_fixture(work):
    os.makedirs(work)
    for domain_id, name in ((1, "dom.test"), (2, "other.test")):
        write_row(work, "domains", domain_id, [("name", name)])
        write_row(work, "domain_alias", domain_id, [("domain", str(domain_id)), ("name", name)])
    write_row(work, "users", 1, [("alias", "1"), ("domain", "1"), ("type", "extensions"), ("id", "1")])
    write_row(work, "user_alias", 1, [("user", "1"), ("domain", "1"), ("name", "201")])
    write_row(work, "extensions", 1, [("web_pass", "bench"), ("first_name", "Bench"), ("display_name", "User"),
                                      ("dnd", "false")])


def soap_post(port, requests):
    body = ENVELOPE % requests
    return http(port, "POST /soap HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\n"
                      "Content-Length: %d\r\nConnection: close\r\n\r\n%s" % (len(body), body))


def add_registrations(port):
    """200 plain bindings, half in each domain, through DBSet (the table's
    rows live as long as the daemon here: nothing registers or expires)."""
    for i in range(200):
        cells = "".join("<Column><Name>%s</Name><Value>%s</Value></Column>" % c for c in
                        (("fuser", "1"), ("tuser", "1"), ("domain", str(1 + i % 2)),
                         ("contact", "&lt;sip:201@127.0.0.%d:5060&gt;" % (i % 250 + 1)), ("user_agent", "bench")))
        soap_post(port, "<DBSet><Table>registrations</Table><Index>0</Index>%s</DBSet>" % cells)


def body_of(answer):
    return answer.partition("\r\n\r\n")[2]


def wait_listening(port, seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        try:
            socket.create_connection(("127.0.0.1", port), 1).close()
            return
        except OSError:
            time.sleep(0.05)


def start_nginx(work, root):
    port = free_port(socket.SOCK_STREAM)
    conf = os.path.join(work, "nginx.conf")
    with open(conf, "w") as f:
        # A POST to a static file is refused with 405; error_page turns that
        # into the file itself, so nginx reads the same request as the daemon.
        f.write("daemon off;\nmaster_process on;\nworker_processes 1;\npid %s/nginx.pid;\n"
                "error_log %s/nginx_error.log;\nevents { worker_connections 1024; }\n"
                "http {\n  access_log off;\n  keepalive_requests 100000000;\n  keepalive_timeout 65;\n"
                "  default_type application/xml;\n  client_body_temp_path %s/body;\n"
                "  proxy_temp_path %s/proxy;\n  fastcgi_temp_path %s/fastcgi;\n  uwsgi_temp_path %s/uwsgi;\n"
                "  scgi_temp_path %s/scgi;\n"
                "  server {\n    listen 127.0.0.1:%d;\n    root %s;\n    error_page 405 =200 $uri;\n  }\n}\n"
                % (work, work, work, work, work, work, work, port, root))
    p = subprocess.Popen(["/usr/sbin/nginx", "-p", work, "-c", conf], stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    wait_listening(port)
    return p, port


def tree_cpu_seconds(pid):
    """The process's CPU seconds and those of its children (nginx's worker)."""
    total = cpu_seconds(pid)
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            for child in f.read().split():
                total += cpu_seconds(int(child))
    except OSError:
        pass
    return total


def one_round(url, script, pid, cpu, seconds):
    """Requests per CPU-second of the server, requests, CPU seconds."""
    before = cpu(pid)
    out = subprocess.run(["wrk", "-t2", "-c16", "-d%ds" % seconds, "-s", script, url], capture_output=True,
                         text=True).stdout
    used = cpu(pid) - before
    m = re.search(r"(\d+) requests in", out)
    requests = int(m.group(1)) if m else 0
    errors = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    if errors:
        print("non-2xx answers in a round: %s" % errors.group(1), file=sys.stderr)
    return (requests / used if used > 0 else 0.0), requests, used


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pbx", nargs="?")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=int, default=5)
    args = parser.parse_args()
    binary = pbx_binary(args.pbx)
    if not binary or not shutil.which("wrk") or not os.path.exists("/usr/sbin/nginx"):
        sys.exit("needs a built pbx, wrk and nginx")
    top = tempfile.mkdtemp(prefix="pbx-soap-bench-")
    work = os.path.join(top, "pbx")
    write_fixture(work)
    pbx, ports = start_pbx(binary, work, "<log_level>1</log_level><http_rate>1000</http_rate>")
    nginx = None
    try:
        port = ports["http"]
        wait_listening(port)
        add_registrations(port)
        root = os.path.join(top, "root")
        os.makedirs(root)
        os.chmod(top, 0o755)
        os.chmod(root, 0o755)
        scripts = {}
        replies = {}
        for name, requests in CASES:
            reply = body_of(soap_post(port, requests))
            replies[name] = reply
            with open(os.path.join(root, name), "w") as f:
                f.write(reply)
            os.chmod(os.path.join(root, name), 0o644)
            script = os.path.join(top, name + ".lua")
            body = ENVELOPE % requests
            with open(script, "w") as f:
                f.write('wrk.method = "POST"\nwrk.headers["Content-Type"] = "text/xml"\nwrk.body = [[%s]]\n'
                        % body)
            scripts[name] = script
        if "<Result>100</Result>" not in replies["CountRegistrations"]:
            sys.exit("the daemon does not count the 100 registrations: " + replies["CountRegistrations"])
        if "<Value>Bench</Value>" not in replies["DBGet"]:
            sys.exit("DBGet does not read the row: " + replies["DBGet"])
        nginx_work = os.path.join(top, "nginx")
        os.makedirs(nginx_work)
        nginx, nginx_port = start_nginx(nginx_work, root)
        rows = []
        for name, _ in CASES:
            ours, peer = [], []
            for _ in range(args.rounds):
                ours.append(one_round("http://127.0.0.1:%d/soap" % port, scripts[name], pbx.pid, cpu_seconds,
                                      args.seconds))
                peer.append(one_round("http://127.0.0.1:%d/%s" % (nginx_port, name), scripts[name], nginx.pid,
                                      tree_cpu_seconds, args.seconds))
            after = body_of(soap_post(port, CASES[1][1]))
            if "<Result>100</Result>" not in after:
                print("the count changed during the runs: " + after, file=sys.stderr)
            rows.append((name, len(replies[name]), ours, peer))
        print("| Request | Requests per CPU-second (median) | Rounds | Requests per second | Reply bytes "
              "| Peer: nginx requests per CPU-second (median) | Peer rounds | Ours / nginx | Goal |")
        print("| --- | --- | --- | --- | --- | --- | --- | --- | --- |")
        for name, size, ours, peer in rows:
            o = statistics.median(r[0] for r in ours)
            p = statistics.median(r[0] for r in peer)
            rate = statistics.median(r[1] for r in ours) / args.seconds
            print("| %s | %.0f | %s | %.0f | %d | %.0f | %s | %.2f | no goal |"
                  % (name, o, " ".join("%.0f" % r[0] for r in ours), rate, size, p,
                     " ".join("%.0f" % r[0] for r in peer), o / p if p > 0 else 0.0))
    finally:
        stop_processes([x for x in (pbx, nginx) if x is not None])
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    main()
