// Every cell of the table that hands an event on a call to the script of the
// call's type: which method runs (the recording tables log their name), what
// is dropped, where the dispatcher's own default applies, and what the hold
// and music-on-hold queries answer. Then the script objects' write-back.
#include <gtest/gtest.h>

#include "call_ending_fixture.h"
#include "calls/call_script.h"
#include "calls/call_script_dispatch.h"
#include "calls/call_script_types.h"
#include "calls/ivr_hooks.h"
#include "calls/park_pickup_hooks.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/moh_source.h"
#include "calls/starcode_script_hooks.h"
#include "tests/common/call_recorder.h"
#include "tests/common/ivr_wiring.h"

namespace call_script_dispatch_test {

// One type's row of the table: per column the method expected to run, ""
// when the event is dropped, "fallback" when the dispatcher's default applies.
struct type_row {
    const char* type;
    const char* ringing;
    const char* connected;
    const char* failed;
    const char* hangup;
    const char* key;
    const char* leg_key;
    const char* timer;
    const char* hold;      // the hold method, "" when the answer is false without one
    bool hold_answer;      // what the recording entry (or the missing method) answers
    const char* music;     // the music-on-hold method, "" for the domain's default
    const char* eof;       // end of playback on the primary leg
    const char* leg_eof;   // end of playback on another leg
};

const char* const F = "fallback";

const type_row type_rows[] = {
    {"attendant", "attendant::on_ringing", "attendant::on_connected", "attendant::on_failed", "attendant::on_hangup",
     "attendant::on_dtmf", "attendant::on_leg_dtmf", "attendant::on_timeout", "attendant::on_hold", true, "",
     "attendant::on_eof", "attendant::on_leg_eof"},
    {"acd", "acd::on_ringing", "acd::on_connected", "acd::on_failed", "acd::on_hangup", "acd::on_dtmf", "",
     "acd::on_timeout", "acd::on_hold", true, "acd::music_on_hold", "acd::on_eof", ""},
    {"hunt", "hunt::on_ringing", "hunt::on_connected", "hunt::on_failed", "hunt::on_hangup", "hunt::on_dtmf", "",
     "hunt::on_timeout", "hunt::on_hold", true, "hunt::music_on_hold", "hunt::on_eof", ""},
    // A page's primary leg sends keys that nobody reads.
    {"hoot", "hoot::on_ringing", "hoot::on_connected", "hoot::on_failed", "hoot::on_hangup", "", "",
     "hoot::on_timeout", "hoot::on_hold", false, "", "hoot::on_eof", "hoot::on_leg_eof"},
    {"extcall", "extcall::on_ringing", "extcall::on_connected", "extcall::on_failed", "extcall::on_hangup",
     "extcall::on_dtmf", "", "extcall::on_timeout", "extcall::is_connected", true, "", "extcall::on_eof", ""},
    // Calls the system places relay no ringing to anybody.
    {"caller", "", "caller::on_connected", "caller::on_failed", F, "caller::on_dtmf", "", "caller::on_timeout",
     "caller::on_hold", false, "", "caller::on_eof", ""},
    // A mailbox answered by a leg is connected by the dispatcher itself.
    {"mailbox", F, F, F, "mailbox::on_hangup", "mailbox::on_dtmf", "", "mailbox::on_timeout", "", false, "",
     "mailbox::on_eof", ""},
    {"conference", F, F, F, "conference::on_hangup", "conference::on_dtmf", "", "", "", false, "",
     "conference::on_eof", ""},
    {"orbit", F, F, F, "orbit::on_hangup", "orbit::on_dtmf", "", "orbit::on_timeout", "", false, "",
     "orbit::on_eof", ""},
    {"ivrnode", F, F, F, F, "ivrnode::on_dtmf", "", "ivrnode::on_timeout", "", false, "", "ivrnode::on_eof", ""},
    {"srvflag", F, F, F, F, "srvflag::on_dtmf", "", "", "", false, "", "srvflag::on_eof", ""},
    {"starcode", F, F, F, F, "starcode::on_dtmf", "", "", "starcode::on_hold", true, "", "starcode::on_eof", ""},
    // No script: empty, unknown, and a known word in another case.
    {"", F, F, F, F, "", "", "", "", false, "", "", ""},
    {"voicemail", F, F, F, F, "", "", "", "", false, "", "", ""},
    {"Attendant", F, F, F, F, "", "", "", "", false, "", "", ""},
};

class call_script_dispatch : public call_ending_test {
protected:
    int call = 0;
    int primary = 0;
    int other = 0;

    // The orbit and star-code scripts (above calls/) as entries that only
    // record their name, as the recording tables of the other types do.
    void SetUp() override
    {
        call_ending_test::SetUp();
        park_pickup_calls.orbit_hangup = [](int) { record_call("orbit::on_hangup"); };
        park_pickup_calls.orbit_dtmf = [](int, const str&) { record_call("orbit::on_dtmf"); };
        park_pickup_calls.orbit_timeout = [](int, const str&, const str&) { record_call("orbit::on_timeout"); };
        park_pickup_calls.orbit_eof = [](int) { record_call("orbit::on_eof"); };
        starcode_script.on_dtmf = [](int, const str&) { record_call("starcode::on_dtmf"); };
        starcode_script.on_hold = [](int, bool) {
            record_call("starcode::on_hold");
            return true;
        };
        starcode_script.on_eof = [](int) { record_call("starcode::on_eof"); };
    }
    void TearDown() override
    {
        park_pickup_calls = park_pickup_hooks();
        starcode_script = starcode_script_hooks();
        call_ending_test::TearDown();
    }

    void make(const char* type)
    {
        call = make_call(type, "connected");
        primary = add_leg(call, "31");
        other = add_leg(call, "32");
        cobjs.set(call, column::leg, decimal(primary), false, false);
        take_queued();
        forget_log(type);
    }

    // What one dispatch did: its outcome and the entries it reached.
    static std::string seen(script_outcome outcome, const std::vector<std::string>& called)
    {
        std::string text = outcome == script_outcome::ran    ? "ran"
                           : outcome == script_outcome::none ? "none"
                                                             : "fallback";
        for (const std::string& name : called)
            text += " " + name;
        return text;
    }

    // The expected text of one cell.
    static std::string expected(const char* cell)
    {
        if (std::string(cell) == F)
            return "fallback";
        if (*cell == 0)
            return "none";
        return std::string("ran ") + cell;
    }
};

dialog_response_event response(int code)
{
    dialog_response_event r;
    r.call_id = "32";
    r.code = code;
    r.explanation = "Reason";
    return r;
}

TEST_F(call_script_dispatch, each_type_and_event_reaches_its_cell_of_the_table)
{
    for (const type_row& row : type_rows) {
        make(row.type);
        const std::string type = row.type;
        bool result = true;
        // The recorded calls are read after the dispatch has run.
        auto after = [](script_outcome outcome) { return seen(outcome, recorded_calls()); };
        EXPECT_EQ(after(script_ringing(call, response(180))), expected(row.ringing)) << type;
        EXPECT_EQ(after(script_connected(call, response(200), result)), expected(row.connected)) << type;
        EXPECT_EQ(after(script_failed(call, 486, response(486))), expected(row.failed)) << type;
        EXPECT_EQ(after(script_hangup(call, false)), expected(row.hangup)) << type;
        EXPECT_EQ(after(script_primary_key(call, "5")), expected(row.key)) << type;
        EXPECT_EQ(after(script_leg_key(call, "32", "5")), expected(row.leg_key)) << type;
        EXPECT_EQ(after(script_timer(call, "t1", "t2", other)), expected(row.timer)) << type;
        EXPECT_EQ(after(script_end_of_playback(call, primary, "31")), expected(row.eof)) << type;
        EXPECT_EQ(after(script_end_of_playback(call, other, "32")), expected(row.leg_eof)) << type;
        EXPECT_EQ(script_hold_query(call, true), row.hold_answer) << type;
        EXPECT_EQ(joined(recorded_calls()), *row.hold ? joined({row.hold}) : "") << type;
        // No mohs row: every source is the built-in default; the method ran
        // is what tells the script's music from the domain's.
        EXPECT_EQ(text_of(script_music_on_hold(call)), "moh.wav") << type;
        EXPECT_EQ(joined(recorded_calls()), *row.music ? joined({row.music}) : "") << type;
        EXPECT_EQ(is_call_script_type(row.type), *row.eof != 0) << type;
        // No cell sends a command of its own: the recording entries only log; the
        // least attendant ends its call when a leg hangs up.
        std::vector<std::string> sent = take_queued();
        if (type != "attendant") {
            EXPECT_TRUE(sent.empty()) << type;
        }
    }
}

// A daemon without the external-call script (its table empty): the events
// of an external call take the dispatcher's defaults.
TEST_F(call_script_dispatch, without_the_external_call_script_its_events_take_the_defaults)
{
    clear_extcall_script();
    make("extcall");
    bool result = true;
    EXPECT_EQ(script_ringing(call, response(180)), script_outcome::fallback);
    EXPECT_EQ(script_connected(call, response(200), result), script_outcome::fallback);
    EXPECT_FALSE(result);
    EXPECT_EQ(script_failed(call, 486, response(486)), script_outcome::fallback);
    EXPECT_EQ(script_hangup(call, false), script_outcome::fallback);
    EXPECT_EQ(script_primary_key(call, "5"), script_outcome::none);
    EXPECT_EQ(script_timer(call, "t1", "t2", other), script_outcome::none);
    EXPECT_EQ(script_end_of_playback(call, primary, "31"), script_outcome::none);
    EXPECT_FALSE(script_hold_query(call, true));
    EXPECT_TRUE(take_queued().empty());
}

TEST_F(call_script_dispatch, the_answer_results_are_handed_back)
{
    // The ACD and hunt scripts decline an answer once their call is connected.
    struct connected_case {
        const char* type;
        const char* state;
        bool result;
    } cases[] = {{"attendant", "alerting", true}, {"acd", "alerting", true},  {"hunt", "alerting", true},
                 {"acd", "connected", false},     {"hunt", "connected", false}, {"extcall", "alerting", true},
                 {"hoot", "alerting", false},     {"caller", "alerting", false}, {"mailbox", "alerting", false},
                 {"", "alerting", false}};
    for (const connected_case& c : cases) {
        make(c.type);
        cobjs.set(call, column::state, c.state, false, false);
        bool result = !c.result;
        script_connected(call, response(200), result);
        EXPECT_EQ(result, c.result) << c.type << " " << c.state;
    }
}

TEST_F(call_script_dispatch, a_held_call_takes_the_domains_music_from_its_mohs_row)
{
    int domain = domains.new_row(false);
    int moh = mohs.new_row(false);
    domains.set(domain, column::moh, decimal(moh), false, false);
    mohs.set(moh, column::domain, decimal(domain), false, false);
    mohs.set(moh, column::string, "jazz.wav", false, false);
    for (const char* type : {"acd", "hunt", "attendant", "mailbox"}) {
        make(type);
        cobjs.set(call, column::domain, decimal(domain), false, false);
        EXPECT_EQ(text_of(script_music_on_hold(call)), "jazz.wav") << type;
    }
}

TEST_F(call_script_dispatch, the_hangup_fallback_ends_the_whole_call_with_busy_here)
{
    for (const char* type : {"caller", "ivrnode", "srvflag", "starcode"}) {
        make(type);
        ASSERT_EQ(script_hangup(call, true), script_outcome::fallback) << type;
        script_hangup_fallback(call);
        std::vector<std::string> sent = bodies();
        ASSERT_EQ(sent.size(), 2u) << type;
        EXPECT_EQ(sent[0], text_of(set_dialog_state_body("31", str(), false, false, false, str(), false, 486,
                                                         "Busy Here", str(), false)))
            << type;
        EXPECT_EQ(sent[1], text_of(set_dialog_state_body("32", str(), false, false, false, str(), false, 486,
                                                         "Busy Here", str(), false)))
            << type;
        EXPECT_EQ(cell(legs, primary, "state"), "terminated") << type;
        EXPECT_EQ(cell(legs, other, "state"), "terminated") << type;
    }
}

TEST_F(call_script_dispatch, a_script_writes_back_only_the_columns_it_changed)
{
    make("caller");
    cobjs.set(call, column::i3, "kept", false, false);
    {
        call_script script(call);
        EXPECT_EQ(text_of(script.leg), std::to_string(primary));
        EXPECT_EQ(text_of(script.values[2]), "kept");
        script.state = "connected";
        script.values[6] = "7";
        script.argument = "a";
        // Someone else writes a column the script loaded and left alone.
        cobjs.set(call, column::i3, "changed meanwhile", false, false);
    }
    EXPECT_EQ(cell(cobjs, call, "is"), "connected");
    EXPECT_EQ(cell(cobjs, call, "i7"), "7");
    EXPECT_EQ(cell(cobjs, call, "ia"), "a");
    EXPECT_EQ(cell(cobjs, call, "i3"), "changed meanwhile");
    EXPECT_EQ(cell(cobjs, call, "leg"), std::to_string(primary));
}

TEST_F(call_script_dispatch, a_script_whose_call_object_went_writes_nothing)
{
    make("caller");
    forget_log();
    {
        call_script script(call);
        script.state = "connected";
        script.account = "12";
        cobjs.delete_row(call);
    }
    EXPECT_FALSE(cobjs.has_row(call));
    EXPECT_EQ(count_lines_containing("Writing to row that does not exist"), 0);
    EXPECT_EQ(cell(cobjs, call, "is"), "");
}

// The attendant's mailbox mark (ivr/, through the call model's table) hands
// a "mailbox" timeout to the call's script.
TEST_F(call_script_dispatch, a_mailbox_symbol_passes_a_mailbox_timeout_to_the_script)
{
    wire_ivr_helpers();
    record_attendant_entries();
    record_hunt_entries();
    record_acd_entries();
    struct symbol_case {
        const char* symbol;
        bool taken;
        const char* timer;
    } cases[] = {{"transfer mailbox", true, "attendant::on_timeout"}, {"mailbox", false, ""},
                 {"x  mailbox 3", true, "attendant::on_timeout"}, {"", false, ""}};
    for (const symbol_case& c : cases) {
        make("attendant");
        forget_log(c.symbol);
        legs.set(other, column::symbol, c.symbol, false, false);
        EXPECT_EQ(ivr_calls.handle_mailbox_symbol_eof(other), c.taken) << c.symbol;
        std::vector<std::string> called = recorded_calls();
        std::vector<std::string> want;
        if (*c.timer)
            want.push_back(c.timer);
        EXPECT_EQ(joined(called), joined(want)) << c.symbol;
    }
}

}  // namespace call_script_dispatch_test
