// From outside, the wake-up call: extensions 41 and 42 hold `wakeup` for
// the next minute (GMT) when the daemon starts on a wall clock 20 s before
// it (tests/common/wall_clock_preload.h), so the schedule is rebuilt
// from the table at start-up. At that minute (up to one 15-s run late) 41's
// call starts (first in row order; it has no phone, so the call ends at once)
// and on the next run, 15 s later, 42's: its registered phone rings with From
// "Wakeup" <sip:wakeup@localhost>; answered, the offer plays (wake-up prompt,
// time, snooze); key 1 sets `wakeup` five minutes on and ends the call.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/rtp_pcap.h"
#include "tests/common/utc_time.h"

namespace wakeup_call_daemon_test {

// "h:mm" of the UTC time.
std::string clock_text(time_t t)
{
    struct tm parts;
    gmtime_r(&t, &parts);
    char text[16];
    snprintf(text, sizeof text, "%d:%02d", parts.tm_hour, parts.tm_min);
    return text;
}

// The daemons start on a wall clock 20 s before 07:30 GMT.
const time_t clock_start = utc_seconds(2026, 12, 11, 7, 29, 40);

class wakeup_call_daemon : public extension_call_daemon_test {
protected:
    time_t started = 0;         // the daemon's wall clock at its start
    time_t started_here = 0;    // this process's clock then

    // The daemon's wall clock now, as this process sees it: at most the
    // start's fraction of a second ahead of the daemon's own reading.
    time_t daemon_clock() const { return started + (time(nullptr) - started_here); }

    void use_wall_clock(time_t start)
    {
        started = start;
        started_here = time(nullptr);
        wall_clock_start = start;
    }

    void prepare_directory() override
    {
        copy_audio();
        use_wall_clock(clock_start);
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}});
        // 41 comes first in row order and has no phone: its call ends at once.
        write_account_rows(dir, 41, 1, "extensions", "41", {{"tz", "GMT"}, {"wakeup", clock_text(started + 60)}});
        write_account_rows(dir, 42, 1, "extensions", "42",
                           {{"tz", "GMT"}, {"wakeup", clock_text(started + 60)}, {"mb_enable", "false"}});
    }

    bool was_played(const std::string& part) const
    {
        for (const std::string& list : played())
            if (list.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(wakeup_call_daemon, the_phone_rings_at_the_minute_and_the_snooze_key_sets_five_minutes_on)
{
    time_t ready = daemon_clock();
    std::string keys = folder() + "/keys.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(keys, "1", 1000, 1000));
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/starcodes/scenarios/uas_wakeup_phone.xml", phone_folder,
                                         {"-key", "pcap", keys, "-mi", "127.0.0.1", "-mp",
                                          std::to_string(free_media_port()), "-timeout", "150s"});
    ASSERT_GT(phone, 0);
    EXPECT_EQ(count_in_log("Wakeup call for"), 0) << "not before its minute\n" << log_text();
    ASSERT_TRUE(wait_log("Wakeup call for 41@localhost", 100)) << log_text();
    time_t first = daemon_clock();
    // Due at the start's seconds of the next minute, started by the next run.
    time_t minute_start = (started + 60) / 60 * 60;
    EXPECT_GE(first, minute_start) << log_text();
    // The daemon took its start time between started and ready.
    EXPECT_LE(first, ready + 60 + 15 + 3) << log_text();
    // One due entry a run: 42's call starts on the run 15 s later.
    ASSERT_TRUE(wait_log("Wakeup call for 42@localhost", 30)) << log_text();
    time_t second = daemon_clock();
    EXPECT_GE(second - first, 13) << log_text();
    EXPECT_LE(second - first, 17) << log_text();
    EXPECT_EQ(sipp_exit_code(phone, 40), 0) << sipp_messages(phone_folder) << log_text();
    EXPECT_TRUE(was_played("wk_call.wav")) << log_text();
    EXPECT_TRUE(was_played("wk_snooze.wav")) << log_text();
    time_t snoozed = daemon_clock();
    std::string expected_early = "wakeup=" + clock_text(snoozed - 10 + 300);
    std::string expected_late = "wakeup=" + clock_text(snoozed + 300);
    std::string rows;
    for (const std::string& r : rows_of("extensions"))
        rows += r;
    // The dump writes a row on one line, " column=cell" after " column=cell".
    EXPECT_TRUE(rows.find(" " + expected_early + " ") != std::string::npos ||
                rows.find(" " + expected_late + " ") != std::string::npos)
        << expected_late << "\n" << rows << log_text();
    size_t row_41 = rows.find("extensions 41 ");
    ASSERT_NE(row_41, std::string::npos) << rows;
    EXPECT_NE(rows.substr(row_41, rows.find('\n', row_41) - row_41).find(" wakeup= "), std::string::npos)
        << "41's time is consumed\n" << rows;
    EXPECT_EQ(count_in_log("Wakeup call for"), 2) << log_text();
}

// A restart keeps the wake-up: 41's time lies 2 minutes ahead when the
// daemon starts (its wall clock at 07:28 GMT); the daemon is stopped at once
// and started again (its wall clock 20 s before 07:30), and the call starts
// from the new process's schedule, rebuilt from the table.
class wakeup_restart_daemon : public extension_call_daemon_test {
protected:
    void prepare_directory() override
    {
        wall_clock_start = utc_seconds(2026, 12, 11, 7, 28, 0);
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}});
        write_account_rows(dir, 41, 1, "extensions", "41", {{"tz", "GMT"}, {"wakeup", "7:30"}});
        write_account_rows(dir, 42, 1, "extensions", "42");
    }
};

TEST_F(wakeup_restart_daemon, a_restart_keeps_the_wakeup)
{
    ASSERT_FALSE(started.empty());
    // The first process's start is in the log before it is stopped (its log
    // thread writes a little after the ports open).
    ASSERT_TRUE(wait_log("Starting up version", 30)) << log_text();
    stop(started.back());
    EXPECT_EQ(count_in_log("Wakeup call for"), 0) << log_text();
    {
        wall_clock_preload clock(clock_start);
        start(foreground_args());
    }
    ASSERT_TRUE(wait_connect("127.0.0.1", bus_port, 20)) << err();
    ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();
    ASSERT_TRUE(wait_log("Wakeup call for 41@localhost", 200)) << log_text();
    std::string text = log_text();
    size_t second_start = text.rfind("Starting up version");
    EXPECT_GT(text.find("Wakeup call for 41@localhost"), second_start) << text;
    EXPECT_NE(text.find("Starting up version"), second_start) << "two starts\n" << text;
    EXPECT_EQ(count_in_log("Wakeup call for"), 1) << text;
}

// From outside, the wake-up nobody answers with a key: 42's phone answers
// and sends voice only; a minute after the answer the daemon logs the
// no-answer line and sends the BYE, and 42's `wakeup` is consumed.
class wakeup_no_key_daemon : public wakeup_call_daemon {
protected:
    void prepare_directory() override
    {
        copy_audio();
        use_wall_clock(clock_start);
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}});
        write_account_rows(dir, 41, 1, "extensions", "41");
        write_account_rows(dir, 42, 1, "extensions", "42",
                           {{"tz", "GMT"}, {"wakeup", clock_text(started + 60)}, {"mb_enable", "false"}});
    }
};

TEST_F(wakeup_no_key_daemon, no_key_for_a_minute_ends_the_call)
{
    std::string voice = folder() + "/voice.pcap";
    ASSERT_TRUE(write_rtp_pcap(voice, 100, 0x55));
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/starcodes/scenarios/uas_wakeup_phone.xml", phone_folder,
                                         {"-key", "pcap", voice, "-mi", "127.0.0.1", "-mp",
                                          std::to_string(free_media_port()), "-timeout", "240s"});
    ASSERT_GT(phone, 0);
    ASSERT_TRUE(wait_log("Wakeup call for 42@localhost", 100)) << log_text();
    // The minute's key time and the BYE's 200, with room for a slow host.
    EXPECT_EQ(sipp_exit_code(phone, 120), 0) << sipp_messages(phone_folder) << log_text();
    std::string trace = sipp_messages(phone_folder);
    double answered = sipp_first_time(trace, false, "SIP/2.0 200 OK");
    double ended = sipp_first_time(trace, true, "BYE ");
    ASSERT_GT(answered, 0) << trace;
    ASSERT_GT(ended, 0) << trace;
    // A minute, never less; a loaded machine may end it some seconds late.
    EXPECT_GE(ended - answered, 58) << trace;
    EXPECT_LE(ended - answered, 90) << trace;
    EXPECT_TRUE(was_played("wk_snooze.wav")) << log_text();
    EXPECT_EQ(count_in_log("Caller: No answer from called party, hanging up"), 1) << log_text();
    std::string rows;
    for (const std::string& r : rows_of("extensions"))
        rows += r;
    size_t row_42 = rows.find("extensions 42 ");
    ASSERT_NE(row_42, std::string::npos) << rows;
    EXPECT_NE(rows.substr(row_42, rows.find('\n', row_42) - row_42).find(" wakeup= "), std::string::npos)
        << "42's time is consumed\n" << rows;
}

}  // namespace wakeup_call_daemon_test
