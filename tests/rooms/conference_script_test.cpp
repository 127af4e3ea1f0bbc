// The conference room script on the call model's tables: the commands it
// queues for the core and the columns it leaves. PIN entry (room PINs and a
// scheduled room's), three wrong PINs ending the call, a room without PIN
// and intro "none", the count prompts, the room keys of a chair and of a
// participant, the recorded name and its removal with the last member, the
// moderator policies of a scheduled room (log lines without the PIN),
// join_room, the internal-call recording and the participants mail.
#include <map>
#include <string>
#include <vector>

#include "accounts/email_page_hooks.h"
#include "calls/calls.h"
#include "calls/conference_script_hooks.h"
#include "corebus/bus_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "rooms/conference.h"
#include "rooms/pin_guard.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/accounts/timezone_fixture.h"
#include "tests/common/ivr_wiring.h"
#include "tests/ivr/ivr_fixture.h"

namespace conference_script_test {

// What the participants mail got: the template and its variables.
struct sent_page {
    int account = 0;
    std::string name;
    std::map<std::string, std::string> vars;
};
std::vector<sent_page> pages;

bool record_page(int account_id, const str& template_name, std::map<str, str>& vars)
{
    sent_page page;
    page.account = account_id;
    page.name = text_of(template_name);
    for (const auto& v : vars)
        page.vars[text_of(v.first)] = text_of(v.second);
    pages.push_back(page);
    return true;
}

// Room account 20 "300" (conferences row 5) in example.org.
const int room_account = 20;

class conference_room : public ivr_test {
protected:
    void SetUp() override
    {
        ivr_test::SetUp();
        // Wrong PINs of earlier tests count no more.
        pin_guard_clear();
        wire_ivr_helpers();
        ::conference_script = conference_script_entries();
        email_pages.send_user_page = record_page;
        pages.clear();
        timezone_fixture::load_builtin_zones();
        // The room keys as their defaults have them.
        const std::pair<int, const char*> room_keys[] = {
            {setting_conf_terminate, "*9"}, {setting_conf_list, "*0"},    {setting_conf_mute, "*1"},
            {setting_conf_unmute, "*2"},    {setting_conf_muteall, "*7"}, {setting_conf_unmuteall, "*8"}};
        for (const auto& k : room_keys)
            set_setting_raw(k.first, str(k.second));
        add_account(room_account, 1, "300", "conferences", 5);
        rebuild_all_domain_indexes();
        room({{"pin", "11"}, {"upin", "22"}});
    }
    void TearDown() override
    {
        ::conference_script = {};
        email_pages = {};
        ivr_test::TearDown();
    }

    static void room(const row_cells& cells)
    {
        conferences.clear_row(5);
        set_row(conferences, 5, cells);
    }

    // A caller's call in the room's script, answered by nobody yet: its
    // call object; the leg's bus name is "c<n>".
    int caller(int n, const char* user = "caller", int extension = 0, int room_of_call = room_account)
    {
        int call = cobjs.new_row(false);
        cobjs.set(call, column::type, "conference", false, false);
        cobjs.set(call, column::iu, decimal(room_of_call), false, false);
        cobjs.set(call, column::from, str::format("<sip:%s@example.org>", str(user)), false, false);
        std::string bus = "c" + std::to_string(n);
        int leg = new_leg(true, str(bus.c_str()), str(("sip-" + bus).c_str()), "<sip:a@example.org>",
                          "<sip:300@example.org>", call, false);
        cobjs.set(call, column::leg, decimal(leg), false, false);
        if (extension)
            legs.set(leg, column::ext, decimal(extension), false, false);
        return call;
    }

    // Bodies queued since the last call.
    std::vector<std::string> bodies()
    {
        std::vector<std::string> out;
        for (const std::string& t : take_queued())
            out.push_back(body_of(t));
        return out;
    }
    static std::string joined(const std::vector<std::string>& parts)
    {
        std::string out;
        for (const std::string& p : parts)
            out += p + "\n";
        return out;
    }
    static std::string played(const std::vector<std::string>& sent)
    {
        std::string out;
        for (const std::string& b : sent) {
            size_t at = b.find("<PlayFile>");
            if (at == std::string::npos)
                continue;
            std::string file = b.substr(at + 10, b.find("</PlayFile>") - at - 10);
            if (!file.empty())
                out += (out.empty() ? "" : " ") + file;
        }
        return out;
    }
    static bool has(const std::vector<std::string>& sent, const std::string& part)
    {
        return joined(sent).find(part) != std::string::npos;
    }

    // Keys one by one, as the phone sends them.
    void keys(int call, const std::string& text)
    {
        for (char k : text)
            conference_dtmf(call, str(std::string(1, k).c_str()));
    }

    // From the call's route until it is in the room, every prompt ended.
    void enter(int call, const std::string& pin)
    {
        conference_route(call);
        keys(call, pin);
        for (int i = 0; i < 10 && cell(cobjs, call, "is") != "conference"; i++)
            conference_eof(call);
        ASSERT_EQ(cell(cobjs, call, "is"), "conference");
    }
};

TEST_F(conference_room, pin_entry_gives_the_role_or_the_wrong_pin_prompt)
{
    struct pin_case {
        const char* what;
        row_cells room;
        const char* digits;
        const char* state;   // after the digits
        const char* i3;
        const char* i4;      // the key
    };
    const pin_case cases[] = {
        {"chair PIN", {{"pin", "11"}, {"upin", "22"}}, "11", "rightpin", "chair", "-20"},
        {"participant PIN", {{"pin", "11"}, {"upin", "22"}}, "22", "rightpin", "participant", "-20"},
        {"other digits of that length", {{"pin", "11"}, {"upin", "22"}}, "33", "wrongpin", "", ""},
        {"shorter chair PIN reached first", {{"pin", "1"}, {"upin", "222"}}, "2", "wrongpin", "", ""},
        {"shorter chair PIN", {{"pin", "1"}, {"upin", "222"}}, "1", "rightpin", "chair", "-20"},
        {"waiting for more digits", {{"pin", "1234"}}, "12", "welcome", "", ""},
        {"ask_name after the PIN", {{"pin", "11"}, {"intro", "ask_name"}}, "11", "ask", "chair", "-20"},
    };
    for (const pin_case& c : cases) {
        room(c.room);
        int call = caller(1);
        conference_route(call);
        std::vector<std::string> sent = bodies();
        EXPECT_EQ(played(sent), "space10") << c.what;
        EXPECT_EQ(cell(cobjs, call, "if"), "$a/co_welcome_conference.wav") << c.what;
        keys(call, c.digits);
        sent = bodies();
        // The first digit stops the welcome.
        ASSERT_FALSE(sent.empty()) << c.what;
        EXPECT_NE(sent[0].find("<PlayFile></PlayFile><PlayLoop>false</PlayLoop><PlayAlert>false"), std::string::npos)
            << c.what << sent[0];
        EXPECT_EQ(cell(cobjs, call, "is"), c.state) << c.what;
        EXPECT_EQ(cell(cobjs, call, "i3"), c.i3) << c.what;
        EXPECT_EQ(cell(cobjs, call, "i4"), c.i4) << c.what;
        if (std::string(c.state) == "wrongpin") {
            EXPECT_EQ(played(sent), "audio_en/co_wrong_pin.wav") << c.what;
            EXPECT_EQ(cell(cobjs, call, "i1"), "") << c.what;
            conference_eof(call);
            EXPECT_EQ(played(bodies()), "audio_en/co_enter_pin.wav") << c.what;
            EXPECT_EQ(cell(cobjs, call, "is"), "enterpin") << c.what;
        }
        if (std::string(c.what) == "ask_name after the PIN") {
            EXPECT_EQ(played(sent), "audio_en/co_say_name.wav") << c.what;
        }
        cobjs.delete_row(call);
    }
}

TEST_F(conference_room, the_third_wrong_pin_is_logged_once_and_ends_the_call)
{
    int call = caller(1, "guesser");
    conference_route(call);
    bodies();
    keys(call, "33");
    conference_eof(call);
    keys(call, "44");
    // Typed over the wrong-PIN prompt: it plays again.
    keys(call, "55");
    EXPECT_EQ(count_lines("Conference: 3 wrong PINs for room 300 from guesser"), 1);
    std::vector<std::string> sent = bodies();
    EXPECT_FALSE(has(sent, "486")) << joined(sent);
    EXPECT_EQ(played(sent).substr(played(sent).rfind(' ') + 1), "audio_en/co_wrong_pin.wav");
    // Keys after the last wrong PIN change nothing; its prompt's end ends the call.
    keys(call, "11");
    EXPECT_EQ(cell(cobjs, call, "i3"), "");
    bodies();
    conference_eof(call);
    sent = bodies();
    EXPECT_TRUE(has(sent, "<StateCode>486</StateCode>")) << joined(sent);
    EXPECT_EQ(count_lines("wrong PINs"), 1);
}

// Wrong PINs count across calls: after three, the next call's PIN waits in
// silence (5 s) before it is checked, keys typed meanwhile are dropped, and
// the right PIN then admits the caller and starts the count again.
TEST_F(conference_room, wrong_pins_of_other_calls_hold_the_next_check)
{
    int guesser = caller(1, "guesser");
    conference_route(guesser);
    keys(guesser, "33");
    conference_eof(guesser);
    keys(guesser, "44");
    conference_eof(guesser);
    keys(guesser, "55");
    EXPECT_EQ(count_lines("PIN for room"), 0);
    bodies();

    int second = caller(2, "second");
    conference_route(second);
    bodies();
    keys(second, "22");
    std::vector<std::string> sent = bodies();
    EXPECT_EQ(cell(cobjs, second, "is"), "pinhold");
    EXPECT_EQ(played(sent), "space50") << joined(sent);
    EXPECT_EQ(count_lines("Conference: PIN for room 300 checked in 5 s"), 1);
    keys(second, "9");
    EXPECT_EQ(cell(cobjs, second, "i1"), "22") << "a key during the hold is dropped";
    conference_eof(second);
    EXPECT_EQ(cell(cobjs, second, "is"), "rightpin");
    EXPECT_EQ(cell(cobjs, second, "i3"), "participant");

    int third = caller(3, "third");
    conference_route(third);
    keys(third, "11");
    EXPECT_EQ(cell(cobjs, third, "is"), "rightpin") << "the right PIN started the count again";
}

TEST_F(conference_room, a_room_without_pin_and_intro_none_takes_the_caller_straight_in)
{
    room({{"intro", "none"}});
    int call = caller(1);
    conference_route(call);
    std::vector<std::string> sent = bodies();
    EXPECT_EQ(played(sent), "") << joined(sent);
    EXPECT_TRUE(has(sent, "<ConfDest>-20</ConfDest>")) << joined(sent);
    EXPECT_TRUE(has(sent, "<StateCode>200</StateCode>")) << joined(sent);
    EXPECT_FALSE(has(sent, "PlayConferenceAnnoucement")) << joined(sent);
    EXPECT_EQ(cell(cobjs, call, "is"), "conference");
    EXPECT_EQ(cell(cobjs, call, "i4"), "-20");
    EXPECT_NE(cell(cobjs, call, "i5"), "");
    // Leaving: no tone either, for the other member.
    int second = caller(2);
    conference_route(second);
    bodies();
    conference_hangup(call);
    EXPECT_FALSE(has(bodies(), "PlayConferenceAnnoucement"));
}

TEST_F(conference_room, the_count_prompts_follow_the_members_and_arrivals_ring_the_room)
{
    const char* const counts[] = {
        "audio_en/co_right_pin.wav audio_en/co_only_one.wav",
        "audio_en/co_right_pin.wav audio_en/co_there_is.wav",
        "audio_en/co_right_pin.wav audio_en/co_there_are.wav audio_en/bi_2.wav audio_en/co_more_participants.wav",
        "audio_en/co_right_pin.wav audio_en/co_there_are.wav audio_en/bi_3.wav audio_en/co_more_participants.wav",
    };
    for (int n = 0; n < 4; n++) {
        int call = caller(n + 1);
        conference_route(call);
        bodies();
        keys(call, "22");
        std::string heard;
        std::vector<std::string> sent = bodies();
        heard = played(sent);
        for (int i = 0; i < 10 && cell(cobjs, call, "is") != "conference"; i++) {
            conference_eof(call);
            sent = bodies();
            std::string more = played(sent);
            if (!more.empty())
                heard += " " + more;
        }
        EXPECT_EQ(heard, counts[n]);
        EXPECT_TRUE(has(sent, "<ConfDest>-20</ConfDest>")) << joined(sent);
        EXPECT_TRUE(has(sent, "<sns:PlayConferenceAnnoucement><Conference>-20</Conference><Name>audio_moh/dingdong.wav"))
            << joined(sent);
    }
}

TEST_F(conference_room, room_keys_of_a_chair_and_of_a_participant)
{
    int chair = caller(1, "chair", 11);
    int other = caller(2);
    int third = caller(3);
    enter(chair, "11");
    enter(other, "22");
    enter(third, "22");
    bodies();

    // A participant's *9 does nothing; *1 and *2 mute and unmute his leg.
    keys(other, "*9");
    EXPECT_TRUE(bodies().empty());
    keys(other, "*1");
    EXPECT_EQ(joined(bodies()), "<sns:CallMute><CallID>c2</CallID><Mute>true</Mute></sns:CallMute>\n");
    // A digit after a matched sequence extends it: nothing matches.
    keys(other, "2");
    EXPECT_TRUE(bodies().empty());
    keys(other, "*2");
    EXPECT_EQ(joined(bodies()), "<sns:CallMute><CallID>c2</CallID><Mute>false</Mute></sns:CallMute>\n");
    keys(other, "*7");
    EXPECT_TRUE(bodies().empty());

    // The chair mutes and unmutes the room.
    keys(chair, "*7");
    EXPECT_EQ(joined(bodies()), "<sns:ConfMute><Conference>-20</Conference><Mute>true</Mute></sns:ConfMute>\n");
    keys(chair, "*8");
    EXPECT_EQ(joined(bodies()), "<sns:ConfMute><Conference>-20</Conference><Mute>false</Mute></sns:ConfMute>\n");

    // The chair's *0: the participants mail to his extension, cells escaped.
    extensions.set(1, column::email_address, "alice@example.org", false, false);
    cobjs.set(third, column::from, "<sip:a%3cb@example.org>", false, false);
    keys(chair, "*0");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].account, 11);
    EXPECT_EQ(pages[0].name, "email_confstat.htm");
    EXPECT_EQ(pages[0].vars["conference"], "300");
    EXPECT_EQ(pages[0].vars["user"], "11");
    EXPECT_NE(pages[0].vars["participants"].find("</td><td>chair</td>\r\n"), std::string::npos);
    EXPECT_NE(pages[0].vars["participants"].find("</td><td>a&lt;b</td>\r\n"), std::string::npos)
        << pages[0].vars["participants"];
    EXPECT_EQ(pages[0].vars["participants"].find("a<b"), std::string::npos);
    EXPECT_EQ(pages[0].vars["participants"].rfind("<tr><td>20", 0), 0u) << pages[0].vars["participants"];

    // The chair's *9 clears the room; he stays.
    keys(chair, "*9");
    std::string sent = joined(bodies());
    EXPECT_NE(sent.find("<CallID>c2</CallID>"), std::string::npos) << sent;
    EXPECT_NE(sent.find("<CallID>c3</CallID>"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("<CallID>c1</CallID>"), std::string::npos) << sent;
    EXPECT_NE(sent.find("<StateCode>486</StateCode>"), std::string::npos) << sent;
    EXPECT_EQ(count_lines("Conference cleared up by pressing *9"), 1);
    EXPECT_EQ(count_lines("cleared up by pressing *9"), 3);
}

TEST_F(conference_room, a_recorded_name_lives_until_the_last_member_leaves)
{
    room({{"intro", "ask_name"}});
    int first = caller(1);
    conference_route(first);
    conference_eof(first);   // the welcome's space
    conference_eof(first);   // the welcome: no PIN, ask
    EXPECT_EQ(cell(cobjs, first, "is"), "ask");
    keys(first, "5");        // ignored while asked
    EXPECT_EQ(cell(cobjs, first, "is"), "ask");
    conference_eof(first);
    conference_eof(first);   // the beep: the recording starts
    EXPECT_EQ(cell(cobjs, first, "is"), "rec");
    std::string name = cell(cobjs, first, "i6");
    EXPECT_EQ(name.rfind("recordings/conf", 0), 0u) << name;
    std::vector<std::string> sent = bodies();
    EXPECT_TRUE(has(sent, "<sns:SetRecording><CallID>c1</CallID><ID>recname</ID>")) << joined(sent);
    EXPECT_EQ(wipers.count_rows(column::context, "c:-20"), 1);
    keys(first, "#");
    EXPECT_EQ(cell(cobjs, first, "is"), "rightpin");
    for (int i = 0; i < 5 && cell(cobjs, first, "is") != "conference"; i++)
        conference_eof(first);
    sent = bodies();
    EXPECT_TRUE(has(sent, "<Name>audio_moh/dingdong.wav " + name + "</Name>")) << joined(sent);

    // A second caller hangs up in PIN entry (no key yet): nothing is deleted.
    int second = caller(2);
    conference_route(second);
    conference_hangup(second);
    cobjs.delete_row(second);
    EXPECT_EQ(wipers.count_rows(column::context, "c:-20"), 1);
    // The last member leaves: the names of the instance go.
    conference_hangup(first);
    EXPECT_EQ(wipers.count_rows(column::context, "c:-20"), 0);
}

TEST_F(conference_room, a_scheduled_room_mutes_until_the_chair_and_clears_when_he_leaves)
{
    room({{"type", "scheduled"}, {"length", "4"}});
    int schedule = schedules.new_row(false);
    set_row(schedules, schedule,
            {{"id", "20"}, {"upin", "1234"}, {"mpin", "9876"}, {"record", "true"}, {"mod_enter", "unmute_enter"},
             {"mod_exit", "hangup_all"}});
    int guest = caller(1);
    enter(guest, "1234");
    EXPECT_EQ(cell(cobjs, guest, "i3"), "participant " + std::to_string(schedule));
    // The booking's row keys the mixer, not its PIN.
    const std::string key = std::to_string(schedule);
    EXPECT_EQ(cell(cobjs, guest, "i4"), key);
    std::vector<std::string> sent = bodies();
    EXPECT_TRUE(has(sent, "<sns:ConfMute><Conference>" + key + "</Conference><Mute>true</Mute>")) << joined(sent);
    EXPECT_EQ(count_lines("No moderator present in conference schedule " + std::to_string(schedule) + " yet"), 1);

    int chair = caller(2);
    conference_route(chair);
    keys(chair, "9876");
    sent = bodies();
    std::string heard = played(sent);
    for (int i = 0; i < 10 && cell(cobjs, chair, "is") != "conference"; i++) {
        conference_eof(chair);
        std::vector<std::string> more = bodies();
        sent.insert(sent.end(), more.begin(), more.end());
        heard += " " + played(more);
    }
    EXPECT_NE(heard.find("audio_en/co_record.wav"), std::string::npos) << heard;
    EXPECT_TRUE(has(sent, "<sns:SetRecording><CallID>c2</CallID><ID>" + key + "</ID>")) << joined(sent);
    EXPECT_TRUE(has(sent, "recordings/schedule" + key + ".wav")) << joined(sent);
    EXPECT_TRUE(has(sent, "<sns:ConfMute><Conference>" + key + "</Conference><Mute>false</Mute>")) << joined(sent);

    // The last chair leaves: the others get 486.
    conference_hangup(chair);
    sent = bodies();
    EXPECT_TRUE(has(sent, "<CallID>c1</CallID>")) << joined(sent);
    EXPECT_TRUE(has(sent, "<StateCode>486</StateCode>")) << joined(sent);
    // No log line names the moderator PIN.
    for (const std::string& line : logged())
        EXPECT_EQ(line.find("9876"), std::string::npos) << line;
}

// Bookings never share a mixer: PINs are unique only within a room, so the
// mixer's key is the booking's, and the core reads it as a number that no
// other text names.
TEST_F(conference_room, bookings_with_like_pins_get_mixers_of_their_own)
{
    // 300 and 301 of domain 1, 300 of domain 2, and 302 with 6-digit PINs.
    add_account(21, 1, "301", "conferences", 6);
    add_account(22, 2, "300", "conferences", 7);
    add_account(23, 1, "302", "conferences", 8);
    rebuild_all_domain_indexes();
    for (int detail : {6, 7})
        set_row(conferences, detail, {{"type", "scheduled"}, {"length", "4"}});
    set_row(conferences, 8, {{"type", "scheduled"}, {"length", "6"}});
    struct booking_pair {
        const char* what;
        int room_a;
        const char* pin_a;
        int room_b;
        const char* pin_b;
    };
    const booking_pair cases[] = {
        {"one PIN in two rooms of a domain", 20, "7777", 21, "7777"},
        {"one PIN in rooms of two domains", 20, "7777", 22, "7777"},
        {"PINs equal as numbers", 20, "0042", 23, "000042"},
        {"two bookings of one room", 20, "1234", 20, "5678"},
        {"PINs of zeros", 20, "0000", 23, "000000"},
    };
    room({{"type", "scheduled"}, {"length", "4"}});
    int n = 1;
    for (const booking_pair& c : cases) {
        schedules.clear();
        std::string dest[2];
        const std::pair<int, const char*> sides[2] = {{c.room_a, c.pin_a}, {c.room_b, c.pin_b}};
        for (int side = 0; side < 2; side++) {
            // The chair PINs follow from the participant PINs: alike for
            // alike bookings.
            int row = schedules.new_row(false);
            set_row(schedules, row,
                    {{"id", std::to_string(sides[side].first)}, {"upin", sides[side].second},
                     {"mpin", std::string(sides[side].second).substr(1) + "9"}});
            int call = caller(n++, "caller", 0, sides[side].first);
            enter(call, sides[side].second);
            for (const std::string& b : bodies()) {
                size_t at = b.find("<ConfDest>");
                if (at != std::string::npos && b.find("<ConfDest></ConfDest>") == std::string::npos)
                    dest[side] = b.substr(at + 10, b.find("</ConfDest>") - at - 10);
            }
            EXPECT_EQ(cell(cobjs, call, "i4"), std::to_string(row)) << c.what;
        }
        int mixer[2];
        for (int side = 0; side < 2; side++)
            mixer[side] = bus_fields(str(("<ConfDest>" + dest[side] + "</ConfDest>").c_str()))
                              .get_conference_id("ConfDest");
        EXPECT_NE(mixer[0], 0) << c.what << " " << dest[0];
        EXPECT_NE(mixer[1], 0) << c.what << " " << dest[1];
        EXPECT_NE(mixer[0], mixer[1]) << c.what << " " << dest[0] << " " << dest[1];
    }
}

// A scheduled room whose `length` is below 4 (or empty) takes 6-digit PINs,
// the length its bookings draw; four digits are not yet compared.
TEST_F(conference_room, a_scheduled_room_without_a_usable_length_takes_six_digit_pins)
{
    const char* lengths[] = {"", "3", "6"};
    int n = 1;
    for (const char* length : lengths) {
        room({{"type", "scheduled"}, {"length", length}});
        int schedule = schedules.new_row(false);
        set_row(schedules, schedule, {{"id", "20"}, {"upin", "123456"}, {"mpin", "987654"}});
        int waiting = caller(n++);
        conference_route(waiting);
        keys(waiting, "1234");
        EXPECT_NE(cell(cobjs, waiting, "is"), "wrongpin") << length;
        EXPECT_EQ(cell(cobjs, waiting, "i3"), "") << length;
        int guest = caller(n++);
        enter(guest, "123456");
        EXPECT_EQ(cell(cobjs, guest, "i3"), "participant " + std::to_string(schedule)) << length;
        schedules.delete_row(schedule);
    }
}

TEST_F(conference_room, a_key_during_the_welcome_of_a_room_without_pins_leaves_the_caller_in_pin_entry)
{
    room({});
    int call = caller(1);
    conference_route(call);
    bodies();
    keys(call, "5");
    std::vector<std::string> sent = bodies();
    // The welcome stops; no PIN can match, and nothing more is played.
    ASSERT_EQ(sent.size(), 1u) << joined(sent);
    EXPECT_NE(sent[0].find("<PlayFile></PlayFile>"), std::string::npos) << sent[0];
    EXPECT_EQ(cell(cobjs, call, "is"), "welcome");
    EXPECT_EQ(cell(cobjs, call, "i1"), "5");
    EXPECT_EQ(cell(cobjs, call, "i4"), "");
}

TEST_F(conference_room, join_room_keys_the_instance_by_the_negated_account)
{
    room({{"intro", "none"}});
    int call = caller(1);
    conference_join_room(call, 42);
    EXPECT_EQ(cell(cobjs, call, "i4"), "-42");
    EXPECT_EQ(cell(cobjs, call, "is"), "rightpin");
    EXPECT_EQ(cell(cobjs, call, "i3"), "");
}

TEST_F(conference_room, an_internal_call_recording_names_the_leg_file)
{
    room({{"intro", "none"}});
    domains.set(1, column::rec_internal, "true", false, false);
    int call = caller(1);
    conference_route(call);
    std::vector<std::string> sent = bodies();
    std::string file = str::format("recordings/conference%d-20.wav", (int)(start_ms / 1000)).c_str();
    EXPECT_TRUE(has(sent, "<ID>20</ID>")) << joined(sent);
    EXPECT_TRUE(has(sent, file)) << joined(sent);
    EXPECT_EQ(cell(legs, cobjs.get(call, column::leg).to_int(), "rec"), file);
}

}  // namespace conference_script_test
