// rooms/conference_invitation.cpp -- the invitation and the calendar entry
// of a scheduled conference (see the header).
#include "rooms/conference_invitation.h"

#include <map>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/caller_identity.h"
#include "accounts/domains.h"
#include "accounts/email_sender_hooks.h"
#include "accounts/email_template_hooks.h"
#include "accounts/languages.h"
#include "accounts/timezones.h"
#include "builtin/web_pages.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/text_layout.h"
#include "runtime/text_tools.h"
#include "runtime/time.h"
#include "security/md5.h"

namespace {

// Both the mailed invitation and the downloaded entry expand this one template; event_texts then
// picks the calendar lines and the subject out of the result by their header names.
const char* const calendar_template = "email_conference.txt";
// One line: the spool keeps each header on a single line.
const char* const invitation_type = "text/calendar; method=REQUEST; charset=\"utf-8\"";

// The parts both texts share.
struct schedule_event {
    // read_schedule_event fills this struct, except for the entries of `vars` that depend on the
    // reader (`pin`, `role` and, for mail, `lang`): the callers set those before they call
    // event_texts.
    int moderator = 0;
    int domain = 0;
    // The room's account, taken from the schedule's `id` column. The `conferences` row is one step
    // further, through the `id` column of this account's `users` row.
    int room = 0;
    str dtstart, dtend, dtstamp;
    // Closes the event and the calendar as well, so nothing may be appended after it.
    str tail;   // from the UID line to the end of the calendar
    std::map<str, str> vars;
};

// True for 0x00 to 0x1F and for 0x7F, so a tab or a line break inside an entry counts too; empty
// text gives false.
bool invitee_has_control_character(const str& text)
{
    for (int i = 0; i < text.length(); i++)
        if (text.at(i) < 0x20 || text.at(i) == 0x7F)
            return true;
    return false;
}

// The address part of the account's first `email_address` entry; empty
// when it does not parse.
str invitee_account_address(int account_id)
{
    str first = get_extension_field(account_id, column::email_address).field(0, ';').trim(str::lws);
    str name, address;
    if (first.empty() || !split_written_address(first, name, address))
        return str();
    return address;
}

// The times, room, "number" and the tail; false (and logged) when the
// schedule lacks its times or its moderator.
bool read_schedule_event(int schedule_id, bool trunk_number, schedule_event& e)
{
    str start = schedules.get(schedule_id, column::start);
    str end = schedules.get(schedule_id, column::end);
    // Missing times end here without a log line; the missing moderator below is the case that
    // writes one.
    if (start.empty() || end.empty())
        return false;
    e.moderator = schedules.get(schedule_id, column::moderator).to_int();
    if (e.moderator <= 0) {
        if (log_enabled(3, 5))
            log_message(3, 5, "Cannot send conference invitation because there is no moderator", str::null);
        return false;
    }
    e.domain = get_account_domain(e.moderator);
    e.dtstart = ical_time(start);
    e.dtend = ical_time(end);
    // The moment of building, cut from milliseconds to whole seconds and turned into decimal text,
    // because ical_time takes text.
    e.dtstamp = ical_time(str((unsigned)(walltime_now().ms / 1000), 0));
    e.room = schedules.get(schedule_id, column::id).to_int();
    // The download asks for the trunk caller id, the mail for the room account's own number. When
    // the chosen one is empty, the account name takes its place, both in the template and in the
    // UID below.
    str number = trunk_number ? get_trunk_caller_id(e.room, 0, false, str()) : get_account_ani(e.room);
    if (number.empty())
        number = get_account_name(e.room);
    str mpin = schedules.get(schedule_id, column::mpin);
    e.vars["name"] = schedules.get(schedule_id, column::name);
    e.vars["room"] = conferences.get(users.get(e.room, column::id).to_int(), column::name);
    e.vars["number"] = number;
    // The UID is computed, not stored: the same domain, number and moderator PIN give the same UID
    // on the next run, while a change of one of them gives a new one. The start and end times do
    // not enter, so a moved booking keeps its UID.
    str uid = md5_hex(str::format("%s:%s:%s", get_domain_name(e.domain), number, mpin)).to_upper();
    e.tail = str::format("UID:%s \r\n", uid);
    // The reminder lies inside the event: calendar clients read an alarm
    // only there (RFC 5545) and drop one at the calendar's level.
    e.tail.append("STATUS:CONFIRMED\r\nSEQUENCE:1\r\nTRANSP:OPAQUE\r\nCLASS:PUBLIC\r\nPRIORITY:5\r\n"
                  "BEGIN:VALARM\r\nTRIGGER:-PT15M\r\nACTION:DISPLAY\r\n"
                  "DESCRIPTION:Reminder\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    return true;
}

// The SUMMARY, DESCRIPTION and LOCATION lines from the expanded template;
// the subject into out_subject.
str event_texts(const str& text, schedule_event& e, str& out_subject)
{
    // The variables must be complete by now; the header values are read from the expanded text, so
    // a variable may stand inside any of them.
    str expanded = expand_template_text(text, e.vars, calendar_template);
    const str trim_set(" \t\r\n");
    // Handed back apart from the calendar lines because it belongs to the mail's header; the
    // download has no use for it.
    out_subject = expanded.header_value("SUBJECT", ':', trim_set);
    return str::format("SUMMARY:%s\r\nDESCRIPTION:%s\r\nLOCATION:%s\r\n",
                       expanded.header_value("SUMMARY", ':', trim_set),
                       ical_escape(expanded.header_value("DESCRIPTION", ':', trim_set)),
                       expanded.header_value("LOCATION", ':', trim_set));
}

// Skipping is not an error for the caller: the entry is logged and the loop goes on with the next
// invitee.
void invitee_skipped(const str& line)
{
    if (log_enabled(4, 5))
        log_message(4, 5, line, str::null);
}

}   // namespace

str ical_time(const str& seconds)
{
    int offset = 0, year = 0, weekday = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The zone "GMT" makes the result UTC, which the closing "Z" declares. Offset and weekday are
    // filled in by the call but not used. For example "86399" becomes "19700101T235959Z".
    get_local_time(seconds.to_uint(), "GMT", offset, year, weekday, month, day, hour, minute, second);
    return str::format("%s%s%sT%s%s%sZ", str(year, 4), str(month, 2), str(day, 2), str(hour, 2), str(minute, 2),
                       str(second, 2));
}

str ical_escape(const str& text)
{
    // The result grows in a string of its own, so a backslash added here is not seen and escaped
    // again: "a,b;c" becomes "a\,b\;c".
    str out;
    for (int i = 0; i < text.length(); i++) {
        char c = (char)text.at(i);
        if (c == '\n')
            out.append("\\n");
        else if (c == '\r')
            out.append("\\r");
        else {
            if (c == ',' || c == ';' || c == '\\')
                out.append('\\');
            out.append(c);
        }
    }
    // Folding comes last: done earlier, its own CRLF would be escaped as if it were content, and
    // the backslashes added above would not count towards the width.
    return fold_lines(out, 60);
}

bool email_conference_invitations(int schedule_id)
{
    // The tables, settings and pages read below are guarded by this mutex; the caller must hold it
    // already.
    expect_ctrl_run_mutex();
    std::list<str> entries = split_to_list(schedules.get(schedule_id, column::emails), ';');
    if (entries.empty())
        return false;
    schedule_event e;
    if (!read_schedule_event(schedule_id, false, e))
        return false;
    // The chair is recognised by comparing addresses with this one, so the moderator is found
    // whether listed as an account or as a plain address. A moderator who is not in the list gets
    // no mail.
    str organizer = invitee_account_address(e.moderator);
    // Used for invitees given as bare addresses; those with an account get that account's
    // language. The room's setting goes before the domain's.
    str room_language = conferences.get(users.get(e.room, column::id).to_int(), column::language);
    if (room_language.empty())
        room_language = get_domain_web_language(e.domain);

    // Each usable entry with its address and its language; entries with
    // control characters could break the calendar's lines and the headers.
    struct invitee {
        str address;
        str language;
    };
    // Collected in a first pass, since each mail carries the complete attendee list and none can
    // be built until the last entry has been judged.
    std::vector<invitee> invitees;
    str attendees;
    for (const str& entry : entries) {
        str name = entry.trim(str::lws);
        if (invitee_has_control_character(name)) {
            invitee_skipped("An invitee holds control characters. Not sending the conf invitation");
            continue;
        }
        // The account lookup goes first: an entry that names an account uses the address stored
        // there, and the address check below is reached when no account matches.
        int account = name.empty() ? 0 : find_account(e.domain, name, false);
        invitee who;
        if (account <= 0) {
            if (!is_written_address(name)) {
                invitee_skipped(
                    str::format("%s is neither a user nor a valid email address. Not sending the conf invitation", name));
                continue;
            }
            str display;
            // A display name in the entry is dropped here; when the entry does not split, it is
            // used whole.
            if (!split_written_address(name, display, who.address))
                who.address = name;
            who.language = room_language;
        } else {
            who.address = invitee_account_address(account);
            who.language = get_account_web_language(account);
            if (who.address.empty()) {
                invitee_skipped(
                    str::format("%s does not have a valid email address. Not sending the conf invitation", name));
                continue;
            }
        }
        invitees.push_back(who);
    }
    // The attendees are the invitees that get the mail; an entry that is no
    // usable address is named by its log line alone.
    for (const invitee& who : invitees) {
        const char* role = who.address == organizer ? "CHAIR" : "REQ-PARTICIPANT";
        attendees.append(str::format("ATTENDEE;ROLE=%s;RSVP=FALSE:MAILTO:%s\r\n", role, who.address));
    }

    // Shared by all the mails. It stops inside the open event, which the tail closes.
    str head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nMETHOD:REQUEST\r\nPRODID:-//PBX/2011-4.2.0.3976//EN\r\n"
               "BEGIN:VEVENT\r\n";
    if (!organizer.empty())
        head.append(str::format("ORGANIZER:MAILTO:%s\r\n", organizer));
    head.append(attendees);
    head.append(str::format("DTSTART:%s\r\nDTEND:%s\r\nDTSTAMP:%s\r\n", e.dtstart, e.dtend, e.dtstamp));

    str time_stamp;
    // Loaded once for the domain; the expansion happens in the loop, once for each invitee.
    str text = web_pages::get_text(calendar_template, time_stamp, e.domain, 0);
    str mpin = schedules.get(schedule_id, column::mpin);
    str upin = schedules.get(schedule_id, column::upin);
    for (const invitee& who : invitees) {
        bool chair = who.address == organizer;
        // The map is reused from one invitee to the next, so all three entries are overwritten in
        // each round; one left out would carry over the previous invitee's PIN, role or language.
        e.vars["pin"] = chair ? mpin : upin;
        e.vars["role"] = chair ? "moderator" : "user";
        e.vars["lang"] = who.language;
        str subject;
        // A statement of its own, ahead of the sending, because event_texts sets `subject` on the
        // way.
        str body = head + event_texts(text, e, subject) + e.tail;
        email_from_domain(e.domain, who.address, subject, invitation_type, "8bit", body);
    }
    // Reports that the list and the schedule were usable: it is true even if all the entries were
    // skipped above.
    return true;
}

str conference_calendar(int schedule_id)
{
    schedule_event e;
    if (!read_schedule_event(schedule_id, true, e))
        return str();
    // Whoever downloads the entry is treated as a participant. It names neither organizer nor
    // attendees, so no address is looked up here.
    e.vars["pin"] = schedules.get(schedule_id, column::upin);
    e.vars["role"] = "user";
    str time_stamp;
    str text = web_pages::get_text(calendar_template, time_stamp, e.domain, 0);
    // Needed to call event_texts, then dropped.
    str subject;
    str out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nMETHOD:PUBLISH\r\nPRODID:-//PBX/2011-4.2.0.3976//EN\r\n"
              "BEGIN:VEVENT\r\n";
    out.append(str::format("DTSTART:%s\r\nDTEND:%s\r\nDTSTAMP:%s\r\n", e.dtstart, e.dtend, e.dtstamp));
    out.append(event_texts(text, e, subject));
    out.append(e.tail);
    return out;
}
