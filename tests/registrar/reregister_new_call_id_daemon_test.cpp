// A phone that registers again from the same address and port under a new
// Call-ID (a restarted phone; or one that removed its binding under another
// Call-ID first) is that phone's one registration at once: its feature code
// (*78 as a key request from that port) sets do-not-disturb, and neither
// that request nor a call from the phone makes the daemon log that it cannot
// tell from what registration the request came.
// Its `registrations` row names the new Call-ID and stays. Two bindings of
// one user with different contacts from one socket both stay. The rows are
// read from the row files the daemon saves.
#include <gtest/gtest.h>
#include <dirent.h>

#include <algorithm>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "db/column_names.h"
#include "tests/registrar/button_phones_fixture.h"

namespace reregister_new_call_id_daemon_test {

const char* const ambiguous_line = "Cannot determine from what registration the request was sent";

// One REGISTER of 41 from the phone's port: its Call-ID's name, whether its
// Contact is the phone's own port (else another port of the phone), and
// its expiry.
struct binding_step {
    const char* call_id;
    bool own_contact;
    const char* expires;
};

struct reregister_case {
    const char* name;
    std::vector<binding_step> steps;
    std::vector<std::string> rows;   // the Call-IDs' names of the rows left, sorted
    bool one_registration;           // the key request is taken (else ambiguous, as designed)
};

void PrintTo(const reregister_case& c, std::ostream* os)
{
    *os << c.name;
}

class reregister_new_call_id : public button_phones_daemon,
                               public ::testing::WithParamInterface<reregister_case> {
protected:
    int phone_port = 0;
    int other_port = 0;

    std::string extra_settings() const override
    {
        return bus_caller_daemon_test::extra_settings() + "<save_registration>true</save_registration>";
    }

    void prepare_directory() override
    {
        write_domain_rows(dir, 1, "localhost",
                          {{column::camp_enabled, "false"}, {column::code_dnde, "*78"}, {column::code_dndd, "*79"}});
        write_account_rows(dir, 41, 1, "extensions", "41", {{column::mb_enable, "false"}});
    }

    // The Call-ID of a step's name: one of this run's own.
    std::string call_id_of(const std::string& name) const
    {
        return name + "-" + std::to_string(phone_port) + "@127.0.0.1";
    }

    // The step's REGISTER from the phone's port: sipp's exit code.
    int send_register(const binding_step& step, int index)
    {
        std::string out = folder() + "/register-" + std::to_string(index);
        mkdir(out.c_str(), 0700);
        int contact_port = step.own_contact ? phone_port : other_port;
        pid_t p = sipp_start("tests/registrar/scenarios/register_call_id_phone.xml", phone_port, out, sip_port,
                             {"-key", "user", "41", "-key", "contact_port", std::to_string(contact_port), "-key",
                              "expires", step.expires, "-cid_str", call_id_of(step.call_id)});
        int code = sipp_exit_code(p, 40);
        EXPECT_EQ(code, 0) << step.call_id << "\n" << slurp_file(out + "/sipp.txt") << log_text();
        return code;
    }

    // The Call-IDs of the saved `registrations` rows, sorted.
    std::vector<std::string> row_call_ids() const
    {
        std::vector<std::string> out;
        std::string rows_dir = dir + "/registrations";
        DIR* d = opendir(rows_dir.c_str());
        if (!d)
            return out;
        const std::regex cell("<callid>([^<]*)</callid>");
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() < 5 || name.compare(name.size() - 4, 4, ".xml") != 0)
                continue;
            std::string row = slurp_file(rows_dir + "/" + name);
            std::smatch m;
            out.push_back(std::regex_search(row, m, cell) ? m[1].str() : "<no callid in " + name + ">");
        }
        closedir(d);
        std::sort(out.begin(), out.end());
        return out;
    }

    // Waits (up to 15 s) until the rows' Call-IDs are the expected ones;
    // the last reading.
    std::vector<std::string> wait_rows(const std::vector<std::string>& expected)
    {
        std::vector<std::string> got = row_call_ids();
        for (int i = 0; i < 150 && got != expected; i++) {
            usleep(100000);
            got = row_call_ids();
        }
        return got;
    }

    static std::string joined(const std::vector<std::string>& texts)
    {
        std::string out;
        for (const std::string& t : texts)
            out += "[" + t + "]";
        return out;
    }
};

TEST_P(reregister_new_call_id, the_phone_keeps_working_under_its_new_call_id)
{
    const reregister_case& c = GetParam();
    phone_port = free_tcp_udp_port();
    other_port = free_tcp_udp_port();
    for (size_t i = 0; i < c.steps.size(); i++)
        ASSERT_EQ(send_register(c.steps[i], (int)i), 0);
    std::vector<std::string> expected;
    for (const std::string& name : c.rows)
        expected.push_back(call_id_of(name));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(joined(wait_rows(expected)), joined(expected)) << log_text();

    std::vector<std::string> answers = presses_from("127.0.0.1", phone_port, "41", "*78", 1, "localhost");
    ASSERT_EQ(joined(answers), "[200]") << log_text();
    if (c.one_registration) {
        EXPECT_EQ(wait_cell("extensions", 41, "dnd", "true"), "true") << log_text();
        EXPECT_EQ(log_text().find(ambiguous_line), std::string::npos) << log_text();
    } else {
        EXPECT_TRUE(wait_log(ambiguous_line, 15)) << log_text();
    }
    if (c.one_registration) {
        // A call from the phone asks for the same registration: refused (no
        // such number), with no doubt about where it came from either.
        std::string out = folder() + "/call";
        mkdir(out.c_str(), 0700);
        pid_t p = sipp_start("tests/calls/scenarios/uac_refused_call.xml", phone_port, out, sip_port,
                             {"-key", "from", "41", "-key", "to", "999", "-key", "domain", "localhost", "-mp",
                              std::to_string(free_media_port())});
        EXPECT_EQ(sipp_exit_code(p, 40), 0) << slurp_file(out + "/sipp.txt") << log_text();
        // The core looks the registration up before it asks the application.
        EXPECT_TRUE(wait_log("Dialog policy asked: GetDialogPolicy|", 15)) << log_text();
        EXPECT_EQ(log_text().find(ambiguous_line), std::string::npos) << log_text();
    }
    // The removal of the old Call-ID reached the application before the key
    // request did: the row of the new one is still there.
    EXPECT_EQ(joined(row_call_ids()), joined(expected)) << log_text();
}

INSTANTIATE_TEST_SUITE_P(
    cases, reregister_new_call_id,
    ::testing::Values(
        reregister_case{"registered_again", {{"a", true, "60"}, {"c", true, "60"}}, {"c"}, true},
        reregister_case{"removed_then_registered",
                        {{"a", true, "60"}, {"b", true, "0"}, {"c", true, "60"}},
                        {"c"},
                        true},
        reregister_case{"two_contacts_from_one_socket", {{"a", true, "60"}, {"c", false, "60"}}, {"a", "c"},
                        false}),
    [](const ::testing::TestParamInfo<reregister_case>& info) { return std::string(info.param.name); });

}  // namespace reregister_new_call_id_daemon_test
