// From outside, a caller leaves a message: baresip 201 calls 202, whose
// mailbox takes the unregistered extension's call; 201 hears the greeting
// (202's digits between "this is the mailbox of" and "leave a message after
// the tone") and the beep, as tshark captures the daemon's RTP to it. Once
// the recording runs (the message row appears) 201 switches to a sox-made
// file (1 s of silence, 4 s of 440 Hz at -12 dBFS) and hangs up 5 s later:
// recordings/msg1.wav is 8000 Hz mono, lasts from the beep's end to the BYE
// (within 0.3 s), its 440-Hz band holds the tone at the sent level (within
// 3 dB) and most of the energy; the row is "vmail" with the whole seconds
// and the leg's Call-ID; a Net::SIP watcher of 202's message-summary gets
// "Messages-Waiting: yes" with "Voice-Message: 1/0 (0/0)"; a voicemail
// mail (style "plain") is spooled for the owner. A second caller who hangs
// up half a second after the beep leaves nothing: no row, no file, no mail,
// the two log lines; a third, who hangs up after one and a half seconds,
// leaves a message of 1 s.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "tests/accounts/startup_daemon_fixture.h"
#include "tests/common/baresip_peer.h"
#include "tests/common/command_output.h"
#include "tests/common/email_record.h"
#include "tests/common/test_paths.h"
#include "tests/common/tshark_capture.h"
#include "tests/ivr/prompt_audio.h"
#include "tests/ivr/tone_bands.h"
#include "tests/media/ulaw_match.h"

namespace mailbox_deposit_daemon_test {

typedef std::chrono::steady_clock clock_type;

double seconds_between(clock_type::time_point a, clock_type::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// The RMS amplitude sox's stat gives for the input and effects.
double rms_of(const std::string& sox_input, const std::string& effects)
{
    std::string out = command_output("sox " + sox_input + " -n " + effects + " stat 2>&1");
    size_t at = out.find("RMS     amplitude:");
    return at == std::string::npos ? -1 : atof(out.c_str() + at + 18);
}

class mailbox_deposit_daemon : public startup_daemon_test {
protected:
    baresip_peer phone;
    int media = 0;
    std::thread watcher;
    std::string watcher_folder, watcher_output;

    void TearDown() override
    {
        phone.stop();
        if (watcher.joinable())
            watcher.join();
        startup_daemon_test::TearDown();
    }

    std::string folder() const { return dir.substr(0, dir.rfind('/')); }

    std::string sox(const std::string& args) { return command_output("sox " + args + " 2>&1 && echo made"); }

    // The share of the file's 10-ms blocks that are not silence and stand in
    // the heard stream.
    double share_heard(const std::string& heard, const std::string& relative) const
    {
        std::string expected = command_output("sox '" + dir + "/" + relative + "' -t ul - 2>/dev/null");
        int blocks = 0, found = 0;
        for (size_t at = 0; at + 80 <= expected.size(); at += 80) {
            std::string block = expected.substr(at, 80);
            if (ulaw_quiet(block))
                continue;
            blocks++;
            if (ulaw_find(heard, block) >= 0)
                found++;
        }
        return blocks ? (double)found / blocks : 0;
    }

    // A watcher of 202's message-summary (Digest as 202) for two NOTIFYs.
    void watch_202()
    {
        watcher_folder = dir + "/watcher";
        mkdir(watcher_folder.c_str(), 0700);
        std::string command = "perl " + std::string(PBX_SOURCE_DIR) + "/tests/registrar/scripts/sip_watcher.pl " +
                              std::to_string(free_tcp_udp_port()) + " " + std::to_string(sip_port) +
                              " 202 pw202 202 message-summary orva-test '' 2 90 " + watcher_folder;
        watcher = std::thread([this, command] { watcher_output = command_output(command + " 2>&1"); });
    }

    std::string notify(int n) const
    {
        for (int i = 0; i < 300; i++) {
            std::string got = slurp_file(watcher_folder + "/notify-" + std::to_string(n) + ".txt");
            if (!got.empty())
                return got;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return std::string();
    }

    // Until the message row's file is there (the recording started) or gone.
    bool wait_row(int row, bool present, int seconds)
    {
        for (int i = 0; i < seconds * 50; i++) {
            if (has_file("messages/" + std::to_string(row) + ".xml") == present)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    bool wait_cell(int row, const std::string& column, const std::string& value, int seconds)
    {
        for (int i = 0; i < seconds * 10; i++) {
            if (cell("messages", row, column) == value)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // 201 and 202 (a mailbox) of localhost, whose domain has the cells.
    // 202's further cells and more rows come from the test (before_start);
    // mail to the spool (no server), from a global sender.
    void start_daemon(const row_cells& domain, const row_cells& mailbox = {},
                      const std::function<void()>& before_start = nullptr)
    {
        write_settings("<log_level>9</log_level><email_from>pbx@localhost</email_from>"
                       "<email_global>true</email_global>");
        copy_audio();
        row_cells cells = {{"camp_enabled", "false"}};
        cells.insert(cells.end(), domain.begin(), domain.end());
        write_domain_rows(dir, 1, "localhost", cells);
        write_account_rows(dir, 201, 1, "extensions", "201", {{"password", "pw201"}});
        row_cells box = {{"password", "pw202"},
                         {"mb_timeout", "3"},
                         {"email_address", "ann@localhost"},
                         {"email_vmail", "plain"}};
        box.insert(box.end(), mailbox.begin(), mailbox.end());
        write_account_rows(dir, 202, 1, "extensions", "202", box);
        mkdir((dir + "/recordings").c_str(), 0700);
        if (before_start)
            before_start();
        start_and_wait();
    }

    bool start_quiet_phone()
    {
        std::string quiet = folder() + "/quiet.wav";
        if (sox("-n -r 8000 -c 1 -b 16 '" + quiet + "' synth 120 sine 300 vol 0.3").find("made") == std::string::npos)
            return false;
        return phone.start("201@localhost", "pw201", sip_port, {"audio_source aufile," + quiet}) &&
               phone.wait_for("[1 binding]", 20);
    }

    // The voicemail mails in the spool (no server: they stay there).
    int voicemail_mails() const
    {
        int n = 0;
        for (const spooled_mail& m : spooled_mails(dir))
            if (m.subject.rfind("New voicemail from ", 0) == 0)
                n++;
        return n;
    }

    // Until there are n of them; false when there are not after 10 s.
    bool wait_voicemail_mails(int n)
    {
        for (int i = 0; i < 100 && voicemail_mails() < n; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return voicemail_mails() == n;
    }

    std::vector<spooled_mail> wait_mails(size_t n)
    {
        std::vector<spooled_mail> mails;
        for (int i = 0; i < 100 && mails.size() < n; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            mails = spooled_mails(dir);
        }
        return mails;
    }

    bool wait_closed(int before, int seconds = 20)
    {
        for (int i = 0; i < seconds * 50; i++) {
            if (phone.count("\"type\":\"CALL_CLOSED\"") > before)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
};

TEST_F(mailbox_deposit_daemon, a_caller_leaves_a_message_that_is_stored_and_announced)
{
    start_daemon({});
    watch_202();
    std::string first = notify(1);
    ASSERT_NE(first, "") << watcher_output << log_text();
    EXPECT_NE(first.find("Messages-Waiting: no"), std::string::npos) << first;

    std::string quiet = folder() + "/quiet.wav", tone = folder() + "/tone.wav";
    ASSERT_NE(sox("-n -r 8000 -c 1 -b 16 '" + quiet + "' synth 120 sine 300 vol 0.001").find("made"),
              std::string::npos);
    ASSERT_NE(sox("-n -r 8000 -c 1 -b 16 '" + tone + "' synth 1 sine 440 vol 0 : synth 4 sine 440 vol 0.25")
                  .find("made"),
              std::string::npos);
    media = free_media_port();
    ASSERT_TRUE(phone.start("201@localhost", "pw201", sip_port,
                            {"rtp_ports " + std::to_string(media) + "-" + std::to_string(media + 3),
                             "audio_source aufile," + quiet}))
        << phone.output();
    ASSERT_TRUE(phone.wait_for("[1 binding]", 20)) << phone.output() << log_text();

    tshark_capture capture;
    capture.port = media;
    for (int port = media; port < media + 4; port++)
        capture.more_ports.push_back(port);
    ASSERT_TRUE(capture.start_filtered(folder(), "deposit", "udp dst portrange " + std::to_string(media) + "-" +
                                                                std::to_string(media + 3)));
    int closed = phone.count("\"type\":\"CALL_CLOSED\"");
    ASSERT_TRUE(phone.dial("sip:202@localhost")) << phone.control_text();
    ASSERT_TRUE(phone.wait_for("CALL_ESTABLISHED", 20)) << phone.control_text() << log_text();
    ASSERT_TRUE(wait_row(1, true, 40)) << "the recording starts after the greeting\n" << log_text();
    auto recording = clock_type::now();
    ASSERT_TRUE(phone.switch_source("aufile," + tone)) << phone.control_text();
    std::this_thread::sleep_for(std::chrono::milliseconds(5000));
    auto bye = clock_type::now();
    ASSERT_TRUE(phone.hangup());
    ASSERT_TRUE(wait_closed(closed)) << phone.control_text();
    capture.stop();
    double recorded = seconds_between(recording, bye);

    // What 201 heard: the greeting in its order, then the beep.
    EXPECT_TRUE(wait_log("Play audio_en/mb_this_is_the_mailbox_of.wav audio_en/bi_2.wav audio_en/bi_0.wav "
                         "audio_en/bi_2.wav audio_en/mb_leave_msg_after_tone.wav audio_moh/mb_beep.wav",
                         5))
        << log_text();
    std::string heard = heard_ulaw(capture, folder() + "/heard.ul");
    EXPECT_GE(share_heard(heard, "audio_en/mb_this_is_the_mailbox_of.wav"), 0.9);
    EXPECT_GE(share_heard(heard, "audio_en/mb_leave_msg_after_tone.wav"), 0.9);
    EXPECT_GE(share_heard(heard, "audio_moh/mb_beep.wav"), 0.9);
    std::vector<double> beep = band_powers("-t ul -r 8000 -c 1 '" + folder() + "/heard.ul'", {1000, 440});
    EXPECT_GT(beep[0], 0) << "the 1 kHz beep";

    // The stored message.
    ASSERT_TRUE(wait_cell(1, "type", "vmail", 10)) << cell("messages", 1, "type") << log_text();
    std::string file = cell("messages", 1, "filename");
    EXPECT_EQ(file, "recordings/msg1.wav");
    std::string path = dir + "/" + file;
    for (int i = 0; i < 50 && command_output("soxi -D '" + path + "' 2>/dev/null").empty(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(command_output("soxi -r '" + path + "' 2>&1"), "8000\n");
    EXPECT_EQ(command_output("soxi -c '" + path + "' 2>&1"), "1\n");
    std::string encoding = command_output("soxi -e '" + path + "' 2>&1");
    EXPECT_EQ(encoding.find("Signed Integer PCM"), std::string::npos) << "compressed: " << encoding;
    double length = atof(command_output("soxi -D '" + path + "' 2>&1").c_str());
    EXPECT_NEAR(length, recorded, 0.3) << "from the beep's end to the BYE";
    // Whole seconds from the recording's start to the BYE's arrival.
    int duration = atoi(cell("messages", 1, "duration").c_str());
    EXPECT_GE(duration, (int)(recorded - 0.3)) << recorded;
    EXPECT_LE(duration, (int)(recorded + 0.3)) << recorded;
    // The SIP Call-ID of 201's leg, whose media the daemon logged.
    std::string call_id = cell("messages", 1, "callid");
    ASSERT_NE(call_id, "");
    // (baresip does not always take the first port of its range)
    std::string log = log_text();
    size_t sending = log.find("Sending RTP for " + call_id + " to 127.0.0.1:");
    ASSERT_NE(sending, std::string::npos) << call_id;
    int port = atoi(log.c_str() + log.find(':', log.find(" to 127.0.0.1", sending)) + 1);
    EXPECT_TRUE(port >= media && port < media + 4) << port << " " << media;
    // The tone's part: 440 Hz at the level sent (RMS of a 0.25 sine), most of
    // the energy in its band.
    std::string input = "'" + path + "'";
    double band = rms_of(input, "trim 1.5 2.5 sinc 400-480");
    double all = rms_of(input, "trim 1.5 2.5");
    double sent = 0.25 / std::sqrt(2.0);
    EXPECT_NEAR(20 * std::log10(band / sent), 0.0, 3.0) << "band RMS " << band << ", sent " << sent;
    EXPECT_GT(band * band, 0.5 * all * all) << "band " << band << " of " << all;

    std::string second = notify(2);
    EXPECT_NE(second.find("Messages-Waiting: yes"), std::string::npos) << second << log_text();
    EXPECT_NE(second.find("Voice-Message: 1/0 (0/0)"), std::string::npos) << second;
    EXPECT_TRUE(wait_voicemail_mails(1)) << voicemail_mails() << log_text();

    // Too short: the caller hangs up half a second after the beep.
    closed = phone.count("\"type\":\"CALL_CLOSED\"");
    ASSERT_TRUE(phone.switch_source("aufile," + quiet));
    ASSERT_TRUE(phone.dial("sip:202@localhost")) << phone.control_text();
    ASSERT_TRUE(wait_row(2, true, 40)) << log_text();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(phone.hangup());
    ASSERT_TRUE(wait_closed(closed)) << phone.control_text();
    EXPECT_TRUE(wait_row(2, false, 10)) << "no row";
    EXPECT_TRUE(wait_log("Voicemail from", 10)) << log_text();
    EXPECT_TRUE(wait_log("to 202 too short, discarding it", 1)) << log_text();
    EXPECT_TRUE(wait_log("Voice mail message 2 may be too short, not sending MWI", 5)) << log_text();
    bool file_gone = false;
    for (int i = 0; i < 50 && !file_gone; i++) {
        file_gone = !has_file("recordings/msg2.wav");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(file_gone) << "no file";
    EXPECT_EQ(voicemail_mails(), 1) << "none for the discarded message";

    // One and a half seconds are kept.
    closed = phone.count("\"type\":\"CALL_CLOSED\"");
    ASSERT_TRUE(phone.dial("sip:202@localhost")) << phone.control_text();
    ASSERT_TRUE(wait_row(3, true, 40)) << log_text();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(phone.hangup());
    ASSERT_TRUE(wait_closed(closed)) << phone.control_text();
    EXPECT_TRUE(wait_cell(3, "type", "vmail", 10)) << log_text();
    EXPECT_EQ(cell("messages", 3, "duration"), "1");
    EXPECT_EQ(count_in_log("too short, discarding it"), 1);
}

// The caller's keys: "#" in the greeting plays the beep at once; "#" while
// recording keeps even 0.3 s and offers the choices; 3 marks the message
// urgent, 9 sends it with thanks and the daemon's BYE. Then 1 deletes a
// message. With max_mb_duration 5 a recording without keys stops at 5 s and
// the call ends 30 s later.
TEST_F(mailbox_deposit_daemon, the_callers_keys_and_the_longest_recording)
{
    start_daemon({{"max_mb_duration", "5"}});
    std::string quiet = folder() + "/quiet.wav";
    ASSERT_NE(sox("-n -r 8000 -c 1 -b 16 '" + quiet + "' synth 120 sine 300 vol 0.3").find("made"),
              std::string::npos);
    ASSERT_TRUE(phone.start("201@localhost", "pw201", sip_port, {"audio_source aufile," + quiet})) << phone.output();
    ASSERT_TRUE(phone.wait_for("[1 binding]", 20)) << phone.output() << log_text();

    // "#", "#", 3, 9.
    int closed = phone.count("\"type\":\"CALL_CLOSED\"");
    ASSERT_TRUE(phone.dial("sip:202@localhost"));
    ASSERT_TRUE(wait_log("Play audio_en/mb_this_is_the_mailbox_of.wav", 30)) << log_text();
    ASSERT_TRUE(phone.wait_for("CALL_ESTABLISHED", 20)) << phone.control_text();
    ASSERT_TRUE(phone.send_key("#"));
    ASSERT_TRUE(wait_log("Play audio_moh/mb_beep.wav", 10)) << log_text();
    ASSERT_TRUE(wait_row(1, true, 10)) << log_text();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(phone.send_key("#"));
    ASSERT_TRUE(wait_log("Play audio_en/mb_after_recording.wav", 10)) << log_text();
    EXPECT_TRUE(wait_cell(1, "type", "vmail", 5)) << "kept however short";
    ASSERT_TRUE(phone.send_key("3"));
    EXPECT_TRUE(wait_cell(1, "urgent", "urgent", 10)) << log_text();
    EXPECT_TRUE(wait_log("Play audio_en/mb_message_urgent.wav", 10)) << log_text();
    ASSERT_TRUE(phone.send_key("9"));
    EXPECT_TRUE(wait_log("Play audio_en/mb_thank_you_for_message.wav", 10)) << log_text();
    EXPECT_TRUE(wait_closed(closed)) << "the daemon ends the call\n" << phone.control_text();
    EXPECT_TRUE(wait_voicemail_mails(1)) << voicemail_mails() << log_text();

    // "#" in the greeting, 1 s of message, "*", then 1 deletes it.
    closed = phone.count("\"type\":\"CALL_CLOSED\"");
    const std::string after = "Play audio_en/mb_after_recording.wav";
    int greetings = count_in_log("Play audio_en/mb_this_is_the_mailbox_of.wav");
    ASSERT_TRUE(phone.dial("sip:202@localhost"));
    ASSERT_TRUE(phone.wait_for("CALL_ESTABLISHED", 20)) << phone.control_text();
    ASSERT_TRUE(wait_log_count("Play audio_en/mb_this_is_the_mailbox_of.wav", greetings + 1, 30)) << log_text();
    ASSERT_TRUE(phone.send_key("#"));
    ASSERT_TRUE(wait_row(2, true, 10)) << log_text();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    int afters = count_in_log(after);
    ASSERT_TRUE(phone.send_key("*"));
    ASSERT_TRUE(wait_log_count(after, afters + 1, 10)) << log_text();
    ASSERT_TRUE(phone.send_key("1"));
    EXPECT_TRUE(wait_log("Play audio_en/mb_message_deleted.wav", 10)) << log_text();
    EXPECT_TRUE(wait_row(2, false, 10)) << "the row is gone";
    EXPECT_TRUE(wait_closed(closed)) << phone.control_text();

    // No key: the recording stops at 5 s, the choices play, and 30 s later
    // the daemon hangs up.
    closed = phone.count("\"type\":\"CALL_CLOSED\"");
    ASSERT_TRUE(phone.dial("sip:202@localhost"));
    ASSERT_TRUE(wait_row(3, true, 40)) << log_text();
    auto recording = clock_type::now();
    afters = count_in_log(after);
    ASSERT_TRUE(wait_log_count(after, afters + 1, 15)) << log_text();
    auto stopped = clock_type::now();
    // The test sees both ends through its own polls, late on a loaded
    // machine (5.7 s seen), never early.
    EXPECT_GE(seconds_between(recording, stopped), 4.5);
    EXPECT_LT(seconds_between(recording, stopped), 8.0);
    ASSERT_TRUE(wait_closed(closed, 45)) << phone.control_text();
    EXPECT_GE(seconds_between(stopped, clock_type::now()), 28.0) << "the inactivity timer";
    EXPECT_LT(seconds_between(stopped, clock_type::now()), 35.0) << "the inactivity timer";
    std::string path = dir + "/recordings/msg3.wav";
    EXPECT_NEAR(atof(command_output("soxi -D '" + path + "' 2>&1").c_str()), 5.0, 0.5);
    EXPECT_EQ(cell("messages", 3, "type"), "vmail");
    EXPECT_TRUE(wait_voicemail_mails(2)) << "the hang-up after the recording sends the notice\n" << log_text();
}

// A mailbox of three new messages (mb_size "3") is full: the caller hears
// "$a/mb_full.wav" and the daemon's BYE, and 202 gets the mailbox-full mail
// and the missed-call mail; no row is added.
TEST_F(mailbox_deposit_daemon, a_full_mailbox_says_so_and_mails_its_owner)
{
    start_daemon({}, {{"mb_size", "3"}}, [this] {
        for (int row = 1; row <= 3; row++) {
            std::string file = "recordings/msg" + std::to_string(row) + ".wav";
            write_text_file(dir + "/" + file, "RIFF....WAVE");
            write_row("messages", row,
                      {{"user", "202"}, {"new", "true"}, {"type", "vmail"}, {"filename", file},
                       {"start", std::to_string(time(nullptr)) + ".0"}});
        }
    });
    ASSERT_TRUE(start_quiet_phone()) << phone.output() << log_text();
    int closed = phone.count("\"type\":\"CALL_CLOSED\"");
    ASSERT_TRUE(phone.dial("sip:202@localhost"));
    EXPECT_TRUE(wait_log("Play audio_en/mb_full.wav", 30)) << log_text();
    EXPECT_TRUE(wait_closed(closed)) << "the daemon ends the call\n" << phone.control_text();
    // The mailbox-full mail, and the missed call of a caller who left in a
    // greeting state.
    std::vector<spooled_mail> mails = wait_mails(2);
    ASSERT_EQ(mails.size(), 2u) << log_text();
    int full_mails = 0;
    for (const spooled_mail& m : mails) {
        EXPECT_EQ(m.to, "<ann@localhost>");
        if (m.subject.find("Mailbox full for extension 202") == std::string::npos)
            continue;
        full_mails++;
        EXPECT_NE(spooled_mail_page(m).find("Messages in it: 3<"), std::string::npos) << spooled_mail_page(m);
    }
    EXPECT_EQ(full_mails, 1) << "one mailbox-full mail, naming the three messages";
    EXPECT_TRUE(wait_log("Sent mailbox full email for extension 202", 5)) << log_text();
    EXPECT_FALSE(has_file("messages/4.xml"));
}

// 202's mailbox_access "203 203 nobody": the message gets two copies for 203
// sharing its file and Call-ID, each with its voicemail notice, and 203's
// lamp (a Net::SIP watcher) shows the two new messages; nothing for nobody.
TEST_F(mailbox_deposit_daemon, the_access_list_gets_copies_of_the_message)
{
    start_daemon({}, {{"mailbox_access", "203 203 nobody"}}, [this] {
        write_account_rows(dir, 203, 1, "extensions", "203",
                           {{"password", "pw203"}, {"email_address", "cy@localhost"}, {"email_vmail", "plain"}});
    });
    watcher_folder = dir + "/watcher";
    mkdir(watcher_folder.c_str(), 0700);
    std::string command = "perl " + std::string(PBX_SOURCE_DIR) + "/tests/registrar/scripts/sip_watcher.pl " +
                          std::to_string(free_tcp_udp_port()) + " " + std::to_string(sip_port) +
                          " 203 pw203 203 message-summary orva-test '' 3 90 " + watcher_folder;
    watcher = std::thread([this, command] { watcher_output = command_output(command + " 2>&1"); });
    ASSERT_NE(notify(1), "") << watcher_output << log_text();
    ASSERT_TRUE(start_quiet_phone()) << phone.output() << log_text();
    int closed = phone.count("\"type\":\"CALL_CLOSED\"");
    ASSERT_TRUE(phone.dial("sip:202@localhost"));
    ASSERT_TRUE(wait_row(1, true, 40)) << log_text();
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    ASSERT_TRUE(phone.hangup());
    ASSERT_TRUE(wait_closed(closed));
    ASSERT_TRUE(wait_cell(1, "type", "vmail", 10)) << log_text();
    for (int copy : {2, 3}) {
        EXPECT_TRUE(wait_cell(copy, "user", "203", 10)) << copy << log_text();
        EXPECT_EQ(cell("messages", copy, "filename"), "recordings/msg1.wav");
        EXPECT_EQ(cell("messages", copy, "callid"), cell("messages", 1, "callid"));
    }
    EXPECT_TRUE(wait_voicemail_mails(3)) << "202's and one for each copy\n" << log_text();
    int to_203 = 0;
    for (const spooled_mail& m : spooled_mails(dir))
        to_203 += m.to == "<cy@localhost>" ? 1 : 0;
    EXPECT_EQ(to_203, 2);
    EXPECT_FALSE(has_file("messages/4.xml")) << "nothing for nobody";
    std::string lamp;
    for (int n = 2; n <= 3 && lamp.find("Voice-Message: 2/0 (0/0)") == std::string::npos; n++)
        lamp = notify(n);
    EXPECT_NE(lamp.find("Messages-Waiting: yes"), std::string::npos) << lamp << watcher_output;
    EXPECT_NE(lamp.find("Voice-Message: 2/0 (0/0)"), std::string::npos) << lamp;
}

// 202's mailbox_access "203": a caller who ends the recording with "#" and
// deletes it with 1 leaves 203 nothing (no row, no mail); one who marks it
// urgent with 3 and hangs up gives 203 one copy, urgent, with its mail.
TEST_F(mailbox_deposit_daemon, the_access_list_gets_only_the_message_the_caller_keeps)
{
    start_daemon({}, {{"mailbox_access", "203"}}, [this] {
        write_account_rows(dir, 203, 1, "extensions", "203",
                           {{"password", "pw203"}, {"email_address", "cy@localhost"}, {"email_vmail", "plain"}});
    });
    ASSERT_TRUE(start_quiet_phone()) << phone.output() << log_text();
    auto mails_to_203 = [this] {
        int n = 0;
        for (const spooled_mail& m : spooled_mails(dir))
            n += m.to == "<cy@localhost>" ? 1 : 0;
        return n;
    };
    const std::string after = "Play audio_en/mb_after_recording.wav";
    const struct {
        const char* key;
        int row;
        const char* heard;
    } calls[] = {
        {"1", 1, "Play audio_en/mb_message_deleted.wav"},
        {"3", 2, "Play audio_en/mb_message_urgent.wav"},
    };
    for (const auto& c : calls) {
        int closed = phone.count("\"type\":\"CALL_CLOSED\"");
        int greetings = count_in_log("Play audio_en/mb_this_is_the_mailbox_of.wav");
        ASSERT_TRUE(phone.dial("sip:202@localhost"));
        ASSERT_TRUE(phone.wait_for("CALL_ESTABLISHED", 20)) << phone.control_text();
        ASSERT_TRUE(wait_log_count("Play audio_en/mb_this_is_the_mailbox_of.wav", greetings + 1, 30)) << log_text();
        ASSERT_TRUE(phone.send_key("#"));
        ASSERT_TRUE(wait_row(c.row, true, 10)) << log_text();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        int afters = count_in_log(after);
        ASSERT_TRUE(phone.send_key("#"));
        ASSERT_TRUE(wait_log_count(after, afters + 1, 10)) << log_text();
        ASSERT_TRUE(wait_cell(c.row, "type", "vmail", 5)) << log_text();
        int heard = count_in_log(c.heard);
        ASSERT_TRUE(phone.send_key(c.key));
        ASSERT_TRUE(wait_log_count(c.heard, heard + 1, 10)) << log_text();
        if (std::string(c.key) != "1")
            ASSERT_TRUE(phone.hangup());
        ASSERT_TRUE(wait_closed(closed)) << phone.control_text();
        if (std::string(c.key) == "1") {
            EXPECT_TRUE(wait_row(c.row, false, 10)) << "the message is gone";
            // What a copy would have left by now: its row and its mail.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            EXPECT_FALSE(has_file("messages/" + std::to_string(c.row + 1) + ".xml")) << "no copy for 203";
            EXPECT_EQ(mails_to_203(), 0) << log_text();
            continue;
        }
        EXPECT_TRUE(wait_voicemail_mails(2)) << "202's and 203's\n" << log_text();
        int copy = 0;
        for (int row = c.row + 1; row < c.row + 4 && copy == 0; row++)
            if (cell("messages", row, "user") == "203")
                copy = row;
        ASSERT_NE(copy, 0) << log_text();
        EXPECT_EQ(cell("messages", copy, "urgent"), "urgent");
        EXPECT_EQ(cell("messages", copy, "callid"), cell("messages", c.row, "callid"));
        EXPECT_EQ(mails_to_203(), 1);
    }
}

// Deposits a stop cut short after the caller's BYE: "com" rows without
// Call-ID or duration whose files keep the header sizes written when the
// recording started (0), one 16-bit and one GSM with a half block at its end,
// and a third file with a header and no audio. At start the first two become
// finished messages (a Call-ID, the seconds of their audio, header sizes from
// the file's length: sox reads the whole audio) with their voicemail mails,
// and 203 (202's mailbox_access) gets its copies; the third goes with its
// file; a log line for each.
TEST_F(mailbox_deposit_daemon, deposits_cut_short_by_a_stop_are_finished_or_removed_at_start)
{
    const struct {
        int row;
        const char* encoding;
        const char* seconds;  // sox synth length; "" for a header alone
        int extra_bytes;
        const char* duration;  // "" when the row goes
    } cases[] = {
        {1, "-b 16", "2", 0, "2"},
        {2, "-e gsm-full-rate", "3", 30, "3"},
        {3, "-b 16", "", 0, ""},
    };
    start_daemon({}, {{"mailbox_access", "203"}}, [&] {
        write_account_rows(dir, 203, 1, "extensions", "203",
                           {{"password", "pw203"}, {"email_address", "cy@localhost"}, {"email_vmail", "plain"}});
        for (const auto& c : cases) {
            std::string file = "recordings/msg" + std::to_string(c.row) + ".wav";
            std::string path = dir + "/" + file;
            std::string length = *c.seconds ? c.seconds : "0.1";
            ASSERT_NE(sox(std::string("-n -r 8000 -c 1 ") + c.encoding + " '" + path + "' synth " + length +
                          " sine 440 vol 0.25")
                          .find("made"),
                      std::string::npos);
            std::string bytes = slurp_file(path);
            size_t data = bytes.find("data");
            ASSERT_NE(data, std::string::npos);
            if (!*c.seconds)
                bytes.resize(data + 8);
            bytes += std::string(c.extra_bytes, '\x55');
            // The sizes a recording writes when it starts.
            for (size_t at : {(size_t)4, data + 4})
                bytes.replace(at, 4, std::string(4, '\0'));
            write_text_file(path, bytes);
            write_row("messages", c.row,
                      {{"user", "202"}, {"type", "com"}, {"new", "true"}, {"filename", file},
                       {"from", "<sip:201@localhost>"}, {"to", "<sip:202@localhost>"},
                       {"start", std::to_string(time(nullptr) - 100) + ".0"}});
        }
    });
    for (const auto& c : cases) {
        std::string file = "recordings/msg" + std::to_string(c.row) + ".wav";
        if (!*c.duration) {
            EXPECT_FALSE(has_file("messages/" + std::to_string(c.row) + ".xml")) << c.row;
            EXPECT_FALSE(has_file(file)) << c.row;
            EXPECT_TRUE(wait_log("Removing voicemail " + std::to_string(c.row) + " cut short by a stop", 5))
                << log_text();
            continue;
        }
        EXPECT_EQ(cell("messages", c.row, "type"), "vmail") << c.row;
        EXPECT_EQ(cell("messages", c.row, "duration"), c.duration) << c.row;
        EXPECT_NE(cell("messages", c.row, "callid"), "") << c.row;
        std::string path = dir + "/" + file;
        std::string info = command_output("soxi -D '" + path + "' 2>&1");
        EXPECT_NEAR(atof(info.c_str()), atof(c.seconds), 0.05) << c.row << " " << info;
        std::string decoded = command_output("sox '" + path + "' -n stat 2>&1");
        EXPECT_EQ(decoded.find("WARN"), std::string::npos) << c.row << decoded;
        EXPECT_NE(decoded.find("Length (seconds):"), std::string::npos) << decoded;
        EXPECT_TRUE(wait_log("Finished voicemail " + std::to_string(c.row) + " cut short by a stop", 5))
            << log_text();
    }
    EXPECT_TRUE(wait_voicemail_mails(4)) << "202's two and 203's two\n" << log_text();
    int to_203 = 0;
    for (const spooled_mail& m : spooled_mails(dir))
        to_203 += m.to == "<cy@localhost>" ? 1 : 0;
    EXPECT_EQ(to_203, 2);
}

}  // namespace mailbox_deposit_daemon_test
