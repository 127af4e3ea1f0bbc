#!/usr/bin/env python3
"""accounts/timezone_generator.py -- builds the built-in "timezones.xml" from the
host's tzdata at build time.

    timezone_generator.py ZONEINFO_DIR BUILD_YEAR OUT_XML OUT_CPP

One zone per line of zone1970.tab, named as there, "GMT" first and then by
name. The offsets and the rule come from the POSIX TZ string in the footer of
each TZif file. The file format holds one rule per zone with whole minutes,
DST starting between 0:00 and 24:00 standard time and ending between 0:00 and
24:00 standard time; a zone whose rule does not fit, or whose listed changes
from the build year on do not follow its footer, is left out (printed on
standard error). OUT_CPP embeds the same text for the daemon.
"""

import os
import re
import struct
import sys
import time
import calendar

# Countries whose clocks are read with a 12-hour dial: their zones carry
# <ampm>12</ampm>, which the web date formatting reads.
TWELVE_HOUR_COUNTRIES = {"AU", "BD", "CA", "CO", "EG", "IN", "JO", "MY", "NZ", "PH", "PK", "SA", "US"}


class Unfit(Exception):
    pass


def read_tzif(path):
    """(transition times, offset after each, offset before the first, footer)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"TZif" or data[4:5] < b"2":
        raise Unfit("no TZif version 2 data")

    def counts(at):
        return struct.unpack(">6l", data[at + 20:at + 44])

    isut, isstd, leap, timecnt, typecnt, charcnt = counts(0)
    at = 44 + timecnt * 5 + typecnt * 6 + charcnt + leap * 8 + isstd + isut
    isut, isstd, leap, timecnt, typecnt, charcnt = counts(at)
    at += 44
    times = struct.unpack(">%dq" % timecnt, data[at:at + timecnt * 8])
    at += timecnt * 8
    indexes = data[at:at + timecnt]
    at += timecnt
    types = [struct.unpack(">lBB", data[at + i * 6:at + i * 6 + 6]) for i in range(typecnt)]
    at += typecnt * 6 + charcnt + leap * 12 + isstd + isut
    footer = data[at:].split(b"\n")[1].decode()
    offsets = [types[i][0] for i in indexes]
    return list(times), offsets, types[0][0], footer


def parse_offset(text, at):
    m = re.compile(r"([+-]?)(\d{1,3})(?::(\d{1,2}))?(?::(\d{1,2}))?").match(text, at)
    if not m:
        raise Unfit("bad offset")
    value = int(m.group(2)) * 3600 + int(m.group(3) or 0) * 60 + int(m.group(4) or 0)
    return (-value if m.group(1) == "-" else value), m.end()


def parse_name(text, at):
    if text[at:at + 1] == "<":
        end = text.index(">", at)
        return end + 1
    m = re.compile(r"[A-Za-z]+").match(text, at)
    if not m:
        raise Unfit("bad name")
    return m.end()


def parse_rule(text):
    """(month, week 1-5, weekday 0-6, seconds) of one "Mm.w.d[/time]"."""
    m = re.fullmatch(r"M(\d+)\.(\d)\.(\d)(?:/(.*))?", text)
    if not m:
        raise Unfit("rule form " + text)
    seconds = 7200
    if m.group(4) is not None:
        seconds, end = parse_offset(m.group(4), 0)
        if end != len(m.group(4)):
            raise Unfit("bad time")
    return int(m.group(1)), int(m.group(2)), int(m.group(3)), seconds


def parse_footer(footer):
    """gmt offset, dst offset (may be negative), start rule, stop rule (None without DST)."""
    at = parse_name(footer, 0)
    std, at = parse_offset(footer, at)
    std = -std
    if at == len(footer):
        return std, 0, None, None
    at = parse_name(footer, at)
    dst = std + 3600
    if at < len(footer) and footer[at] != ",":
        dst, at = parse_offset(footer, at)
        dst = -dst
    rules = footer[at:].split(",")
    if len(rules) != 3 or rules[0] != "":
        raise Unfit("no rule")
    return std, dst - std, parse_rule(rules[1]), parse_rule(rules[2])


def usual_form(std, dst_offset, start, stop):
    """A negative DST (winter time as the daylight part) turned around: the
    standard time is then the lower offset and DST the positive difference."""
    if dst_offset >= 0:
        return std, dst_offset, start, stop
    return std + dst_offset, -dst_offset, stop, start


def rule_day(year, month, week, weekday):
    days = calendar.monthrange(year, month)[1]
    first = (calendar.weekday(year, month, 1) + 1) % 7   # 0 = Sunday
    day = 1 + (weekday - first) % 7 + 7 * (week - 1)
    while day > days:
        day -= 7
    return day


def epoch_day(year, month, day):
    return (calendar.timegm((year, month, day, 0, 0, 0)) // 86400)


def footer_offset(t, std, dst_offset, start, stop):
    """UTC offset at t by the footer's rule (dst_offset may be negative)."""
    if start is None:
        return std
    year = time.gmtime(t + std).tm_year
    on = 0
    for y in (year - 1, year, year + 1):
        begin = epoch_day(y, start[0], rule_day(y, start[0], start[1], start[2])) * 86400 + start[3] - std
        end = epoch_day(y, stop[0], rule_day(y, stop[0], stop[1], stop[2])) * 86400 + stop[3] - std - dst_offset
        if start[0] > stop[0]:
            # across the turn of the year: DST from begin to the next year's end
            y2 = y + 1
            end = (epoch_day(y2, stop[0], rule_day(y2, stop[0], stop[1], stop[2])) * 86400
                   + stop[3] - std - dst_offset)
        if begin <= t < end:
            on = 1
    return std + dst_offset * on


def check_listed_changes(times, offsets, first_offset, build_year, rule):
    year_start = calendar.timegm((build_year, 1, 1, 0, 0, 0))
    previous = first_offset
    for t, after in zip(times, offsets):
        if t >= year_start:
            if footer_offset(t, *rule) != after or footer_offset(t - 1, *rule) != previous:
                raise Unfit("listed changes differ from the footer")
        previous = after
    if (not times or times[-1] < year_start) and footer_offset(year_start, *rule) != previous:
        raise Unfit("offset at the build year differs from the footer")


def fits(std, dst_offset, start, stop):
    for value in (std, dst_offset):
        if value % 60:
            raise Unfit("seconds in an offset")
    if dst_offset == 0:
        return
    if start[0] == stop[0]:
        raise Unfit("start and stop in one month")
    for rule in (start, stop):
        if rule[3] % 60:
            raise Unfit("seconds in a time")
    if not 0 <= start[3] <= 86400:
        raise Unfit("start outside the day")
    if not 0 <= stop[3] - dst_offset <= 86400:
        raise Unfit("stop outside the day")


def zone_xml(name, std, dst_offset, start, stop, twelve_hour):
    lines = ['<zone name="%s">' % name, "<gmt_offset>%d</gmt_offset>" % std]
    if dst_offset:
        lines.append("<dst_offset>%d</dst_offset>" % dst_offset)
        for word, rule in (("start", start), ("stop", stop)):
            month, week, weekday, seconds = rule
            lines.append("<dst_%s_month>%d</dst_%s_month>" % (word, month, word))
            lines.append("<dst_%s_day_of_week>%d</dst_%s_day_of_week>" % (word, weekday + 1, word))
            lines.append("<dst_%s_week_of_month>%s</dst_%s_week_of_month>"
                         % (word, "last" if week == 5 else str(week), word))
            lines.append("<dst_%s_time>%d:%02d</dst_%s_time>" % (word, seconds // 3600, seconds % 3600 // 60, word))
    if twelve_hour:
        lines.append("<ampm>12</ampm>")
    lines.append("</zone>")
    return "".join(lines)


def build(zoneinfo, build_year):
    version = "unknown"
    with open(os.path.join(zoneinfo, "tzdata.zi")) as f:
        m = re.match(r"# version (\S+)", f.readline())
        if m:
            version = m.group(1)
    zones = []
    with open(os.path.join(zoneinfo, "zone1970.tab")) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            fields = line.rstrip("\n").split("\t")
            zones.append((fields[2], set(fields[0].split(","))))
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           "<!-- Built from tzdata %s; one rule per zone: times before its last rule change"
           " convert by today's rule. -->" % version,
           "<timezones>",
           zone_xml("GMT", 0, 0, None, None, False)]
    left_out = []
    for name, countries in sorted(zones):
        try:
            times, offsets, first, footer = read_tzif(os.path.join(zoneinfo, name))
            std, dst_offset, start, stop = parse_footer(footer)
            check_listed_changes(times, offsets, first, build_year, (std, dst_offset, start, stop))
            std, dst_offset, start, stop = usual_form(std, dst_offset, start, stop)
            fits(std, dst_offset, start, stop)
        except (Unfit, OSError, ValueError) as e:
            left_out.append("%s (%s)" % (name, e))
            continue
        out.append(zone_xml(name, std, dst_offset, start, stop, bool(countries & TWELVE_HOUR_COUNTRIES)))
    out.append("</timezones>")
    return "\n".join(out) + "\n", left_out


def cpp_text(xml):
    chunks = []
    for i in range(0, len(xml), 2000):
        chunks.append('    R"tzdata(' + xml[i:i + 2000] + ')tzdata"')
    return ("// Generated by accounts/timezone_generator.py from the host's tzdata; do not edit.\n"
            '#include "accounts/timezones_builtin.h"\n\n'
            "const char builtin_timezones_xml[] =\n" + "\n".join(chunks) + ";\n"
            "const int builtin_timezones_xml_length = (int)sizeof builtin_timezones_xml - 1;\n")


def write_if_changed(path, text):
    try:
        with open(path) as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path + ".tmp", "w") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def main():
    if len(sys.argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    xml, left_out = build(sys.argv[1], int(sys.argv[2]))
    for line in left_out:
        sys.stderr.write("timezones.xml: left out %s\n" % line)
    write_if_changed(sys.argv[3], xml)
    write_if_changed(sys.argv[4], cpp_text(xml))
    return 0


if __name__ == "__main__":
    sys.exit(main())
