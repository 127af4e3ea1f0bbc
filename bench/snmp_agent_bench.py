#!/usr/bin/python3
"""SNMP GetRequests answered per CPU-second of the agent: the daemon's agent
beside Debian's snmpd, both asked for three scalar objects by one raw-UDP
client that keeps 20 requests in flight. Rounds alternate between the two
agents; each agent's figure is the median of its rounds.

Usage: bench/snmp_agent_bench.py [PBX_BINARY] [--rounds N] [--seconds S]
PBX_BINARY defaults to build/bench/bin/pbx, else build/test/bin/pbx.
Needs snmpd (bench/packages.txt). Sends only to 127.0.0.1 and stops by itself.
Prints a Markdown table for bench/RESULTS.md."""
import argparse
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

from daemon_tools import cpu_seconds, free_port, pbx_binary, start_pbx, stop_processes

COMMUNITY = b"tocsin"
IN_FLIGHT = 20
# Three scalar objects each: the daemon's calls, legs and mails sent; snmpd's
# sysUpTime, sysServices and snmpInPkts.
PBX_OIDS = ["1.3.6.1.4.1.32473.1.1.0", "1.3.6.1.4.1.32473.1.13.0", "1.3.6.1.4.1.32473.1.7.0"]
SNMPD_OIDS = ["1.3.6.1.2.1.1.3.0", "1.3.6.1.2.1.1.7.0", "1.3.6.1.2.1.11.1.0"]


def element(tag, content):
    n = len(content)
    if n < 128:
        length = bytes([n])
    elif n < 256:
        length = bytes([0x81, n])
    else:
        length = bytes([0x82, n >> 8, n & 255])
    return bytes([tag]) + length + content


def oid_bytes(text):
    arcs = [int(a) for a in text.split(".")]
    out = bytes([arcs[0] * 40 + arcs[1]])
    for a in arcs[2:]:
        chunk = [a & 0x7F]
        a >>= 7
        while a:
            chunk.insert(0, 0x80 | (a & 0x7F))
            a >>= 7
        out += bytes(chunk)
    return element(0x06, out)


def read_element(data, at):
    """Tag, content start and content end of the BER element at data[at]."""
    tag, n = data[at], data[at + 1]
    at += 2
    if n & 0x80:
        count = n & 0x7F
        n = int.from_bytes(data[at:at + count], "big")
        at += count
    return tag, at, at + n


def error_status(answer):
    """The error-status of a GetResponse, or None when the answer is not one."""
    try:
        tag, at, _ = read_element(answer, 0)
        if tag != 0x30:
            return None
        for _ in range(2):  # version, community
            _, _, at = read_element(answer, at)
        tag, at, _ = read_element(answer, at)
        if tag != 0xA2:
            return None
        _, _, at = read_element(answer, at)  # request-id
        tag, start, end = read_element(answer, at)
        return int.from_bytes(answer[start:end], "big") if tag == 0x02 else None
    except IndexError:
        return None


def get_request(request_id, oids):
    bindings = b"".join(element(0x30, oid_bytes(o) + b"\x05\x00") for o in oids)
    pdu = element(0x02, request_id.to_bytes(4, "big")) + b"\x02\x01\x00\x02\x01\x00" + element(0x30, bindings)
    return element(0x30, b"\x02\x01\x00" + element(0x04, COMMUNITY) + element(0xA0, pdu))


def ask_until_answered(port, oids, seconds):
    """The error-status of the first answer, None when none came."""
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.settimeout(0.2)
    end = time.time() + seconds
    while time.time() < end:
        s.sendto(get_request(1, oids), ("127.0.0.1", port))
        try:
            data, _ = s.recvfrom(65535)
            return error_status(data)
        except socket.timeout:
            pass
    return None


def one_round(pid, port, oids, seconds):
    """Answers per CPU-second of the agent, answers, CPU seconds, requests
    lost, answers whose error-status is not 0."""
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 20)
    s.settimeout(0.5)
    target = ("127.0.0.1", port)
    templates = [get_request(0x10000000 + i, oids) for i in range(IN_FLIGHT)]
    answered = lost = errors = 0
    cpu_before = cpu_seconds(pid)
    end = time.time() + seconds
    for t in templates:
        s.sendto(t, target)
    while time.time() < end:
        try:
            data, _ = s.recvfrom(65535)
        except socket.timeout:
            lost += IN_FLIGHT
            for t in templates:
                s.sendto(t, target)
            continue
        answered += 1
        if error_status(data) != 0:
            errors += 1
        s.sendto(templates[answered % IN_FLIGHT], target)
    cpu = cpu_seconds(pid) - cpu_before
    # Let the requests still in flight drain before the next round.
    try:
        while True:
            s.recvfrom(65535)
    except socket.timeout:
        pass
    s.close()
    return (answered / cpu if cpu > 0 else 0.0), answered, cpu, lost, errors


def start_snmpd(work):
    port = free_port()
    os.makedirs(work)
    conf = os.path.join(work, "snmpd.conf")
    with open(conf, "w") as f:
        # sysServices.0 is served only when configured; without it every
        # answer would be noSuchName.
        f.write("rocommunity %s 127.0.0.1\nsysservices 72\n" % COMMUNITY.decode())
    env = dict(os.environ, SNMP_PERSISTENT_DIR=work, MIBS="")
    p = subprocess.Popen(["/usr/sbin/snmpd", "-f", "-C", "-c", conf, "-Lf", "/dev/null",
                          "udp:127.0.0.1:%d" % port], env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    return p, port


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pbx", nargs="?")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=4.0)
    args = parser.parse_args()
    binary = pbx_binary(args.pbx)
    if not binary or not os.path.exists("/usr/sbin/snmpd"):
        print("needs the pbx binary and /usr/sbin/snmpd", file=sys.stderr)
        return 2
    scratch = tempfile.mkdtemp(prefix="snmp_agent_bench-")
    processes = []
    try:
        work = os.path.join(scratch, "pbx")
        os.makedirs(work)
        pbx, ports = start_pbx(binary, work, "<snmp_trusted_ip>127.0.0.1</snmp_trusted_ip><log_level>1</log_level>")
        pbx_port = ports["snmp"]
        processes.append(pbx)
        snmpd, snmpd_port = start_snmpd(os.path.join(scratch, "snmpd"))
        processes.append(snmpd)
        for name, port, oids in (("pbx", pbx_port, PBX_OIDS), ("snmpd", snmpd_port, SNMPD_OIDS)):
            status = ask_until_answered(port, oids, 20)
            if status != 0:
                print("%s: %s" % (name, "no answer" if status is None else "error-status %d" % status),
                      file=sys.stderr)
                return 1
        rounds = {"pbx": [], "snmpd": []}
        for _ in range(args.rounds):
            rounds["pbx"].append(one_round(pbx.pid, pbx_port, PBX_OIDS, args.seconds))
            rounds["snmpd"].append(one_round(snmpd.pid, snmpd_port, SNMPD_OIDS, args.seconds))
        medians = {}
        print("| Agent | Answers per CPU-second (median) | CPU per answer | Rounds (answers per CPU-second) "
              "| Answers per second | Lost | Error answers |")
        print("| --- | --- | --- | --- | --- | --- | --- |")
        for name in ("pbx", "snmpd"):
            per_cpu = [r[0] for r in rounds[name]]
            medians[name] = statistics.median(per_cpu)
            answered = sum(r[1] for r in rounds[name])
            lost = sum(r[3] for r in rounds[name])
            errors = sum(r[4] for r in rounds[name])
            print("| %s | %.0f | %.1f us | %s | %.0f | %d | %d |"
                  % (name, medians[name], 1e6 / medians[name] if medians[name] else 0,
                     " ".join("%.0f" % v for v in per_cpu), answered / (args.seconds * args.rounds), lost, errors))
        ratio = medians["pbx"] / medians["snmpd"] if medians["snmpd"] else 0
        print("\nratio (pbx / snmpd answers per CPU-second): %.2f" % ratio)
        if any(r[4] for name in rounds for r in rounds[name]):
            print("some answers carried an error-status", file=sys.stderr)
            return 1
        return 0
    finally:
        stop_processes(processes)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
