#!/usr/bin/python3
"""The whole system's figures beside their peers, one table: runs each
benchmark once in turn from a built Release bench tree, each against the
peer it already has, and prints one row per figure: what, our figure, the
peer and its figure, the ratio and the goal.

It builds nothing and measures nothing itself: every figure comes from the
benchmark's own program or script. Where a benchmark runs ours and its peer
in one process (the sipp-driven daemon benchmarks), each round is one such
run, ours then the peer, and the ratio is the median of the rounds' ratios;
the scripts and the web benchmark alternate their rounds themselves and get
the round count; the in-process micro benchmarks (SRTP, codecs) repeat with
Google Benchmark's random interleaving and take the medians.

Usage: bench/whole_system.py [--tree build/bench] [--rounds 5] [--only NAME,...]
NAME: call_setup register rtp_relay srtp codecs web conference ldap snmp tftp.
The machine's load (1 minute) before and after each benchmark goes to
standard error beside the benchmarks' own output; the table to standard
output. Needs the peers of bench/packages.txt and root for the TFTP one (its
cgroups)."""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

BENCH = os.path.dirname(os.path.abspath(__file__))
rows = []


def load():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


def log(text):
    print(text, file=sys.stderr, flush=True)


def row(what, ours, peer, theirs, ratio, goal):
    rows.append((what, ours, peer, theirs, ratio, goal))
    log("  row: " + " | ".join((what, ours, peer, theirs, ratio, goal)))


def gbench(tree, program, pattern, extra=(), env=None):
    """One run of a Google Benchmark program: its benchmarks' JSON entries by name."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = [os.path.join(tree, "bin", program), "--benchmark_filter=" + pattern,
                   "--benchmark_out=" + out.name, "--benchmark_out_format=json", *extra]
        log("$ " + " ".join(command))
        subprocess.run(command, env=dict(os.environ, **(env or {})), stdout=sys.stderr, check=False)
        try:
            entries = json.load(open(out.name)).get("benchmarks", [])
        except ValueError:
            entries = []
    return {e.get("run_name", e["name"]) + ("/" + e["aggregate_name"] if "aggregate_name" in e else ""): e
            for e in entries if not e.get("error_occurred")}


def script(name, *args):
    """A bench script's standard output; its table rows as lists of cells."""
    command = ["/usr/bin/python3", os.path.join(BENCH, name), *args]
    log("$ " + " ".join(command))
    done = subprocess.run(command, stdout=subprocess.PIPE, text=True, check=False)
    log(done.stdout)
    return [[c.strip() for c in line.strip().strip("|").split("|")]
            for line in done.stdout.splitlines() if line.startswith("|") and "---" not in line]


def paired_rounds(args, program, pattern, ours_prefix, peer_prefix, ours_counter, peer_counter):
    """Rounds of one process each, ours then the peer: each side's counter by
    round, each round's ours / peer, and what each round's own run counted
    as failed."""
    mine, theirs, ratios, failed = [], [], [], []
    for _ in range(args.rounds):
        got = gbench(args.tree, program, pattern)
        ours = next((e for n, e in got.items() if n.startswith(ours_prefix)), None)
        peer = next((e for n, e in got.items() if n.startswith(peer_prefix)), None)
        if not ours or not peer or not peer.get(peer_counter):
            log("  a round without both figures")
            continue
        mine.append(ours[ours_counter])
        theirs.append(peer[peer_counter])
        ratios.append(mine[-1] / theirs[-1])
        failed.append(ours.get("failed", ours.get("failed_calls", 0)))
        log("  round: ours %.4g, peer %.4g, ratio %.3f; ours failed %s, peer failed %s"
            % (mine[-1], theirs[-1], ratios[-1], ours.get("failed", ours.get("failed_calls")),
               peer.get("failed", peer.get("failed_calls"))))
    return mine, theirs, ratios, failed_note(failed)


def failed_note(failed):
    return ", failed in the rounds: " + ", ".join("%.0f" % f for f in failed) if any(failed) else ""


def plain(value):
    """A figure to three places without an exponent."""
    return "%.0f" % value if abs(value) >= 100 else "%.3g" % value


def spread(values, form):
    if not values:
        return "none"
    return "%s (%s to %s)" % (form % statistics.median(values), form % min(values), form % max(values))


def call_setup(args):
    mine, theirs, ratios, failed = paired_rounds(
        args, "call_setup_bench", "^BM_call_setup_through_the_daemon(_kamailio)?/200/",
        "BM_call_setup_through_the_daemon/", "BM_call_setup_through_the_daemon_kamailio/",
        "daemon_cpu_ms_per_setup", "cpu_ms_per_setup")
    row("Call set-up, 2 000 calls at 200 a second, CPU a set-up", spread(mine, "%.2f") + " ms" + failed,
        "kamailio, stateful proxy", spread(theirs, "%.2f") + " ms", spread(ratios, "%.2f") + " ours / its CPU",
        "Ratio at most 2")


def register(args):
    mine, theirs, ratios, failed = paired_rounds(
        args, "register_load_bench", "^BM_register_load(_peer)?/in_memory/",
        "BM_register_load/", "BM_register_load_peer/", "cpu_ms_per_registration", "cpu_ms_per_registration")
    row("REGISTER, 20 000 new users from one socket at 3 000 a second, in memory, CPU a registration",
        spread(mine, "%.3f") + " ms" + failed, "kamailio, usrloc in memory", spread(theirs, "%.3f") + " ms",
        spread(ratios, "%.2f") + " ours / its CPU", "Ratio at most 1.7")


def rtp_relay(args):
    mine, theirs, ratios, failed = paired_rounds(
        args, "rtp_relay_calls_bench", "^BM_rtp_relay_calls_(passthrough|floor_ring/2000)/",
        "BM_rtp_relay_calls_passthrough", "BM_rtp_relay_calls_floor_ring", "cpu_pct_of_core", "cpu_pct_of_core")
    row("RTP relay, 256 G.711 calls, pass-through, CPU", spread(mine, "%.1f") + " % of a core" + failed,
        "the bare relay floor", spread(theirs, "%.1f") + " % of a core", spread(ratios, "%.2f") + " ours / its CPU",
        "Ratio at most 1.15")


def repeated(args, program, pattern):
    """Medians of CPU time of a micro benchmark program's rounds, interleaved."""
    got = gbench(args.tree, program, pattern,
                 ["--benchmark_repetitions=%d" % args.rounds, "--benchmark_enable_random_interleaving=true",
                  "--benchmark_report_aggregates_only=true"])
    return {n[:-len("/median")]: e for n, e in got.items() if n.endswith("/median")}


def srtp(args):
    got = repeated(args, "srtp_bench", "^BM_srtp_full_house(_peer)?$")
    ours, peer = got.get("BM_srtp_full_house"), got.get("BM_srtp_full_house_peer")
    if not ours or not peer:
        return row("SRTP", "none", "libsrtp2", "none", "none", "")
    unit = ours["time_unit"]
    row("SRTP, protect and unprotect of a 172-byte packet (4-byte tag)", "%s %s" % (plain(ours["cpu_time"]), unit),
        "libsrtp2", "%s %s" % (plain(peer["cpu_time"]), unit),
        "%.2f its / our time" % (peer["cpu_time"] / ours["cpu_time"]), "")


def codecs(args):
    got = repeated(args, "codecs_bench", "^BM_(g711_ulaw|g722|g726|gsm)_(en|de)code(_peer)?$")
    for codec, label in (("g711_ulaw", "G.711 u-law"), ("g726", "G.726"), ("g722", "G.722"), ("gsm", "GSM")):
        names = ["BM_%s_encode" % codec, "BM_%s_decode" % codec]
        if not all(n in got and n + "_peer" in got for n in names):
            row("Transcoding, " + label, "none", "spandsp", "none", "none", "")
            continue
        ours = sum(got[n]["cpu_time"] for n in names)
        theirs = sum(got[n + "_peer"]["cpu_time"] for n in names)
        unit = got[names[0]]["time_unit"]
        row("Transcoding, %s, a 20-ms frame encoded and decoded" % label, "%s %s" % (plain(ours), unit), "spandsp",
            "%s %s" % (plain(theirs), unit), "%.2f its / our time" % (theirs / ours), "")


def web(args):
    got = gbench(args.tree, "web_pages_bench", "^BM_web_served(_peer)?/(reset_css|page|https)/",
                 env={"PBX_WEB_BENCH_ROUNDS": str(args.rounds)})
    for case, what, goal in (("reset_css", "Web, (a) a built-in style sheet, HTTP", "0.5"),
                             ("page", "Web, (b) an 8 KB page with 50 markers, level 4", "0.6"),
                             ("https", "Web, (c) the style sheet over HTTPS, TLS 1.3", "0.5")):
        ours = next((e for n, e in got.items() if n.startswith("BM_web_served/%s/" % case)), None)
        peer = next((e for n, e in got.items() if n.startswith("BM_web_served_peer/%s/" % case)), None)
        if not ours or not peer or not peer.get("requests_per_cpu_s"):
            row(what, "none", "nginx", "none", "none", "Ratio at least " + goal)
            continue
        row(what + ", requests per CPU-second", "%.0f" % ours["requests_per_cpu_s"], "nginx",
            "%.0f" % peer["requests_per_cpu_s"],
            "%.2f ours / its" % (ours["requests_per_cpu_s"] / peer["requests_per_cpu_s"]), "Ratio at least " + goal)


def conference(args):
    table = script("conference_mixing_bench.py", "--pbx", os.path.join(args.tree, "bin", "pbx"),
                   "--runs", str(args.rounds), "--seconds", str(args.seconds), "--sizes", "10")
    for cells in table[1:]:
        row("Conference mixing, %s participants, CPU a participant" % cells[0], "%s us/s" % cells[1],
            "janus AudioBridge", "%s us/s" % cells[2], "%s its / our CPU" % cells[3], "Ratio at least 1.0")


def agent_script(args, name, what, ours_name, peer_name, unit, goal, *extra):
    table = script(name, os.path.join(args.tree, "bin", "pbx"), "--rounds", str(args.rounds), *extra)
    figures = {cells[0].split()[0]: cells[1] for cells in table[1:]}
    if ours_name not in figures or peer_name not in figures:
        return row(what, "none", peer_name, "none", "none", goal)
    ratio = float(figures[ours_name]) / float(figures[peer_name])
    ours, theirs = ("%s %s" % (figures[ours_name], unit)).strip(), ("%s %s" % (figures[peer_name], unit)).strip()
    row(what, ours, peer_name, theirs, "%.2f ours / its" % ratio, goal)


def ldap(args):
    agent_script(args, "ldap_search_bench.py", "LDAP, (cn=Jo*) over 1 000 entries, searches per CPU-second",
                 "pbx", "slapd", "", "Ratio at least 0.5")


def snmp(args):
    agent_script(args, "snmp_agent_bench.py", "SNMP, GetRequests of three objects, answers per CPU-second",
                 "pbx", "snmpd", "", "Ratio at least 1.5")


def tftp(args):
    table = script("tftp_server_bench.py", os.path.join(args.tree, "bin", "pbx"), "--rounds", str(args.rounds))
    figures = {cells[0]: cells for cells in table[1:]}
    ours, peer = figures.get("pbx"), figures.get("tftpd-hpa")
    if not ours or not peer:
        return row("TFTP", "none", "tftpd-hpa", "none", "none", "")
    row("TFTP, fifty clients fetching 1 MB at once, throughput", ours[1] + " MB/s", "tftpd-hpa", peer[1] + " MB/s",
        "%.2f ours / its" % (float(ours[1]) / float(peer[1])), "Ratio at least 0.8")
    row("TFTP, the same, CPU a MB", ours[2] + " ms", "tftpd-hpa", peer[2] + " ms",
        "%.2f ours / its" % (float(ours[2]) / float(peer[2])), "Ratio at most 1.5")


BENCHMARKS = {"call_setup": call_setup, "register": register, "rtp_relay": rtp_relay, "srtp": srtp,
              "codecs": codecs, "web": web, "conference": conference, "ldap": ldap, "snmp": snmp, "tftp": tftp}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tree", default="build/bench")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10, help="the conference's measured window")
    parser.add_argument("--only", default=",".join(BENCHMARKS))
    args = parser.parse_args()
    names = args.only.split(",")
    unknown = [n for n in names if n not in BENCHMARKS]
    if unknown or not os.path.exists(os.path.join(args.tree, "bin", "pbx")):
        log("unknown benchmark %s or no %s/bin/pbx" % (unknown, args.tree))
        return 2
    for name in names:
        before = load()
        BENCHMARKS[name](args)
        log("%s: load %s before, %s after" % (name, before, load()))
    print("| What | Ours | Peer | Peer's figure | Ratio | Goal |")
    print("| --- | --- | --- | --- | --- | --- |")
    for r in rows:
        print("| " + " | ".join(r) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
