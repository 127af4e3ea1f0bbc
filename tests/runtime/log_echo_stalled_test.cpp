// The echo to standard error goes into a pipe that nobody reads, as when a
// supervisor stops reading the daemon's output. Threads that log must never
// wait for it: the writer drops the lines that find no room, the lines that
// arrive are whole and in order, and once the reader catches up the number of
// dropped lines is logged. The in-memory log keeps every line in order.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "runtime/log.h"
#include "runtime/mutex.h"
#include "test_dir.h"

namespace {

const int give_up_ms = 20000;
const int line_count = 3000;            // about 400 KB: several times a pipe's buffer
const std::string report_prefix = "Standard error was full: ";

class log_echo_stalled : public temp_dir_test {
protected:
    int saved_stderr = -1;
    int pipe_fds[2] = {-1, -1};

    void SetUp() override
    {
        temp_dir_test::SetUp();
        mutexes_disabled = false;
        ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
        saved_stderr = dup(2);
        ASSERT_GE(saved_stderr, 0);
        ASSERT_EQ(dup2(pipe_fds[1], 2), 2);
        set_log_limit(line_count + 100);
        set_log_to_stderr(true);
    }
    void TearDown() override
    {
        set_log_to_stderr(false);
        dup2(saved_stderr, 2);
        close(saved_stderr);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        set_log_limit(100);
        temp_dir_test::TearDown();
    }

    // Reads what the pipe holds now without waiting.
    std::string read_available()
    {
        std::string got;
        char buffer[65536];
        ssize_t n;
        fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
        while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0)
            got.append(buffer, (size_t)n);
        return got;
    }
};

void pause_ms(int ms)
{
    timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

std::string line_text(int i)
{
    return "bad datagram " + std::to_string(i) + " " + std::string(100, 'x');
}

// What the reader got: our lines, echoed whole and in order, and the dropped
// counts reported; problem is set at the first line that breaks the rules.
struct echo_tally {
    int echoed = 0;
    int dropped = 0;
    std::string problem;
};

echo_tally tally(const std::string& echoed)
{
    echo_tally t;
    int next = 0;
    size_t at = 0;
    while (at < echoed.size() && t.problem.empty()) {
        size_t end = echoed.find('\n', at);
        if (end == std::string::npos)
            break;   // the rest of this line is still on its way
        std::string line = echoed.substr(at, end - at);
        at = end + 1;
        size_t colon = line.find(": ");
        std::string body = colon == std::string::npos ? "" : line.substr(colon + 2);
        if (body.compare(0, report_prefix.size(), report_prefix) == 0) {
            t.dropped += atoi(body.c_str() + report_prefix.size());
            continue;
        }
        int i = atoi(body.c_str() + strlen("bad datagram "));
        if (i < next || body != line_text(i))
            t.problem = "not whole or out of order: " + line;
        next = i + 1;
        t.echoed++;
    }
    return t;
}

TEST_F(log_echo_stalled, loggers_never_wait_for_a_pipe_nobody_reads)
{
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop.load()) {
            log_writer_wait(60000);
            log_writer_drain();
        }
    });
    std::atomic<bool> logged_all{false};
    std::thread logger([&] {
        for (int i = 0; i < line_count; i++)
            log_message(1, 9, str(line_text(i).c_str()), str::null);
        logged_all = true;
    });
    int waited = 0;
    for (; waited < give_up_ms && !logged_all.load(); waited += 10)
        pause_ms(10);
    bool never_waited = logged_all.load();

    // The reader catches up; the writer reports what it dropped meanwhile.
    std::string echoed;
    echo_tally t;
    for (waited = 0; waited < give_up_ms; waited += 10) {
        echoed += read_available();
        t = tally(echoed);
        if (!t.problem.empty() || t.echoed + t.dropped >= line_count)
            break;
        pause_ms(10);
    }
    logger.join();
    stop = true;
    log_message(0, 0, "stop", str::null);   // wakes the writer
    writer.join();
    EXPECT_TRUE(never_waited) << "a thread that logs waited for the echo";
    EXPECT_EQ(t.problem, "");
    EXPECT_GT(t.dropped, 0);
    EXPECT_EQ(t.echoed + t.dropped, line_count);

    std::vector<std::string> kept = logged();
    ASSERT_GE(kept.size(), (size_t)line_count);
    for (int i = 0; i < line_count; i++)
        ASSERT_EQ(kept[(size_t)i], line_text(i));
}

}  // namespace
