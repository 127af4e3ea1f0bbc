// The caller's keys at an auto attendant, replayed through the application's
// end of the bus (calls_bus_replay): menu digits and their completion, the
// inter-digit timer's "#", the star key, service codes, dial by name and the
// callback offer. Attendant 700 (account 16, attendants row 4) of localhost
// with the extensions 201 Anna, 202 Bob, 203 Tom, 204 Von (accounts 21 to 24,
// extensions rows 1 to 4); the caller's leg is port 7.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attendant_replay_steps.h"

namespace attendant_keys_replay_test {

using namespace attendant_replay_steps;

// Runs a table of attendant calls, each written as a list of replay steps with the output it must
// give. The accounts come first, then the two legs of the call, then the case's own rows and key
// events, and mostly a request to print the call object. summary cuts the replay's output down to
// short lines, which are compared as one text, so the order and number of commands count as much
// as their content.
std::vector<std::string> account_rows()
{
    // The domain must be row 1, because add_account writes domain 1 into the users and user_alias
    // rows of each account.
    std::vector<std::string> rows = {"!set\tdomains\t1\tname\tlocalhost", "!set\tdomain_alias\t1\tdomain\t1",
                                     "!set\tdomain_alias\t1\tname\tlocalhost", "!set\tattendants\t4\tfirst_lang\ten"};
    // The keypad spelling of the names steers the dial-by-name cases. Anna is 266 and Bob 262, so
    // 2 and then 26 still leave both, and only the third digit decides. Tom and Von are both 866,
    // so no further key can part them. No name starts on the 9 key, which the min_digits case
    // relies on.
    const char* const names[4] = {"Anna", "Bob", "Tom", "Von"};
    // The loop bound and the size of names belong together. The numbers are made by appending one
    // digit to "20", so this pattern holds only up to 209.
    for (int i = 0; i < 4; i++) {
        // Account id and extensions row run in step but are different numbers: i = 1 gives account
        // 22 in row 2. A case that names Bob as a target writes 22, while the one that switches
        // off his mailbox sets extensions row 2.
        std::string account = std::to_string(21 + i), row = std::to_string(1 + i);
        // The temporary strings behind these c_str() pointers live until the end of the call, and
        // add_account copies them into its rows before that.
        add_account(rows, account.c_str(), "extensions", row.c_str(), ("20" + std::to_string(1 + i)).c_str());
        // add_account writes only users and user_alias rows, so the first name has to be set on
        // the extensions row here.
        rows.push_back("!set\textensions\t" + row + "\tfirst_name\t" + names[i]);
    }
    // Account 16 and row 4 must agree with the steps header: at_attendant puts 16 into the call
    // object, and attendant_column writes to attendants row 4.
    add_account(rows, "16", "attendants", "4", "700");
    return rows;
}

// Filled during static initialisation, which works because these rows are plain text. A step made
// with key or timer could not stand here, since it needs the bus words. Each case starts from a
// copy of this list.
const std::vector<std::string> accounts = account_rows();

// One key event from the caller. The text goes into the element as given and is not held to a
// single character, which the case with the key 12 uses.
std::string key(const char* k)
{
    // Port 7 is the id that legs_of_call gives to leg 1, the caller's. The same event with 8 would
    // come from the called leg.
    return on_leg("DialogDTMF", "7", std::string("<DTMF>") + k + "</DTMF>");
}

// The steps of an auto attendant call in the state, then more.
std::vector<std::string> at(const char* word, std::vector<std::string> more)
{
    // The account and the state stand before the case's own steps, so that they are in place when
    // the first key arrives. For the same reason a case lists its attendant_column rows ahead of
    // its keys.
    std::vector<std::string> steps = {at_attendant, state(word)};
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// Placed last in a case, so that it prints the call object as the keys left it. The type tells
// whether the mailbox has taken over, i1 holds account and number, i4 the keys of a code or name,
// and i6 the accounts on offer. After the key 8, for example, i4=8 and i6=23 24 stand for Tom and
// Von.
const std::string rows = "!rows\tcobjs\ttype\tis\ti1\ti4\ti6";

// A caller without an account. The callback case expects the user part of this address as the
// request's number, 0401234567, with an empty fuser.
const std::string from_outside = "!set\tcobjs\t1\tfrom\t<sip:0401234567@localhost>";
// The form is account, space, number: 22 is Bob's account and 202 his extension. The callback
// cases find the 22 again as tuser.
const std::string to_202 = "!set\tcobjs\t1\ti1\t22 202";

// Built when the test runs: the event envelopes need the bus words.
std::vector<dialogue_case> all_cases()
{
    // Expected lists hold the complete summary, so one more cancelled timer fails a case. With
    // completion pound, the digits 2, 0, 2 each arm a press timer of 3000 ms; # then clears it,
    // finds account 22 and reads the number back, leaving i1=22 202. A timer line without a time
    // is a cleared timer. Where the mailbox takes over, the row keeps the columns from before the
    // last key: with completion 3 the third digit completes 202, yet the row shows type=mailbox
    // with i1=0 20.
    return {
    {"menu key 1 with code 201: routed on to 201",
     at("ask_extension", {attendant_column("input_1", "1"), attendant_column("code_1", "201"), key("1"), rows}), {"log 8 Call state for call object 1: idle", "srv ClearDialogTimeout 7", "state 7 200 Ok", "srv FaxDetection 7", "srv ClearDialogTimeout 7", "state 8 486 Busy Here", "srv SetMohFile 7", "srv ClearDialogTimeout 7", "srv ClearDialogTimeout 7", "srv ClearDialogTimeout 7", "row cobjs 1 type=mailbox is=ask_extension i1= i4= i6="}},
    {"completion pound: 2, 0, 2, # asks for 202",
     at("ask_extension", {attendant_column("completion", "pound"), key("2"), key("0"), key("2"), key("#"), rows}), {"srv ClearDialogTimeout 7", "state 7 200 Ok", "timer 7 press ", "state 7 200 Session Progress", "timer 7 press 3000", "srv ClearDialogTimeout 7", "state 7 200 Session Progress", "timer 7 press 3000", "srv ClearDialogTimeout 7", "state 7 200 Session Progress", "timer 7 press 3000", "srv ClearDialogTimeout 7", "timer 7 press ", "play 7 [audio_en/aa_say_extension.wav audio_en/bi_2.wav audio_en/bi_0.wav audio_en/bi_2.wav]", "timer 7 press ", "row cobjs 1 type=attendant is=say_name i1=22 202 i4= i6="}},
    {"completion pound: the press timer's # does the same",
     at("ask_extension",
        {attendant_column("completion", "pound"), key("2"), key("0"), key("2"), timer("press", "#"), rows}),
     {"srv ClearDialogTimeout 7", "state 7 200 Ok", "timer 7 press ", "state 7 200 Session Progress", "timer 7 press 3000", "srv ClearDialogTimeout 7", "state 7 200 Session Progress", "timer 7 press 3000", "srv ClearDialogTimeout 7", "state 7 200 Session Progress", "timer 7 press 3000", "log 8 Attendant: Timeout (press)", "srv ClearDialogTimeout 7", "timer 7 press ", "play 7 [audio_en/aa_say_extension.wav audio_en/bi_2.wav audio_en/bi_0.wav audio_en/bi_2.wav]", "timer 7 press ", "row cobjs 1 type=attendant is=say_name i1=22 202 i4= i6="}},
    {"completion 3: complete at the third digit",
     at("ask_extension", {attendant_column("completion", "3"), attendant_column("verify", "false"), key("2"),
                          key("0"), key("2"), rows}),
     {"srv ClearDialogTimeout 7", "state 7 200 Ok", "timer 7 press ", "state 7 200 Session Progress", "timer 7 press 3000", "srv ClearDialogTimeout 7", "state 7 200 Session Progress", "timer 7 press 3000", "srv ClearDialogTimeout 7", "srv FaxDetection 7", "srv ClearDialogTimeout 7", "row cobjs 1 type=mailbox is=wait_digits i1=0 20 i4= i6="}},
    {"a two-character key is logged; the timers stay", at("ask_extension", {key("2"), key("12"), rows}), {"srv ClearDialogTimeout 7", "state 7 200 Ok", "timer 7 press ", "state 7 200 Session Progress", "timer 7 press 3000", "log 0 Attendant: Received unknown DTMF 12", "row cobjs 1 type=attendant is=wait_digits i1=0 2 i4= i6="}},
    {"* while digits are typed: back to the menu", at("wait_digits", {"!set\tcobjs\t1\ti1\t0 20", key("*"), rows}),
     {"srv ClearDialogTimeout 7", "timer 7 press ", "play 7 [audio_en/aa_enter_extension_number.wav space20]", "timer 7 press ", "row cobjs 1 type=attendant is=ask_extension i1=0  i4= i6="}},
    {"*, # at the menu: a service code is being typed", at("ask_extension", {key("*"), key("#"), rows}), {"srv ClearDialogTimeout 7", "play 7 [audio_en/aa_enter_extension_number.wav space20]", "timer 7 press ", "srv ClearDialogTimeout 7", "timer 7 press ", "state 7 200 Session Progress", "timer 7 press ", "row cobjs 1 type=attendant is=special i1=0  i4=*# i6="}},
    {"# alone restarts the menu and stays in the buffer: *, # then no longer start a code",
     at("ask_extension", {key("#"), key("*"), key("#"), rows}), {"srv ClearDialogTimeout 7", "play 7 [audio_en/aa_enter_extension_number.wav space20]", "timer 7 press ", "srv ClearDialogTimeout 7", "play 7 [audio_en/aa_enter_extension_number.wav space20]", "timer 7 press ", "srv ClearDialogTimeout 7", "play 7 [audio_en/aa_enter_extension_number.wav space20]", "timer 7 press ", "row cobjs 1 type=attendant is=ask_extension i1=0  i4=#*# i6="}},
    {"the version code", at("ask_extension", {key("*"), key("#"), key("5"), key("1"), key("2"), key("0"), key("9"),
                                              key("4"), key("3"), key("#"), rows}),
     {"srv ClearDialogTimeout 7", "play 7 [audio_en/aa_enter_extension_number.wav space20]", "timer 7 press ", "srv ClearDialogTimeout 7", "timer 7 press ", "state 7 200 Session Progress", "timer 7 press ", "srv ClearDialogTimeout 7", "timer 7 press ", "srv ClearDialogTimeout 7", "timer 7 press ", "srv ClearDialogTimeout 7", "timer 7 press ", "srv ClearDialogTimeout 7", "timer 7 press ", "srv ClearDialogTimeout 7", "timer 7 press ", "srv ClearDialogTimeout 7", "timer 7 press ", "srv ClearDialogTimeout 7", "timer 7 press ", "srv ClearDialogTimeout 7", "timer 7 press ", "play 7 [audio_en/bi_2.wav audio_en/bi_0.wav audio_en/bi_2.wav audio_en/bi_6.wav audio_en/bi_minus.wav audio_en/bi_0.wav audio_en/bi_dot.wav audio_en/bi_1.wav audio_en/bi_dot.wav audio_en/bi_0.wav audio_en/bi_dot.wav audio_en/bi_9.wav]", "timer 7 press ", "row cobjs 1 type=attendant is=say_ver i1=0  i4=*#5120943# i6="}},
    {"an unknown code: nothing, the state stays",
     at("special", {"!set\tcobjs\t1\ti4\t*#", key("1"), key("#"), rows}), {"srv ClearDialogTimeout 7", "timer 7 press ", "srv ClearDialogTimeout 7", "timer 7 press ", "row cobjs 1 type=attendant is=special i1=0  i4=*#1# i6="}},
    {"dial by name: 0, 2, 6, 6 names Anna, whose number is spoken",
     at("ask_extension", {attendant_column("name_trigger", "0"), key("0"), key("2"), key("6"), key("6"), rows}), {"srv ClearDialogTimeout 7", "state 7 200 Ok", "timer 7 press ", "play 7 [audio_en/aa_enter_first_name.wav space50]", "timer 7 press ", "srv ClearDialogTimeout 7", "state 7 200 Ok", "timer 7 press 3000", "srv ClearDialogTimeout 7", "timer 7 press 3000", "srv ClearDialogTimeout 7", "timer 7 press ", "play 7 [audio_en/aa_say_extension.wav audio_en/bi_2.wav audio_en/bi_0.wav audio_en/bi_1.wav]", "timer 7 press ", "row cobjs 1 type=attendant is=say_name i1=21 201 i4=266 i6="}},
    {"dial by name: 8 leaves Tom and Von, both 866: both are offered",
     at("ask_extension", {attendant_column("name_trigger", "0"), key("0"), key("8"), rows}), {"srv ClearDialogTimeout 7", "state 7 200 Ok", "timer 7 press ", "play 7 [audio_en/aa_enter_first_name.wav space50]", "timer 7 press ", "srv ClearDialogTimeout 7", "state 7 200 Ok", "timer 7 press ", "play 7 [audio_en/aa_for.wav audio_en/bi_2.wav audio_en/bi_0.wav audio_en/bi_3.wav audio_en/bi_press_1.wav space10 audio_en/aa_for.wav audio_en/bi_2.wav audio_en/bi_0.wav audio_en/bi_4.wav audio_en/bi_press_2.wav space50]", "timer 7 press ", "row cobjs 1 type=attendant is=select_name i1=0 0 i4=8 i6=23 24"}},
    {"an excluded extension is never offered",
     at("search_name", {attendant_column("excluded", "203"), key("8"), rows}), {"srv ClearDialogTimeout 7", "state 7 200 Ok", "timer 7 press ", "play 7 [audio_en/aa_say_extension.wav audio_en/bi_2.wav audio_en/bi_0.wav audio_en/bi_4.wav]", "timer 7 press ", "row cobjs 1 type=attendant is=say_name i1=24 204 i4=8 i6="}},
    {"select_name: 2 takes Von", at("select_name", {"!set\tcobjs\t1\ti6\t23 24", key("2"), rows}), {"srv ClearDialogTimeout 7", "timer 7 press ", "play 7 [audio_en/aa_say_extension.wav audio_en/bi_2.wav audio_en/bi_0.wav audio_en/bi_4.wav]", "timer 7 press ", "row cobjs 1 type=attendant is=say_name i1=24 204 i4= i6=23 24"}},
    {"select_name: 3 is beyond the list, 0 the menu",
     at("select_name", {"!set\tcobjs\t1\ti6\t23 24", key("3"), key("0"), rows}), {"srv ClearDialogTimeout 7", "timer 7 press ", "srv ClearDialogTimeout 7", "timer 7 press ", "play 7 [audio_en/aa_enter_extension_number.wav space20]", "timer 7 press ", "row cobjs 1 type=attendant is=ask_extension i1=0  i4= i6=23 24"}},
    {"min_digits 3: 9 and # match nobody",
     at("search_name", {attendant_column("min_digits", "3"), key("9"), key("#"), rows}), {"srv ClearDialogTimeout 7", "state 7 200 Ok", "timer 7 press 3000", "srv ClearDialogTimeout 7", "timer 7 press ", "play 7 [audio_en/aa_not_existing.wav space20]", "timer 7 press ", "row cobjs 1 type=attendant is=name_not_existing i1=0  i4= i6="}},
    {"* with name keys starts the name again, * without them the menu",
     at("search_name", {key("2"), key("*"), key("*"), rows}), {"srv ClearDialogTimeout 7", "state 7 200 Ok", "timer 7 press 3000", "srv ClearDialogTimeout 7", "play 7 [audio_en/aa_enter_first_name.wav space50]", "timer 7 press ", "srv ClearDialogTimeout 7", "timer 7 press ", "play 7 [audio_en/aa_enter_extension_number.wav space20]", "timer 7 press ", "row cobjs 1 type=attendant is=ask_extension i1=0  i4= i6="}},
    {"5 while 201 rings: its timers are cancelled, nothing else",
     at("ringing", {"!set\tcobjs\t1\ti1\t21 201", key("5"), rows}), {"srv ClearDialogTimeout 7", "timer 7 press ", "row cobjs 1 type=attendant is=ringing i1=21 201 i4= i6="}},
    {"* while 201 rings: the ringing legs go, back to the menu",
     at("ringing", {"!set\tcobjs\t1\ti1\t21 201", key("*"), rows}), {"srv ClearDialogTimeout 7", "srv ClearDialogTimeout 7", "srv ClearDialogTimeout 7", "state 8 486 Busy Here", "timer 7 press ", "play 7 [audio_en/aa_enter_extension_number.wav space20]", "timer 7 press ", "row cobjs 1 type=attendant is=ask_extension i1=21  i4= i6="}},
    {"1 in ask_cb: a request while 202 has a leg",
     at("ask_cb", {to_202, from_outside, "!set\tlegs\t3\text\t22", key("1"),
                   "!rows\tautocallback\tfuser\ttuser\tnumber\tactive", rows}),
     {"srv ClearDialogTimeout 7", "timer 7 press ", "play 7 [audio_en/bi_active.wav]", "timer 7 press ", "row autocallback 1 fuser= tuser=22 number=0401234567 active=false", "row cobjs 1 type=attendant is=callback_active i1=22 202 i4= i6="}},
    {"1 in ask_cb2 from extension 201: a request on 201's name",
     at("ask_cb2", {to_202, "!set\tlegs\t1\text\t21", key("1"),
                    "!rows\tautocallback\tfuser\ttuser\tnumber\tactive", rows}),
     {"srv ClearDialogTimeout 7", "timer 7 press ", "play 7 [audio_en/bi_active.wav]", "timer 7 press ", "row autocallback 1 fuser=21 tuser=22 number=201 active=true", "row cobjs 1 type=attendant is=callback_active i1=22 202 i4= i6="}},
    {"2 in ask_cb2 with a mailbox: the mailbox", at("ask_cb2", {to_202, key("2"), rows}), {"srv ClearDialogTimeout 7", "row cobjs 1 type=mailbox is=ask_cb2 i1=22 202 i4= i6="}},
    {"2 in ask_cb without a mailbox: nothing",
     at("ask_cb", {to_202, "!set\textensions\t2\tmb_enable\tfalse", key("2"), rows}), {"srv ClearDialogTimeout 7", "timer 7 press ", "row cobjs 1 type=attendant is=ask_cb i1=22 202 i4= i6="}},
        {"# in ask2, no phone and no cell phone: the unavailable handling (the mailbox)",
         at("ask2", {to_202, key("#"), rows}), {"log 5 Attendant: Registration lost while anonymous call intercept", "srv ClearDialogTimeout 7", "srv ClearDialogTimeout 7", "row cobjs 1 type=mailbox is=ask2 i1=22 202 i4= i6="}},
        {"# in ask2 with a cell phone at cell_time 0: the cell number is called, the caller waits in ask3",
         at("ask2", {to_202, "!set\tcells\t1\tuser\t22", "!set\tcells\t1\tnumber\t0401234567",
                     "!set\textensions\t2\tcell_time\t0", key("#"), rows}),
         {"log 8 Call state for call object 1: alerting", "log 5 No dial plan for user 202 available", "srv ClearDialogTimeout 7", "timer 7 mailbox 20000", "srv SetRecording 7", "timer 7 press ", "play 7 [audio_en/pb_hold.wav space50]", "timer 7 press ", "row cobjs 1 type=attendant is=ask3 i1=22 202 i4= i6="}},
    };
}

// The loop does the same as run_cases in the steps header, so a change to the order of the steps
// or to the arguments belongs in both places.
TEST(attendant_keys_replay, each_key_acts_in_its_state)
{
    // The table is built by this call, inside the running test, and the range-for keeps the
    // returned vector alive until the loop ends.
    for (const dialogue_case& c : all_cases()) {
        // A fresh copy for each case, so the steps of one case do not pile up in the next.
        std::vector<std::string> steps = accounts;
        // Call object 1 and its legs 1 and 2 have to exist before the case's steps, which set
        // further columns on them, such as the ext of leg 1.
        steps.insert(steps.end(), legs_of_call.begin(), legs_of_call.end());
        // Coming last, the case's rows can also override the account rows, as the one does that
        // sets mb_enable to false for extensions row 2.
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        // summary shortens only the srv lines; log and row lines pass unchanged. Of a prompt
        // command just the port and the file list remain, so a change in its other elements, such
        // as the loop flag, does not show here.
        std::vector<std::string> out = summary(bus_replay(steps, "--log 3:9"));
        // EXPECT rather than ASSERT lets the remaining cases run after a failure, and c.why tells
        // which case it was.
        EXPECT_EQ(bus_replay_joined(out), bus_replay_joined(c.expected)) << c.why;
    }
}

}  // namespace attendant_keys_replay_test
