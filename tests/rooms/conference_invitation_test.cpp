// The iCalendar texts of scheduled conferences, with the wall clock pinned:
// the invitations a booking queues in the spool through the real template
// processor and senders (one per usable invitee, the PIN and role of each,
// the calendar lines), the downloadable entry, and the escaping, folding
// and time texts.
#include <string>
#include <vector>

#include "accounts/email_template_hooks.h"
#include "builtin/dictionary.h"
#include "builtin/web_pages.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "rooms/conference_invitation.h"
#include "rooms/conference_schedule.h"
#include "runtime/time.h"
#include "security/md5.h"
#include "tests/accounts/timezone_fixture.h"
#include "tests/common/email_record.h"
#include "tests/common/email_wiring.h"
#include "tests/rooms/calendar_oracle.h"
#include "tests/ivr/ivr_fixture.h"

namespace conference_invitation_test {

// Room account 20 "310" (conferences row 5) in example.org; the moderator
// 11 "123" (Alice) and 13 "200" (Bob) have addresses.
const int room_account = 20;

// Counts whole days since 1970 with days_from_civil and adds the hours and minutes as seconds, so
// no zone enters the result. For example, utc(2026, 6, 15, 10, 0) is 1781517600. The arguments are
// not range-checked.
uint32_t utc(int year, int month, int day, int hour, int minute)
{
    return (uint32_t)(days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60);
}

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The calendar's lines with folded ones joined (CRLF and one blank dropped);
// empty when a line does not end with CRLF.
std::vector<std::string> unfolded_lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t eol = text.find("\r\n", at);
        // A break without CRLF discards everything gathered so far, so the callers' check for an
        // empty result catches one bad line anywhere in the text.
        if (eol == std::string::npos)
            return {};
        std::string line = text.substr(at, eol - at);
        // The leading blank is the mark of a fold, not content, so exactly one character is
        // dropped and any further blanks stay. A first line with a leading blank has nothing to
        // join and is kept as a line of its own.
        if (!line.empty() && line[0] == ' ' && !lines.empty())
            lines.back() += line.substr(1);
        else
            lines.push_back(line);
        at = eol + 2;
    }
    return lines;
}

// Compares only the start of each line. A bare name such as "ATTENDEE" therefore counts the
// property with or without parameters, while a longer prefix pins the parameters too.
int count_of(const std::vector<std::string>& lines, const std::string& prefix)
{
    int n = 0;
    for (const std::string& l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0)
            n++;
    return n;
}

// The colon must follow the name directly, so a property carrying parameters is not found and
// gives "". A check of DTSTART through here thus also requires the form without a zone parameter.
// With several matches the first line wins.
std::string value_of(const std::vector<std::string>& lines, const std::string& name)
{
    for (const std::string& l : lines)
        if (l.compare(0, name.size() + 1, name + ":") == 0)
            return l.substr(name.size() + 1);
    return "";
}

// Each test books through create_scheduled_conference, which writes a schedules row and queues the
// mails. It then reads the spool, or asks conference_calendar for the row's text. The clock, zones
// and hooks set up here make the expected times and mails fixed.
class conference_invitation : public ivr_test {
protected:
    void SetUp() override
    {
        ivr_test::SetUp();
        // SetUp runs before each test, but the flag is static, so the web pages are initialised
        // once per process.
        static bool files = false;
        if (!files)
            web_pages::init();
        files = true;
        load_dictionary();
        timezone_fixture::load_builtin_zones();
        wire_email_notices();
        // As the daemon wires it (frame/hook_wiring.cpp).
        wire_email_templates();
        add_account(room_account, 1, "310", "conferences", 5);
        rebuild_all_domain_indexes();
        set_row(conferences, 5, {{"type", "scheduled"}, {"name", "Board"}});
        set_row(extensions, 1, {{"tz", "Europe/Berlin"}, {"email_address", "Alice <alice@a.test>; other@a.test"}});
        set_row(extensions, 2, {{"email_address", "bob@b.test"}});
        // The pin takes milliseconds. The cast comes before the multiplication because 1781517600
        // * 1000 does not fit in 32 bits. The bookings give "12/24" without a year, so the year
        // 2026 expected below hangs on this date.
        walltime_pin((uint64_t)utc(2026, 6, 15, 10, 0) * 1000);
        set_log_category(3, true);
        set_log_category(4, true);
    }
    void TearDown() override
    {
        // The hooks and the pinned clock are process-wide, so they are cleared here to keep them
        // from reaching tests of other fixtures.
        email_templates = {};
        email_senders = {};
        email_notices = {};
        walltime_pin(0);
        ivr_test::TearDown();
    }

    // Moderator, room, day and hours stay fixed and only the invitee list varies, so the tests can
    // share the same expected times. The result is the schedules row, which the tests require to
    // be above 0.
    static int book(const char* emails)
    {
        return create_scheduled_conference("11", "310", "12/24", "3:30 PM", "4:30 PM", "Plan, Q1", emails, "false",
                                           "", "");
    }
    static std::string cell(int row, const char* column) { return text_of(schedules.get(row, column)); }
};

TEST_F(conference_invitation, each_usable_invitee_gets_the_pin_of_his_role)
{
    int row = book("123;200; x@y.test ;bogus");
    ASSERT_GT(row, 0);
    std::string mpin = cell(row, "mpin"), upin = cell(row, "upin");
    std::vector<spooled_mail> mails = spooled_mails(".");
    ASSERT_EQ(mails.size(), 3u);
    EXPECT_EQ(count_lines("bogus is neither a user nor a valid email address. Not sending the conf invitation"), 1);
    // The expected UID is the upper-case MD5 of domain, room and chair PIN, followed by one blank.
    // The check through the reader cuts off "UID:" and compares the rest, blank included.
    const std::string uid =
        "UID:" + text_of(md5_hex(str::format("example.org:310:%s", str(mpin.c_str()))).to_upper()) + " ";
    // Mails are matched to this table by index, so it follows the order of the invitee list. The
    // flag is true for the chair and decides which PIN and role the description must hold.
    const std::pair<const char*, bool> expected[] = {{"alice@a.test", true}, {"bob@b.test", false}, {"x@y.test", false}};
    for (size_t i = 0; i < mails.size(); i++) {
        const spooled_mail& m = mails[i];
        EXPECT_TRUE(has(m.to, expected[i].first)) << m.to;
        EXPECT_EQ(m.content_type, "text/calendar; method=REQUEST; charset=\"utf-8\"");
        EXPECT_EQ(m.transfer_encoding, "8bit");
        EXPECT_TRUE(has(m.subject, "Conference invitation")) << m.subject;
        std::vector<std::string> lines = unfolded_lines(m.body);
        ASSERT_FALSE(lines.empty()) << m.body;
        EXPECT_EQ(lines.front(), "BEGIN:VCALENDAR");
        EXPECT_EQ(lines.back(), "END:VCALENDAR");
        EXPECT_EQ(value_of(lines, "METHOD"), "REQUEST");
        EXPECT_EQ(value_of(lines, "ORGANIZER"), "MAILTO:alice@a.test");
        // Every mail names all three invitees, whoever its recipient is; only the description
        // differs by role.
        EXPECT_EQ(count_of(lines, "ATTENDEE;ROLE=CHAIR;RSVP=FALSE:MAILTO:alice@a.test"), 1);
        EXPECT_EQ(count_of(lines, "ATTENDEE;ROLE=REQ-PARTICIPANT;RSVP=FALSE:MAILTO:bob@b.test"), 1);
        EXPECT_EQ(count_of(lines, "ATTENDEE;ROLE=REQ-PARTICIPANT;RSVP=FALSE:MAILTO:x@y.test"), 1);
        // Alice's zone is Europe/Berlin, one hour ahead of UTC in December, so 3:30 PM becomes
        // 14:30 and 4:30 PM becomes 15:30. DTSTAMP is the pinned clock, not the time of the
        // meeting.
        EXPECT_EQ(value_of(lines, "DTSTART"), "20261224T143000Z");
        EXPECT_EQ(value_of(lines, "DTEND"), "20261224T153000Z");
        EXPECT_EQ(value_of(lines, "DTSTAMP"), "20260615T100000Z");
        EXPECT_EQ(count_of(lines, uid), 1) << m.body;
        EXPECT_EQ(value_of(lines, "TRIGGER"), "-PT15M");
        EXPECT_EQ(count_of(lines, "BEGIN:VALARM"), 1);
        EXPECT_TRUE(has(value_of(lines, "SUMMARY"), "Plan, Q1")) << m.body;
        std::string description = value_of(lines, "DESCRIPTION");
        bool chair = expected[i].second;
        // Both directions are checked: the PIN of the recipient's own role must be there and the
        // other one must not, so a text that listed both PINs would fail.
        EXPECT_TRUE(has(description, chair ? mpin : upin)) << description;
        EXPECT_FALSE(has(description, chair ? upin : mpin)) << description;
        EXPECT_TRUE(has(description, chair ? "role moderator" : "role user")) << description;

        // As a calendar client reads it.
        calendar_reading cal = read_calendar(m.body, "invitation" + std::to_string(i) + ".ics");
        EXPECT_EQ(cal.get("error"), "") << m.body;
        EXPECT_EQ(cal.get("method"), "REQUEST") << cal.text();
        EXPECT_EQ(cal.all("event").size(), 1u) << cal.text();
        EXPECT_EQ(cal.get("organizer"), "MAILTO:alice@a.test");
        // Comparing whole vectors fixes the number and order of the attendees as well as their
        // roles.
        EXPECT_EQ(cal.all("attendee"), (std::vector<std::string>{"CHAIR FALSE MAILTO:alice@a.test",
                                                                 "REQ-PARTICIPANT FALSE MAILTO:bob@b.test",
                                                                 "REQ-PARTICIPANT FALSE MAILTO:x@y.test"}))
            << "the invitees that get the mail, no line for the entry that is no address";
        EXPECT_EQ(cal.get("dtstart"), "20261224T143000 utc");
        EXPECT_EQ(cal.get("dtend"), "20261224T153000 utc");
        EXPECT_EQ(cal.get("uid"), uid.substr(4)) << cal.text();
        EXPECT_TRUE(has(cal.get("summary"), "Plan, Q1")) << cal.text();
        EXPECT_TRUE(has(cal.get("description"), chair ? mpin : upin)) << cal.text();
        EXPECT_FALSE(has(cal.get("description"), chair ? upin : mpin)) << cal.text();
        EXPECT_TRUE(has(cal.get("description"), chair ? "role moderator" : "role user")) << cal.text();
        // The reader gives the trigger in seconds: the 15 minutes of -PT15M are 900, negative
        // because the alarm comes before the start.
        EXPECT_EQ(cal.all("trigger"), std::vector<std::string>{"-900"}) << cal.text();
    }
}

TEST_F(conference_invitation, nothing_goes_out_without_invitees_times_or_moderator)
{
    int row = book("");
    ASSERT_GT(row, 0);
    EXPECT_FALSE(email_conference_invitations(row));
    // The same row is reused for the next cases. Each column blanked for one case is filled again
    // before the next, so a refusal has a single cause: first no invitees, then no moderator, then
    // no end.
    schedules.set(row, column::emails, "200", false, false);
    schedules.set(row, column::moderator, "", false, false);
    EXPECT_FALSE(email_conference_invitations(row));
    EXPECT_EQ(count_lines("Cannot send conference invitation because there is no moderator"), 1);
    // The downloadable text depends on the moderator too and comes back empty without one.
    EXPECT_EQ(conference_calendar(row), str());
    schedules.set(row, column::moderator, "11", false, false);
    schedules.set(row, column::end, "", false, false);
    EXPECT_FALSE(email_conference_invitations(row));
    // The spool is looked at once, at the end, so it covers the booking itself as well as the
    // three refused calls.
    EXPECT_TRUE(spooled_mails(".").empty());
}

TEST_F(conference_invitation, entries_with_control_characters_and_accounts_without_address_are_skipped)
{
    // Account 200 still exists but has nothing to send to, which is logged differently from an
    // entry that is no user at all.
    set_row(extensions, 2, {{"email_address", ""}});
    int row = book("200;evil@x.test\r\nBcc: all@x.test;ok@z.test");
    ASSERT_GT(row, 0);
    std::vector<spooled_mail> mails = spooled_mails(".");
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_TRUE(has(mails[0].to, "ok@z.test")) << mails[0].to;
    EXPECT_FALSE(has(mails[0].body, "evil")) << mails[0].body;
    EXPECT_EQ(count_lines("200 does not have a valid email address. Not sending the conf invitation"), 1);
    EXPECT_EQ(count_lines("An invitee holds control characters. Not sending the conf invitation"), 1);
}

TEST_F(conference_invitation, the_download_entry_publishes_the_participant_pin)
{
    // The entry has no recipient whose role could choose a PIN, so it holds the participant's
    // alone and names neither organizer nor attendees.
    int row = book("200");
    ASSERT_GT(row, 0);
    std::string text = text_of(conference_calendar(row));
    std::vector<std::string> lines = unfolded_lines(text);
    ASSERT_FALSE(lines.empty()) << text;
    EXPECT_EQ(value_of(lines, "METHOD"), "PUBLISH");
    EXPECT_EQ(count_of(lines, "ORGANIZER"), 0);
    EXPECT_EQ(count_of(lines, "ATTENDEE"), 0);
    EXPECT_EQ(value_of(lines, "DTSTART"), "20261224T143000Z");
    std::string description = value_of(lines, "DESCRIPTION");
    EXPECT_TRUE(has(description, cell(row, "upin"))) << description;
    EXPECT_FALSE(has(description, cell(row, "mpin"))) << description;
    EXPECT_TRUE(has(description, "role user")) << description;
    EXPECT_EQ(lines.back(), "END:VCALENDAR");

    calendar_reading cal = read_calendar(text, "entry.ics");
    EXPECT_EQ(cal.get("error"), "") << text;
    EXPECT_EQ(cal.get("method"), "PUBLISH") << cal.text();
    EXPECT_EQ(cal.all("organizer").size(), 0u) << cal.text();
    EXPECT_EQ(cal.all("attendee").size(), 0u) << cal.text();
    EXPECT_EQ(cal.get("dtstart"), "20261224T143000 utc");
    EXPECT_TRUE(has(cal.get("description"), cell(row, "upin"))) << cal.text();
    EXPECT_FALSE(has(cal.get("description"), cell(row, "mpin"))) << cal.text();
}

// Names with the characters the calendar escapes, and one long enough to be
// folded, come back whole from the calendar reader.
TEST_F(conference_invitation, the_reader_gets_escaped_and_folded_names_back)
{
    // The first name holds a comma, a semicolon and one backslash. The second has 71 characters,
    // more than the 60 a line may have, so it is folded as well as escaped.
    const char* names[] = {"a,b;c\\d", "Quarterly planning of the whole sales team, with guests; agenda \\ notes"};
    for (const char* name : names) {
        int row = create_scheduled_conference("11", "310", "12/24", "3:30 PM", "4:30 PM", name, "200", "false", "", "");
        ASSERT_GT(row, 0) << name;
        calendar_reading cal = read_calendar(text_of(conference_calendar(row)), "names.ics");
        EXPECT_TRUE(has(cal.get("summary"), name)) << cal.text();
    }
}

TEST_F(conference_invitation, texts_are_escaped_folded_and_timed_in_utc)
{
    // Comma, semicolon and backslash each get a backslash in front, while a line feed or carriage
    // return turns into two visible characters, so no raw break is left that could be taken for
    // the end of a line.
    const std::pair<const char*, const char*> escapes[] = {
        {"a,b\nc", "a\\,b\\nc"},
        {"x;y\\z\r", "x\\;y\\\\z\\r"},
        {"plain", "plain"},
    };
    for (const auto& c : escapes)
        EXPECT_EQ(text_of(ical_escape(c.first)), c.second) << c.first;
    // The twenty words make 130 characters, none of which needs escaping. The text must therefore
    // come back unchanged once the folds are removed, and at most 60 characters a line means at
    // least three parts.
    std::string long_text;
    for (int i = 0; i < 20; i++)
        long_text += "word" + std::to_string(i) + " ";
    std::string folded = text_of(ical_escape(long_text.c_str()));
    size_t at = 0, parts = 0;
    std::string joined;
    while (at <= folded.size()) {
        size_t eol = folded.find("\r\n", at);
        std::string line = folded.substr(at, eol == std::string::npos ? std::string::npos : eol - at);
        // The limit covers the fold's leading blank, so a continuation line carries at most 59
        // characters of text.
        EXPECT_LT(line.size(), 61u) << line;
        // The first part has no fold mark and is taken whole. Later parts lose just one blank, so
        // a space between two words that falls on a fold must survive beside it.
        joined += parts == 0 ? line : line.substr(1);
        parts++;
        if (eol == std::string::npos)
            break;
        at = eol + 2;
    }
    EXPECT_GT(parts, 1u);
    EXPECT_EQ(joined, long_text);

    // Zero is a valid time and gives the first second of 1970, not an empty text. The 5 added to
    // the second value shows that seconds are kept, which the bookings' whole minutes cannot show.
    const std::pair<uint32_t, const char*> times[] = {
        {0, "19700101T000000Z"}, {utc(2026, 12, 24, 14, 30) + 5, "20261224T143005Z"}};
    for (const auto& t : times)
        EXPECT_EQ(text_of(ical_time(str(t.first, 0))), t.second);
}

}   // namespace conference_invitation_test
