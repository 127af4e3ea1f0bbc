// The status dump of a running daemon, from outside: status_dump_daemon (pbx
// with a line hook) answers it as the status page will show it. A fresh
// daemon has no port, connection, pending packet or leg and the keep-alive
// job queued; while sipp holds a call through it, two legs and their ports.
// Dumps taken without pause while calls are set up and torn down read the
// core's structures under its lock (the sanitizer stage for threads runs the
// concurrency test).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/line_daemon_client.h"
#include "tests/common/row_files.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/test_paths.h"
#include "tests/frame/held_call.h"

namespace object_counts_daemon_test {

class object_counts_daemon : public line_daemon_test {
protected:
    void SetUp() override
    {
        line_daemon_test::SetUp();
        use_line_daemon("status_dump_daemon", "PBX_STATUS_DUMP_DAEMON_PORT");
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}});
        write_account_rows(dir, 41, 1, "extensions", "41");
        write_account_rows(dir, 42, 1, "extensions", "42");
        write_settings("<log_level>9</log_level><allow_empty_passwords>true</allow_empty_passwords>"
                       "<codec_preference>0</codec_preference>");
        start(foreground_args());
        connect_control(20);
        ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();
    }

    // The dump cut into its lines; each must end with CR LF.
    std::vector<std::string> dump_lines()
    {
        std::string answer = ask("dump");
        std::vector<std::string> lines;
        if (answer.rfind("dump ", 0) != 0)
            return lines;
        std::string text;
        for (size_t i = 5; i + 1 < answer.size(); i += 2)
            text += (char)std::stoi(answer.substr(i, 2), nullptr, 16);
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find("\r\n", at);
            if (end == std::string::npos) {
                lines.push_back(text.substr(at) + "<no CR LF>");
                break;
            }
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }

    static std::string value_of(const std::vector<std::string>& lines, const std::string& label)
    {
        for (const std::string& line : lines)
            if (line.compare(0, label.size() + 2, label + ": ") == 0)
                return line.substr(label.size() + 2);
        return "<missing>";
    }
};

TEST_F(object_counts_daemon, fresh_daemon_then_a_held_call)
{
    // The SIP thread opens its port before the main loop queues the
    // keep-alive job; the web port opens after it.
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    // The start's readiness probe connected to the SIP port; its connection
    // counts until the SIP thread has seen it close.
    std::vector<std::string> fresh = dump_lines();
    for (int i = 0; i < 100 && value_of(fresh, "sip_connections") != "0"; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        fresh = dump_lines();
    }
    ASSERT_EQ(fresh.size(), 65u) << (fresh.empty() ? "" : fresh.back());
    EXPECT_EQ(fresh[0], "call_port_index: 0");
    EXPECT_EQ(value_of(fresh, "sip_connections"), "0");
    EXPECT_EQ(value_of(fresh, "pending_packets"), "0");
    EXPECT_GE(std::stoi(value_of(fresh, "http_thread_queue")), 1);
    EXPECT_EQ(fresh[30].rfind("timeout_objects: ", 0), 0u) << fresh[30];
    EXPECT_EQ(fresh[31].rfind("domains: idx=", 0), 0u) << fresh[31];
    EXPECT_EQ(fresh[64].rfind("pnp_parms: idx=", 0), 0u) << fresh[64];
    EXPECT_NE(value_of(fresh, "legs").find(" size=0 "), std::string::npos) << value_of(fresh, "legs");
    EXPECT_NE(value_of(fresh, "domains").find(" size=1 "), std::string::npos) << value_of(fresh, "domains");

    // 42's phone answers one call from 41, held for twenty seconds.
    held_call call;
    ASSERT_TRUE(call.place(dir, sip_port, 20000)) << call.error << log_text();
    std::vector<std::string> during;
    for (int i = 0; i < 150; i++) {
        during = dump_lines();
        if (value_of(during, "legs").find(" size=2 ") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(value_of(during, "legs").find(" size=2 "), std::string::npos) << value_of(during, "legs") << log_text();
    EXPECT_GT(std::stoi(value_of(during, "call_port_index")), 0);
    EXPECT_NE(value_of(during, "calls").find(" size=1 "), std::string::npos) << value_of(during, "calls");
    EXPECT_EQ(sipp_exit_code(call.caller, 60), 0) << slurp_file(call.caller_folder + "/sipp-errors.txt");
    EXPECT_EQ(sipp_exit_code(call.phone, 60), 0) << slurp_file(call.phone_folder + "/sipp-errors.txt");
}

TEST_F(object_counts_daemon, dumps_while_a_call_comes_and_goes_concurrency)
{
    // The dump runs without pause through the set-up, the held call and the
    // tear-down.
    held_call call;
    ASSERT_TRUE(call.place(dir, sip_port, 1500)) << call.error << log_text();
    bool up = false, down = false;
    int dumps = 0;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !down && std::chrono::steady_clock::now() < until; dumps++) {
        std::vector<std::string> lines = dump_lines();
        ASSERT_EQ(lines.size(), 65u) << "dump " << dumps;
        up = up || value_of(lines, "legs").find(" size=2 ") != std::string::npos;
        down = up && value_of(lines, "legs").find(" size=0 ") != std::string::npos &&
               value_of(lines, "call_port_index") == "0";
    }
    EXPECT_TRUE(up) << dumps << " dumps" << log_text();
    EXPECT_TRUE(down) << dumps << " dumps";
    EXPECT_EQ(sipp_exit_code(call.caller, 60), 0) << slurp_file(call.caller_folder + "/sipp-errors.txt");
    EXPECT_EQ(sipp_exit_code(call.phone, 60), 0) << slurp_file(call.phone_folder + "/sipp-errors.txt");
}

}
