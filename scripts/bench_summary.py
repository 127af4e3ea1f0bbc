#!/usr/bin/env python3
"""Write the summary table at the top of bench/RESULTS.md from its sections.

usage: bench_summary.py [RESULTS.md]     (default bench/RESULTS.md, rewritten in place)
       bench_summary.py --print FILE     (the summary only, to standard output)

A section is a "## <benchmark>" heading and what follows up to the next one:
the set-up (when, where, which build), "What it measures:", "Reading:" and
one table. The table's first column names the case; its column "Goal" holds
either nothing (no goal) or goals separated by ";", each "<column> at least
<figure>" or "<column> at most <figure>", where <column> is a header of the same table whose cell on that
row is compared; its first column whose header begins with "Peer" gives the
peer's figure. Tables under "###" headings are further detail and not read.

The summary has a row for each goal of a table row and, for a section
without one, a row for its first case: benchmark | what | figure | peer |
goal | verdict, the verdict "met", "missed by N %" (how far the figure is
from the goal, in % of the goal) or "no goal". It stands between the lines
BEGIN and END below; a file without them gets it after its opening lines
(the title and the list before the first "## ").
"""
import re
import sys

BEGIN = "<!-- summary: written by scripts/bench_summary.py from the sections below -->"
END = "<!-- end of summary -->"

# A figure: digits grouped by blanks ("1 439"), an optional fraction.
NUMBER = re.compile(r"(?<![\w.])(\d{1,3}(?: \d{3})+|\d+)(\.\d+)?")
GOAL = re.compile(r"^(.*?)\s+(at least|at most)\s+(.*)$")
SCALE = {
    "ns": ("s", 1e-9), "us": ("s", 1e-6), "ms": ("s", 1e-3), "s": ("s", 1.0),
    "b": ("B", 1.0), "kb": ("B", 1e3), "mb": ("B", 1e6), "gb": ("B", 1e9),
    "%": ("%", 1.0),
}


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def first_number(text):
    """The first figure of a cell and the word after it: (value, unit) or None."""
    m = NUMBER.search(text.replace("\u202f", " ").replace(",", ""))
    if not m:
        return None
    value = float(m.group(1).replace(" ", "") + (m.group(2) or ""))
    rest = text[m.end():].strip().split()
    return value, (rest[0].lower() if rest else "")


def in_base_unit(value, unit):
    family, factor = SCALE.get(unit, (unit, 1.0))
    return value * factor, family


def verdict(figure_cell, goal_text, direction):
    have = first_number(figure_cell)
    want = first_number(goal_text)
    if not have or not want:
        return "no figure"
    have_value, have_family = in_base_unit(*have)
    want_value, want_family = in_base_unit(*want)
    if have[1] and want[1] and have_family != want_family:
        return "no figure"
    if (have_value >= want_value) if direction == "at least" else (have_value <= want_value):
        return "met"
    if want_value == 0:
        return "missed"
    return "missed by %d %%" % round(abs(have_value - want_value) / abs(want_value) * 100)


def main_table(body):
    """Header and rows of the section's first table before any "###" heading."""
    lines = body.split("\n")
    for i, line in enumerate(lines):
        if line.startswith("### "):
            return None
        if line.startswith("|") and i + 1 < len(lines) and re.match(r"^\|\s*-", lines[i + 1]):
            rows = []
            for row in lines[i + 2:]:
                if not row.startswith("|"):
                    break
                rows.append(cells(row))
            return cells(line), rows
    return None


def sections(text):
    parts = re.split(r"^## ", text, flags=re.M)
    for part in parts[1:]:
        name, _, body = part.partition("\n")
        yield name.strip(), body


def summary_rows(text):
    rows = []
    for name, body in sections(text):
        table = main_table(body)
        if not table:
            rows.append([name, "", "", "", "no goal", "no goal"])
            continue
        header, lines = table
        goal_at = header.index("Goal") if "Goal" in header else -1
        peer_at = next((i for i, h in enumerate(header) if h.lower().startswith("peer")), -1)

        def cell(row, i):
            return row[i] if 0 <= i < len(row) else ""

        def peer(row):
            return cell(row, peer_at) or "none"

        with_goal = 0
        for row in lines:
            for goal in (g.strip() for g in cell(row, goal_at).split(";")):
                m = GOAL.match(goal)
                if not m:
                    continue
                column, direction, figure_goal = m.groups()
                column = column.strip().strip("`")
                if column not in header:
                    rows.append([name, row[0], "", peer(row), goal, "no column %s" % column])
                    continue
                figure = cell(row, header.index(column))
                rows.append([name, row[0], "%s: %s" % (column, figure), peer(row), goal,
                             verdict(figure, figure_goal, direction)])
                with_goal += 1
        if not with_goal and lines:
            row = lines[0]
            figure = "%s: %s" % (header[1], cell(row, 1)) if len(header) > 1 else ""
            rows.append([name, row[0], figure, peer(row), "no goal", "no goal"])
    return rows


def summary(text):
    out = [BEGIN, "", "## Summary", "",
           "| Benchmark | What | Figure | Peer | Goal | Verdict |",
           "| --- | --- | --- | --- | --- | --- |"]
    for r in summary_rows(text):
        out.append("| " + " | ".join(c.replace("|", "/") for c in r) + " |")
    out += ["", END]
    return "\n".join(out)


def with_summary(text):
    # The summary's own "## Summary" heading is not a section: take it out first.
    if BEGIN in text and END in text:
        head, _, rest = text.partition(BEGIN)
        _, _, tail = rest.partition(END)
        body = head + tail
        return head + summary(body) + tail
    at = re.search(r"^## ", text, flags=re.M)
    cut = at.start() if at else len(text)
    return text[:cut] + summary(text) + "\n\n" + text[cut:]


def main(argv):
    if len(argv) == 3 and argv[1] == "--print":
        text = open(argv[2], encoding="utf-8").read()
        if BEGIN in text:
            head, _, rest = text.partition(BEGIN)
            text = head + rest.partition(END)[2]
        print(summary(text))
        return 0
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        sys.stderr.write(__doc__)
        return 2
    path = argv[1] if len(argv) == 2 else "bench/RESULTS.md"
    text = open(path, encoding="utf-8").read()
    new = with_summary(text)
    if new != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(new)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
