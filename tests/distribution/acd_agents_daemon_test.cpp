// ACD agents through the running daemon: phones of domain localhost
// register with Digest (sipp) and send their feature codes as MESSAGEs of
// type application/x-buttons to the code, answering the challenge; the
// queues' `agents` and the `login` rows are read from the row files (pbxdb),
// the log lines with their levels. Queues 500 and 501 take agents matching
// "4*"; phones 40, 41, 42 and 51 (password "pw" and the name).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/common/table_rows.h"
#include "tests/registrar/button_phones_fixture.h"

namespace acd_agents_daemon_test {

class acd_agent_phones : public button_phones_daemon {
protected:
    std::map<std::string, int> digest_phones;
    int codes_sent = 0;

    // No empty passwords: every phone answers the challenge.
    std::string extra_settings() const override
    {
        return "<codec_preference>0</codec_preference><allow_empty_passwords>false</allow_empty_passwords>";
    }

    // The user's phone sends the code from its registered port (registered
    // at its first use): the exit code of the sending sipp, 0 for a 200.
    int send_code(const std::string& user, const std::string& code)
    {
        std::vector<std::string> digest = {"-au", user, "-ap", "pw" + user};
        if (!digest_phones.count(user)) {
            int port = free_tcp_udp_port();
            std::string register_folder = folder() + "/register-" + user;
            mkdir(register_folder.c_str(), 0700);
            std::vector<std::string> args = {"-key", "user", user};
            args.insert(args.end(), digest.begin(), digest.end());
            pid_t p = sipp_start("tests/calls/scenarios/register_phone.xml", port, register_folder, sip_port, args);
            EXPECT_EQ(sipp_exit_code(p, 40), 0) << slurp_file(register_folder + "/sipp.txt") << log_text();
            digest_phones[user] = port;
        }
        std::string send_folder = folder() + "/code" + std::to_string(++codes_sent);
        mkdir(send_folder.c_str(), 0700);
        std::vector<std::string> args = {"-key", "from_user", user,    "-key", "to_user", code, "-key",
                                         "content_type", "application/x-buttons", "-key", "body", "k=1"};
        args.insert(args.end(), digest.begin(), digest.end());
        pid_t p = sipp_start("tests/calls/scenarios/send_message.xml", digest_phones[user], send_folder, sip_port, args);
        int code_result = sipp_exit_code(p, 40);
        EXPECT_EQ(code_result, 0) << slurp_file(send_folder + "/sipp.txt") << slurp_file(send_folder + "/sipp-errors.txt");
        return code_result;
    }

    // The codes of the domain: login, logout.
    virtual std::pair<std::string, std::string> agent_codes() const { return {"*64", "*65"}; }
    // Cells of the two queues beside `jump`.
    virtual row_cells queue500() const { return {}; }
    virtual row_cells queue501() const { return {}; }
    // Rows of `login` at the start.
    virtual std::vector<row_cells> periods() const { return {}; }

    void prepare_directory() override
    {
        write_domain_rows(dir, 1, "localhost",
                          {{"code_agent_login", agent_codes().first},
                           {"code_agent_logout", agent_codes().second},
                           {"code_dnde", "*78"},
                           {"code_dndd", "*79"},
                           {"camp_enabled", "false"}});
        for (int extension : {40, 41, 42, 51})
            write_account_rows(dir, extension, 1, "extensions", std::to_string(extension),
                               {{"password", "pw" + std::to_string(extension)}});
        row_cells q500 = {{"jump", "4*"}}, q501 = {{"jump", "4*"}};
        for (const auto& c : queue500())
            q500.push_back(c);
        for (const auto& c : queue501())
            q501.push_back(c);
        write_account_rows(dir, 500, 1, "acds", "500", q500);
        write_account_rows(dir, 501, 1, "acds", "501", q501);
        int id = 0;
        for (const row_cells& p : periods())
            write_row_file(dir, "login", ++id, p);
    }

    std::string agents(int queue) const
    {
        for (const dumped_row& r : read_table_rows(dir, "acds"))
            if (r.at("#") == std::to_string(queue))
                return r.count("agents") ? r.at("agents") : "";
        return "<no row>";
    }

    // Until the queue's `agents` reads the value (up to 15 s): the last value.
    std::string wait_agents(int queue, const std::string& value) const
    {
        std::string got;
        for (int i = 0; i < 60; i++) {
            got = agents(queue);
            if (got == value)
                break;
            usleep(250000);
        }
        return got;
    }

    // The `login` rows as "e g s n r" lines, "S" for a stamp of the
    // "seconds.millis" form, "-" for an empty cell, anything else as it is.
    std::string periods_now() const
    {
        std::string out;
        for (const dumped_row& r : read_table_rows(dir, "login")) {
            auto value = [&r](const char* column) {
                std::string v = r.count(column) ? r.at(column) : "";
                return v;
            };
            out += value("e") + " " + value("g") + " " + stamp_form(value("s")) + " " + stamp_form(value("n")) + " " +
                   (value("r").empty() ? "-" : value("r")) + "\n";
        }
        return out;
    }

    static std::string stamp_form(const std::string& v)
    {
        if (v.empty())
            return "-";
        size_t point = v.find('.');
        bool stamp = point != std::string::npos && point >= 10 && point + 1 < v.size() && point + 4 >= v.size() &&
                     v.find_first_not_of("0123456789.") == std::string::npos && v.find('.', point + 1) == std::string::npos;
        return stamp ? "S" : v;
    }

    std::string wait_periods(const std::string& value) const
    {
        std::string got;
        for (int i = 0; i < 60; i++) {
            got = periods_now();
            if (got == value)
                break;
            usleep(250000);
        }
        return got;
    }

    // The levels of the log lines holding the text, joined by blanks.
    std::string levels_of(const std::string& text) const
    {
        std::string log = log_text(), out;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            size_t line = log.rfind('\n', at);
            line = line == std::string::npos ? 0 : line + 1;
            std::string head = log.substr(line, at - line);
            std::string level = head.size() > 3 && head[0] == '[' ? head.substr(1, head.find(']') - 1) : "?";
            out += (out.empty() ? "" : " ") + level;
        }
        return out;
    }

    static std::string now_stamp() { return std::to_string(time(nullptr)) + ".250"; }
};

// Two queues listing 40 and 42: 500 puts a new agent first, 501 last.
class acd_agent_login_daemon : public acd_agent_phones {
protected:
    row_cells queue500() const override { return {{"agents", "40 42"}}; }
    row_cells queue501() const override { return {{"agents", "40 42"}, {"ipos", "false"}}; }
};

TEST_F(acd_agent_login_daemon, the_login_code_logs_the_agent_into_every_queue_that_takes_it)
{
    ASSERT_EQ(send_code("41", "*64"), 0);
    EXPECT_EQ(wait_agents(500, "41 40 42"), "41 40 42") << log_text();
    EXPECT_EQ(wait_agents(501, "40 42 41"), "40 42 41");
    EXPECT_EQ(wait_periods("41 500 S - -\n41 501 S - -\n"), "41 500 S - -\n41 501 S - -\n");
    ASSERT_TRUE(wait_log("Agent 41 is logged into 501", 15));
    EXPECT_EQ(levels_of("Agent 41 is logged into 500"), "8");
    EXPECT_EQ(levels_of("Agent 41 is logged into 501"), "8");
    // Again: nothing changes, nothing is logged.
    ASSERT_EQ(send_code("41", "*64"), 0);
    ASSERT_EQ(send_code("51", "*64"), 0);
    ASSERT_TRUE(wait_log("Agent 51 is not allowed to login 501", 15)) << log_text();
    EXPECT_EQ(levels_of("Agent 51 is not allowed to login 500"), "8");
    EXPECT_EQ(levels_of("Agent 41 is logged into"), "8 8");
    EXPECT_EQ(agents(500), "41 40 42");
    EXPECT_EQ(agents(501), "40 42 41");
    EXPECT_EQ(periods_now(), "41 500 S - -\n41 501 S - -\n");
    EXPECT_EQ(log_text().find("pw41"), std::string::npos);
}

class acd_agent_queue_code_daemon : public acd_agent_phones {};

TEST_F(acd_agent_queue_code_daemon, a_queue_name_after_the_code_logs_into_that_queue_only)
{
    ASSERT_EQ(send_code("41", "*64500"), 0);
    EXPECT_EQ(wait_agents(500, "41"), "41") << log_text();
    EXPECT_EQ(wait_periods("41 500 S - -\n"), "41 500 S - -\n");
    EXPECT_EQ(agents(501), "");
    EXPECT_EQ(levels_of("Agent 41 is logged into 501"), "");
}

// 41 is listed twice in 500 (at least one entry must stay) and once in
// 501, where two must stay; its period in 500 is open.
class acd_agent_logout_daemon : public acd_agent_phones {
protected:
    row_cells queue500() const override { return {{"agents", "41 40 41"}, {"minstaff", "1"}}; }
    row_cells queue501() const override { return {{"agents", "41 42"}, {"minstaff", "2"}}; }
    std::vector<row_cells> periods() const override { return {{{"e", "41"}, {"g", "500"}, {"s", now_stamp()}}}; }
};

TEST_F(acd_agent_logout_daemon, the_logout_code_keeps_the_queues_minimum)
{
    ASSERT_EQ(send_code("41", "*65"), 0);
    EXPECT_EQ(wait_agents(500, "40"), "40") << log_text();
    EXPECT_EQ(wait_periods("41 500 S S logout\n"), "41 500 S S logout\n");
    ASSERT_TRUE(wait_log("attempted to to log out from 501", 15)) << log_text();
    EXPECT_EQ(levels_of("Agent 41 attempted to to log out from 501, but the minimum number of 2 agents in the queue "
                        "does not allow that"),
              "5");
    EXPECT_EQ(levels_of("Agent 41 is logged out of 500"), "8");
    EXPECT_EQ(agents(501), "41 42");
    // A phone not listed in the queue.
    ASSERT_EQ(send_code("42", "*65500"), 0);
    ASSERT_TRUE(wait_log("Agent 42 is not logged out of 500 (was not logged in)", 15)) << log_text();
    EXPECT_EQ(levels_of("Agent 42 is not logged out of 500 (was not logged in)"), "8");
    EXPECT_EQ(periods_now(), "41 500 S S logout\n");
}

class acd_agent_toggle_daemon : public acd_agent_phones {
protected:
    std::pair<std::string, std::string> agent_codes() const override { return {"*64", "*64"}; }
};

TEST_F(acd_agent_toggle_daemon, one_code_for_both_toggles)
{
    ASSERT_EQ(send_code("41", "*64"), 0);
    EXPECT_EQ(wait_agents(501, "41"), "41") << log_text();
    EXPECT_EQ(agents(500), "41");
    ASSERT_EQ(send_code("41", "*64"), 0);
    EXPECT_EQ(wait_agents(501, ""), "") << log_text();
    EXPECT_EQ(agents(500), "");
    EXPECT_EQ(wait_periods("41 500 S S logout\n41 501 S S logout\n"), "41 500 S S logout\n41 501 S S logout\n");
}

// 41 is logged into 500 only, with its period open.
class acd_agent_dnd_daemon : public acd_agent_phones {
protected:
    row_cells queue500() const override { return {{"agents", "41"}}; }
    std::vector<row_cells> periods() const override { return {{{"e", "41"}, {"g", "500"}, {"s", now_stamp()}}}; }
};

TEST_F(acd_agent_dnd_daemon, do_not_disturb_closes_the_periods_of_every_queue_and_opens_them_again)
{
    ASSERT_EQ(send_code("41", "*78"), 0);
    EXPECT_EQ(wait_periods("41 500 S S dnd\n41 501 - S dnd\n"), "41 500 S S dnd\n41 501 - S dnd\n") << log_text();
    ASSERT_EQ(send_code("41", "*79"), 0);
    std::string reopened = "41 500 S S dnd\n41 501 - S dnd\n41 500 S - -\n41 501 S - -\n";
    EXPECT_EQ(wait_periods(reopened), reopened) << log_text();
    EXPECT_EQ(agents(500), "41");
    EXPECT_EQ(agents(501), "");
}

}  // namespace acd_agents_daemon_test
