// The attendant's dialogue replayed through the application's end of the bus
// (calls_bus_replay): which prompt list each state plays, what the end of a
// prompt leads to, and what the named timers do. An auto attendant call
// (account 16, attendants row 4) or a plain call to extension 13, caller's
// leg 1 (port 7), a called leg 2 (port 8); and the screening of a caller by
// the called party, with its keys on the called leg. Each case's replay output is cut
// down to what the case is about: the lists played on the caller's leg, the
// timers armed, hang-ups, log lines, recorded calls and the rows printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attendant_replay_steps.h"

namespace attendant_dialogue_replay_test {

using namespace attendant_replay_steps;

// 11 "123", 12 "500" and 13 "200" extensions (extensions rows 1 to 3), 16
// "700" the auto attendant, all in domain 1 "localhost".
std::vector<std::string> account_rows()
{
    // Each step has its fields parted by tabs: "!set", table, row, column, value. An account's
    // number is not its row in the second table: account 13 has extensions row 3, so cases change
    // its mailbox in "extensions 3" but its credit in "users 13".
    std::vector<std::string> rows = {"!set\tdomains\t1\tname\tlocalhost", "!set\textensions\t3\tfirst_name\tBob",
                                     "!set\tattendants\t4\tfirst_lang\ten"};
    // Account number, table, row in that table, then the number it is dialled by; the forwarding
    // cases below rely on 11 being "123".
    add_account(rows, "11", "extensions", "1", "123");
    add_account(rows, "12", "extensions", "2", "500");
    add_account(rows, "13", "extensions", "3", "200");
    add_account(rows, "16", "attendants", "4", "700");
    return rows;
}

const std::vector<std::string> accounts = account_rows();

void run_cases(const std::vector<dialogue_case>& cases)
{
    attendant_replay_steps::run_cases(accounts, cases);
}

// The short form of the menu, on the caller's port 7. With both a timeout and an operator set,
// space10 and aa_general_assistance.wav come before the closing space20, so such cases spell out
// their list.
const char* const menu = "play 7 [audio_en/aa_enter_extension_number.wav space20]";
// The greeting of state "welcome"; its end leads to the menu without touching the count in i7.
const char* const welcome = "play 7 [audio_en/aa_welcome_auto.wav space20]";

// With welcome_loop set, i7 counts the ends of the menu, not of the greeting. In the first case it
// becomes 1 at the end of the first menu and 2 at the end of the second; 2 equals the limit, so
// the operator timer is armed with 1000 ms instead of another greeting. The 30000 ms armed at each
// menu come from timeout 30.
TEST(attendant_dialogue_replay, the_menu_and_the_greeting_take_turns_until_the_loop_limit)
{
    // Not const, because two more limits are added below. With a limit of 1 and no operator, the
    // first end of the menu takes i7 to 1 and arms loopout, the timer that ends the call busy. In
    // the last case the wait timer gets 1000 ms without answer_wait and 5000 ms with 5.
    std::vector<dialogue_case> cases = {
        {"welcome_loop 2: welcome, menu, welcome, menu, then the operator after a second",
         {at_attendant, state("welcome"), attendant_column("welcome_loop", "2"),
          attendant_column("operator", "200 201"), attendant_column("timeout", "30"), eof(), script_row, eof(),
          script_row, eof(), script_row, eof(), script_row},
         {"timer 7 operator 30000", "timer 7 press ",
          "play 7 [audio_en/aa_enter_extension_number.wav space10 audio_en/aa_general_assistance.wav space20]",
          "row cobjs 1 is=ask_extension i1=0  i7=0", "timer 7 press ", welcome,
          "row cobjs 1 is=welcome i1=0  i7=1", "timer 7 operator 30000", "timer 7 press ",
          "play 7 [audio_en/aa_enter_extension_number.wav space10 audio_en/aa_general_assistance.wav space20]",
          "row cobjs 1 is=ask_extension i1=0  i7=1", "timer 7 operator 1000",
          "row cobjs 1 is=ask_extension i1=0  i7=2"}},
        {"an empty welcome_loop replays the menu and counts nothing",
         {at_attendant, state("ask_extension"), eof(), eof(), script_row},
         {menu, menu, "row cobjs 1 is=ask_extension i1=0  i7=0"}},
        {"at the loop limit without an operator the caller is hung up a second later",
         {at_attendant, state("ask_extension"), attendant_column("welcome_loop", "1"), eof(), script_row},
         {"timer 7 loopout 1000", "row cobjs 1 is=ask_extension i1=0  i7=1"}},
        {"no greeting and play_def false: a half-second pause, then the menu",
         {at_attendant, state("wait"), attendant_column("play_def", "false"), timer("wait"), script_row, eof(),
          script_row},
         {"log 8 Attendant: Timeout (wait)", "timer 7 press ", "play 7 [space5]",
          "row cobjs 1 is=welcome i1=0  i7=0", "timer 7 press ", menu, "row cobjs 1 is=ask_extension i1=0  i7=0"}},
        {"each build of the wait list arms the wait timer anew",
         {at_attendant, state("wait"), eof(), attendant_column("answer_wait", "5"), eof()},
         {"timer 7 wait 1000", "play 7 [audio_moh/noise.wav]", "timer 7 wait 5000",
          "play 7 [audio_en/ringback.wav]"}},
    };
    // A count that never equals the limit: welcome and menu alternate without end.
    for (const char* limit : {"0", "abc"})
        cases.push_back({limit,
                         {at_attendant, state("ask_extension"), attendant_column("welcome_loop", limit),
                          attendant_column("operator", "200"), eof(), eof(), eof(), eof(), script_row},
                         {"timer 7 press ", welcome, "timer 7 press ", menu, "timer 7 press ", welcome,
                          "timer 7 press ", menu, "row cobjs 1 is=ask_extension i1=0  i7=2"}});
    // For "0" and "abc" four prompt ends, starting at the menu, give greeting, menu, greeting,
    // menu. i7 rises at the two menu ends, to 1 and then 2, so it has already passed 0 and no
    // operator timer is armed although an operator is set.
    run_cases(cases);
}

// aa_general_assistance.wav needs three things together: sl not false, a timeout that is a number,
// and an operator. Three rows each take one of them away and get the plain menu. Left unset, sl
// and se count as on.
TEST(attendant_dialogue_replay, the_menu_prompt_follows_the_attendants_columns)
{
    auto menu_with = [](std::vector<std::string> columns) {
        std::vector<std::string> steps = {at_attendant, state("ask_extension")};
        steps.insert(steps.end(), columns.begin(), columns.end());
        // Comes after the columns, since the list is put together when the prompt ends. No
        // welcome_loop is set here, so the end of the menu builds the menu again rather than the
        // greeting.
        steps.push_back(eof());
        return steps;
    };
    // The se false row sets completion to pound as well, to show that the pound prompt goes too;
    // what is left is prompt_1 as audio_en/sales.wav, followed by input_1 as bi_1.wav. The
    // name_trigger "*1" is spoken key by key: bi_star.wav, bi_1.wav.
    run_cases({
        {"completion pound",
         menu_with({attendant_column("completion", "pound")}),
         {"play 7 [audio_en/aa_enter_extension_number_pound.wav space20]"}},
        {"se false drops both enter-extension prompts, the options still play",
         menu_with({attendant_column("se", "false"), attendant_column("completion", "pound"),
                    attendant_column("prompt_1", "sales"), attendant_column("input_1", "1")}),
         {"play 7 [space20 audio_en/sales.wav audio_en/bi_1.wav space20]"}},
        {"sl on, operator set, timeout not a number",
         menu_with({attendant_column("timeout", "abc"), attendant_column("operator", "200")}), {menu}},
        {"sl on, timeout set, no operator",
         menu_with({attendant_column("timeout", "30"), attendant_column("operator", "")}), {menu}},
        {"sl false", menu_with({attendant_column("sl", "false"), attendant_column("timeout", "30"),
                                attendant_column("operator", "200")}), {menu}},
        {"sl on, timeout and operator set",
         menu_with({attendant_column("timeout", "30"), attendant_column("operator", "200")}),
         {"play 7 [audio_en/aa_enter_extension_number.wav space10 audio_en/aa_general_assistance.wav space20]"}},
        {"dial by name offered",
         menu_with({attendant_column("name_trigger", "*1")}),
         {"play 7 [audio_en/aa_enter_extension_number.wav space10 audio_en/aa_dial_name_prompt.wav "
          "audio_en/bi_star.wav audio_en/bi_1.wav space20]"}},
    });
}

// The press prompts are numbered by what is really offered, not by a fixed key per choice: the
// mailbox is key 2 when there is no calling card, while with a card key 2 is the callback.
TEST(attendant_dialogue_replay, name_matches_and_the_cell_phone_menu_are_read_out)
{
    const std::string for_extension_13 = "!set\tcobjs\t1\ti1\t13 ";
    // The two names get keys 1 and 2 in the order of i6, and 12's recording carries its account
    // number, name12.wav. The calling card is a users row of type callingcards in the same domain.
    // mb_enable false takes the mailbox away; left unset, it keeps the mailbox on offer.
    run_cases({
        // Account 11 has no name_use (its digits are spoken), 12's is "True"
        // (its recording); the word 0 ends the list before 13.
        {"matches 11 12 0 13",
         {at_attendant, state("select_name"), "!set\tcobjs\t1\ti6\t11 12 0 13",
          "!set\textensions\t2\tname_use\tTrue", eof()},
         {"play 7 [audio_en/aa_for.wav audio_en/bi_1.wav audio_en/bi_2.wav audio_en/bi_3.wav "
          "audio_en/bi_press_1.wav space10 audio_en/aa_for.wav recordings/name12.wav audio_en/bi_press_2.wav "
          "space50]"}},
        {"no calling cards in the domain, a mailbox, no credit",
         {state("cell_calling"), for_extension_13, eof()},
         {"play 7 [audio_en/aa_outbound.wav audio_en/bi_press_1.wav audio_en/aa_goto_mailbox.wav "
          "audio_en/bi_press_2.wav audio_en/aa_goto_attendant.wav audio_en/bi_press_3.wav space50]"}},
        {"a calling card in the domain, no mailbox, credit",
         {state("cell_calling"), for_extension_13, "!set\tusers\t20\tdomain\t1", "!set\tusers\t20\ttype\tcallingcards",
          "!set\textensions\t3\tmb_enable\tfalse", "!set\tusers\t13\tcredit\t5", eof()},
         {"play 7 [audio_en/aa_outbound.wav audio_en/bi_press_1.wav audio_en/aa_recv_cb.wav "
          "audio_en/bi_press_2.wav audio_en/aa_check_credit.wav audio_en/bi_press_3.wav space50]"}},
    });
}

// With a symbol on the caller's leg the mailbox timer takes two runs: the first only adds a word,
// "abc" to "abc mailbox", and the next finds that mark, ends the other legs and hands over. With
// an empty symbol the first run hands over. In "ask4" the extension, noanswer and mailbox timers
// leave the call as it is.
TEST(attendant_dialogue_replay, named_timers_mark_forward_hand_over_or_end_the_call)
{
    const std::string to_extension_13 = "!set\tcobjs\t1\ti1\t13 ";
    // Run last, it shows who has the call after the timer. A handover changes type, to mailbox or
    // extcall, and leaves the old word in is, so is alone would not show it.
    const std::string handed = "!rows\tcobjs\ttype\tis";
    // noanswer puts the forward before the mailbox: cfn 0401234567 redirects although the mailbox
    // is on, and an unset cfn gives the mailbox. A cfn of 123 is the number of account 11, which
    // the leg's ext names as the caller, so it is passed over; without a mailbox that leaves 408.
    // The extension timer then does nothing, and port 8 is not ended.
    run_cases({
        // The operator's first word is an outside number: route_call hands the
        // call to an external call placed for the attendant's account (700).
        {"operator: the other legs go, fax detection stops, the call is routed on for the attendant",
         {at_attendant, state("ask_extension"), attendant_column("operator", "0401234567 201"),
          "!set\tcobjs\t1\tto\t<sip:700@localhost>", timer("operator"), handed},
         {"log 8 Attendant: Timeout (operator)", "log 8 Call state for call object 1: idle",
          "log 5 No dial plan for user 700 available", "srv ClearDialogTimeout 7", "state 8 486 Busy Here",
          "srv FaxDetection 7", "srv ClearDialogTimeout 7", "srv SetMohFile 7", "srv ClearDialogTimeout 7",
          "srv ClearDialogTimeout 7", "state 7 404 Not Found", "row cobjs 1 type=extcall is=ask_extension"}},
        {"loopout ends the call busy", {at_attendant, state("ask_extension"), timer("loopout"), handed},
         {"log 8 Attendant: Timeout (loopout)", "state 7 486 Busy Here", "state 8 486 Busy Here",
          "row cobjs 1 type=attendant is=ask_extension"}},
        {"mailbox with a one-word symbol: only the mark",
         {state("ringing"), to_extension_13, "!set\tlegs\t1\tsymbol\tabc", timer("mailbox"), "!rows\tlegs\tsymbol",
          handed},
         {"log 8 Attendant: Timeout (mailbox)", "row legs 1 symbol=abc mailbox", "row legs 2 symbol=",
          "row cobjs 1 type=attendant is=ringing"}},
        {"mailbox with the symbol already marked: the other legs go, the mailbox takes the call",
         {state("ringing"), to_extension_13, "!set\tlegs\t1\tsymbol\tabc mailbox", timer("mailbox"), handed},
         {"log 8 Attendant: Timeout (mailbox)", "srv ClearDialogTimeout 7", "state 8 486 Busy Here",
          "row cobjs 1 type=mailbox is=ringing"}},
        {"mailbox without a symbol: at once",
         {state("ringing"), to_extension_13, timer("mailbox"), handed},
         {"log 8 Attendant: Timeout (mailbox)", "srv ClearDialogTimeout 7", "state 8 486 Busy Here",
          "row cobjs 1 type=mailbox is=ringing"}},
        {"mailbox for an extension without one: the other legs go, nothing more",
         {state("ringing"), to_extension_13, "!set\textensions\t3\tmb_enable\tfalse", timer("mailbox"), handed},
         {"log 8 Attendant: Timeout (mailbox)", "srv ClearDialogTimeout 7", "state 8 486 Busy Here",
          "row cobjs 1 type=attendant is=ringing"}},
        {"extension, noanswer and mailbox do nothing while the called party decides",
         {state("ask4"), to_extension_13, "!set\textensions\t3\tcfn\t0401234567", timer("extension"),
          timer("noanswer"), timer("mailbox"), handed},
         {"log 8 Attendant: Timeout (extension)", "log 8 Attendant: Timeout (noanswer)",
          "log 8 Attendant: Timeout (mailbox)", "row cobjs 1 type=attendant is=ask4"}},
        {"noanswer with cfn naming the calling extension and no mailbox: 408 instead of a forward",
         {state("ringing"), to_extension_13, "!set\tlegs\t1\text\t11", "!set\textensions\t3\tcfn\t123",
          "!set\textensions\t3\tmb_enable\tfalse", timer("noanswer"), handed},
         {"log 8 Attendant: Timeout (noanswer)", "srv ClearDialogTimeout 7", "state 8 486 Busy Here",
          "srv ClearDialogTimeout 7", "state 7 408 Request Timeout", "row cobjs 1 type=attendant is=ringing"}},
        {"noanswer with a mailbox and no forward: the mailbox takes the call",
         {state("ringing"), to_extension_13, timer("noanswer"), handed},
         {"log 8 Attendant: Timeout (noanswer)", "srv ClearDialogTimeout 7", "state 8 486 Busy Here",
          "row cobjs 1 type=mailbox is=ringing"}},
        {"extension with cfn naming the calling extension: nothing",
         {state("ringing"), to_extension_13, "!set\tlegs\t1\text\t11", "!set\textensions\t3\tcfn\t123",
          timer("extension"), handed},
         {"log 8 Attendant: Timeout (extension)", "row cobjs 1 type=attendant is=ringing"}},
        {"noanswer with cfn elsewhere: the caller is redirected",
         {state("ringing"), to_extension_13, "!set\tlegs\t1\text\t11", "!set\textensions\t3\tcfn\t0401234567",
          timer("noanswer"), handed},
         {"log 8 Attendant: Timeout (noanswer)", "log 5 Attendant: Redirecting to external number 0401234567",
          "srv ClearDialogTimeout 7", "state 8 486 Busy Here", "srv ClearDialogTimeout 7", "timer 7 press ",
          "play 7 [audio_en/pb_hold_redirect.wav]", "row cobjs 1 type=attendant is=redirecting"}},
    });
}

// The row printed at the end still has the word the case started with and its zero counts, so such
// an end neither moves the call on nor hangs it up.
TEST(attendant_dialogue_replay, the_end_of_a_prompt_without_a_follow_up_is_only_logged)
{
    std::vector<dialogue_case> cases;
    // The word is the case's name, its starting state and part of both expected lines. connected,
    // a state calls do reach, is treated just like the made-up bogus.
    for (const char* word : {"pdenied", "wait_digits", "connected", "bogus"})
        cases.push_back({word,
                         {at_attendant, state(word), eof(), script_row},
                         {std::string("log 0 Attendant: Illegal state ") + word,
                          std::string("row cobjs 1 is=") + word + " i1=0  i7=0"}});
    run_cases(cases);
}

// The screened caller (recorded name in i2) waits in "ask3" while extension
// 13's phones ring on legs 2 (port 8) and 3 (port 9); the called party who
// answers hears the question in "ask4" and decides with a key.
TEST(attendant_dialogue_replay, the_called_party_decides_on_a_screened_caller)
{
    // i2 is the file with the caller's spoken name. Legs row 3 is tied to call object 1 by ref and
    // has port 9; without it no case could show what happens to a second phone that is still
    // ringing.
    const std::vector<std::string> screened = {"!set\tcobjs\t1\ti2\trecordings/anonymous1.wav",
                                               "!set\tcobjs\t1\ti1\t13 200", "!set\tlegs\t3\tref\t1",
                                               "!set\tlegs\t3\tid\t9"};
    const char* const question = "play 8 [audio_en/aa_incoming_anonymous.wav recordings/anonymous1.wav "
                                 "audio_en/aa_trying_to_reach.wav audio_en/aa_incoming_options.wav space50]";
    // i2 is printed because it tells the outcomes apart: key 1 and a caller who hangs up empty it,
    // while it stays when the called party leaves the question, as the next phone to answer in
    // ask3 is asked with the same name.
    const std::string rows = "!rows\tcobjs\ttype\tis\ti2";
    // Puts a case together: the screened call, the state word, the events, then the row to print.
    // The word is written straight into the call, so a case in ask4 has not gone through the
    // answer in ask3 and port 9 is still there; that is why key 1 also ends it with 1487.
    auto in_state = [&](const char* word, std::vector<std::string> more) {
        std::vector<std::string> steps = screened;
        steps.push_back(state(word));
        steps.insert(steps.end(), more.begin(), more.end());
        steps.push_back(rows);
        return steps;
    };
    auto key = [](const char* keys) { return on_leg("DialogDTMF", "8", std::string("<DTMF>") + keys + "</DTMF>"); };
    // The answer in ask3 leaves one phone: port 9 gets 1487, port 8 the question and port 7 the
    // hold prompt. A hang-up in ask4 depends on the side: from port 8 the call goes back to ask3
    // with no leg ended, from port 7 all three ports get 486. Keys 2 and 3 both lead to the
    // mailbox here, but only key 3 clears the dialog timeout of port 7.
    run_cases({
        {"the answer ends the other ringing leg and puts the question to the answering one",
         in_state("ask3", {on_leg("DialogResponse", "8", "<Code>200</Code>")}),
         {"srv SetMohFile 7", "srv ClearDialogTimeout 8", "state 9 1487 Request Terminated", question,
          "timer 7 press ", "play 7 [audio_en/pb_hold.wav space50]",
          "row cobjs 1 type=attendant is=ask4 i2=recordings/anonymous1.wav"}},
        {"the question repeats at each end",
         in_state("ask4", {on_leg("DialogEOF", "8", "<File>x.wav</File>")}),
         {question, "row cobjs 1 type=attendant is=ask4 i2=recordings/anonymous1.wav"}},
        {"key 1 joins the two, the recorded name goes",
         in_state("ask4", {key("1")}),
         {"log 8 Call state for call object 1: connected", "srv DeleteFile recordings/anonymous1.wav",
          "srv ClearDialogTimeout 7", "state 9 1487 Request Terminated", "srv SetMohFile 8", "srv SetMohFile 7",
          "state 8 200 Ok", "state 7 200 Ok", "srv ConnectCalls 8", "timer 7 press ",
          "row cobjs 1 type=attendant is=connected i2="}},
        {"key 2 sends the caller to the mailbox",
         in_state("ask4", {key("2")}),
         {"srv DeleteFile recordings/anonymous1.wav",
          "row cobjs 1 type=mailbox is=ask4 i2=recordings/anonymous1.wav"}},
        {"key 2 without a mailbox does nothing; the question still repeats",
         in_state("ask4", {"!set\textensions\t3\tmb_enable\tfalse", key("2"), on_leg("DialogEOF", "8")}),
         {question, "row cobjs 1 type=attendant is=ask4 i2=recordings/anonymous1.wav"}},
        {"key 3 is the busy handling (here: the mailbox of an extension without calls)",
         in_state("ask4", {key("3")}),
         {"srv DeleteFile recordings/anonymous1.wav", "srv ClearDialogTimeout 7",
          "row cobjs 1 type=mailbox is=ask4 i2=recordings/anonymous1.wav"}},
        {"another key does nothing", in_state("ask4", {key("5")}),
         {"row cobjs 1 type=attendant is=ask4 i2=recordings/anonymous1.wav"}},
        {"keys of a called leg count only in ask4", in_state("ask3", {key("1")}),
         {"row cobjs 1 type=attendant is=ask3 i2=recordings/anonymous1.wav"}},
        {"the called party leaving the question: back to ask3, nothing played",
         in_state("ask4", {on_leg("DialogHangup", "8")}),
         {"row cobjs 1 type=attendant is=ask3 i2=recordings/anonymous1.wav"}},
        {"the caller leaving during the question: name deleted, the call ends busy",
         in_state("ask4", {on_leg("DialogHangup", "7")}),
         {"srv DeleteFile recordings/anonymous1.wav", "state 7 486 Busy Here", "state 8 486 Busy Here",
          "state 9 486 Busy Here", "row cobjs 1 type=attendant is=ask4 i2="}},
    });
}

}  // namespace attendant_dialogue_replay_test
