// From outside, the codes that move 41's held call or clean up 41: 41 holds
// its call with 42's phone (1000 Hz) and dials "*7743": 41's held leg ends,
// the code says the call was transferred, 43's phone (1500 Hz) rings and
// 42 and 43 hear each other. "*84" and "#" while 41 watches its own
// messages: the watcher gets the message summary "0/0 (0/0)", 41's
// registered phone a check-sync NOTIFY, and the daemon ends the call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/starcodes/tone_phones_daemon.h"

namespace held_call_codes_daemon_test {

// The two audio tests tell parties apart by tone: 42 plays 1000 Hz, the party it is moved to 1500
// Hz and 41 plays 500 Hz, so the tones in a phone's capture show whom it is connected to. The
// clean-up test judges by the SIP messages received instead.
class held_call_codes : public tone_phones_daemon_test {};

TEST_F(held_call_codes, the_transfer_code_routes_the_held_party_to_the_number)
{
    start_daemon({{"type", "open"}}, {{"code_transfer", "*77"}});
    conference_caller& phone_42 = phone("42", 1000, 60);
    conference_caller& phone_43 = phone("43", 1500, 60);
    conference_caller& held_42 = hold_call("42");
    // The second 200 is taken as the sign of the hold; the first alone does not count. The code is
    // dialled only after it, because without a held call there is nothing to move.
    ASSERT_TRUE(wait_received(held_42, "SIP/2.0 200", 2, 20)) << "41 holds 42\n"
                                                              << slurp_file(held_42.folder + "/sipp.txt") << log_text();
    // The dialled string is the configured code with the target appended: "*77" and then "43".
    conference_caller& code = dial("41", "*7743", 500, 20, 0);
    EXPECT_EQ(ended(held_42, 30), 0) << "41's held leg ends\n" << slurp_file(held_42.folder + "/sipp.txt");
    EXPECT_EQ(ended(code, 30), 0) << "the code's call ends after its prompt\n"
                                  << slurp_file(code.folder + "/sipp.txt") << log_text();
    EXPECT_EQ(count_in_log("Play audio_en/code_transfered.wav"), 1) << log_text();
    ASSERT_TRUE(wait_received(phone_43, "ACK", 1, 20)) << slurp_file(phone_43.folder + "/sipp.txt") << log_text();
    // Both listening windows count from here, after 43's ACK. They run from 1.5 s to 5.5 s, so the
    // six-second wait covers them with half a second to spare and the first moments of the new
    // call are left out.
    double answered = epoch_now();
    // Four seconds of the call between 42 and 43 (the test waits on the
    // capture, not on a result).
    usleep(6000000);
    for (auto& p : callers)
        p->heard.stop();
    // 500 Hz must be absent as well: it is 41's tone, and hearing it would mean that 41 is still
    // connected to the moved call.
    expect_tones(phone_42, answered + 1.5, answered + 5.5, {1500}, {500}, "transfer-42");
    expect_tones(phone_43, answered + 1.5, answered + 5.5, {1000}, {500}, "transfer-43");
}

TEST_F(held_call_codes, the_cell_code_routes_the_held_party_to_the_own_cell_phone)
{
    // The port is picked before the daemon starts because the trunk row has to name it; the
    // provider's phone is started on the same port later.
    int provider_port = free_tcp_udp_port();
    start_daemon({{"type", "open"}}, {{"code_c2", "*52"}, {"code_callcell", "*00"}, {"default_dialplan", "1"}},
                 [this, provider_port]() {
                     write_account_rows(dir, 41, 1, "extensions", "41", {{"cell_dis", "0401234567"}});
                     write_row_file(dir, "trunks", 1,
                                    {{"name", "prov"},
                                     {"type", "gateway"},
                                     {"domain", "1"},
                                     {"reg_registrar", "127.0.0.1:" + std::to_string(provider_port)}});
                     write_row_file(dir, "dial_plan", 1, {{"name", "Out"}, {"domain", "1"}});
                     // This row links the number to the trunk: 0401234567 from 41's cell_dis
                     // matches "0*", the replacement "0*" leaves it unchanged, and trunk 1 leads
                     // to the provider's port. The INVITE checked below must therefore carry the
                     // full number.
                     write_row_file(dir, "dial_plan_entry", 1,
                                    {{"id", "1"}, {"preference", "10"}, {"trunk", "1"}, {"pattern", "0*"},
                                     {"replacement", "0*"}});
                 });
    conference_caller& phone_42 = phone("42", 1000, 60);
    // 41's cell phone behind the provider's gateway.
    conference_caller& cell = provider(provider_port, 1500, 60);
    conference_caller& held_42 = hold_call("42");
    ASSERT_TRUE(wait_received(held_42, "SIP/2.0 200", 2, 20)) << "41 holds 42\n"
                                                              << slurp_file(held_42.folder + "/sipp.txt") << log_text();
    conference_caller& code = dial("41", "*52", 500, 20, 0);
    EXPECT_EQ(ended(held_42, 30), 0) << "41's held leg ends\n" << slurp_file(held_42.folder + "/sipp.txt");
    EXPECT_EQ(ended(code, 30), 0) << slurp_file(code.folder + "/sipp.txt") << log_text();
    EXPECT_EQ(count_in_log("Play audio_en/code_transfered.wav"), 1) << log_text();
    ASSERT_TRUE(wait_received(cell, "ACK", 1, 20)) << slurp_file(cell.folder + "/sipp.txt") << log_text();
    std::vector<std::string> invites = received(cell, "INVITE");
    ASSERT_FALSE(invites.empty());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test on the request line.
    EXPECT_EQ(invites[0].rfind("INVITE sip:0401234567@", 0), 0u) << invites[0];
    double answered = epoch_now();
    usleep(6000000);
    for (auto& p : callers)
        p->heard.stop();
    expect_tones(phone_42, answered + 1.5, answered + 5.5, {1500}, {500}, "cell-42");
    expect_tones(cell, answered + 1.5, answered + 5.5, {1000}, {500}, "cell-phone");
}

TEST_F(held_call_codes, the_clean_up_code_confirmed_by_hash_resets_the_message_lamp)
{
    start_daemon({{"type", "open"}}, {{"code_cleanup", "*84"}}, [this]() {
        // The stored summary starts with two messages, so the later "0/0 (0/0)" is a change made
        // by the code and not the starting state.
        write_account_rows(dir, 41, 1, "extensions", "41", {{"vm_indicator", "2/0 (0/0)"}});
    });
    conference_caller& watcher = watch_messages("41");
    ASSERT_TRUE(wait_received(watcher, "NOTIFY", 1, 20)) << slurp_file(watcher.folder + "/sipp.txt") << log_text();
    // The NOTIFY requests already received are counted before the code is dialled. The wait below
    // asks for one more than that, and the search starts at this index, so an earlier summary
    // cannot pass for the result.
    size_t before = received(watcher, "NOTIFY").size();
    // 41's phone has to be running before the code is dialled, since the check-sync is looked for
    // in what this phone receives.
    conference_caller& desk = phone("41", 500, 1, "tests/starcodes/scenarios/uas_notified_phone.xml");
    conference_caller& code = dial("41", "*84", 500, 10, 0, {{2000, '#'}});
    EXPECT_EQ(ended(code, 30), 0) << "the daemon ends the call\n" << slurp_file(code.folder + "/sipp.txt") << log_text();
    ASSERT_TRUE(wait_received(watcher, "NOTIFY", (int)before + 1, 20)) << slurp_file(watcher.folder + "/sipp.txt");
    std::vector<std::string> seen = received(watcher, "NOTIFY");
    bool lamp_off = false;
    for (size_t i = before; i < seen.size(); i++)
        lamp_off = lamp_off || seen[i].find("Voice-Message: 0/0 (0/0)") != std::string::npos;
    EXPECT_TRUE(lamp_off) << slurp_file(watcher.folder + "/sipp-messages.txt");
    // The phone registered for 41 is told to check its configuration.
    ASSERT_TRUE(wait_received(desk, "NOTIFY", 1, 20)) << slurp_file(desk.folder + "/sipp.txt") << log_text();
    // One matching NOTIFY is enough; others that the phone may receive do not fail the test.
    bool check_sync = false;
    for (const std::string& notify : received(desk, "NOTIFY"))
        check_sync = check_sync || notify.find("Event: check-sync") != std::string::npos;
    EXPECT_TRUE(check_sync) << slurp_file(desk.folder + "/sipp-messages.txt");
}

}  // namespace held_call_codes_daemon_test
