#!/usr/bin/python3
# Reads one iCalendar file with the icalendar package (Debian's
# python3-icalendar) and prints what a calendar client takes from it, one
# "name=value" line each: the method, every event's organizer, attendees
# (role and address), start and end (with "utc" when the time is in UTC),
# uid, summary, description (unescaped, line breaks as "\n") and each alarm's
# trigger in seconds. A text the package cannot parse prints "error=...".
import sys

import icalendar


def utc_text(value):
    when = value.dt
    offset = when.utcoffset() if hasattr(when, "utcoffset") else None
    zone = "utc" if offset is not None and offset.total_seconds() == 0 else "local"
    return when.strftime("%Y%m%dT%H%M%S") + " " + zone


def main():
    with open(sys.argv[1], "rb") as f:
        text = f.read()
    try:
        calendar = icalendar.Calendar.from_ical(text)
    except Exception as e:    # the package raises ValueError and others
        print("error=%s" % str(e).replace("\n", " "))
        return
    print("method=%s" % calendar.get("method", ""))
    for event in calendar.walk("VEVENT"):
        print("event=1")
        if "organizer" in event:
            print("organizer=%s" % event["organizer"])
        attendees = event.get("attendee", [])
        if not isinstance(attendees, list):
            attendees = [attendees]
        for a in attendees:
            print("attendee=%s %s %s" % (a.params.get("ROLE", ""), a.params.get("RSVP", ""), a))
        print("dtstart=%s" % utc_text(event["dtstart"]))
        print("dtend=%s" % utc_text(event["dtend"]))
        print("uid=%s" % event.get("uid", ""))
        print("summary=%s" % str(event.get("summary", "")).replace("\n", "\\n"))
        print("description=%s" % str(event.get("description", "")).replace("\n", "\\n"))
        for alarm in event.walk("VALARM"):
            print("trigger=%d" % int(alarm["trigger"].dt.total_seconds()))


main()
