// The log writer on real files: daily file names, the change of day with the
// removal of the file log_keep days back, ALERT lines into the open file, the
// echo, the remote hook, close_log, and a writer thread fed by several threads.
#include <sys/stat.h>

#include <atomic>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/log_alert.h"
#include "test_dir.h"
#include "tests/common/utc_time.h"

namespace {

// Drives the logger against real files and compares their whole content. A test pins the clock,
// stores lines with log_message, writes them with log_writer_drain and then reads the files back.
// All tests but the last drain on their own thread, so their results do not depend on scheduling.
// File pattern, clock and remote sender outlive a test, so SetUp and TearDown bring them to a
// known state; the echo flag and the entry limit are put back by the tests that change them.
class log_writer_test : public temp_dir_test {
protected:
    void SetUp() override
    {
        temp_dir_test::SetUp();
        // The remote hook is handed a local time, and its hour equals the pinned UTC hour only in
        // this zone. tzset makes the C library take up the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
        set_log_keep(3);
    }
    // Waiting entries are written while the pattern still names this test's file, so they cannot
    // spill into the next test. Clock and sender change only after the last drain, which may still
    // use both.
    void TearDown() override
    {
        log_writer_drain();
        close_log();
        set_log_file("");
        log_writer_drain();
        walltime_pin(0);
        set_log_remote_sender(nullptr);
        temp_dir_test::TearDown();
    }

    // Pins the wall clock to a UTC date and time.
    static void pin(int year, int month, int day, int hour, int minute, int second)
    {
        // The cast widens the seconds before they are multiplied: 2011-04-15 10:00:00 is
        // 1302861600 and becomes 1302861600250 ms, beyond 32 bits. The odd 250 ms must not show in
        // the stamps, which end at whole seconds.
        walltime_pin((uint64_t)utc_seconds(year, month, day, hour, minute, second) * 1000 + 250);
    }


    static bool exists(const char* path)
    {
        // A failure of stat for whatever reason counts as absent, and a directory counts as
        // present.
        struct stat st;
        return stat(path, &st) == 0;
    }
};

TEST_F(log_writer_test, lines_go_to_the_daily_file)
{
    set_log_file("log-$.txt");
    pin(2011, 4, 12, 9, 30, 15);
    log_message(0, 5, "first", str::null);
    // An attachment follows its line unchanged and gets a closing newline; the null one above adds
    // nothing, not even an empty line.
    log_message(0, 3, "second", "att line 1\natt line 2");
    log_writer_drain();
    EXPECT_EQ(slurp("log-2011-04-12.txt"),
              "[5] 20110412093015: first\n[3] 20110412093015: second\natt line 1\natt line 2\n");
}

TEST_F(log_writer_test, a_new_day_closes_the_file_and_removes_the_one_log_keep_days_back)
{
    const char* old_files[] = {"log-2011-04-11.txt", "log-2011-04-12.txt", "log-2011-04-13.txt"};
    for (const char* f : old_files)
        ASSERT_TRUE(write_file("old\n", f));
    set_log_file("log-$.txt");
    pin(2011, 4, 14, 23, 59, 0);
    log_message(0, 0, "late", str::null);
    log_writer_drain();
    EXPECT_TRUE(exists("log-2011-04-12.txt")) << "the first file after start-up removes nothing";
    // With log_keep at 3, the change to the 15th removes the file of the 12th and leaves the older
    // one of the 11th. The drain above wrote "late" while the 14th was still the current day, so
    // it stays in that file.
    pin(2011, 4, 15, 0, 0, 30);
    log_message(0, 0, "early", str::null);
    log_writer_drain();
    EXPECT_TRUE(exists("log-2011-04-11.txt")) << "only one file is removed";
    EXPECT_FALSE(exists("log-2011-04-12.txt"));
    EXPECT_TRUE(exists("log-2011-04-13.txt"));
    EXPECT_EQ(slurp("log-2011-04-14.txt"), "[0] 20110414235900: late\n");
    EXPECT_EQ(slurp("log-2011-04-15.txt"), "[0] 20110415000030: early\n");
}

TEST_F(log_writer_test, log_keep_zero_removes_nothing)
{
    // The old content must survive in front of "a", which also shows that an existing daily file
    // is opened for appending.
    ASSERT_TRUE(write_file("old\n", "log-2011-04-14.txt"));
    set_log_keep(0);
    set_log_file("log-$.txt");
    pin(2011, 4, 14, 10, 0, 0);
    log_message(0, 0, "a", str::null);
    log_writer_drain();
    pin(2011, 4, 15, 10, 0, 0);
    log_message(0, 0, "b", str::null);
    log_writer_drain();
    EXPECT_EQ(slurp("log-2011-04-14.txt"), "old\n[0] 20110414100000: a\n");
}

TEST_F(log_writer_test, a_pattern_without_dollar_is_one_file_for_ever)
{
    ASSERT_TRUE(write_file("x", "log-2011-04-12.txt"));
    set_log_file("logs/pbx.log");
    pin(2011, 4, 15, 10, 0, 0);
    log_message(0, 0, "a", str::null);
    log_writer_drain();
    pin(2011, 4, 16, 10, 0, 0);
    log_message(0, 0, "b", str::null);
    log_writer_drain();
    EXPECT_EQ(slurp("logs/pbx.log"), "[0] 20110415100000: a\n[0] 20110416100000: b\n");
    EXPECT_TRUE(exists("log-2011-04-12.txt"));
    struct stat st;
    ASSERT_EQ(stat("logs/pbx.log", &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// No pattern is set here, so the test runs with the one in force after the previous TearDown. The
// listing must be empty, so a file under another name would fail it too.
TEST_F(log_writer_test, an_empty_pattern_writes_no_file)
{
    pin(2011, 4, 15, 10, 0, 0);
    log_message(0, 0, "a", str::null);
    log_writer_drain();
    EXPECT_EQ(text(list_directory(".", false)), "");
}

TEST_F(log_writer_test, alert_lines_land_in_the_open_file)
{
    set_log_file("log-$.txt");
    pin(2011, 4, 15, 10, 0, 0);
    // Setting the pattern opens nothing; the file appears with the first drained line, and
    // close_log takes it away again. An alert outside that span is dropped, not kept for the next
    // file.
    EXPECT_EQ(log_alert_file(), nullptr);
    log_message(0, 0, "a", str::null);
    log_writer_drain();
    EXPECT_NE(log_alert_file(), nullptr);
    log_alert("Allocate Mutex");
    close_log();
    EXPECT_EQ(log_alert_file(), nullptr);
    log_alert("lost");
    EXPECT_EQ(slurp("log-2011-04-15.txt"), "[0] 20110415100000: a\nALERT: Allocate Mutex\n");
}

TEST_F(log_writer_test, close_log_empties_the_list_and_reopens_for_appending)
{
    set_log_file("log-$.txt");
    pin(2011, 4, 15, 10, 0, 0);
    log_message(0, 0, "before", str::null);
    log_writer_drain();
    close_log();
    EXPECT_EQ(count_log_entries(), 0);
    log_message(0, 0, "after", str::null);
    log_writer_drain();
    EXPECT_EQ(slurp("log-2011-04-15.txt"), "[0] 20110415100000: before\n[0] 20110415100000: after\n");
}

TEST_F(log_writer_test, echo_to_standard_error)
{
    pin(2011, 4, 15, 10, 0, 0);
    set_log_to_stderr(true);
    testing::internal::CaptureStderr();
    log_message(0, 2, "echoed", str::null);
    log_writer_drain();
    std::string err = testing::internal::GetCapturedStderr();
    // TearDown does not reset the echo, so it is switched off here, ahead of the check.
    set_log_to_stderr(false);
    EXPECT_EQ(err, "[2] 20110415100000: echoed\n");
}

// Filled by remote_recorder and compared as a whole, so the test counts on finding it empty at the
// start.
std::vector<std::string> remote_lines;

void remote_recorder(int level, const str& text, const str& attachment, const struct tm& local)
{
    str t = text, a = attachment;
    remote_lines.push_back(std::to_string(level) + "|" + std::string(t.data(), (size_t)t.length()) + "|" +
                           std::string(a.data(), (size_t)a.length()) + "|" + std::to_string(local.tm_hour));
}

TEST_F(log_writer_test, every_entry_goes_to_the_remote_sender_when_one_is_set)
{
    pin(2011, 4, 15, 10, 0, 0);
    // Drained before a sender exists, so this entry must not be passed on later.
    log_message(0, 1, "unsent", str::null);
    log_writer_drain();
    set_log_remote_sender(remote_recorder);
    log_message(0, 7, "SIP: Received", "packet");
    log_writer_drain();
    EXPECT_EQ(remote_lines, std::vector<std::string>{"7|SIP: Received|packet|10"});
}

TEST_F(log_writer_test, entries_stored_before_the_writer_runs_are_written_in_order)
{
    set_log_file("q.log");
    pin(2011, 4, 15, 10, 0, 0);
    // All entries carry the same pinned stamp, so only the numbers reveal their order.
    for (int i = 0; i < 50; i++)
        log_message(0, 0, str::format("line %d", i), str::null);
    log_writer_drain();
    std::string expected;
    for (int i = 0; i < 50; i++)
        expected += "[0] 20110415100000: line " + std::to_string(i) + "\n";
    EXPECT_EQ(slurp("q.log"), expected);
}

// A writer thread drains while four threads log; every line arrives once.
TEST_F(log_writer_test, writer_concurrency_with_several_loggers)
{
    // Locks do nothing while this is true, so it must be cleared before the first thread starts.
    mutexes_disabled = false;
    set_log_file("c.log");
    set_log_limit(10);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop.load()) {
            log_writer_wait(5);
            log_writer_drain();
        }
    });
    std::vector<std::thread> loggers;
    for (int t = 0; t < 4; t++)
        loggers.emplace_back([t] {
            for (int i = 0; i < 200; i++)
                log_message(0, 0, str::format("t%d-%d", t, i), str::null);
        });
    for (auto& l : loggers)
        l.join();
    // Set only after the loggers have been joined. The writer may leave its loop without a further
    // pass, so the drain below picks up what was stored last.
    stop = true;
    writer.join();
    log_writer_drain();
    std::string content = slurp("c.log");
    int lines = 0;
    for (char c : content)
        lines += c == '\n';
    EXPECT_EQ(lines, 800);
    for (int t = 0; t < 4; t++)
        EXPECT_NE(content.find(": t" + std::to_string(t) + "-199\n"), std::string::npos);
    EXPECT_LE(count_log_entries(), 10);
    // TearDown leaves the limit alone, and the test with 50 waiting entries needs more room than
    // 10.
    set_log_limit(100);
}

} // namespace
