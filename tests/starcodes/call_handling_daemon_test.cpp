// From outside, extension 41 of localhost dials the call-handling codes with
// sipp (keys as RFC 4733 events, then a tone): the mailbox PIN before a
// personal greeting, the greeting recorded from the beep to the hang-up (a
// file of 8000 Hz as long as the tone, the slot in `personal_greetings`),
// "*" deleting it, an attendant's announcement; the wake-up time; hot
// desking to 42's messages with 42's PIN and three wrong PINs ending the
// call; attendant 700 redirected to a number, changed and restored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/command_output.h"
#include "tests/common/rtp_pcap.h"
#include "tests/starcodes/key_stream_pcap.h"

namespace call_handling_daemon_test {

using key_stream_pcap::write_keys_then_tone_pcap;

class call_handling_calls : public extension_call_daemon_test {
protected:
    void prepare_directory() override
    {
        copy_audio();
        write_domain_rows(dir, 1, "localhost",
                          {{"camp_enabled", "false"},
                           {"code_rec", "*98"},
                           {"code_wakeup", "*62"},
                           {"code_cfr", "*70"},
                           {"code_cfaa", "*80"}});
        write_account_rows(dir, 41, 1, "extensions", "41",
                           {{"mb_pin", "1234"}, {"personal_greetings", "1"}, {"predir", "700"}, {"cleanup", "42"}});
        write_account_rows(dir, 42, 1, "extensions", "42", {{"mb_pin", "4242"}});
        write_account_rows(dir, 43, 1, "extensions", "43");
        write_account_rows(dir, 700, 1, "attendants", "700", {{"admin", "41 5*"}, {"flag", "sales"}, {"night", "9"}});
    }

    // 41 dials the code, sends the keys and the tone and hangs up at end_ms
    // (0: waits for the daemon's BYE); the Play lines of this call.
    std::vector<std::string> dial(const std::string& code, const std::string& keys, int tone_ms = 0, int end_ms = 0)
    {
        size_t before = played().size();
        std::string pcap = folder() + "/keys.pcap";
        int length = end_ms > 0 ? end_ms : 400 * ((int)keys.size() + 1) + 600;
        EXPECT_TRUE(write_keys_then_tone_pcap(pcap, keys, tone_ms > 0 ? tone_ms : length, length));
        std::vector<std::string> args = {"-key", "to", code, "-key", "from", "41", "-key", "pcap", pcap, "-mi",
                                         "127.0.0.1", "-mp", std::to_string(free_media_port())};
        if (end_ms > 0) {
            args.push_back("-d");
            args.push_back(std::to_string(end_ms));
        }
        sipp = sipp_start(end_ms > 0 ? "tests/starcodes/scenarios/uac_code_then_bye.xml"
                                     : "tests/starcodes/scenarios/uac_code_until_bye.xml",
                          sipp_port, folder(), sip_port, args);
        EXPECT_EQ(sipp_result(), 0) << code << "\n" << failure_text();
        std::vector<std::string> all = played();
        return std::vector<std::string>(all.begin() + std::min(before, all.size()), all.end());
    }

    std::string row_cell(const std::string& table_name, int id, const std::string& column) const
    {
        std::string head = table_name + " " + std::to_string(id);
        for (const std::string& row : rows_of(table_name)) {
            if (row.rfind(head, 0) != 0 || (row[head.size()] != ' ' && row[head.size()] != '\n'))
                continue;
            size_t at = row.find(" " + column + "=");
            if (at == std::string::npos)
                return "";
            at += column.size() + 2;
            // The value ends at the line's end or at the blank before the
            // next "column=" (a value may hold blanks).
            size_t end = at;
            for (; end < row.size() && row[end] != '\n'; end++) {
                if (row[end] != ' ')
                    continue;
                size_t name = end + 1;
                while (name < row.size() && (std::isalnum((unsigned char)row[name]) || row[name] == '_'))
                    name++;
                if (name > end + 1 && name < row.size() && row[name] == '=')
                    break;
            }
            return row.substr(at, end - at);
        }
        return "(no row)";
    }

    // The prompt's length in milliseconds (soxi).
    int prompt_ms(const std::string& name) const
    {
        std::string out = command_output("soxi -D '" + dir + "/" + name + "' 2>/dev/null");
        return (int)(std::atof(out.c_str()) * 1000);
    }

    // Polls up to seconds for the file to exist (or, with present false, to
    // be gone).
    static bool file_state(const std::string& path, bool present, int seconds)
    {
        for (int i = 0; i < seconds * 20; i++) {
            if ((access(path.c_str(), F_OK) == 0) == present)
                return true;
            usleep(50000);
        }
        return false;
    }

    static bool has(const std::vector<std::string>& lists, const std::string& list)
    {
        return std::find(lists.begin(), lists.end(), list) != lists.end();
    }
};

TEST_F(call_handling_calls, a_personal_greeting_is_recorded_after_the_pin_and_star_deletes_it)
{
    // The PIN's last key ends at about 1.7 s; the prompts before the beep
    // and the beep follow; then 3 s of tone and the hang-up.
    int prompts = prompt_ms("audio_en/code_record_start.wav") + prompt_ms("audio_en/mb_to_delete.wav") +
                  prompt_ms("audio_en/bi_press_star.wav") + prompt_ms("audio_moh/mb_beep.wav");
    ASSERT_GT(prompts, 1000);
    int record_start = 1700 + prompts;
    std::vector<std::string> lists = dial("*98*3", "1234", 1800, record_start + 3000);
    ASSERT_FALSE(lists.empty()) << log_text();
    EXPECT_EQ(lists[0], "audio_en/ex_enter_access_code.wav");
    EXPECT_TRUE(has(lists, "audio_en/code_record_start.wav")) << log_text();
    EXPECT_TRUE(has(lists, "audio_moh/mb_beep.wav")) << log_text();
    std::string file = dir + "/recordings/personal41-3.wav";
    ASSERT_TRUE(file_state(file, true, 10)) << log_text();
    EXPECT_EQ(command_output("soxi -r '" + file + "'"), "8000\n");
    double seconds = std::atof(command_output("soxi -D '" + file + "'").c_str());
    EXPECT_NEAR(seconds, 3.0, 0.3);
    EXPECT_EQ(row_cell("extensions", 41, "personal_greetings"), "1 3");

    // "*" while the prompts play: the slot and the file go.
    lists = dial("*98*3", "1234*");
    EXPECT_TRUE(has(lists, "audio_en/mb_message_deleted.wav")) << log_text();
    EXPECT_EQ(row_cell("extensions", 41, "personal_greetings"), "1");
    EXPECT_TRUE(file_state(file, false, 10));
}

TEST_F(call_handling_calls, an_attendant_announcement_goes_to_its_file_and_column)
{
    int prompts = prompt_ms("audio_en/code_record_start.wav") + prompt_ms("audio_en/mb_to_delete.wav") +
                  prompt_ms("audio_en/bi_press_star.wav") + prompt_ms("audio_moh/mb_beep.wav");
    std::vector<std::string> lists = dial("*98700*7", "1234", 1800, 1700 + prompts + 2000);
    EXPECT_TRUE(has(lists, "audio_moh/mb_beep.wav")) << log_text();
    std::string file = dir + "/recordings/att700.wav";
    EXPECT_TRUE(file_state(file, true, 10)) << log_text();
    EXPECT_EQ(row_cell("attendants", 700, "wavfile"), "recordings/att700.wav");
}

TEST_F(call_handling_calls, the_wakeup_time_is_stored_and_said)
{
    std::vector<std::string> lists = dial("*62", "0730");
    EXPECT_TRUE(has(lists, "audio_en/wk_on.wav")) << log_text();
    EXPECT_EQ(row_cell("extensions", 41, "wakeup"), "7:30");
    lists = dial("*62", "*");
    EXPECT_TRUE(has(lists, "audio_en/wk_off.wav")) << log_text();
    EXPECT_EQ(row_cell("extensions", 41, "wakeup"), "");
}

TEST_F(call_handling_calls, a_wakeup_time_completes_at_once_or_is_asked_again_and_may_be_set_for_another)
{
    struct wakeup_case {
        const char* code;
        const char* keys;
        int end_ms;            // 0: the daemon ends the call
        int account;           // whose `wakeup` is read
        const char* wakeup;
        int times_asked;       // the wake-up welcome in this call
        const char* last;      // the last prompt said
    };
    const wakeup_case cases[] = {
        // Three digits that could still grow, ended by "#", with a minute
        // of 73: refused, asked again.
        {"*62", "073#", 9000, 41, "", 2, nullptr},
        // 24 o'clock: refused, asked again.
        {"*62", "2400", 9000, 41, "", 2, nullptr},
        // A first digit above 2: complete after three, said back.
        {"*62", "645", 0, 41, "6:45", 1, "audio_en/bi_am.wav"},
        // 41's `cleanup` admits 42.
        {"*6242", "0730", 0, 42, "7:30", 1, "audio_en/bi_am.wav"},
        // ... and not 43.
        {"*6243", "0730", 0, 43, "", 0, "audio_en/code_unavailable.wav"},
    };
    for (const wakeup_case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.keys);
        std::vector<std::string> lists = dial(c.code, c.keys, 0, c.end_ms);
        ASSERT_FALSE(lists.empty()) << log_text();
        EXPECT_EQ((int)std::count(lists.begin(), lists.end(), "audio_en/wk_welcome.wav"), c.times_asked);
        if (c.last) {
            EXPECT_EQ(lists.back(), c.last);
        }
        EXPECT_EQ(row_cell("extensions", c.account, "wakeup"), c.wakeup);
    }
}

TEST_F(call_handling_calls, hot_desking_takes_the_targets_pin_and_three_wrong_ones_end_the_call)
{
    std::vector<std::string> lists = dial("*70", "424242");
    EXPECT_TRUE(has(lists, "audio_en/bi_active.wav")) << log_text();
    EXPECT_EQ(row_cell("extensions", 42, "cfr"), "41");
    lists = dial("*70", "424242");
    EXPECT_TRUE(has(lists, "audio_en/bi_inactive.wav")) << log_text();
    EXPECT_EQ(row_cell("extensions", 42, "cfr"), "");

    lists = dial("*70", "43");
    EXPECT_TRUE(has(lists, "audio_en/code_unavailable.wav")) << log_text();

    lists = dial("*70", "42111122223333");
    EXPECT_NE(log_text().find("Extension 41 entered a wrong PIN 3 times, call ended"), std::string::npos)
        << log_text();
    EXPECT_EQ(row_cell("extensions", 42, "cfr"), "");
}

TEST_F(call_handling_calls, an_attendant_is_redirected_changed_and_restored_by_the_code)
{
    struct redirect_case {
        const char* keys;
        const char* prompt;   // the last list said
        const char* flag;
        const char* night;
    };
    const redirect_case cases[] = {
        {"400#", "audio_en/bi_0.wav", "#t sales", "400 9"},
        {"500#", "audio_en/bi_0.wav", "#t sales", "500 9"},
        {"*", "audio_en/code_cfad.wav", "sales", "9"},
    };
    for (const redirect_case& c : cases) {
        std::vector<std::string> lists = dial("*80700", c.keys);
        ASSERT_FALSE(lists.empty()) << c.keys << "\n" << log_text();
        EXPECT_EQ(lists.back(), c.prompt) << c.keys;
        EXPECT_EQ(row_cell("attendants", 700, "flag"), c.flag) << c.keys;
        EXPECT_EQ(row_cell("attendants", 700, "night"), c.night) << c.keys;
    }
}

}  // namespace call_handling_daemon_test
