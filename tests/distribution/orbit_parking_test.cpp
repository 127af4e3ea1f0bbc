// In-process: which orbit a held call is parked on, what the parked call's
// row and leg get, the reminder times, the held-call choice, the parked
// caller's keys and finding the call to retrieve.
#include <gtest/gtest.h>

#include "park_pickup_fixture.h"
#include "calls/park_pickup_hooks.h"
#include "db/moh_source.h"
#include "accounts/account_fields.h"
#include "distribution/orbit.h"
#include "tests/common/call_recorder.h"
#include "tests/common/console_recorder.h"

namespace orbit_parking_test {

// Checks parking and retrieving on rows set by hand, without a running daemon. The tests put held
// or parked calls into the fixture's tables, clear the log and the queue where old entries would
// disturb the counts, and call the parking, routing, key, timer or search function directly. They
// then compare its result, the call's and legs' cells, the queued bodies and the log lines. Three
// table-driven suites cover the choice of orbit, the reminder time and the choice of the call to
// retrieve.
class orbit_parking : public park_pickup_test {};

struct parking_case {
    const char* name;
    const char* list;        // 123's `orbits`
    const char* requested;   // the orbit named after the park code
    bool held;               // 123 holds a call
    int occupied[2];         // orbits with a call on them already
    int expected;            // orbit account parked on, 0 for none
    const char* line;        // the one log line expected, "" for none
};

// Account 21 is orbit 701 and 22 is 702. A named orbit replaces the list and has no fallback: in
// named_orbit_occupied 702 is taken, and the result is 0 although 701 from the list is free.
const parking_case parking_cases[] = {
    {"first_free_of_the_list", "701 702", "", true, {0, 0}, 21, ""},
    {"next_when_the_first_is_taken", "701 702", "", true, {21, 0}, 22, ""},
    {"none_free", "701 702", "", true, {21, 22},
     0, "The call of user 123 cannot be parked as there was no free orbit available in 701 702"},
    {"list_trimmed_in_the_line", " 701 702 ", "", true, {21, 22},
     0, "The call of user 123 cannot be parked as there was no free orbit available in 701 702"},
    {"empty_list_is_silent", "", "", true, {0, 0}, 0, ""},
    {"named_orbit", "701", "702", true, {0, 0}, 22, "Parking call on orbit 702"},
    {"named_orbit_occupied", "701", "702", true, {22, 0}, 0, ""},
    {"named_account_no_orbit", "701", "200", true, {0, 0}, 0, ""},
    {"named_unknown", "701", "799", true, {0, 0}, 0, ""},
    {"nothing_held", "701 702", "", false, {0, 0}, 0, "Could not find call of user 123 that should be parked"},
};

class orbit_choice : public orbit_parking, public testing::WithParamInterface<parking_case> {};

TEST_P(orbit_choice, parks_on_the_expected_orbit_or_leaves_the_call)
{
    const parking_case& c = GetParam();
    set_row(extensions, 1, {{"orbits", c.list}});
    // When held is false the call and its legs still exist but the leg is "connected", so the
    // search must go by the leg's state and not by the call's presence.
    add_held_call(1, 1, "1797204590.0", c.held ? "holding" : "connected");
    for (int i = 0; i < 2; i++)
        if (c.occupied[i] != 0)
            add_parked_call(5 + i, 10 + i, c.occupied[i]);
    // The log and the queue are emptied after the set-up, so the counts below belong to park_call
    // alone.
    forget_log();
    take_queued();

    EXPECT_EQ(park_call(11, 0, c.requested), c.expected);

    std::string wanted = c.line;
    // Each phrase must be logged once if the expected line contains it and not at all otherwise.
    // An empty expected line therefore means that none of the three appears, while other log lines
    // are not looked at.
    for (const char* line : {"Parking call on orbit", "cannot be parked", "Could not find call"})
        EXPECT_EQ(count_lines(line), wanted.find(line) != std::string::npos ? 1 : 0) << line;
    if (!wanted.empty()) {
        EXPECT_EQ(count_lines(wanted), 1) << wanted;
    }
    if (c.expected == 0) {
        // The held call stays as it was and nothing went to the core.
        EXPECT_EQ(cell(cobjs, 1, "type"), "attendant");
        EXPECT_EQ(cell(cobjs, 1, "iu"), "");
        EXPECT_EQ(cell(cobjs, 1, "leg"), "1");
        EXPECT_EQ(cell(legs, 1, "state"), c.held ? "holding" : "connected");
        EXPECT_TRUE(take_queued().empty());
        return;
    }
    EXPECT_EQ(cell(cobjs, 1, "type"), "orbit");
    EXPECT_EQ(cell(cobjs, 1, "iu"), std::to_string(c.expected));
    EXPECT_EQ(cell(cobjs, 1, "ia"), "11");
    // The call's `leg` moves from 1, the parker's leg that is ended, to 2, the party left waiting
    // on the orbit.
    EXPECT_EQ(cell(cobjs, 1, "leg"), "2");
    EXPECT_EQ(cell(cobjs, 1, "is"), "connected");
    std::vector<std::string> sent = bodies();
    EXPECT_GE(count_with(sent, "p1"), 1) << "the parker's leg ends\n" << joined(sent);
    // Exactly one body may match all four texts, so music started twice for the waiting party
    // fails too.
    EXPECT_EQ(count_with_all(sent, {"SetMohFile", ">h1<", ">65536<", "<MOHDelta>4<"}), 1) << joined(sent);
    EXPECT_EQ(count_with(sent, "<StateCode>200</StateCode>"), 1) << joined(sent);
    // The domain has no park_reminder and the orbits none: no reminder.
    EXPECT_EQ(count_with(sent, "park_reminder"), 0) << joined(sent);
}

INSTANTIATE_TEST_SUITE_P(cases, orbit_choice, testing::ValuesIn(parking_cases),
                         [](const testing::TestParamInfo<parking_case>& i) { return std::string(i.param.name); });

struct reminder_case {
    const char* name;
    const char* orbit_reminder;
    const char* domain_reminder;
    const char* expires;   // "" for no reminder
};

// The cells are in seconds and the timer in milliseconds: "15" gives "15000". A filled orbit cell
// wins over the domain, even when it is odd: "-5" with a domain value of 30 gives a minute, not
// 30000. An empty one falls through to the domain.
const reminder_case reminder_cases[] = {
    {"domain_value", "", "5", "5000"},
    {"orbit_off_over_domain", "false", "30", ""},
    {"zero_is_a_minute", "0", "", "60000"},
    {"negative_is_a_minute", "-5", "30", "60000"},
    {"true_is_a_minute", "true", "", "60000"},
    {"orbit_value", "15", "30", "15000"},
    {"none_anywhere", "", "", ""},
};

class reminder_time : public orbit_parking, public testing::WithParamInterface<reminder_case> {};

TEST_P(reminder_time, a_call_parked_by_an_extension_is_reminded_after_it)
{
    const reminder_case& c = GetParam();
    set_row(orbits, 1, {{"reminder", c.orbit_reminder}});
    set_row(domains, 1, {{"park_reminder", c.domain_reminder}});
    add_held_call(1, 1, "1797204590.0");
    take_queued();
    ASSERT_EQ(park_call(11, 0, str()), 21);
    std::vector<std::string> sent = bodies();
    std::string expires = c.expires;
    if (expires.empty()) {
        EXPECT_EQ(count_with(sent, "park_reminder"), 0) << joined(sent);
    } else {
        // The timer is set on h1, the waiting party's dialog, and its last argument is empty; the
        // retry after a failed reminder carries the orbit account there.
        EXPECT_EQ(count_with(sent, body(set_dialog_timeout_body("h1", str(c.expires), "park_reminder", str()))), 1)
            << joined(sent);
    }
}

INSTANTIATE_TEST_SUITE_P(cases, reminder_time, testing::ValuesIn(reminder_cases),
                         [](const testing::TestParamInfo<reminder_case>& i) { return std::string(i.param.name); });

TEST_F(orbit_parking, a_parked_call_wakes_the_consoles_of_its_orbit_without_a_call_element)
{
    set_setting_raw(setting_web_console_disabled, str("false"));
    struct item {
        const char* why;
        bool orbit_builder;
        int call;              // its legs call and call + 1, held later than the one before
        int orbit;
        const char* posted;    // "account domain kind [text]"
    };
    // The first call stays on 21 while the second is parked, which is why the second one lands on
    // 22.
    const item items[] = {
        {"the orbit's empty update under kind orbit", true, 1, 21, "21 1 orbit []"},
        {"an empty orbit entry posts nothing", false, 3, 22, ""},
    };
    for (const item& i : items) {
        record_console_entries();
        // The builder is removed after the recording is set up, so the second round parks with
        // recording on but nothing to build the orbit's entry.
        if (!i.orbit_builder)
            console_postings.build_console_orbit_update = nullptr;
        // The digit of the call completes the time: call 1 is held at 1797204591.0 and call 3 at
        // 1797204593.0.
        add_held_call(i.call, i.call, "179720459" + std::to_string(i.call) + ".0");
        forget_log();
        ASSERT_EQ(park_call(11, 0, str()), i.orbit) << i.why;
        std::vector<std::string> posted = console_recorder::posted();
        // An empty text stands for no posting at all, so it becomes an empty vector and not a
        // vector with one empty string.
        EXPECT_EQ(posted, i.posted[0] ? std::vector<std::string>{i.posted} : std::vector<std::string>{}) << i.why;
        EXPECT_EQ(count_lines(recorded_call_line("build_console_call_update")), 0) << i.why;
    }
    console_postings = console_posting_hooks{};
}

TEST_F(orbit_parking, a_call_dialled_to_an_orbit_gets_music_but_no_reminder)
{
    // With a domain reminder of 5 seconds set, a missing reminder below comes from the way the
    // call reached the orbit and not from an empty setting.
    set_row(domains, 1, {{"park_reminder", "5"}});
    add_parked_call(1, 1, 21);
    add_parked_call(2, 2, 21);
    take_queued();
    orbit_route(2);
    std::vector<std::string> sent = bodies();
    EXPECT_EQ(count_with_all(sent, {"SetMohFile", ">parked2<", ">65536<", "<MOHDelta>4<"}), 1) << joined(sent);
    EXPECT_EQ(count_with(sent, "park_reminder"), 0) << joined(sent);
    // Both calls sit on 701; the retrieve takes the first.
    EXPECT_EQ(find_parked_call(11, 0, "701"), 1);
}

TEST_F(orbit_parking, the_orbit_music_is_its_own_row_unless_another_domain_owns_it)
{
    set_row(mohs, 1, {{"name", "jazz"}, {"string", "file:jazz.wav"}, {"domain", "1"}});
    set_row(mohs, 2, {{"name", "other"}, {"string", "file:other.wav"}, {"domain", "2"}});
    set_row(orbits, 1, {{"moh", "1"}});
    set_row(orbits, 2, {{"moh", "2"}});
    add_parked_call(1, 1, 21);
    add_parked_call(2, 2, 22);
    EXPECT_EQ(text_of(orbit(1).moh_source()), "file:jazz.wav");
    // Row 2 of the music belongs to domain 2, so the orbit falls back to the source of its own
    // domain, 1.
    EXPECT_EQ(text_of(orbit(2).moh_source()), text_of(get_domain_moh_source(1)));
    // Shows that the fallback is not itself the foreign file, which the comparison above could not
    // tell.
    EXPECT_NE(text_of(orbit(2).moh_source()), "file:other.wav");
}

TEST_F(orbit_parking, the_call_held_last_is_parked)
{
    add_held_call(1, 1, "1797204590.500");
    add_held_call(3, 3, "1797204595.0");
    add_held_call(5, 5, "1797204592.0");
    // The latest time wins, not the last row: call 5 was added after call 3 but has the earlier
    // `hs`. The result is a leg number, which here equals the call's.
    EXPECT_EQ(find_held_leg_of_account(11), 3);
    // On equal times the earlier row stays.
    set_row(cobjs, 5, {{"hs", "1797204595.0"}});
    // Now calls 3 and 5 have the same time, so a later row must be strictly newer to replace the
    // one found.
    EXPECT_EQ(find_held_leg_of_account(11), 3);
    EXPECT_EQ(find_held_leg_of_account(13), 0);
    ASSERT_EQ(park_call(11, 0, str()), 21);
    EXPECT_EQ(cell(cobjs, 3, "type"), "orbit");
    EXPECT_EQ(cell(cobjs, 1, "type"), "attendant");
}

TEST_F(orbit_parking, a_hold_without_another_party_parks_nothing)
{
    // The holding leg is the call's one leg, so nobody would be left to wait on the orbit.
    add_leg(1, 1, "p1", 11, "holding");
    add_call(1, 1, {{"type", "attendant"}, {"is", "connected"}, {"hs", "1797204590.0"}});
    take_queued();
    EXPECT_EQ(park_call(11, 0, str()), 0);
    EXPECT_EQ(cell(cobjs, 1, "type"), "attendant");
    EXPECT_EQ(cell(cobjs, 1, "iu"), "");
    EXPECT_TRUE(take_queued().empty());
}

TEST_F(orbit_parking, a_single_key_is_kept_and_a_longer_one_only_logged)
{
    add_parked_call(1, 1, 21);
    forget_log();
    orbit_dtmf(1, "12");
    EXPECT_EQ(count_lines("Received unknown DTMF 12"), 1);
    EXPECT_EQ(cell(cobjs, 1, "i1"), "");
    orbit_dtmf(1, "4");
    orbit_dtmf(1, "#");
    EXPECT_EQ(cell(cobjs, 1, "i1"), "4#");
    // A caller who keeps pressing: the cell holds the latest 32 keys.
    std::string keys = "4#";
    for (int i = 0; i < 1000; i++) {
        std::string key(1, "0123456789*#"[i % 12]);
        orbit_dtmf(1, key.c_str());
        keys += key;
    }
    // With the first two there are 1002 keys, so the expected text starts at index 970 and the
    // early "4#" has long dropped out.
    EXPECT_EQ(cell(cobjs, 1, "i1"), keys.substr(keys.size() - 32));
}

TEST_F(orbit_parking, the_reminder_retries_every_20_seconds_while_the_parker_is_away)
{
    set_row(domains, 1, {{"park_reminder", "5"}});
    add_held_call(1, 1, "1797204590.0");
    ASSERT_EQ(park_call(11, 0, str()), 21);
    // Parking has queued the first reminder timer and other commands; they are dropped so that the
    // single body expected below is the retry.
    take_queued();
    forget_log();
    // A timer of another name is ignored: it queues nothing.
    orbit_timeout(1, "other_timer", str());
    EXPECT_TRUE(take_queued().empty());
    // 123 has no registration: it is not available.
    orbit_timeout(1, "park_reminder", str());
    EXPECT_EQ(count_lines("Park reminder failed, retry in 20 seconds"), 1);
    std::vector<std::string> sent = bodies();
    ASSERT_EQ(sent.size(), 1u) << joined(sent);
    // The retry is 20 seconds in milliseconds and carries 21, the account of the orbit the call is
    // parked on.
    EXPECT_EQ(sent[0], body(set_dialog_timeout_body("h1", "20000", "park_reminder", "21")));
    EXPECT_EQ(cell(cobjs, 1, "iu"), "21");
    EXPECT_EQ(cell(cobjs, 1, "type"), "orbit");
}

struct retrieve_case {
    const char* name;
    const char* list;
    const char* requested;
    int expected;
};

// Calls: 1 on 702, 2 on 701; 3 at an orbit of other.net.
const retrieve_case retrieve_cases[] = {
    {"named", "701", "702", 1},
    {"named_free", "701", "799", 0},
    {"named_no_orbit", "701", "200", 0},
    {"first_occupied_of_the_list", "701 702", "", 2},
    {"list_order", "702 701", "", 1},
    {"no_list_any_call_of_the_domain", "", "", 1},
};

class retrieve_choice : public orbit_parking, public testing::WithParamInterface<retrieve_case> {};

TEST_P(retrieve_choice, finds_the_expected_parked_call)
{
    const retrieve_case& c = GetParam();
    // Domain 2 gets an orbit that is also called 701, so the name alone does not tell the two
    // apart; the search has to stay in the retriever's domain.
    add_account(24, 2, "701", "orbits", 3);
    // The indexes are rebuilt after the account is added, before names are searched.
    rebuild_all_domain_indexes();
    set_row(extensions, 1, {{"orbits", c.list}});
    add_parked_call(1, 1, 22);
    add_parked_call(2, 2, 21);
    add_parked_call(3, 3, 24);
    set_row(cobjs, 3, {{"domain", "2"}});
    // The order of the list decides, not the order of the calls: "701 702" finds call 2 on 701,
    // and "702 701" finds call 1.
    EXPECT_EQ(find_parked_call(11, 0, c.requested), c.expected);
}

TEST_F(orbit_parking, a_call_in_an_ivr_node_is_retrieved_only_with_the_pickup_permission)
{
    add_account(25, 1, "750", "ivrnodes", 1);
    rebuild_all_domain_indexes();
    add_parked_call(1, 1, 25);
    std::string retriever = text_of(get_account_name(11));
    struct item {
        const char* dialog_subscribe;
        int expected;
    };
    // An empty cell and "*" let the retriever in, while a list of other names keeps him out.
    const item items[] = {{"", 1}, {"nobody", 0}, {"nobody other", 0}, {"*", 1}};
    for (const item& i : items) {
        set_row(users, 25, {{"dialog_subscribe", i.dialog_subscribe}});
        forget_log();
        EXPECT_EQ(find_parked_call(11, 0, "750"), i.expected) << i.dialog_subscribe;
        // A refusal gives 0 and one log line, a permitted search gives 1 and none, hence 1 -
        // expected.
        EXPECT_EQ(count_lines("User " + retriever + " has not permission to pick up a call from 750"), 1 - i.expected)
            << i.dialog_subscribe;
    }
    // The retriever is the second name here, so the whole list must be searched and not just its
    // first word.
    set_row(users, 25, {{"dialog_subscribe", "nobody " + retriever}});
    EXPECT_EQ(find_parked_call(11, 0, "750"), 1);
    // Finding the call does not move it: it is still on account 25.
    EXPECT_EQ(cell(cobjs, 1, "iu"), "25");
}

INSTANTIATE_TEST_SUITE_P(cases, retrieve_choice, testing::ValuesIn(retrieve_cases),
                         [](const testing::TestParamInfo<retrieve_case>& i) { return std::string(i.param.name); });

}  // namespace orbit_parking_test
