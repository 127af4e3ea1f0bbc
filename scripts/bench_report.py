#!/usr/bin/env python3
"""Turn Google Benchmark JSON files into bench/RESULTS.md (printed to stdout).

usage: bench_report.py RESULT.json...

One section per bench program (the JSON file's name). A benchmark named like one
of ours with the suffix _peer on its first part (BM_str_copy_peer/64 for
BM_str_copy/64) is its peer; the row of ours shows the peer's time and
ratio = peer time / our time, so above 1 means ours is faster. Times are wall
clock per iteration (real_time); with repetitions the median is used. A row
also lists the benchmark's own counters (state.counters) under Figures, and
its peer's under Peer figures. A section opens with the time the program
started, the machine's load then, and the program's note
(benchmark::AddCustomContext("note", ...)).
"""
import datetime
import json
import os
import sys

TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown"


def format_ns(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def format_rate(value, unit):
    for prefix, scale in (("G", 1e9), ("M", 1e6), ("k", 1e3)):
        if value >= scale:
            return f"{value / scale:.3g} {prefix}{unit}/s"
    return f"{value:.3g} {unit}/s"


# Fields of a benchmark entry that are not counters of its own.
STANDARD_FIELDS = {
    "name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations", "real_time",
    "cpu_time", "time_unit", "family_index", "per_family_instance_index", "aggregate_name", "aggregate_unit",
    "bytes_per_second", "items_per_second", "label", "error_occurred", "error_message",
}


def format_counters(b):
    """The benchmark's own counters (state.counters), "name value" each."""
    out = []
    for key, value in b.items():
        if key in STANDARD_FIELDS or not isinstance(value, (int, float)):
            continue
        text = f"{value:.0f}" if value == int(value) or abs(value) >= 100 else f"{value:.3g}"
        out.append(f"{key} {text}")
    return ", ".join(out)


def peer_of(name):
    """Name of our benchmark when name is a peer's, else None."""
    first, sep, rest = name.partition("/")
    if first.endswith("_peer") and len(first) > len("_peer"):
        return first[: -len("_peer")] + sep + rest
    return None


def load(path):
    """Ordered list of (name, entry) for one program, one entry per benchmark."""
    with open(path) as f:
        data = json.load(f)
    chosen = {}
    order = []
    for b in data.get("benchmarks", []):
        name = b.get("run_name", b["name"])
        run_type = b.get("run_type", "iteration")
        if run_type == "aggregate":
            if b.get("aggregate_name") != "median":
                continue
        elif name in chosen and chosen[name].get("run_type") == "aggregate":
            continue
        if name not in chosen:
            order.append(name)
        if run_type == "aggregate" or name not in chosen:
            chosen[name] = b
    return data.get("context", {}), [(n, chosen[n]) for n in order]


def time_ns(b):
    return b["real_time"] * TO_NS.get(b.get("time_unit", "ns"), 1.0)


def main(paths):
    programs = []
    for path in paths:
        program = os.path.basename(path)
        if program.endswith(".json"):
            program = program[: -len(".json")]
        context, rows = load(path)
        programs.append((program, context, rows))

    # Peers are looked up in the same program first, then anywhere in this run.
    everywhere = {}
    for _, _, rows in programs:
        for name, b in rows:
            everywhere.setdefault(name, b)

    now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    out = ["# Benchmark results", "", f"Written by `scripts/bench` on {now}.", ""]
    out.append(f"- CPU: {cpu_model()} ({os.cpu_count()} logical CPUs)")
    contexts = [c for _, c, _ in programs if c]
    if contexts:
        c = contexts[0]
        scaling = c.get("cpu_scaling_enabled")
        if scaling is not None:
            out.append(f"- CPU frequency scaling: {'on (figures are noisier)' if scaling else 'off'}")
    out.append("- Build: Release (`-DPBX_BENCH=ON`)")
    out.append("- Time: wall clock per iteration (median when repeated). Ratio: peer time / our time "
               "for the benchmark of the same name with the suffix `_peer`, measured in the same run; "
               "above 1 means ours is faster.")
    out.append("")

    if not programs:
        out.append("No bench programs were run.")
    for program, context, rows in programs:
        local = dict(rows)
        out += [f"## {program}", ""]
        load_avg = context.get("load_avg")
        if load_avg:
            started = f"Started {context['date']}; m" if context.get("date") else "M"
            out += [started + "achine load (1, 5, 15 min) then: " + ", ".join(f"{x:.1f}" for x in load_avg) + ".", ""]
        if context.get("note"):
            out += [context["note"], ""]
        # Goal: filled by hand where the section sets one (see bench_summary.py).
        out += ["| Benchmark | Time | Peer time | Ratio | Throughput | Figures | Peer figures | Goal |",
                "| --- | --- | --- | --- | --- | --- | --- | --- |"]
        for name, b in rows:
            ours = peer_of(name)
            if ours is not None and (ours in local or ours in everywhere):
                continue  # shown on the row of ours
            if b.get("error_occurred"):
                out.append(f"| `{name}` | error: {b.get('error_message', '')} | | | | | | |")
                continue
            t = time_ns(b)
            peer = local.get(peer_name(name)) or everywhere.get(peer_name(name))
            peer_time = ratio = peer_figures = ""
            if peer is not None and peer.get("error_occurred"):
                peer_time = f"error: {peer.get('error_message', '')}"
            elif peer is not None and t > 0:
                pt = time_ns(peer)
                peer_time = format_ns(pt)
                ratio = f"{pt / t:.2f}"
                peer_rate = format_rate(peer["items_per_second"], "items") if "items_per_second" in peer else ""
                peer_figures = ", ".join(x for x in (peer_rate, format_counters(peer)) if x)
            rates = []
            if "bytes_per_second" in b:
                rates.append(format_rate(b["bytes_per_second"], "B"))
            if "items_per_second" in b:
                rates.append(format_rate(b["items_per_second"], "items"))
            out.append(f"| `{name}` | {format_ns(t)} | {peer_time} | {ratio} | {', '.join(rates)} | "
                       f"{format_counters(b)} | {peer_figures} | |")
        out.append("")
    sys.stdout.write("\n".join(out))


def peer_name(name):
    first, sep, rest = name.partition("/")
    return first + "_peer" + sep + rest


if __name__ == "__main__":
    main(sys.argv[1:])
