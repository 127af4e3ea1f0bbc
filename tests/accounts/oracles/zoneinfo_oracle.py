#!/usr/bin/env python3
"""tests/accounts/oracles/zoneinfo_oracle.py -- expected local times from
python3's zoneinfo, for the time-zone tests.

    zoneinfo_oracle.py ZONE_LIST FIRST_YEAR LAST_YEAR SAMPLES SEED

SAMPLES "hourly" takes every whole hour instead of random ones (a long run).

ZONE_LIST holds one zone name a line. For every zone it prints
  U zone t offset year month day hour minute second weekday
one second either side of every change of offset from FIRST_YEAR to LAST_YEAR
and at SAMPLES random whole hours (weekday 0 = Sunday), and
  L zone year month day hour minute second utc
for local times around each change (in the skipped and the repeated hour) and
at the random hours, converted with fold=1: a skipped time as daylight time,
a repeated one as standard time.
"""

import calendar
import random
import sys
from datetime import datetime, timedelta, timezone
from zoneinfo import ZoneInfo


def offset_at(zone, t):
    return int(datetime.fromtimestamp(t, zone).utcoffset().total_seconds())


def changes(zone, begin, end):
    """Each t at which the offset differs from the one of t - 1."""
    out = []
    step = 7 * 86400
    t = begin
    previous = offset_at(zone, t)
    while t < end:
        u = min(t + step, end)
        now = offset_at(zone, u)
        if now != previous:
            lo, hi = t, u
            while hi - lo > 1:
                mid = (lo + hi) // 2
                if offset_at(zone, mid) == previous:
                    lo = mid
                else:
                    hi = mid
            out.append(hi)
            # another change inside the same week is found from hi on
            t = hi
            previous = offset_at(zone, t)
            continue
        t = u
    return out


def utc_line(name, zone, t):
    d = datetime.fromtimestamp(t, zone)
    return "U %s %d %d %d %d %d %d %d %d %d" % (name, t, offset_at(zone, t), d.year, d.month, d.day, d.hour,
                                               d.minute, d.second, (d.weekday() + 1) % 7)


def local_line(name, zone, wall):
    if not 2000 <= wall.year <= 2099:
        return None
    utc = int(wall.replace(tzinfo=zone, fold=1).timestamp())
    return "L %s %d %d %d %d %d %d %d" % (name, wall.year, wall.month, wall.day, wall.hour, wall.minute,
                                          wall.second, utc)


def main():
    names = [line.strip() for line in open(sys.argv[1]) if line.strip()]
    first, last = int(sys.argv[2]), int(sys.argv[3])
    hourly = sys.argv[4] == "hourly"
    samples = 0 if hourly else int(sys.argv[4])
    rng = random.Random(int(sys.argv[5]))
    begin = calendar.timegm((first, 1, 1, 0, 0, 0))
    end = calendar.timegm((last, 12, 31, 23, 0, 0))
    for name in names:
        out = []
        zone = ZoneInfo(name)
        for t in changes(zone, begin, end):
            out.append(utc_line(name, zone, t - 1))
            out.append(utc_line(name, zone, t))
            for off in (offset_at(zone, t - 1), offset_at(zone, t)):
                base = datetime(1970, 1, 1) + timedelta(seconds=t + off)
                for k in (-1, 0, 1, 1800, 3599, 3600):
                    line = local_line(name, zone, base + timedelta(seconds=k))
                    if line:
                        out.append(line)
        hours = range(begin, end, 3600) if hourly else \
            (begin + 3600 * rng.randrange((end - begin) // 3600) for _ in range(samples))
        for t in hours:
            out.append(utc_line(name, zone, t))
            wall = datetime(1970, 1, 1) + timedelta(seconds=t + offset_at(zone, t))
            line = local_line(name, zone, wall)
            if line:
                out.append(line)
        sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
