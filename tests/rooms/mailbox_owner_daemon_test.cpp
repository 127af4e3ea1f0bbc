// From outside, the owner reads his messages: baresip 202 dials 8202 (the
// domain's mb_prefix 8), hears "$a/ex_enter_access_code.wav", types 1,2,3,4
// and gets the count of one new message, its number and the message itself
// (a sox-made file of 4 s of 440 Hz, stored as a deposit); 9 saves it (`new`
// "false" in the row file), a Net::SIP watcher of 202's message-summary gets
// "Messages-Waiting: no" with "Voice-Message: 0/1 (0/0)", and the review ends
// in the main menu; tshark on 202's RTP finds the 4 s of 440 Hz. With three
// wrong PINs the call ends after "$a/mb_wrong_pin.wav" with the log line
// naming the mailbox and the caller. Key 7 deletes the message (row, file,
// the watcher's NOTIFY); the menu changes the PIN for the next call; the
// forwarding menu copies the message to 203 with a file of equal bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <vector>
#include <string>
#include <thread>

#include "tests/common/tshark_capture.h"
#include "tests/common/wait_until.h"
#include "tests/media/ulaw_match.h"
#include "tests/rooms/mailbox_owner_daemon.h"

namespace mailbox_owner_daemon_test {

using mailbox_owner_daemon = mailbox_owner_daemon_fixture;

// The seconds of 20-ms blocks of the captured G.711 (mu-law or A-law) audio
// whose power lies mostly at 440 Hz (Goertzel against the block's energy).
double seconds_of_440(const tshark_capture& capture)
{
    std::vector<int> samples;
    for (const std::string& line : capture.rtp_fields({"rtp.p_type", "rtp.payload"})) {
        std::vector<std::string> f = tshark_split(line);
        if (f.size() < 2 || f[1].empty())
            continue;
        int type = atoi(f[0].c_str());
        if (type != 0 && type != 8)
            continue;
        for (unsigned char b : tshark_bytes(f[1])) {
            if (type == 0) {
                samples.push_back(ulaw_linear(b));
                continue;
            }
            // A-law to linear.
            unsigned char a = b ^ 0x55;
            int t = (a & 0x0f) << 4;
            int seg = (a & 0x70) >> 4;
            t = seg == 0 ? t + 8 : seg == 1 ? t + 0x108 : (t + 0x108) << (seg - 1);
            samples.push_back((a & 0x80) ? t : -t);
        }
    }
    const int block = 160;
    const double w = 2 * M_PI * 440 / 8000;
    int tone_blocks = 0;
    for (size_t at = 0; at + block <= samples.size(); at += block) {
        double s1 = 0, s2 = 0, energy = 0;
        for (int i = 0; i < block; i++) {
            double x = samples[at + i];
            energy += x * x;
            double s0 = x + 2 * cos(w) * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        double power = s1 * s1 + s2 * s2 - 2 * cos(w) * s1 * s2;
        // A pure tone gives power = energy * block / 2.
        if (energy > block * 100.0 * 100.0 && power > 0.6 * energy * block / 2)
            tone_blocks++;
    }
    return tone_blocks * 0.02;
}

// Key 7 after the message deletes it: the row and the file are gone and the
// watcher hears that no message waits.
TEST_F(mailbox_owner_daemon, key_7_deletes_the_message_and_its_file)
{
    start_daemon();
    subscribe_202();
    EXPECT_NE(notify_text(1).find("Messages-Waiting: yes"), std::string::npos) << watcher_output();
    ASSERT_TRUE(start_owner_phone()) << phone.output() << log_text();
    ASSERT_TRUE(dial_mailbox("1234")) << phone.control_text() << log_text();
    ASSERT_TRUE(message_played()) << log_text();
    keys("7");
    EXPECT_TRUE(wait_cell(1, "user", "(no file)", 10)) << log_text();
    // The core removes the file after the row goes, on its own thread.
    std::string file = dir + "/recordings/msg1.wav";
    EXPECT_TRUE(wait_until([&] { struct stat st; return stat(file.c_str(), &st) != 0; }, 10))
        << "the message file is removed";
    std::string second = notify_text(2);
    EXPECT_NE(second.find("Messages-Waiting: no"), std::string::npos) << second << watcher_output();
    EXPECT_NE(second.find("Voice-Message: 0/0 (0/0)"), std::string::npos) << second;
}

// The main menu's 2 changes the PIN (confirmed with 1): the next call takes
// the new PIN and refuses the old one.
TEST_F(mailbox_owner_daemon, the_menu_changes_the_pin_for_the_next_call)
{
    start_daemon();
    ASSERT_TRUE(start_owner_phone()) << phone.output() << log_text();
    ASSERT_TRUE(dial_mailbox("1234")) << phone.control_text() << log_text();
    ASSERT_TRUE(message_played()) << log_text();
    keys("9");
    ASSERT_TRUE(wait_log("Play audio_en/mb_main_menu.wav", 10)) << log_text();
    keys("25678");
    keys("1");
    EXPECT_TRUE(wait_cell(202, "mb_pin", "5678", 10, "extensions")) << log_text();
    ASSERT_TRUE(hang_up()) << phone.control_text();

    // The message was saved: with no new one the owner lands in the menu.
    int menus = count_in_log("Play audio_en/mb_main_menu.wav");
    ASSERT_TRUE(dial_mailbox("1234")) << phone.control_text() << log_text();
    EXPECT_TRUE(wait_log("Play audio_en/mb_wrong_pin.wav", 10)) << "the old PIN is refused\n" << log_text();
    keys("5678");
    EXPECT_TRUE(wait_more_in_log("Play audio_en/mb_main_menu.wav", menus, 10))
        << "the new PIN opens the mailbox\n" << log_text();
}

// Forwarding: 6, then 2 and 203 with "#", copies the message to 203: a new
// row of 203's with a file of its own holding the same bytes.
TEST_F(mailbox_owner_daemon, the_owner_copies_the_message_to_another_mailbox)
{
    start_daemon();
    ASSERT_TRUE(start_owner_phone()) << phone.output() << log_text();
    ASSERT_TRUE(dial_mailbox("1234")) << phone.control_text() << log_text();
    ASSERT_TRUE(message_played()) << log_text();
    keys("6");
    keys("2203#");
    std::string copy_file;
    wait_until([&] {
        for (int row = 2; row < 6 && copy_file.empty(); row++)
            if (cell("messages", row, "user") == "203")
                copy_file = cell("messages", row, "filename");
        return !copy_file.empty();
    }, 10);
    ASSERT_FALSE(copy_file.empty()) << log_text();
    EXPECT_NE(copy_file, "recordings/msg1.wav");
    std::string original = slurp_file(dir + "/recordings/msg1.wav");
    EXPECT_FALSE(original.empty());
    // The row is written before the file: wait for the whole file.
    std::string copied;
    wait_until([&] { return (copied = slurp_file(dir + "/" + copy_file)) == original; }, 10);
    EXPECT_TRUE(copied == original) << copy_file << ": " << copied.size() << " bytes of " << original.size();
    EXPECT_EQ(cell("messages", 1, "user"), "202") << "a copy leaves the message with its owner";
}

TEST_F(mailbox_owner_daemon, the_owner_hears_the_count_and_the_message_then_saves_it)
{
    start_daemon();
    subscribe_202();
    std::string first = notify_text(1);
    EXPECT_NE(first.find("Messages-Waiting: yes"), std::string::npos) << first << watcher_output();
    ASSERT_TRUE(start_owner_phone()) << phone.output() << log_text();
    tshark_capture capture;
    capture.port = media;
    for (int port = media; port < media + 4; port++)
        capture.more_ports.push_back(port);
    ASSERT_TRUE(capture.start_filtered(folder(), "playback", "udp dst portrange " + std::to_string(media) + "-" +
                                                                 std::to_string(media + 3)));
    ASSERT_TRUE(phone.dial("sip:8202@localhost"));
    ASSERT_TRUE(wait_log("Play audio_en/ex_enter_access_code.wav", 30)) << log_text();
    ASSERT_TRUE(phone.wait_for("CALL_ESTABLISHED", 20)) << phone.control_text();
    keys("1234");
    EXPECT_TRUE(wait_log("Play audio_en/mb_you_have.wav audio_en/bi_1f.wav audio_en/mb_new.wav "
                         "audio_en/mb_message.wav",
                         10))
        << log_text();
    EXPECT_TRUE(wait_log("Play audio_en/mb_number.wav", 20)) << log_text();
    EXPECT_TRUE(wait_log("recordings/msg1.wav", 20)) << log_text();
    // The options after the message: the deposit has played to its end.
    EXPECT_TRUE(wait_log("Play audio_en/mb_end_of_message.wav", 20)) << log_text();
    capture.stop();
    EXPECT_NEAR(seconds_of_440(capture), 4.0, 0.3) << "the deposit comes back";
    keys("9");
    EXPECT_TRUE(wait_cell(1, "new", "false", 10)) << log_text();
    std::string second = notify_text(2);
    EXPECT_NE(second.find("Messages-Waiting: no"), std::string::npos) << second << watcher_output();
    EXPECT_NE(second.find("Voice-Message: 0/1 (0/0)"), std::string::npos) << second;
    EXPECT_TRUE(wait_log("Play audio_en/mb_main_menu.wav", 10)) << log_text();
}

TEST_F(mailbox_owner_daemon, three_wrong_pins_end_the_call)
{
    start_daemon();
    ASSERT_TRUE(start_owner_phone()) << phone.output() << log_text();
    int closed = phone.count("\"type\":\"CALL_CLOSED\"");
    ASSERT_TRUE(phone.dial("sip:8202@localhost"));
    ASSERT_TRUE(wait_log("Play audio_en/ex_enter_access_code.wav", 30)) << log_text();
    ASSERT_TRUE(phone.wait_for("CALL_ESTABLISHED", 20)) << phone.control_text();
    keys("1111");
    keys("2222");
    keys("3333");
    EXPECT_TRUE(wait_log("third wrong PIN from", 10)) << log_text();
    bool ended = false;
    for (int i = 0; i < 300 && !ended; i++) {
        ended = phone.count("\"type\":\"CALL_CLOSED\"") > closed;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(ended) << "the daemon ends the call\n" << phone.control_text() << log_text();
}

}  // namespace mailbox_owner_daemon_test
