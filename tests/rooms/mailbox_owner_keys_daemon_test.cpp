// From outside, the owner's keys (baresip 202 in its mailbox, PIN 1234, the
// daemon run as pbx_test_bus for its command trace): while the message plays
// 3,3,1,2,2 send SetPlaybackSpeed 2, 3, -1, 1, 0, 4 plays it again, 5 plays
// "$a/bi_received.wav" and the date before it, "#" skips it, and after it
// 1-3 send nothing; a fax tone sends StartT38 and the phone gets the T.38
// offer; the menu's 3 records the name (soxi: about the time spoken), 2 uses
// it and a caller's greeting names it; 4 records greeting 1, 9 then 1 takes
// it and a caller hears it; 8 on a message from 201 names 201, "*" goes back
// and 1 rings 201's phone; reached by "*97", the menu's "*" with "78#"
// leaves to that star code, which sets 202's do-not-disturb; the forwarding
// menu keeps a comment (joined to the message), copies to 204 with equal
// bytes and moves to 203, whose watcher hears it; without the optional
// "$a/mb_to_move2.wav" the move asks the number first.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/rooms/mailbox_owner_daemon.h"

namespace mailbox_owner_keys_daemon_test {

class mailbox_owner_keys_daemon : public mailbox_owner_daemon_fixture {
protected:
    baresip_peer other;

    void TearDown() override
    {
        other.stop();
        mailbox_owner_daemon_fixture::TearDown();
    }

    // The last log line holding the text, "" when none does.
    std::string last_line_with(const std::string& text)
    {
        std::string log = log_text(), found;
        size_t at = 0;
        while ((at = log.find(text, at)) != std::string::npos) {
            size_t from = log.rfind('\n', at);
            size_t to = log.find('\n', at);
            found = log.substr(from == std::string::npos ? 0 : from + 1,
                               (to == std::string::npos ? log.size() : to) - (from == std::string::npos ? 0 : from + 1));
            at = to == std::string::npos ? log.size() : to;
        }
        return found;
    }

    // The files of every "Play" line of the log so far, in order.
    std::vector<std::string> play_lines()
    {
        std::vector<std::string> out;
        std::string log = log_text();
        size_t at = 0;
        while ((at = log.find(": Play ", at)) != std::string::npos) {
            size_t to = log.find('\n', at);
            out.push_back(log.substr(at + 7, (to == std::string::npos ? log.size() : to) - at - 7));
            at = to == std::string::npos ? log.size() : to;
        }
        return out;
    }

    // The length in seconds of a sound file of the working directory (soxi).
    double seconds_of(const std::string& relative)
    {
        return atof(command_output("soxi -D '" + dir + "/" + relative + "' 2>/dev/null").c_str());
    }

    bool wait_speeds(size_t count, int seconds)
    {
        for (int i = 0; i < seconds * 10; i++) {
            if (traced_speeds().size() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // A sound file of the folder made by sox from the arguments after -n.
    std::string sound(const std::string& name, const std::string& synth)
    {
        std::string path = folder() + "/" + name;
        command_output("sox -n -r 8000 -c 1 -b 16 '" + path + "' " + synth + " 2>&1");
        return path;
    }

    // Until the row file of the `messages` row is gone (up to 10 s).
    bool wait_for_gone(int row)
    {
        for (int i = 0; i < 100; i++) {
            if (!has_file("messages/" + std::to_string(row) + ".xml"))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    bool start_other(const std::string& account)
    {
        return other.start(account + "@localhost", "pw" + account, sip_port, {}) && other.wait_for("[1 binding]", 20);
    }

    // In the menu after the PIN: "*" leaves the message count.
    bool to_menu()
    {
        if (!wait_log("Play audio_en/mb_you_have.wav", 20))
            return false;
        int menus = count_in_log("Play audio_en/mb_main_menu.wav");
        keys("*");
        return wait_more_in_log("Play audio_en/mb_main_menu.wav", menus, 20);
    }

    // 201 dials 8202 and is greeted as a caller; the greeting's Play line.
    std::string greeting_heard_by_201()
    {
        if (!start_other("201"))
            return "(201 did not register) " + other.output();
        int beeps = count_in_log("Play audio_en/mb_you_have_reached.wav") +
                    count_in_log("Play audio_en/mb_this_is_the_mailbox_of.wav") + count_in_log("Play recordings/");
        if (!other.dial("sip:8202@localhost"))
            return "(no dial)";
        for (int i = 0; i < 300; i++) {
            int now = count_in_log("Play audio_en/mb_you_have_reached.wav") +
                      count_in_log("Play audio_en/mb_this_is_the_mailbox_of.wav") + count_in_log("Play recordings/");
            if (now > beeps)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::string reached = last_line_with("Play audio_en/mb_you_have_reached.wav");
        std::string named = last_line_with("Play audio_en/mb_this_is_the_mailbox_of.wav");
        std::string own = last_line_with("Play recordings/");
        return !own.empty() ? own : !named.empty() ? named : reached;
    }
};

// While the message plays: the speed keys, 4 and 5; after it 1-3 send no
// speed, "#" ends the review; a second reading is skipped by "#".
TEST_F(mailbox_owner_keys_daemon, the_review_keys_repeat_envelope_skip_and_speed)
{
    bus_trace = true;
    message_seconds = 8;
    start_daemon();
    ASSERT_TRUE(start_owner_phone()) << phone.output() << log_text();
    ASSERT_TRUE(dial_mailbox("1234")) << phone.control_text() << log_text();
    ASSERT_TRUE(wait_log("recordings/msg1.wav", 20)) << log_text();
    size_t before = traced_speeds().size();
    keys("33122");
    ASSERT_TRUE(wait_speeds(before + 5, 20)) << slurp_file(trace_path());
    std::vector<int> speeds = traced_speeds();
    EXPECT_EQ(std::vector<int>(speeds.begin() + before, speeds.begin() + before + 5),
              (std::vector<int>{2, 3, -1, 1, 0}));

    // 4: the message again with its number; 5: received, the date, the message.
    size_t before_4 = play_lines().size();
    int plays = count_in_log("recordings/msg1.wav");
    keys("4");
    ASSERT_TRUE(wait_more_in_log("recordings/msg1.wav", plays, 20)) << "4 plays the message again\n" << log_text();
    std::vector<std::string> after_4 = play_lines();
    after_4.erase(after_4.begin(), after_4.begin() + before_4);
    EXPECT_EQ(after_4, (std::vector<std::string>{"audio_en/mb_number.wav", "audio_en/bi_1.wav", "recordings/msg1.wav"}));

    size_t before_5 = play_lines().size();
    plays = count_in_log("recordings/msg1.wav");
    keys("5");
    ASSERT_TRUE(wait_more_in_log("recordings/msg1.wav", plays, 20)) << log_text();
    std::vector<std::string> after_5 = play_lines();
    after_5.erase(after_5.begin(), after_5.begin() + before_5);
    ASSERT_GE(after_5.size(), 3u);
    EXPECT_EQ(after_5.front(), "audio_en/bi_received.wav");
    EXPECT_EQ(after_5.back(), "recordings/msg1.wav");
    // The date between: prompt words and pauses only.
    for (size_t i = 1; i + 1 < after_5.size(); i++)
        EXPECT_TRUE(after_5[i].find("audio_en/") == 0 || after_5[i].find("space") == 0) << after_5[i];

    // To its end at speed 1: then 1-3 change no speed, "#" ends the review.
    ASSERT_TRUE(message_played()) << log_text();
    size_t ended = traced_speeds().size();
    int menus = count_in_log("Play audio_en/mb_main_menu.wav");
    keys("123#");
    ASSERT_TRUE(wait_more_in_log("Play audio_en/mb_main_menu.wav", menus, 20)) << log_text();
    EXPECT_EQ(traced_speeds().size(), ended) << "in next_message 1-3 do nothing\n" << slurp_file(trace_path());

    // "#" while the message plays skips it: the menu comes without its end.
    plays = count_in_log("recordings/msg1.wav");
    keys("1");
    ASSERT_TRUE(wait_more_in_log("recordings/msg1.wav", plays, 20)) << log_text();
    int ends = count_in_log("Play audio_en/mb_end_of_message.wav");
    menus = count_in_log("Play audio_en/mb_main_menu.wav");
    keys("#");
    EXPECT_TRUE(wait_more_in_log("Play audio_en/mb_main_menu.wav", menus, 20)) << log_text();
    EXPECT_EQ(count_in_log("Play audio_en/mb_end_of_message.wav"), ends) << "the skipped message has no end";
}

// A fax tone from the phone: the dialogue sends StartT38 and the phone gets
// a re-INVITE offering T.38.
TEST_F(mailbox_owner_keys_daemon, a_fax_tone_starts_t38)
{
    bus_trace = true;
    start_daemon();
    ASSERT_TRUE(start_owner_phone()) << phone.output() << log_text();
    ASSERT_TRUE(dial_mailbox("1234")) << phone.control_text() << log_text();
    ASSERT_TRUE(wait_log("Play audio_en/mb_you_have.wav", 20)) << log_text();
    EXPECT_TRUE(traced("StartT38").empty());
    ASSERT_TRUE(phone.switch_source("aufile," + sound("cng.wav", "synth 30 sine 1100 vol 0.5")));
    bool started = false;
    for (int i = 0; i < 300 && !started; i++) {
        started = !traced("StartT38").empty();
        if (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(started) << slurp_file(trace_path()) << log_text();
    EXPECT_TRUE(phone.wait_for("m=image", 20)) << phone.output();
}

// The menu's 3 records the name, 2 uses it: a caller's greeting names it.
// Then 4 records greeting 1, "*" keeps it, 9 and 1 take it: a caller hears it.
TEST_F(mailbox_owner_keys_daemon, the_menu_records_the_name_and_greeting_a_caller_hears)
{
    bus_trace = true;
    more_202_cells = {{"name_use", "false"}};
    start_daemon();
    ASSERT_TRUE(start_owner_phone()) << phone.output() << log_text();
    ASSERT_TRUE(dial_mailbox("1234")) << phone.control_text() << log_text();
    ASSERT_TRUE(to_menu()) << log_text();
    std::string speech = sound("speech.wav", "synth 60 sine 200-900 vol 0.4");
    ASSERT_TRUE(phone.switch_source("aufile," + speech));
    keys("3");
    ASSERT_TRUE(wait_log("mb_record_name_start.wav", 20)) << log_text();
    bool recording = false;
    for (int i = 0; i < 300 && !recording; i++) {
        for (const std::string& line : traced("SetRecording"))
            recording = recording || line.find("name202") != std::string::npos;
        if (!recording)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(recording) << slurp_file(trace_path());
    // Two seconds of speech, then "#".
    std::this_thread::sleep_for(std::chrono::seconds(2));
    keys("#");
    ASSERT_TRUE(wait_log("Play audio_en/mb_record_name_verify.wav", 20)) << log_text();
    // The audio writer closes the file on its own thread, which a loaded
    // machine may run after the prompt has started.
    std::string length;
    wait_until([&] {
        length = command_output("soxi -D '" + dir + "/recordings/name202.wav' 2>&1");
        return atof(length.c_str()) > 0;
    }, 10);
    EXPECT_NEAR(atof(length.c_str()), 2.0, 1.0) << length;
    keys("2");
    EXPECT_TRUE(wait_cell(202, "name_use", "true", 10, "extensions")) << log_text();

    // Greeting 1: 4, speech, "#", "*" back, 9 and 1.
    ASSERT_TRUE(to_menu()) << log_text();
    keys("4");
    ASSERT_TRUE(wait_log("mb_record_greet_start.wav", 20)) << log_text();
    recording = false;
    for (int i = 0; i < 300 && !recording; i++) {
        for (const std::string& line : traced("SetRecording"))
            recording = recording || line.find("personal202-1") != std::string::npos;
        if (!recording)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(recording) << slurp_file(trace_path());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    int verify = count_in_log("Play audio_en/mb_record_name_verify.wav");
    keys("#");
    ASSERT_TRUE(wait_more_in_log("Play audio_en/mb_record_name_verify.wav", verify, 20)) << log_text();
    EXPECT_TRUE(wait_until([&] { return has_file("recordings/personal202-1.wav"); }, 10));
    EXPECT_TRUE(wait_cell(202, "personal_greetings", "1", 10, "extensions")) << log_text();
    keys("*");
    ASSERT_TRUE(to_menu()) << log_text();
    keys("9");
    ASSERT_TRUE(wait_log("personal202-1.wav", 20)) << log_text();
    keys("1");
    EXPECT_TRUE(wait_cell(202, "personal", "recordings/personal202-1.wav", 10, "extensions")) << log_text();
    ASSERT_TRUE(hang_up()) << phone.control_text();

    std::string heard = greeting_heard_by_201();
    EXPECT_NE(heard.find(": Play recordings/personal202-1.wav"), std::string::npos) << heard << "\n" << log_text();
}

// The name alone: with it in use, a caller's greeting names the owner.
TEST_F(mailbox_owner_keys_daemon, a_caller_hears_the_recorded_name)
{
    more_202_cells = {{"name_use", "false"}};
    start_daemon();
    ASSERT_TRUE(start_owner_phone()) << phone.output() << log_text();
    ASSERT_TRUE(dial_mailbox("1234")) << phone.control_text() << log_text();
    ASSERT_TRUE(to_menu()) << log_text();
    ASSERT_TRUE(phone.switch_source("aufile," + sound("speech.wav", "synth 60 sine 200-900 vol 0.4")));
    keys("3");
    ASSERT_TRUE(wait_log("mb_record_name_start.wav", 20)) << log_text();
    std::this_thread::sleep_for(std::chrono::seconds(4));
    keys("#");
    ASSERT_TRUE(wait_log("Play audio_en/mb_record_name_verify.wav", 20)) << log_text();
    keys("2");
    ASSERT_TRUE(wait_cell(202, "name_use", "true", 10, "extensions")) << log_text();
    ASSERT_TRUE(hang_up()) << phone.control_text();
    std::string heard = greeting_heard_by_201();
    EXPECT_NE(heard.find("Play audio_en/mb_this_is_the_mailbox_of.wav recordings/name202.wav"), std::string::npos)
        << heard << "\n" << log_text();
}

// 8 on the message from 201 names 201; "*" goes back to the options, 8 and
// 1 ring 201's phone.
TEST_F(mailbox_owner_keys_daemon, key_8_calls_the_sender_back)
{
    start_daemon();
    ASSERT_TRUE(start_other("201")) << other.output();
    ASSERT_TRUE(start_owner_phone()) << phone.output() << log_text();
    ASSERT_TRUE(dial_mailbox("1234")) << phone.control_text() << log_text();
    ASSERT_TRUE(message_played()) << log_text();
    keys("8");
    ASSERT_TRUE(wait_log("Play audio_en/mb_callback_number.wav", 20)) << log_text();
    std::string named = last_line_with("Play audio_en/mb_callback_number.wav");
    EXPECT_NE(named.find("mb_callback_number.wav audio_en/bi_2.wav audio_en/bi_0.wav audio_en/bi_1.wav"),
              std::string::npos)
        << named;
    int ends = count_in_log("Play audio_en/mb_end_of_message.wav");
    keys("*");
    ASSERT_TRUE(wait_more_in_log("Play audio_en/mb_end_of_message.wav", ends, 20)) << "back to the options\n"
                                                                                    << log_text();
    EXPECT_EQ(other.count("\"direction\":\"incoming\""), 0) << other.control_text();
    int callbacks = count_in_log("Play audio_en/mb_callback_number.wav");
    keys("8");
    ASSERT_TRUE(wait_more_in_log("Play audio_en/mb_callback_number.wav", callbacks, 20)) << log_text();
    keys("1");
    EXPECT_TRUE(other.wait_for("\"direction\":\"incoming\"", 30)) << other.control_text() << log_text();
}

// Reached by the own-mailbox code "*97": the menu's "*", then "78#" leaves
// to the star code *78, dialled as 202: do-not-disturb on.
TEST_F(mailbox_owner_keys_daemon, the_star_code_state_leaves_to_the_code_dialled)
{
    more_domain_cells = {{"code_govm", "*97"}, {"code_dnde", "*78"}, {"code_dndd", "*79"}};
    start_daemon();
    ASSERT_TRUE(start_owner_phone()) << phone.output() << log_text();
    ASSERT_TRUE(dial_mailbox("1234", "*97")) << phone.control_text() << log_text();
    ASSERT_TRUE(to_menu()) << log_text();
    EXPECT_NE(cell("extensions", 202, "dnd"), "true");
    keys("*");
    keys("78#");
    EXPECT_TRUE(wait_cell(202, "dnd", "true", 20, "extensions")) << log_text();
}

// The forwarding menu (6): 3 records a comment kept by "#" (once written it
// joins the end of the message); 2 with 204 and
// "#" copies the message (a file of equal bytes); back in the message, 6, 1
// with 203 and "#" moves it: 203's row, new, and 203's watcher hears it.
TEST_F(mailbox_owner_keys_daemon, forwarding_comments_copies_and_moves)
{
    bus_trace = true;
    message_gsm = true;
    start_daemon();
    subscribe("203");
    EXPECT_NE(notify_text(1, "203").find("Messages-Waiting: no"), std::string::npos) << watcher_output("203");
    ASSERT_TRUE(start_owner_phone()) << phone.output() << log_text();
    ASSERT_TRUE(dial_mailbox("1234")) << phone.control_text() << log_text();
    ASSERT_TRUE(message_played()) << log_text();
    ASSERT_TRUE(phone.switch_source("aufile," + sound("speech.wav", "synth 60 sine 200-900 vol 0.4")));
    keys("6");
    ASSERT_TRUE(wait_log("Play audio_en/mb_move.wav", 20)) << log_text();

    // 3: a comment, kept by "#".
    int menus = count_in_log("Play audio_en/mb_move.wav");
    keys("3");
    ASSERT_TRUE(wait_log("code_record_start.wav", 20)) << log_text();
    bool recording = false;
    for (int i = 0; i < 300 && !recording; i++) {
        for (const std::string& line : traced("SetRecording"))
            recording = recording || line.find("comment1") != std::string::npos;
        if (!recording)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(recording) << slurp_file(trace_path());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    keys("#");
    ASSERT_TRUE(wait_more_in_log("Play audio_en/mb_move.wav", menus, 20)) << log_text();
    // The kept comment, once written, joins the end of the message.
    bool joined = false;
    for (int i = 0; i < 100 && !joined; i++) {
        joined = seconds_of("recordings/msg1.wav") > message_seconds + 1.0;
        if (!joined)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(joined) << seconds_of("recordings/msg1.wav") << "\n" << command_output("ls -l " + dir + "/recordings");
    EXPECT_FALSE(has_file("recordings/comment1.wav"));
    EXPECT_EQ(cell("messages", 1, "comment"), "");

    // 2, 204, "#": a copy of equal bytes.
    keys("2");
    keys("204#");
    ASSERT_TRUE(wait_log("Play audio_en/mb_copied.wav", 20)) << log_text();
    std::string copy_file;
    for (int row = 2; row < 8 && copy_file.empty(); row++)
        if (cell("messages", row, "user") == "204")
            copy_file = cell("messages", row, "filename");
    ASSERT_FALSE(copy_file.empty()) << log_text();
    EXPECT_NE(copy_file, "recordings/msg1.wav");
    EXPECT_EQ(command_output("cmp '" + dir + "/recordings/msg1.wav' '" + dir + "/" + copy_file + "' 2>&1 && echo same"),
              "same\n");

    // Back to the menu, the message again, then 6, 1, 203 "#": moved.
    menus = count_in_log("Play audio_en/mb_main_menu.wav");
    keys("#");
    ASSERT_TRUE(wait_more_in_log("Play audio_en/mb_main_menu.wav", menus, 20)) << log_text();
    int plays = count_in_log("recordings/msg1.wav");
    keys("1");
    ASSERT_TRUE(wait_more_in_log("recordings/msg1.wav", plays, 20)) << log_text();
    keys("6");
    keys("1");
    keys("203#");
    EXPECT_TRUE(wait_cell(1, "user", "203", 20)) << log_text();
    EXPECT_EQ(cell("messages", 1, "new"), "true");
    EXPECT_TRUE(wait_log("Play audio_en/mb_moving.wav", 20)) << log_text();
    std::string second = notify_text(2, "203");
    EXPECT_NE(second.find("Messages-Waiting: yes"), std::string::npos) << second << watcher_output("203");
}

// Without the optional "$a/mb_to_move2.wav" the move asks the number first:
// 6 plays "$a/mb_move_mailbox.wav", 203 is found as typed, 1 moves it.
TEST_F(mailbox_owner_keys_daemon, without_the_forwarding_menu_prompt_the_move_asks_the_number)
{
    removed_prompts = {"mb_to_move2.wav"};
    start_daemon();
    ASSERT_TRUE(start_owner_phone()) << phone.output() << log_text();
    ASSERT_TRUE(dial_mailbox("1234")) << phone.control_text() << log_text();
    ASSERT_TRUE(message_played()) << log_text();
    keys("6");
    ASSERT_TRUE(wait_log("Play audio_en/mb_move_mailbox.wav", 20)) << log_text();
    EXPECT_EQ(count_in_log("Play audio_en/mb_move.wav"), 0) << "no forwarding menu";
    keys("203");
    ASSERT_TRUE(wait_log("Play audio_en/mb_to_send.wav", 20)) << log_text();
    keys("1");
    EXPECT_TRUE(wait_cell(1, "user", "203", 20)) << log_text();
    EXPECT_EQ(cell("messages", 1, "new"), "true");
}

// 202's message of the deposit "deposit-1" has a copy for 204 (202's
// mailbox_access), sharing its file and Call-ID. 202 moves it to 203 (6, 1,
// 203, "#"): 203's new row has no Call-ID and a file of its own with the same
// bytes, and 204's copy still names recordings/msg1.wav. Then 203 reads it
// in its mailbox and deletes it with 7: 204's copy and its file stay.
TEST_F(mailbox_owner_keys_daemon, a_moved_message_is_the_new_owners_alone)
{
    more_202_cells = {{"mailbox_access", "204"}};
    before_start = [this] {
        write_account_rows(dir, 203, 1, "extensions", "203", {{"password", "pw203"}, {"name_use", "true"}});
        write_row("messages", 2,
                  {{"user", "204"}, {"type", "vmail"}, {"new", "true"}, {"filename", "recordings/msg1.wav"},
                   {"from", "<sip:201@localhost>"}, {"start", "1700000000.0"}, {"callid", "deposit-1"}});
    };
    start_daemon();
    ASSERT_TRUE(start_owner_phone()) << phone.output() << log_text();
    ASSERT_TRUE(dial_mailbox("1234")) << phone.control_text() << log_text();
    ASSERT_TRUE(message_played()) << log_text();
    keys("6");
    if (wait_log("Play audio_en/mb_move.wav", 10))
        keys("1203#");
    else
        keys("2031");
    int moved = 0;
    for (int i = 0; i < 200 && moved == 0; i++) {
        for (int row = 1; row < 6 && moved == 0; row++)
            if (cell("messages", row, "user") == "203")
                moved = row;
        if (moved == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(moved, 0) << log_text();
    EXPECT_EQ(cell("messages", moved, "callid"), "");
    std::string moved_file = cell("messages", moved, "filename");
    EXPECT_NE(moved_file, "recordings/msg1.wav");
    EXPECT_EQ(command_output("cmp '" + dir + "/recordings/msg1.wav' '" + dir + "/" + moved_file + "' 2>&1 && echo same"),
              "same\n");
    EXPECT_EQ(cell("messages", 2, "filename"), "recordings/msg1.wav");
    ASSERT_TRUE(hang_up());

    // 203 in its own mailbox: the message plays, 7 deletes it.
    ASSERT_TRUE(start_other("203")) << other.output();
    int ends = count_in_log("Play audio_en/mb_end_of_message.wav");
    ASSERT_TRUE(other.dial("sip:8203@localhost"));
    ASSERT_TRUE(other.wait_for("CALL_ESTABLISHED", 20)) << other.control_text();
    ASSERT_TRUE(wait_more_in_log("Play audio_en/mb_end_of_message.wav", ends, 30)) << log_text();
    ASSERT_TRUE(other.send_key("7"));
    ASSERT_TRUE(wait_log("Play audio_en/mb_message_deleted.wav", 20)) << log_text();
    EXPECT_TRUE(wait_for_gone(moved)) << log_text();
    EXPECT_EQ(cell("messages", 2, "user"), "204") << "204's copy stays";
    EXPECT_TRUE(has_file("recordings/msg1.wav"));
}

}  // namespace mailbox_owner_keys_daemon_test
