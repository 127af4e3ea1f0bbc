// The attendant's call state: its script columns read into fields and
// written back only when their text changed (nothing for a detached object),
// the prompts it plays with the state's SIP code, its timers, the hold query,
// and the end of playback that a mailbox mark turns into a "mailbox" timeout
// for the timeout dispatcher.
#include <fstream>
#include <string>
#include <vector>

#include "calls/call_script_types.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "ivr/attendant_state.h"
#include "ivr_fixture.h"
#include "tests/common/email_record.h"
#include "tests/common/email_wiring.h"
#include "tests/common/ivr_wiring.h"

namespace attendant_state_test {

// Checks attendant_state against the call tables and the queue of outgoing commands. Constructing
// the object reads the columns of the call object, and its end writes them back, so many tests
// keep it in a short scope and look at the cells after the closing brace. Commands are fetched
// with take_body or take_queued, which also clears the way for the next check. The accounts the
// tests name, such as 16 with attendants row 4 and 11 with number 123, belong to the base
// fixture's data.
class attendant_call : public ivr_test {
protected:
    int call = 0, caller = 0;

    void SetUp() override
    {
        // The base fixture goes first, because the rows below are added to its tables.
        ivr_test::SetUp();
        call = cobjs.new_row(false);
        caller = legs.new_row(false);
        legs.set(caller, column::id, "caller-leg", false, false);
        // Leg and call object point at each other: ref leads from the leg to the call, and the leg
        // column leads back to the caller.
        legs.set(caller, column::ref, str(call, 0), false, false);
        cobjs.set(call, column::leg, str(caller, 0), false, false);
        cobjs.set(call, column::type, c_type_attendant, false, false);
        cobjs.set(call, column::domain, "1", false, false);
        // Drops whatever is queued so far, so that the first take_body of a test sees that test's
        // own command.
        take_queued();
    }
};

TEST_F(attendant_call, a_fresh_call_object_gets_the_text_forms_of_its_fields)
{
    { attendant_state s(call, 0); }
    // Target 0, a space and an empty number. The space is written even when no number follows it.
    EXPECT_EQ(cell(cobjs, call, "i1"), "0 ");
    EXPECT_EQ(cell(cobjs, call, "i5"), "0");
    EXPECT_EQ(cell(cobjs, call, "i7"), "0");
    EXPECT_EQ(cell(cobjs, call, "is"), "");
}

TEST_F(attendant_call, fields_come_from_the_columns_and_the_account)
{
    // The text is split at the space: 12 becomes the target and 4711 the number.
    cobjs.set(call, column::i1, "12 4711", false, false);
    cobjs.set(call, column::iu, "16", false, false);
    cobjs.set(call, column::i6, "11 13", false, false);
    cobjs.set(call, column::i7, "2", false, false);
    {
        attendant_state s(call, 0);
        EXPECT_EQ(s.target, 12);
        EXPECT_EQ(text_of(s.number), "4711");
        EXPECT_EQ(s.account, 16);
        // The row is found through the account: 16 in the iu column leads to row 4 of attendants.
        EXPECT_EQ(s.account_row, 4);
        EXPECT_EQ(s.domain, 1);
        EXPECT_EQ(s.leg, caller);
        EXPECT_EQ(text_of(s.call_id), "caller-leg");
        EXPECT_EQ(text_of(s.matches), "11 13");
        EXPECT_EQ(s.loops, 2);
    }
    // Without a space the whole text is the target and the number stays empty. Writing back gives
    // the settled form with the space at its end.
    cobjs.set(call, column::i1, "12", false, false);
    {
        attendant_state s(call, 0);
        EXPECT_EQ(s.target, 12);
        EXPECT_EQ(text_of(s.number), "");
    }
    EXPECT_EQ(cell(cobjs, call, "i1"), "12 ");
}

// cobjs lives in memory only, where the commit writes no file and runs no
// callback: a cell that was set marks its row changed.
TEST_F(attendant_call, only_a_change_sets_cells)
{
    { attendant_state s(call, 0); }   // the text forms settle
    // The first scope turned the empty i1 into "0 " and so marked the row. With the mark reset,
    // the next scope shows that an object nobody altered sets no cell.
    cobjs.rows[call].changed = false;
    { attendant_state s(call, 0); }
    EXPECT_FALSE(cobjs.rows[call].changed);
    {
        attendant_state s(call, 0);
        s.state = att_ringing;
        s.target = 13;
        s.loops = 1;
    }
    EXPECT_TRUE(cobjs.rows[call].changed);
    EXPECT_EQ(cell(cobjs, call, "is"), "ringing");
    EXPECT_EQ(cell(cobjs, call, "i1"), "13 ");
    EXPECT_EQ(cell(cobjs, call, "i7"), "1");
}

// Two ways to lose the row: the object's call is set to 0, or the row is deleted while the object
// still lives. In both, the changed state must be dropped at the end of the scope.
TEST_F(attendant_call, a_detached_or_removed_call_writes_nothing)
{
    cobjs.rows[call].changed = false;
    {
        attendant_state s(call, 0);
        s.state = att_connected;
        s.call = 0;
    }
    EXPECT_EQ(cell(cobjs, call, "is"), "");
    EXPECT_FALSE(cobjs.rows[call].changed);
    {
        attendant_state s(call, 0);
        s.state = att_connected;
        cobjs.delete_row(call);
    }
    // A late write must not bring the deleted row back.
    EXPECT_FALSE(cobjs.has_row(call));
}

TEST_F(attendant_call, hold_is_honoured_only_when_connected)
{
    const char* states[] = {"", "welcome", "ringing", "noise", "ask4", "busy", "connected"};
    // The answer depends on the state alone: asking to hold and asking to resume give the same
    // result for each word.
    for (const char* word : states) {
        cobjs.set(call, column::is, word, false, false);
        bool connected = std::string(word) == "connected";
        attendant_state s(call, 0);
        EXPECT_EQ(s.on_hold(true), connected) << word;
        EXPECT_EQ(s.on_hold(false), connected) << word;
    }
}

TEST_F(attendant_call, prompts_carry_the_code_of_their_state)
{
    cobjs.set(call, column::is, "noise", false, false);
    { attendant_state(call, 0).play("$m/noise.wav"); }
    EXPECT_EQ(take_body(),
              text_of(set_dialog_state_body("caller-leg", "audio_moh/noise.wav", true, false, true, str(), true, 100,
                                            "Session Progress", str(), false)));
    // This is the state column, not the script's is column, which still says noise. The code
    // therefore stays 100, and only the reason changes to Ok.
    cobjs.set(call, column::state, "connected", false, false);
    { attendant_state(call, 0).play("$m/noise.wav"); }
    EXPECT_NE(take_body().find("<StateCode>100</StateCode><StateReason>Ok</StateReason>"), std::string::npos);

    // A trunk call whose trunk relays 180.
    cobjs.set(call, column::state, "", false, false);
    trunks.set(1, column::ring180, "true", false, false);
    // The trunk's setting counts only through the caller's leg, so the leg has to name trunk 1.
    legs.set(caller, column::trunk, "1", false, false);
    cobjs.set(call, column::is, "ringing", false, false);
    { attendant_state(call, 0).play("$t/ringback.wav"); }
    EXPECT_EQ(take_body(),
              text_of(set_dialog_state_body("caller-leg", "audio_en/ringback.wav", true, false, true, str(), true,
                                            180, "Ringing", str(), false)));
    // The same ringing state without the relay: the code falls from 180 to 183 and Ring180 is sent
    // as false.
    trunks.set(1, column::ring180, "", false, false);
    { attendant_state(call, 0).play("$t/ringback.wav"); }
    std::string relayed = take_body();
    EXPECT_NE(relayed.find("<StateCode>183</StateCode><Ring180>false</Ring180>"
                           "<StateReason>Session Progress</StateReason>"),
              std::string::npos)
        << relayed;
}

// The bodies are spelled out here. The test before builds its expected text with
// set_dialog_state_body, so a change in that builder would alter both sides there and pass unseen;
// here it fails.
TEST_F(attendant_call, golden_set_dialog_state_bodies)
{
    cobjs.set(call, column::is, "noise", false, false);
    { attendant_state(call, 0).play("$m/noise.wav"); }
    EXPECT_EQ(take_body(),
              "<sns:SetDialogState><CallID>caller-leg</CallID><PlayFile>audio_moh/noise.wav</PlayFile>"
              "<PlayLoop>true</PlayLoop><PlayAlert>false</PlayAlert><ConfDest></ConfDest>"
              "<AnalyseDTMF>true</AnalyseDTMF><Cache>true</Cache><StateCode>100</StateCode>"
              "<StateReason>Session Progress</StateReason><Moderator>false</Moderator></sns:SetDialogState>");
    // With a trunk in play the body gains a Ring180 element, which the first body lacks.
    trunks.set(1, column::ring180, "true", false, false);
    legs.set(caller, column::trunk, "1", false, false);
    cobjs.set(call, column::is, "ringing", false, false);
    { attendant_state(call, 0).play("$t/ringback.wav"); }
    EXPECT_EQ(take_body(),
              "<sns:SetDialogState><CallID>caller-leg</CallID><PlayFile>audio_en/ringback.wav</PlayFile>"
              "<PlayLoop>true</PlayLoop><PlayAlert>false</PlayAlert><ConfDest></ConfDest>"
              "<AnalyseDTMF>true</AnalyseDTMF><Cache>true</Cache><StateCode>180</StateCode><Ring180>true</Ring180>"
              "<StateReason>Ringing</StateReason><Moderator>false</Moderator></sns:SetDialogState>");
}

TEST_F(attendant_call, timers_are_armed_replaced_and_cancelled_by_name)
{
    cobjs.set(call, column::iu, "16", false, false);
    // The columns hold seconds and the timers take milliseconds: 30 becomes 30000, and the timeout
    // of 5 becomes 5000.
    attendants.set(4, column::hangup, "30", false, false);
    attendants.set(4, column::timeout, "5", false, false);
    attendants.set(4, column::operator_, "0 other", false, false);
    {
        attendant_state s(call, 0);
        s.arm_hangup_timer();
        EXPECT_EQ(take_body(), text_of(set_dialog_timeout_body("caller-leg", "30000", "timeout", str())));
        s.arm_operator_timer();
        EXPECT_EQ(take_body(), text_of(set_dialog_timeout_body("caller-leg", "5000", "operator", str())));
        s.goto_operator();
        EXPECT_EQ(take_body(), text_of(set_dialog_timeout_body("caller-leg", "1000", "operator", str())));
        s.arm_press_timer(2, "5");
        EXPECT_EQ(take_body(), text_of(set_dialog_timeout_body("caller-leg", "2000", "press", "5")));
        // Zero seconds cancels the timer: the expiry is sent empty, and the argument "5" is
        // dropped with it.
        s.arm_press_timer(0, "5");
        EXPECT_EQ(take_body(), text_of(set_dialog_timeout_body("caller-leg", str(), "press", str())));
    }
    // Without an operator, goto_operator arms a timer named loopout instead, and
    // arm_operator_timer sends nothing at all.
    attendants.set(4, column::operator_, "", false, false);
    {
        attendant_state s(call, 0);
        s.goto_operator();
        EXPECT_EQ(take_body(), text_of(set_dialog_timeout_body("caller-leg", "1000", "loopout", str())));
        s.arm_operator_timer();
        EXPECT_TRUE(take_queued().empty());
    }
}

TEST_F(attendant_call, small_queries_and_the_screening_prompt)
{
    cobjs.set(call, column::iu, "16", false, false);
    attendant_state s(call, 0);
    EXPECT_TRUE(s.number_not_excluded("123"));
    // The list is changed after s was built and still takes effect, so it is read at each query.
    // Extra spaces do no harm, and entries are compared whole: 200 does not exclude 20.
    attendants.set(4, column::excluded, " 123  200", false, false);
    EXPECT_FALSE(s.number_not_excluded("123"));
    EXPECT_FALSE(s.number_not_excluded("200"));
    EXPECT_TRUE(s.number_not_excluded("20"));
    EXPECT_FALSE(s.is_own_extension("123"));
    // Account 11 owns the number 123, so the caller's leg now belongs to that extension, while 200
    // stays foreign.
    legs.set(caller, column::ext, "11", false, false);
    EXPECT_TRUE(s.is_own_extension("123"));
    EXPECT_FALSE(s.is_own_extension("200"));
    s.name_file = "recordings/name-x.wav";
    s.state = att_ask1;
    // A recorded name alone is not enough; in ask1 the prompt is empty, and in ask3 the recording
    // is set between the announcements.
    EXPECT_EQ(text_of(s.screening_prompt()), "");
    s.state = att_ask3;
    EXPECT_EQ(text_of(s.screening_prompt()),
              "$a/aa_incoming_anonymous.wav recordings/name-x.wav $a/aa_trying_to_reach.wav "
              "$a/aa_incoming_options.wav space50");
    EXPECT_TRUE(is_ringing_state("redirecting"));
    EXPECT_FALSE(is_ringing_state("busy"));
    EXPECT_EQ(text_of(join_account_list({11, 13, 2})), "11 13 2");
    EXPECT_EQ(text_of(join_account_list({})), "");
}

TEST_F(attendant_call, a_missed_call_is_reported_and_marked)
{
    wire_email_notices();
    // Extensions row 1 is the one behind account 11, the target set in i1 below.
    set_row(extensions, 1, {{"email_address", "alice@example.org"}});
    cobjs.set(call, column::i1, "11 123", false, false);
    cobjs.set(call, column::from, "\"Bob\" <sip:555@example.org>", false, false);
    { attendant_state(call, 0).report_missed_call(); }
    EXPECT_EQ(cell(cobjs, call, "tr"), "missed");
    std::vector<spooled_mail> mails = spooled_mails(".");
    // ASSERT stops the test here if no mail was written, since the next line reads the first
    // element.
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].to, "<alice@example.org>");
    // The extension's switch keeps it back; the call is still marked.
    clear_spooled_mails(".");
    set_row(extensions, 1, {{"email_address", "alice@example.org"}, {"email_missed", "false"}});
    // The mark is cleared first, so the "missed" found afterwards comes from the second report.
    cobjs.set(call, column::tr, "", false, false);
    { attendant_state(call, 0).report_missed_call(); }
    EXPECT_EQ(cell(cobjs, call, "tr"), "missed");
    EXPECT_TRUE(spooled_mails(".").empty());
}

TEST_F(attendant_call, a_mailbox_mark_turns_the_end_of_playback_into_a_timeout)
{
    // The timeout goes through the timer dispatcher to the call's script.
    int other = legs.new_row(false);
    legs.set(other, column::id, "called-leg", false, false);
    legs.set(other, column::ref, str(call, 0), false, false);
    // The word mailbox on its own does not count as the mark. With another word in front, as in "x
    // mailbox" further down, it does.
    legs.set(other, column::symbol, "mailbox", false, false);
    wire_ivr_helpers();
    set_log_category(3, true);
    // The log may already hold such lines, so the test compares with this count instead of
    // expecting exactly one.
    int before = count_lines("Attendant: Timeout (mailbox)");
    EXPECT_FALSE(attendant_mailbox_symbol_eof(other));
    EXPECT_EQ(count_lines("Attendant: Timeout (mailbox)"), before);
    legs.set(other, column::symbol, "x mailbox", false, false);
    EXPECT_TRUE(attendant_mailbox_symbol_eof(other));
    EXPECT_EQ(count_lines("Attendant: Timeout (mailbox)"), before + 1);
}

}  // namespace attendant_state_test
