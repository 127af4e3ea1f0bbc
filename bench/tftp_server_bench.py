#!/usr/bin/python3
"""Fifty tftp-hpa clients each fetching one 1 MB file of tftp/ at once: the
daemon's TFTP server beside tftpd-hpa (--secure on a copy of the folder),
rounds alternating, median of each. Throughput is the 50 MB over the wall
time from the first client's start to the last one's end; CPU is counted by
a cpuacct cgroup of each server, since tftpd-hpa serves every transfer from
a child process that its own /proc times do not show.

With --before OTHER_PBX a second daemon (an older build) runs in the same
rounds, so a change is measured against the code it replaces. Then a
figure without a goal: generated provisioning files per second over TFTP
(a small template for an anonymous entry, requested by 8 raw clients at
once for 5 s a round, each request a whole transfer).

Usage: bench/tftp_server_bench.py [PBX_BINARY] [--before OTHER_PBX] [--rounds N] [--clients N]
PBX_BINARY defaults to build/bench/bin/pbx, else build/test/bin/pbx.
Needs root (the cgroups), tftp-hpa and tftpd-hpa (bench/packages.txt).
Sends only to 127.0.0.1 and stops by itself. Prints a Markdown table for
bench/RESULTS.md; the goal is at least 0.8x tftpd-hpa's throughput at no
more than 1.5x its CPU per MB."""
import argparse
import os
import shutil
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from daemon_tools import free_port, pbx_binary, start_pbx, stop_processes  # noqa: E402

MB = 1 << 20
CGROUP_ROOT = "/sys/fs/cgroup/cpuacct"


class cgroup:
    """A cpuacct group of its own; the processes put in it and their
    children are counted together."""

    def __init__(self, name):
        self.path = os.path.join(CGROUP_ROOT, "%s-%d" % (name, os.getpid()))
        os.mkdir(self.path)

    def add(self, pid):
        with open(os.path.join(self.path, "cgroup.procs"), "w") as f:
            f.write(str(pid))

    def cpu_seconds(self):
        with open(os.path.join(self.path, "cpuacct.usage")) as f:
            return int(f.read()) / 1e9

    def remove(self):
        try:
            os.rmdir(self.path)
        except OSError:
            pass


# A phone configuration of about 2 KB (4 blocks): forty lines of settings, a few of
# them values of the daemon.
TEMPLATE = "".join("setting.line%d=value %d of {ip} on port {sip-udp-port}\n" % (i, i) for i in range(40))


def start_pbx_with_files(binary, work, tftp_dir):
    os.makedirs(work)
    shutil.copytree(tftp_dir, os.path.join(work, "tftp"))
    os.makedirs(os.path.join(work, "html"))
    with open(os.path.join(work, "html", "pnp.xml"), "w") as f:
        f.write("<plug-and-play><file name=\"gen.cfg\"><pattern>gen.cfg</pattern><protocol>tftp</protocol>"
                "<anonymous>true</anonymous></file></plug-and-play>")
    with open(os.path.join(work, "html", "gen.cfg"), "w") as f:
        f.write(TEMPLATE)
    p, ports = start_pbx(binary, work, "<log_level>1</log_level><pnp_use_mac>false</pnp_use_mac>")
    return p, ports["tftp"]


def answers(port, seconds=30):
    """Waits until the server answers a read request of a missing name (the
    daemon opens its TFTP port late in its start; tftp-hpa's client would
    only ask again after its 5 s retransmission interval)."""
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.settimeout(0.1)
    end = time.time() + seconds
    try:
        while time.time() < end:
            try:
                s.sendto(b"\0\1no-such-file\0octet\0", ("127.0.0.1", port))
                s.recvfrom(600)
                return True
            except (socket.timeout, ConnectionRefusedError):
                pass
        return False
    finally:
        s.close()


def fetch_generated(port, stop_at, counts, index):
    """Whole transfers of gen.cfg, one after the other, until stop_at."""
    done = 0
    while time.monotonic() < stop_at:
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.settimeout(5)
        try:
            s.sendto(b"\0\1gen.cfg\0octet\0", ("127.0.0.1", port))
            size = 0
            while True:
                packet, peer = s.recvfrom(600)
                opcode, block = struct.unpack("!HH", packet[:4])
                if opcode != 3:
                    break
                s.sendto(struct.pack("!HH", 4, block), peer)
                size += len(packet) - 4
                if len(packet) - 4 < 512:
                    if size > 1000:
                        done += 1
                    break
        except socket.timeout:
            pass
        finally:
            s.close()
    counts[index] = done


def generated_per_second(port, seconds=5, clients=8):
    counts = [0] * clients
    stop_at = time.monotonic() + seconds
    threads = [threading.Thread(target=fetch_generated, args=(port, stop_at, counts, i)) for i in range(clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return sum(counts) / seconds


def start_tftpd(work, tftp_dir):
    port = free_port()
    folder = os.path.join(work, "tftp")
    shutil.copytree(tftp_dir, folder)
    os.chmod(work, 0o755)
    os.chmod(folder, 0o755)
    for name in os.listdir(folder):
        os.chmod(os.path.join(folder, name), 0o644)
    p = subprocess.Popen(["/usr/sbin/in.tftpd", "-L", "--secure", "-a", "127.0.0.1:%d" % port, folder],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return p, port


def fetch_once(port, out_dir, seconds=20):
    """One fetch of the file, retried until it arrives whole (the server may
    still be starting)."""
    target = os.path.join(out_dir, "probe")
    if not answers(port, seconds):
        return False
    end = time.time() + seconds
    while time.time() < end:
        subprocess.run(["tftp", "127.0.0.1", str(port), "-m", "binary", "-c", "get", "f1m", target],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        if os.path.exists(target) and os.path.getsize(target) == MB:
            return True
        time.sleep(0.2)
    return False


def one_round(group, port, clients, out_dir):
    """Wall seconds, CPU seconds of the server, files that came back whole."""
    targets = [os.path.join(out_dir, "c%d" % i) for i in range(clients)]
    for t in targets:
        if os.path.exists(t):
            os.remove(t)
    cpu_before = group.cpu_seconds()
    started = time.monotonic()
    runs = [subprocess.Popen(["tftp", "127.0.0.1", str(port), "-m", "binary", "-c", "get", "f1m", t],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) for t in targets]
    for r in runs:
        r.wait(120)
    wall = time.monotonic() - started
    cpu = group.cpu_seconds() - cpu_before
    whole = sum(1 for t in targets if os.path.exists(t) and os.path.getsize(t) == MB)
    return wall, cpu, whole


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pbx", nargs="?")
    parser.add_argument("--before")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--clients", type=int, default=50)
    args = parser.parse_args()
    binary = pbx_binary(args.pbx)
    if not binary or not os.path.exists("/usr/sbin/in.tftpd") or not shutil.which("tftp"):
        print("needs the pbx binary, /usr/sbin/in.tftpd and tftp", file=sys.stderr)
        return 2
    scratch = tempfile.mkdtemp(prefix="tftp_server_bench-")
    tftp_dir = os.path.join(scratch, "files")
    os.makedirs(tftp_dir)
    with open(os.path.join(tftp_dir, "f1m"), "wb") as f:
        f.write(bytes((i * 7 + i // 512) & 0xFF for i in range(MB)))
    out_dir = os.path.join(scratch, "out")
    os.makedirs(out_dir)
    processes, groups = [], []
    try:
        pbx, pbx_port = start_pbx_with_files(binary, os.path.join(scratch, "pbx"), tftp_dir)
        processes.append(pbx)
        servers = {"pbx": (pbx, pbx_port)}
        if args.before:
            before, before_port = start_pbx_with_files(args.before, os.path.join(scratch, "before"), tftp_dir)
            processes.append(before)
            servers["pbx before"] = (before, before_port)
        tftpd, tftpd_port = start_tftpd(os.path.join(scratch, "tftpd"), tftp_dir)
        processes.append(tftpd)
        servers["tftpd-hpa"] = (tftpd, tftpd_port)
        for name, (p, port) in servers.items():
            group = cgroup("tftp-bench-" + name.replace("-", "").replace(" ", ""))
            groups.append(group)
            group.add(p.pid)
            servers[name] = (p, port, group)
            if not fetch_once(port, out_dir):
                print("%s did not serve the file" % name, file=sys.stderr)
                return 1
        rounds = {name: [] for name in servers}
        generated = {name: [] for name in servers if name != "tftpd-hpa"}
        for _ in range(args.rounds):
            for name, (_, port, group) in servers.items():
                rounds[name].append(one_round(group, port, args.clients, out_dir))
            for name in generated:
                generated[name].append(generated_per_second(servers[name][1]))
        medians = {}
        print("| Server | MB/s (median) | CPU ms per MB (median) | Rounds: wall s / CPU s | Whole files |")
        print("| --- | --- | --- | --- | --- |")
        for name, runs in rounds.items():
            throughput = statistics.median(args.clients / r[0] for r in runs)
            cpu_per_mb = statistics.median(1000 * r[1] / args.clients for r in runs)
            medians[name] = (throughput, cpu_per_mb)
            print("| %s | %.1f | %.1f | %s | %d of %d |"
                  % (name, throughput, cpu_per_mb, " ".join("%.2f/%.2f" % (r[0], r[1]) for r in runs),
                     sum(r[2] for r in runs), args.clients * args.rounds))
        peer = medians["tftpd-hpa"]
        for name in generated:
            ours = medians[name]
            print("\n%s: throughput ratio to tftpd-hpa %.2f (goal at least 0.80), CPU per MB ratio %.2f (goal at "
                  "most 1.50)" % (name, ours[0] / peer[0], ours[1] / peer[1]))
        for name, runs in generated.items():
            print("%s: generated files per second over TFTP (median of %d): %.0f (rounds: %s)"
                  % (name, len(runs), statistics.median(runs), " ".join("%.0f" % r for r in runs)))
        return 0
    finally:
        stop_processes(processes)
        # tftpd-hpa's children end with their transfers; the groups are empty then.
        time.sleep(0.5)
        for group in groups:
            group.remove()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
