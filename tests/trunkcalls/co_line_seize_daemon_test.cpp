// From outside, CO lines of trunk "prov" and one of trunk "second": 201's
// registered phone seizes a line with the domain's seize code (a key
// MESSAGE to "*602" and the line's name), then dials out through "prov"
// while the provider rings. The table's first line of "prov" is "l2", so the
// ordinary choice would take it: a seize of "l1" makes the call take l1
// (its `leg` set, l2 left). A seize of "second"'s line "l3" steers the dial
// plan to that line's trunk (the call object's line): the call goes out
// through "second" on l3, and "prov"'s lines stay free. The daemon's memory
// is read over the test bus ("!Cell").
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "outbound_call_daemon.h"

namespace co_line_seize_daemon_test {

struct seize_case {
    const char* name;
    const char* seized;  // the line named after the code
    int seized_row;      // its colines row
    int taken_row;       // the row whose `leg` the call sets
    int free_rows[2];    // rows the call leaves
    bool through_second; // the call goes out through "second"
};

// colines rows: 1 "l2" and 2 "l1" of "prov", 3 "l3" of "second".
const seize_case seize_cases[] = {
    {"a_seized_line_is_taken", "l1", 2, 2, {1, 3}, false},
    {"a_line_of_another_trunk_takes_the_call_there", "l3", 3, 3, {1, 2}, true},
};

class co_line_seize : public outbound_call_daemon_fixture, public ::testing::WithParamInterface<seize_case> {
protected:
    void prepare_directory() override
    {
        outbound_call_daemon_fixture::prepare_directory();
        write_domain_rows(dir, 1, "localhost",
                          {{"country_code", "49"}, {"area_code", "030"}, {"default_dialplan", "1"},
                           {"camp_enabled", "false"}, {"code_seize", "*602"}});
        const char* lines[][3] = {{"1", "1", "l2"}, {"2", "1", "l1"}, {"3", "3", "l3"}};
        for (const auto& l : lines) {
            int row = std::stoi(l[0]);
            std::string account = std::to_string(300 + row);
            write_row_file(dir, "colines", row, {{"trunk", l[1]}, {"type", ""}});
            write_row_file(dir, "users", 300 + row,
                           {{"alias", account}, {"domain", "1"}, {"type", "colines"}, {"id", l[0]}});
            write_row_file(dir, "user_alias", 300 + row, {{"user", account}, {"domain", "1"}, {"name", l[2]}});
        }
    }

    // The cell as the daemon holds it in memory.
    std::string cell(const std::string& table, int row, const std::string& column)
    {
        std::string head = "cell " + table + " " + std::to_string(row) + " " + column + " ";
        bus.seen.clear();
        send_all(bus.fd, "!Cell\ttable=" + table + "\trow=" + std::to_string(row) + "\tcolumn=" + column + "\n");
        std::string line = bus.wait_for(head, 10);
        return line.size() >= head.size() ? line.substr(head.size()) : "<no answer>";
    }

    // A sipp run of the scenario from the port with the keys; its exit code.
    int run_from(const std::string& scenario, int port, const std::string& name, const std::vector<std::string>& keys)
    {
        std::string peer_folder = folder() + "/" + name;
        mkdir(peer_folder.c_str(), 0700);
        pid_t p = sipp_start(scenario, port, peer_folder, sip_port, keys);
        int code = sipp_exit_code(p, 30);
        EXPECT_EQ(code, 0) << slurp_file(peer_folder + "/sipp.txt") << sipp_messages(peer_folder) << log_text();
        return code;
    }
};

TEST_P(co_line_seize, the_call_out_takes_the_line_the_seize_allows)
{
    const seize_case& c = GetParam();
    int phone_port = free_tcp_udp_port();
    ASSERT_EQ(run_from("tests/calls/scenarios/uac_register_binding.xml", phone_port, "register",
                       {"-key", "user", "201", "-key", "phone_port", std::to_string(phone_port)}),
              0);
    ASSERT_EQ(run_from("tests/registrar/scenarios/press_key.xml", phone_port, "press",
                       {"-key", "user", "201", "-key", "user_domain", "localhost", "-key", "key",
                        std::string("*602") + c.seized, "-key", "key_domain", "localhost"}),
              0);
    EXPECT_EQ(cell("colines", c.seized_row, "user"), "201") << log_text();

    const std::string provider_name = c.through_second ? "second" : "prov";
    pid_t prov = start_provider("tests/trunkcalls/scenarios/uas_trunk_rings_long.xml",
                                c.through_second ? second_port : trunk_port, provider_name);
    ASSERT_GT(prov, 0);
    std::string caller_folder = folder() + "/caller";
    mkdir(caller_folder.c_str(), 0700);
    pid_t caller = sipp_start("tests/trunkcalls/scenarios/uac_dial_given_up.xml", free_tcp_udp_port(),
                              caller_folder, sip_port, {"-key", "number", "0401234567"});
    ASSERT_GT(caller, 0);
    // While the provider rings, the call's line has its leg.
    std::string taken;
    for (int i = 0; i < 100 && (taken.empty() || taken == "<no answer>"); i++) {
        taken = cell("colines", c.taken_row, "leg");
        if (taken.empty() || taken == "<no answer>")
            usleep(100000);
    }
    EXPECT_NE(taken, "") << log_text();
    EXPECT_NE(taken, "<no answer>") << log_text();
    for (int row : c.free_rows)
        EXPECT_EQ(cell("colines", row, "leg"), "") << row << "\n" << log_text();
    EXPECT_EQ(sipp_exit_code(caller, 30), 0) << slurp_file(caller_folder + "/sipp.txt") << log_text();
    stop(prov);
    EXPECT_NE(sipp_messages(provider_folder(provider_name)).find("INVITE sip:"), std::string::npos) << log_text();
}

INSTANTIATE_TEST_SUITE_P(cases, co_line_seize, ::testing::ValuesIn(seize_cases),
                         [](const ::testing::TestParamInfo<seize_case>& info) { return info.param.name; });

}  // namespace co_line_seize_daemon_test
