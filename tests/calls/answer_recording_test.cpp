// The recording rules at the answer: which leg of which script's call is
// recorded for which account, with which direction and label, as the
// account's own column or else the domain's column decides. The name
// template here is "$r/$a-$i-$x.wav": the account, the direction and the
// label (without label the dash before it goes too).
#include <gtest/gtest.h>

#include <algorithm>

#include "calls/command_builders.h"
#include "leg_events_fixture.h"
#include "settings/settings.h"

namespace answer_recording_test {

// Drives a placed call up to the answer of one leg and checks what the answer sets off:
// SetRecording messages in the table test, debits and the next timer in the charging test. Each
// pass builds a call with its accounts and legs, writes the deciding columns, empties the message
// queue and only then answers. The tables are cleared after each pass so that the next call starts
// without the old values.
struct column_value {
    const char* holder;     // "domain", "caller", "answerer" or "group"
    const char* column;
    const char* value;
};

struct recording_case {
    const char* why;
    const char* type;
    const char* priority;
    // Also names the table that holds the group's row, so a row with a "group" holder needs it
    // filled.
    const char* group_type;            // "hunts", "acds" or "": the call's iu
    bool member;                       // the call's ia names the answering extension "41"
    std::vector<column_value> columns;
    // In the order the messages must be sent. An empty list means that no SetRecording may go out
    // at all.
    std::vector<std::pair<const char*, const char*>> recorded;   // port, file name
    const char* state = "alerting";    // the call's state before the answer
};

class answer_recording : public leg_events_test {};

TEST_F(answer_recording, table_of_recording_rules)
{
    const recording_case cases[] = {
        {"attendant: the caller's extension by the domain's rec_internal", "attendant", "", "", false,
         {{"domain", "rec_internal", "true"}}, {{"1", "recordings/40-o.wav"}}},
        {"attendant: the answering extension by its own rec_extension", "attendant", "", "", false,
         {{"answerer", "rec_extension", "true"}}, {{"3", "recordings/41-i.wav"}}},
        {"attendant: both", "attendant", "", "", false,
         {{"domain", "rec_internal", "true"}, {"domain", "rec_extension", "true"}},
         {{"1", "recordings/40-o.wav"}, {"3", "recordings/41-i.wav"}}},
        {"attendant: the extension's false beats the domain's true", "attendant", "", "", false,
         {{"domain", "rec_internal", "true"}, {"caller", "rec_internal", "false"}}, {}},
        {"extcall 911: the caller's leg by rec_911", "extcall", "911", "", false, {{"domain", "rec_911", "true"}},
         {{"1", "recordings/40-o.wav"}}},
        {"extcall of another priority does not ask rec_911", "extcall", "", "", false,
         {{"domain", "rec_911", "true"}}, {}},
        {"extcall: the caller's own rec_external records its side", "extcall", "", "", false,
         {{"caller", "rec_external", "true"}},
         {{"1", "recordings/40-o.wav"}}},
        {"extcall: rec_external of the domain, both extensions", "extcall", "", "", false,
         {{"domain", "rec_external", "true"}}, {{"1", "recordings/40-o.wav"}, {"3", "recordings/41-i.wav"}}},
        {"hunt: the group's rec, labelled with the member", "hunt", "", "hunts", true, {{"group", "rec", "true"}},
         {{"1", "recordings/sales-i-41.wav"}}},
        {"hunt: the domain's rec_hunt when the group's is empty", "hunt", "", "hunts", false,
         {{"domain", "rec_hunt", "true"}}, {{"1", "recordings/sales-i.wav"}}},
        {"hunt: the group's false beats the domain", "hunt", "", "hunts", true,
         {{"domain", "rec_hunt", "true"}, {"group", "rec", "false"}}, {}},
        {"hunt: a connected group call declines the answer and records nothing", "hunt", "", "hunts", true,
         {{"group", "rec", "true"}}, {}, "connected"},
        {"acd: the domain's rec_acd, labelled with the member", "acd", "", "acds", true,
         {{"domain", "rec_acd", "true"}}, {{"1", "recordings/sales-i-41.wav"}}},
        {"acd does not ask rec_hunt", "acd", "", "acds", false, {{"domain", "rec_hunt", "true"}}, {}},
        {"a mailbox call records nothing", "mailbox", "", "", false,
         {{"domain", "rec_internal", "true"}, {"domain", "rec_extension", "true"}}, {}},
    };
    // With this template, account "sales", direction "i" and label "41" give
    // recordings/sales-i-41.wav, and without a label recordings/sales-i.wav.
    set_setting_raw(setting_record_location, str("$r/$a-$i-$x.wav"));
    set_setting_raw(setting_record_compress, str("false"));
    for (const recording_case& c : cases) {
        call_under_test call = make_primary_call(c.type, c.state);
        // Written in every row, empty ones too: rec_911 is asked only where the priority is "911".
        set_cell(cobjs, call.call, "priority", c.priority);
        int caller = make_named_account("extensions", "40", call.domain);
        int answerer = make_named_account("extensions", "41", call.domain);
        set_cell(legs, call.caller, "ext", std::to_string(caller));
        int group = 0;
        if (*c.group_type) {
            group = make_named_account(c.group_type, "sales", call.domain);
            set_cell(cobjs, call.call, "iu", std::to_string(group));
        }
        if (c.member)
            set_cell(cobjs, call.call, "ia", std::to_string(answerer));
        // A second ringing leg that does not answer, so that the recording has to land on the leg
        // that did, not simply on the first one placed.
        add_placed_leg(call.call, "2");
        int answering = add_placed_leg(call.call, "3");
        set_cell(legs, answering, "ext", std::to_string(answerer));
        // A domain's columns are in the row of its own id, but those of an extension or group are
        // in the row detail_row() gives for the account. A holder other than the three named ones
        // is taken as the group.
        for (const column_value& v : c.columns) {
            std::string holder = v.holder;
            if (holder == "domain")
                set_cell(domains, call.domain, v.column, v.value);
            else if (holder == "caller")
                set_cell(extensions, detail_row(caller), v.column, v.value);
            else if (holder == "answerer")
                set_cell(extensions, detail_row(answerer), v.column, v.value);
            else
                set_cell(find_table(c.group_type), detail_row(group), v.column, v.value);
        }
        // Drops whatever building the call has queued, so that the bodies read below come from the
        // answer alone.
        take_queued();

        respond("3", 200, "OK");

        std::vector<std::string> expected, sent;
        for (const auto& r : c.recorded)
            expected.push_back(text_of(set_recording_body(r.first, "tape", r.second, false, false, 3600)));
        // The answer also sends other messages, such as those of the bridge, so only SetRecording
        // is picked out.
        for (const std::string& b : bodies())
            if (b.rfind("<sns:SetRecording>", 0) == 0)
                sent.push_back(b);
        // The comparison covers number and order: with both extensions recorded, the caller's leg
        // 1 must come before leg 3.
        EXPECT_EQ(joined(sent), joined(expected)) << c.why;
        for (const auto& r : c.recorded) {
            // The table uses ports "1" and "3" only, so anything but "1" is the answering leg.
            int leg = std::string(r.first) == "1" ? call.caller : answering;
            // The leg keeps the name of its file in `rec`, and it must be the one that was sent.
            EXPECT_EQ(cell(legs, leg, "rec"), r.second) << c.why;
        }
        // Column values live in these rows: a domain's rec_internal left at "true" would start
        // recordings in later rows that do not expect them.
        legs.clear();
        cobjs.clear();
        users.clear();
        user_alias.clear();
        extensions.clear();
        domains.clear();
    }
}

// The first charging step runs after the answer whatever the script did
// (the external-call script bridges, the caller script only hears of it):
// the charged leg is the first leg other than the caller's, and its `cc`
// written when it was placed is debited first. The timer goes on from there.
TEST_F(answer_recording, the_answer_starts_the_charging_and_the_timer_goes_on)
{
    const char* types[] = {"extcall", "caller"};
    for (const char* type : types) {
        call_under_test call = make_primary_call(type);
        // The account that pays: `cu` of the trunk leg holds its id, and the debits come off the
        // credit in its users row.
        int payer = make_named_account("extensions", "40", call.domain);
        set_cell(users, payer, "credit", "10.00");
        int trunk_leg = add_placed_leg(call.call, "2");
        set_cell(legs, trunk_leg, "trunk", "1");
        // The length of a charging step in seconds. It comes back as the 60000 milliseconds of the
        // timer expected below.
        set_cell(legs, trunk_leg, "cd", "60");
        set_cell(legs, trunk_leg, "cu", std::to_string(payer));
        set_cell(legs, trunk_leg, "cp", "0.05 1");
        // The amount already due when the leg was placed. Starting above zero shows that the
        // answer debits it along with the first step.
        set_cell(legs, trunk_leg, "cc", "0.10");
        take_queued();

        respond("2", 200, "OK");
        std::vector<std::string> sent = bodies();
        std::string next_step = text_of(set_dialog_timeout_body("1", "60000", "tocrg", str()));
        // Exactly one timer may be set: none would end the charging after the first step, and two
        // would charge each later step twice.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), next_step), 1) << type << "\n" << joined(sent);
        // The running total of the leg: 0.10 from the placing plus the 0.05 of the first step.
        EXPECT_EQ(cell(legs, trunk_leg, "cc"), "0.15") << type;
        // 10.00 less the 0.10 from the placing and less 0.05 for the step leaves 9.85.
        EXPECT_EQ(cell(users, payer, "credit"), "9.85") << type;

        // Fires the timer under the name the answer gave it, on the caller's leg, although the
        // charged leg is the trunk's.
        timer("1", "tocrg");
        sent = bodies();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), next_step), 1) << type << "\n" << joined(sent);
        // A later step adds only its own 0.05 to 0.15. The credit drops by the same amount, from
        // 9.85 to 9.80, so the first 0.10 is not taken again.
        EXPECT_EQ(cell(legs, trunk_leg, "cc"), "0.20") << type;
        EXPECT_EQ(cell(users, payer, "credit"), "9.80") << type;
        legs.clear();
        cobjs.clear();
        users.clear();
        user_alias.clear();
        extensions.clear();
    }
}

}  // namespace answer_recording_test
