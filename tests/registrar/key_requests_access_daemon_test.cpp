// Key requests of registered phones against the IP access list, and the end
// of an unused line seizure, through the running daemon. A key request is a
// MESSAGE of type application/x-buttons from the registered binding of 41
// (sipp, no password, empty passwords allowed); wrong answers to our nonces
// are counted for a minute and four of them black-list their source.
//
// Rows: domain "localhost" with the codes *70 (seize), *71 (unseize) and
// *78 (dnd); extensions 41 and 42 on domain profile 1, 44 with password
// "pw44"; the CO line account 50 "L1" of trunk t1; profile 1 holds key 1,
// the shared line L1 (its trunk t1 is outbound only).
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/registrar/button_phones_fixture.h"

namespace key_requests_access_daemon_test {

const char* const idle_line = "k=1\r\nn=*70L1\r\na=seize\r\nl=(L1)\r\n\r\n";
const char* const seized_line = "k=1\r\nc=on\r\nn=*71L1\r\na=release\r\nl=(L1)\r\n\r\n";

class key_requests_daemon : public button_phones_daemon {
protected:
    std::vector<pid_t> strangers;

    std::string extra_settings() const override
    {
        return "<codec_preference>0</codec_preference><blacklist_attempts>4</blacklist_attempts>"
               "<blacklist_period>60000</blacklist_period><blacklist_expires>3600</blacklist_expires>"
               "<seize_timeout>1</seize_timeout>";
    }

    void prepare_directory() override
    {
        write_domain_rows(dir, 1, "localhost", {{"code_seize", "*70"}, {"code_unseize", "*71"}, {"code_dnde", "*78"},
                                                {"code_dndd", "*78"}});
        write_account_rows(dir, 41, 1, "extensions", "41", {{"profile", "1"}});
        write_account_rows(dir, 42, 1, "extensions", "42", {{"profile", "1"}});
        write_account_rows(dir, 44, 1, "extensions", "44", {{"password", "pw44"}});
        // Outbound only: a trunk without addresses would take every request
        // to its domain's names as its own.
        write_row_file(dir, "trunks", 1, {{"name", "t1"}, {"domain", "1"}, {"dir", "o"}});
        write_account_rows(dir, 50, 1, "colines", "L1", {{"trunk", "1"}});
        write_row_file(dir, "button_lists", 1, {{"domain", "1"}, {"name", "keys"}});
        write_row_file(dir, "buttons", 1,
                       {{"profile", "1"}, {"number", "1"}, {"type", "shared"}, {"user", "50"}, {"label", ""}});
    }

    void TearDown() override
    {
        for (pid_t p : strangers)
            stop(p);
        button_phones_daemon::TearDown();
    }

    // The number of rows of the table in the daemon's memory.
    int rows(const std::string& table)
    {
        std::string head = "rows " + table + " ";
        bus.seen.clear();
        send_all(bus.fd, "!Rows\ttable=" + table + "\n");
        std::string line = bus.wait_for(head, 10);
        return line.size() > head.size() ? std::stoi(line.substr(head.size())) : -1;
    }

    // The addresses of the accesslist rows 1..n once there are n (15 s at most).
    std::vector<std::string> black_listed(int n)
    {
        for (int i = 0; i < 60 && rows("accesslist") < n; i++)
            usleep(250000);
        std::vector<std::string> out;
        for (int row = 1; row <= rows("accesslist"); row++)
            out.push_back(cell("accesslist", row, "adr"));
        return out;
    }

    // A phone on local_ip:port that registers 44 with a wrong password, calls
    // times (each a REGISTER, its challenge and the wrong answer); its pid.
    pid_t start_password_guesser(const std::string& local_ip, int port, int calls)
    {
        std::string guesser_folder = folder() + "/guesser-" + local_ip + "-" + std::to_string(port);
        mkdir(guesser_folder.c_str(), 0700);
        std::vector<std::string> args =
            sipp_calls_from("tests/calls/scenarios/register_wrong_password.xml", port, local_ip, calls);
        std::vector<std::string> extra = {"-key", "user", "44", "-au", "44", "-ap", "wrong",
                                          "127.0.0.1:" + std::to_string(sip_port)};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_t p = sipp_spawn(args, port, guesser_folder);
        if (p > 0)
            strangers.push_back(p);
        return p;
    }

    // The seizure time of a colines row ("ts": the monotonic nanoseconds, as
    // 8 bytes least significant first in hex).
    static int64_t seizure_ns(const std::string& ts)
    {
        uint64_t v = 0;
        for (size_t i = 0; i + 1 < ts.size() && i < 16; i += 2)
            v |= (uint64_t)std::stoul(ts.substr(i, 2), nullptr, 16) << (4 * i);
        return (int64_t)v;
    }

    static int64_t monotonic_ns()
    {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
    }

    // The entries of key 1 the phone received, in order.
    std::vector<std::string> line_keys(size_t phone)
    {
        std::vector<std::string> out;
        for (const std::string& body : lists(phone))
            if (body.rfind("k=1\r\n", 0) == 0)
                out.push_back(body);
        return out;
    }
};

// A phone without "Supported: buttons" gets no lists back, so nothing the
// daemon sends to 127.0.0.1 clears the count of its key requests.
TEST_F(key_requests_daemon, a_registered_phones_key_requests_are_all_answered_while_a_guesser_is_black_listed)
{
    std::vector<std::string> answers = presses("41", "*70L1", 12);
    EXPECT_EQ(answers, std::vector<std::string>(12, "200")) << log_text();
    EXPECT_EQ(cell("colines", 50, "user"), "41");
    answers = presses("41", "*78", 4);
    EXPECT_EQ(answers, std::vector<std::string>(4, "200")) << log_text();
    EXPECT_EQ(cell("extensions", 41, "dnd"), "false") << "an even number of toggles";
    EXPECT_EQ(rows("accesslist"), 0) << log_text();

    // A stranger's key requests in the name of 41 are refused, and not
    // counted: they answer no nonce of ours. One guessing 44's password
    // answers our nonces wrongly and is black-listed.
    int stranger_port = free_tcp_udp_port();
    answers = presses_from("127.0.0.10", stranger_port, "41", "*71L1", 4, "localhost");
    EXPECT_EQ(answers, std::vector<std::string>(4, "403")) << log_text();
    ASSERT_GT(start_password_guesser("127.0.0.9", free_tcp_udp_port(), 20), 0);
    EXPECT_EQ(black_listed(1), std::vector<std::string>{"127.0.0.9"}) << log_text();
    EXPECT_TRUE(wait_log("Traffic from 127.0.0.9 ignored", 15)) << log_text();
    answers = presses_from("127.0.0.10", stranger_port, "41", "*71L1", 4, "localhost");
    EXPECT_EQ(answers, std::vector<std::string>(4, "403")) << "the stranger is still answered\n" << log_text();

    // 41's phone is still served.
    EXPECT_EQ(press("41", "*71L1"), "200") << log_text();
    EXPECT_EQ(wait_cell("colines", 50, "user", ""), "") << log_text();
    EXPECT_EQ(log_text().find("Traffic from 127.0.0.1 ignored"), std::string::npos);
    EXPECT_EQ(log_text().find("Traffic from 127.0.0.10 ignored"), std::string::npos);
    EXPECT_EQ(rows("accesslist"), 1);
}

// A seizure past its time is freed by the keep-alive job's check (every
// 15 s at most) or, when that has not run yet, when a shared line key is
// computed next, here for the whole list of a phone of 42 that registers.
TEST_F(key_requests_daemon, a_seizure_past_seize_timeout_is_freed_by_the_next_key_computation)
{
    size_t of_42 = start_phone("42", "keys42", true);
    ASSERT_EQ(wait_lists(of_42, 1).size(), 1u) << log_text();
    EXPECT_EQ(line_keys(of_42).back(), idle_line);

    ASSERT_EQ(press("41", "*70L1"), "200");
    ASSERT_EQ(wait_cell("colines", 50, "user", "41"), "41") << log_text();
    std::string ts = cell("colines", 50, "ts");
    ASSERT_EQ(ts.size(), 16u) << ts;
    // The press frees the line and seizes it: published twice.
    ASSERT_EQ(wait_lists(of_42, 3).size(), 3u) << log_text();
    EXPECT_EQ(line_keys(of_42).back(), seized_line);

    // Past the timeout (1 s, compared in whole seconds).
    int64_t due = seizure_ns(ts) + 2100000000LL;
    for (int i = 0; i < 100 && monotonic_ns() < due; i++)
        usleep(50000);
    ASSERT_GE(monotonic_ns(), due) << "ts " << ts << " is not the monotonic time of the seizure";
    size_t before = lists(of_42).size();

    // A second phone of 42 registers: its whole list goes to both phones.
    size_t second = start_phone("42", "second42", true);
    std::vector<std::string> got = wait_lists(second, 1);
    ASSERT_FALSE(got.empty()) << log_text();
    EXPECT_EQ(got[0], idle_line) << texts(got);
    EXPECT_EQ(cell("colines", 50, "user"), "") << log_text();
    EXPECT_EQ(cell("colines", 50, "ts"), "");
    got = wait_lists(of_42, before + 1);
    ASSERT_GT(got.size(), before) << texts(got);
    EXPECT_EQ(line_keys(of_42).back(), idle_line) << texts(got);
}

// The trunk of the domain has no addresses: it takes every request to the
// domain's names as its own, the key requests of phones included, and lets
// them through without a challenge.
class key_requests_through_trunk_daemon : public key_requests_daemon {
protected:
    void prepare_directory() override
    {
        key_requests_daemon::prepare_directory();
        write_row_file(dir, "trunks", 1, {{"name", "t1"}, {"domain", "1"}});
    }
};

TEST_F(key_requests_through_trunk_daemon, the_phone_is_served_and_requests_let_through_clear_no_guessers_count)
{
    std::vector<std::string> answers = presses("41", "*78", 12);
    EXPECT_EQ(answers, std::vector<std::string>(12, "200")) << log_text();
    EXPECT_TRUE(wait_log("Identify trunk (domain name match) 1", 5)) << "the trunk took the requests\n" << log_text();
    EXPECT_EQ(cell("extensions", 41, "dnd"), "false") << "an even number of toggles";
    EXPECT_EQ(rows("accesslist"), 0) << log_text();

    // Two refused registrations of 44 bound to the guesser's port (two
    // wrong answers to our nonces), then two key requests in 44's name from
    // that port, let through by the trunk: they clear nothing, and the
    // guesser's fourth wrong answer black-lists it.
    int port = free_tcp_udp_port();
    pid_t guesser = start_password_guesser("127.0.0.9", port, 2);
    ASSERT_GT(guesser, 0);
    int guessed = sipp_exit_code(guesser, 30);
    if (guessed >= 0)
        strangers.pop_back();  // ended and reaped: nothing to stop
    ASSERT_EQ(guessed, 0) << sipp_messages(folder() + "/guesser-127.0.0.9-" + std::to_string(port));
    answers = presses_from("127.0.0.9", port, "44", "*78", 2, "localhost");
    EXPECT_EQ(answers, std::vector<std::string>(2, "200")) << log_text();
    EXPECT_EQ(rows("accesslist"), 0) << log_text();
    ASSERT_GT(start_password_guesser("127.0.0.9", port, 2), 0);
    EXPECT_EQ(black_listed(1), std::vector<std::string>{"127.0.0.9"}) << log_text();
    EXPECT_EQ(cell("extensions", 44, "dnd"), "") << "a refused registration presses no keys";

    EXPECT_EQ(press("41", "*78"), "200") << log_text();
    EXPECT_EQ(log_text().find("Traffic from 127.0.0.1 ignored"), std::string::npos);
    EXPECT_EQ(rows("accesslist"), 1);
}

}  // namespace key_requests_access_daemon_test
