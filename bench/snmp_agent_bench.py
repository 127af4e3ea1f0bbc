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
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

COMMUNITY = b"tocsin"
IN_FLIGHT = 20
TICKS = os.sysconf("SC_CLK_TCK")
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


def get_request(request_id, oids):
    bindings = b"".join(element(0x30, oid_bytes(o) + b"\x05\x00") for o in oids)
    pdu = element(0x02, request_id.to_bytes(4, "big")) + b"\x02\x01\x00\x02\x01\x00" + element(0x30, bindings)
    return element(0x30, b"\x02\x01\x00" + element(0x04, COMMUNITY) + element(0xA0, pdu))


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def free_udp_port():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def ask_until_answered(port, oids, seconds):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.settimeout(0.2)
    end = time.time() + seconds
    while time.time() < end:
        s.sendto(get_request(1, oids), ("127.0.0.1", port))
        try:
            s.recvfrom(65535)
            return True
        except socket.timeout:
            pass
    return False


def one_round(pid, port, oids, seconds):
    """Answers per CPU-second of the agent, answers, CPU seconds, requests lost."""
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 20)
    s.settimeout(0.5)
    target = ("127.0.0.1", port)
    templates = [get_request(0x10000000 + i, oids) for i in range(IN_FLIGHT)]
    answered = lost = 0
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
        s.sendto(templates[answered % IN_FLIGHT], target)
    cpu = cpu_seconds(pid) - cpu_before
    # Let the requests still in flight drain before the next round.
    try:
        while True:
            s.recvfrom(65535)
    except socket.timeout:
        pass
    s.close()
    return (answered / cpu if cpu > 0 else 0.0), answered, cpu, lost


def start_pbx(binary, work):
    port = free_udp_port()
    ports = [free_udp_port() for _ in range(6)]
    os.makedirs(work)
    with open(os.path.join(work, "pbx.xml"), "w") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\r\n<pbx-config>'
                "<ip_sip_udp_port>%d</ip_sip_udp_port><ip_sip_tcp_port>%d</ip_sip_tcp_port>"
                "<ip_sip_tls_port>%d</ip_sip_tls_port><ip_ldap_port>%d</ip_ldap_port>"
                "<ip_snmp_port>%d</ip_snmp_port><ip_tftp_port>%d</ip_tftp_port>"
                "<snmp_trusted_ip>127.0.0.1</snmp_trusted_ip><log_level>1</log_level></pbx-config>"
                % (ports[0], ports[0], ports[1], ports[2], port, ports[3]))
    p = subprocess.Popen([binary, "--no-daemon", "--dir", work, "--http-port", str(ports[4]), "--https-port",
                          str(ports[5])], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return p, port


def start_snmpd(work):
    port = free_udp_port()
    os.makedirs(work)
    conf = os.path.join(work, "snmpd.conf")
    with open(conf, "w") as f:
        f.write("rocommunity %s 127.0.0.1\n" % COMMUNITY.decode())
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
    binary = args.pbx
    if not binary:
        for candidate in ("build/bench/bin/pbx", "build/test/bin/pbx"):
            if os.path.exists(candidate):
                binary = candidate
                break
    if not binary or not os.path.exists("/usr/sbin/snmpd"):
        print("needs the pbx binary and /usr/sbin/snmpd", file=sys.stderr)
        return 2
    scratch = tempfile.mkdtemp(prefix="snmp_agent_bench-")
    processes = []
    try:
        pbx, pbx_port = start_pbx(binary, os.path.join(scratch, "pbx"))
        processes.append(pbx)
        snmpd, snmpd_port = start_snmpd(os.path.join(scratch, "snmpd"))
        processes.append(snmpd)
        if not ask_until_answered(pbx_port, PBX_OIDS, 20) or not ask_until_answered(snmpd_port, SNMPD_OIDS, 20):
            print("an agent did not answer", file=sys.stderr)
            return 1
        rounds = {"pbx": [], "snmpd": []}
        for _ in range(args.rounds):
            rounds["pbx"].append(one_round(pbx.pid, pbx_port, PBX_OIDS, args.seconds))
            rounds["snmpd"].append(one_round(snmpd.pid, snmpd_port, SNMPD_OIDS, args.seconds))
        medians = {}
        print("| Agent | Answers per CPU-second (median) | CPU per answer | Rounds (answers per CPU-second) "
              "| Answers per second | Lost |")
        print("| --- | --- | --- | --- | --- | --- |")
        for name in ("pbx", "snmpd"):
            per_cpu = [r[0] for r in rounds[name]]
            medians[name] = statistics.median(per_cpu)
            answered = sum(r[1] for r in rounds[name])
            lost = sum(r[3] for r in rounds[name])
            print("| %s | %.0f | %.1f us | %s | %.0f | %d |"
                  % (name, medians[name], 1e6 / medians[name] if medians[name] else 0,
                     " ".join("%.0f" % v for v in per_cpu), answered / (args.seconds * args.rounds), lost))
        ratio = medians["pbx"] / medians["snmpd"] if medians["snmpd"] else 0
        print("\nratio (pbx / snmpd answers per CPU-second): %.2f" % ratio)
        return 0
    finally:
        for p in processes:
            p.send_signal(signal.SIGTERM)
        for p in processes:
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
