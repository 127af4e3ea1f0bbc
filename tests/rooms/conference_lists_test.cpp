// The conference web lists with the wall clock pinned: the select box of
// scheduled rooms, and the list of a user's schedules with the expiry,
// the recording link and two bookings of one room at one start.
#include <fstream>
#include <string>

#include "db/schema.h"
#include "rooms/conference.h"
#include "rooms/conference_lists.h"
#include "rooms/conference_schedule.h"
#include "runtime/files.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/accounts/timezone_fixture.h"
#include "tests/ivr/ivr_fixture.h"

namespace conference_lists_test {

// Scheduled room 20 "310" (conferences row 5), open room 21 "311" (row 6),
// the user 11 "123" in example.org (UTC, no zone set).
const uint32_t now = 1781517600;   // 2026-06-15 10:00 UTC

// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int count_of(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

bool has_text(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The tests write schedules rows directly and then render the page for user 11. Rendering also
// removes expired bookings, so the tests look at the table and the files after it as well as at
// the HTML.
class conference_lists : public ivr_test {
protected:
    void SetUp() override
    {
        ivr_test::SetUp();
        timezone_fixture::load_builtin_zones();
        add_account(20, 1, "310", "conferences", 5);
        add_account(21, 1, "311", "conferences", 6);
        rebuild_all_domain_indexes();
        // The markup characters in the name show whether the select box escapes what it prints.
        set_row(conferences, 5, {{"type", "scheduled"}, {"name", "<b>Board&"}});
        set_row(conferences, 6, {{"type", "open"}, {"name", "Open"}});
        walltime_pin((uint64_t)now * 1000);
        // Bookings expire 86400 seconds, one day, after their end. Together with the pinned clock
        // this puts the limit at exactly now - 86400.
        set_setting_raw(setting_conf_expiry, "86400");
        set_log_category(3, true);
    }
    void TearDown() override
    {
        walltime_pin(0);
        ivr_test::TearDown();
    }

    // Writing the row directly allows starts in the past and chosen PINs. The participant PIN is
    // the same for every booking, so only the chair's PIN tells them apart. The moderator decides
    // whose list shows the row.
    static int schedule(const char* name, uint32_t start, uint32_t end, const char* mpin, const char* record,
                        const char* moderator = "11")
    {
        int row = schedules.new_row(false);
        set_row(schedules, row,
                {{"id", "20"}, {"name", name}, {"upin", "5555"}, {"mpin", mpin}, {"start", std::to_string(start)},
                 {"end", std::to_string(end)}, {"moderator", moderator}, {"record", record},
                 {"mod_enter", "unmute_enter"}});
        return row;
    }
    // The page address already has a query. The links expected below begin "user.htm?load_conf="
    // and the like, so the old query must be replaced, not extended.
    static std::string list() { return text_of(emit_conference_list("/user.htm?x=1", "11")); }
};

TEST_F(conference_lists, the_select_box_holds_only_scheduled_rooms)
{
    std::string box = text_of(emit_conference_select(11, "room", "<none>"));
    EXPECT_EQ(box, "<select id=\"room\" name=\"room\" class=\"cCombo\">\r\n"
                   "<option value=\"310\">&#60;b&#62;Board&#38; (310)</option>\r\n"
                   "</select>\r\n");
    // Blanking the type takes away the last scheduled room, and the box falls back to one entry
    // with the value "-" and the caller's escaped text.
    set_row(conferences, 5, {{"type", ""}});
    box = text_of(emit_conference_select(11, "room", "<none>"));
    EXPECT_EQ(count_of(box, "<option"), 1) << box;
    EXPECT_EQ(count_of(box, "<option value=\"-\">&#60;none&#62;</option>"), 1) << box;
    // Without a user account there is no box at all, not even the fallback entry.
    EXPECT_EQ(text_of(emit_conference_select(0, "room", "-")), "");
}

TEST_F(conference_lists, expired_schedules_go_unless_they_record)
{
    // Ten seconds past the limit: a booking that ended then is 86410 seconds old against the 86400
    // allowed. The recent one ended 60 seconds ago and is well inside.
    const uint32_t long_ago = now - 86400 - 10;
    int expired = schedule("Old", long_ago - 3600, long_ago, "1111", "false");
    int kept = schedule("Kept", long_ago - 3600, long_ago, "2222", "true");
    int recent = schedule("Recent", now - 3600, now - 60, "3333", "");
    // The path is taken before the list is rendered, because rendering deletes the row it is
    // derived from.
    const std::string expired_file = text_of(schedule_recording_file(expired));
    ASSERT_TRUE(append_file("RIFF", expired_file.c_str()));
    ASSERT_TRUE(append_file("RIFF", text_of(schedule_recording_file(kept)).c_str()));
    std::string html = list();
    EXPECT_FALSE(schedules.has_row(expired));
    EXPECT_FALSE(file_exists(expired_file.c_str()));
    EXPECT_EQ(count_lines("Deleting expired conference Old"), 1);
    EXPECT_FALSE(has_text(html, "Old"));
    EXPECT_TRUE(schedules.has_row(kept));
    EXPECT_TRUE(has_text(html, "<tr><td>Kept (R)</td>")) << html;
    // The closing quote belongs to the searched text; without it row 1 would also match the link
    // of row 10.
    EXPECT_TRUE(has_text(html, "user.htm?load_conf=" + std::to_string(kept) + "\"")) << html;
    EXPECT_TRUE(schedules.has_row(recent));
    // The user has no zone set, so the start, one hour before the pinned 10:00 UTC, shows as
    // 09:00.
    EXPECT_TRUE(has_text(html, "<tr><td>Recent</td><td>06/15/2026 09:00")) << html;
    EXPECT_TRUE(has_text(html, "user.htm?delete_conf=" + std::to_string(recent) + "\"")) << html;
    EXPECT_TRUE(has_text(html, "user.htm?sched_conf=" + std::to_string(recent) + "\"")) << html;
    EXPECT_TRUE(has_text(html, "<tr id=conf_" + std::to_string(recent) + " style=\"display:none\">")) << html;
    // Kept starts first, so its row comes first.
    EXPECT_LT(html.find("Kept"), html.find("Recent"));
}

TEST_F(conference_lists, the_recording_link_needs_a_file_with_content)
{
    int row = schedule("Talk", now + 3600, now + 7200, "4444", "true");
    std::string link = "load_conf=" + std::to_string(row);
    EXPECT_FALSE(has_text(list(), link));
    // An empty file (a recording just opened).
    const std::string file = text_of(schedule_recording_file(row));
    ASSERT_TRUE(append_file("x", file.c_str()));
    // Truncating leaves the file in place with no bytes. The check that it still exists makes this
    // a different case from the missing file above.
    std::ofstream(file, std::ios::trunc).close();
    ASSERT_TRUE(file_exists(file.c_str()));
    EXPECT_FALSE(has_text(list(), link));
    // Another booking's file with the PIN in its name is not this one's.
    ASSERT_TRUE(append_file("RIFF", "recordings/conference4444.wav"));
    EXPECT_FALSE(has_text(list(), link));
    // Only the content of this booking's own file changes between the last two renderings, so that
    // alone brings the link.
    ASSERT_TRUE(append_file("RIFF", file.c_str()));
    EXPECT_TRUE(has_text(list(), link));
}

TEST_F(conference_lists, two_bookings_of_a_room_at_one_start_both_show_and_others_are_not_listed)
{
    // Room, start and end are the same and only name and chair PIN differ, so a list keyed by
    // start time would lose one of the two.
    int first = schedule("First", now + 3600, now + 7200, "6666", "");
    int second = schedule("Second", now + 3600, now + 7200, "7777", "");
    schedule("Foreign", now + 3600, now + 7200, "8888", "", "13");
    std::string html = list();
    EXPECT_EQ(count_of(html, "delete_conf=" + std::to_string(first) + "\""), 1) << html;
    EXPECT_EQ(count_of(html, "delete_conf=" + std::to_string(second) + "\""), 1) << html;
    EXPECT_FALSE(has_text(html, "Foreign"));
    // Only the visible rows begin with "<tr><td>"; the hidden row of each booking begins with "<tr
    // id=conf_" and is not counted.
    EXPECT_EQ(count_of(html, "<tr><td>"), 2) << html;
}

}   // namespace conference_lists_test
