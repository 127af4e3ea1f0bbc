// From outside, what the dial plan makes of a dialled number: extension 201
// (a sipp phone of a domain without country or area code, so the plan sees
// the number as dialled) dials, the plan's entries rewrite the number, and
// the trunk's provider (a sipp peer that refuses each call) sees it in the
// INVITE's Request-URI at the trunk's registrar, in the form of the trunk's
// `glob` by the country and area code of the trunk's domain. A blocking
// entry leaves the provider without an INVITE and 201 with the refusal.
#include <gtest/gtest.h>

#include <string>

#include "outbound_call_daemon.h"

namespace dial_plan_request_uri_daemon_test {

// Trunk 4 "plan" of domain 2 (country 49, area 030), its registrar the
// provider's address; 201 dials by plan 2 at start:
//   plan 2: 1 "8*" blocked (empty replacement), 2 "9*" -> "*", 3 "+49*" -> "0*"
//   plan 3: 1 "*" with an empty replacement
class dial_plan_request_uri : public outbound_call_daemon_fixture {
protected:
    void prepare_directory() override
    {
        outbound_call_daemon_fixture::prepare_directory();
        write_domain_rows(dir, 1, "localhost", {{"default_dialplan", "1"}});
        write_domain_rows(dir, 2, "trunks.example", {{"country_code", "49"}, {"area_code", "030"}});
        write_account_rows(dir, 201, 1, "extensions", "201", {}, {{"dial_plan", "2"}});
        write_row_file(dir, "trunks", 4, {{"name", "plan"}, {"type", "gateway"}, {"domain", "2"},
                                          {"reg_registrar", registrar()}, {"glob", "plus"}});
        write_row_file(dir, "dial_plan", 2, {{"name", "Specific"}, {"domain", "1"}});
        write_row_file(dir, "dial_plan", 3, {{"name", "Everything"}, {"domain", "1"}});
        const char* entries[][5] = {{"2", "1", "-", "8*", ""}, {"2", "2", "4", "9*", "*"},
                                    {"2", "3", "4", "+49*", "0*"}, {"3", "1", "4", "*", ""}};
        int row = 11;
        for (const auto& e : entries)
            write_row_file(dir, "dial_plan_entry", row++,
                           {{"id", e[0]}, {"preference", e[1]}, {"trunk", e[2]}, {"pattern", e[3]},
                            {"replacement", e[4]}});
    }
    std::string registrar() const { return "127.0.0.1:" + std::to_string(trunk_port); }

    // 201 dials the number while a provider that refuses with 486 listens
    // on the trunk's registrar (its folder named after n): the Request-URI of
    // the INVITE the provider got ("" when none came) and the status line of
    // 201's failure.
    struct dialled {
        std::string request_uri;
        std::string failure;
    };
    dialled dial_through_plan(const std::string& number, int n)
    {
        std::string name = "provider" + std::to_string(n);
        pid_t provider = start_refusing_provider(trunk_port, name, "486", "Busy Here");
        EXPECT_GT(provider, 0);
        EXPECT_EQ(dial("tests/trunkcalls/scenarios/uac_dial_refused.xml", number), 0) << number << failure_text();
        dialled out;
        out.failure = failure_line();
        std::string invite = first_message(sipp_messages(provider_folder(name)), "INVITE ");
        if (invite.empty()) {
            stop(provider);
            invite = first_message(sipp_messages(provider_folder(name)), "INVITE ");
        } else {
            EXPECT_EQ(sipp_exit_code(provider, 20), 0) << number << slurp_file(provider_folder(name) + "/sipp.txt");
        }
        std::string line = sip_first_line(invite);
        if (line.rfind("INVITE ", 0) == 0)
            out.request_uri = line.substr(7, line.rfind(" SIP/2.0") - 7);
        return out;
    }
};

TEST_F(dial_plan_request_uri, the_provider_sees_the_number_the_plans_rules_give)
{
    struct plan_case {
        const char* why;
        const char* plan;
        const char* number;
        const char* user;   // the Request-URI's user part; "" for no INVITE
    } cases[] = {
        {"a blocking entry with an empty replacement stops the call", "2", "8123", ""},
        {"\"9*\" with \"*\" drops the 9", "2", "9555", "555"},
        {"\"+49*\" with \"0*\" puts a 0 for the country code", "2", "+4930123", "030123"},
        {"\"*\" with an empty replacement keeps the number", "3", "0123", "0123"},
        {"\"*\" with an empty replacement keeps the plus", "3", "+4930555", "+4930555"},
    };
    std::string plan = "2";
    int n = 0;
    for (const plan_case& c : cases) {
        if (plan != c.plan) {
            set_cell("users", 201, "dial_plan", c.plan);
            plan = c.plan;
        }
        dialled got = dial_through_plan(c.number, n++);
        if (!*c.user) {
            EXPECT_EQ(got.request_uri, "") << c.why;
            EXPECT_EQ(got.failure, "SIP/2.0 404 Not Found") << c.why << log_text();
            EXPECT_TRUE(wait_log(std::string("Dialplan Specific: ") + c.number + "@localhost is not allowed", 5))
                << c.why << log_text();
            continue;
        }
        EXPECT_EQ(got.request_uri, "sip:" + std::string(c.user) + "@" + registrar() + ";user=phone")
            << c.why << log_text();
        EXPECT_EQ(got.failure, "SIP/2.0 486 Busy Here") << c.why << failure_text();
    }
}

// The "*" entry passes a global number on; the trunk's `glob` gives its
// form by domain 2's country 49 and area 030.
TEST_F(dial_plan_request_uri, the_trunks_glob_gives_the_form_of_a_global_number)
{
    struct glob_case {
        const char* glob;
        const char* number;
        const char* user;
    } cases[] = {
        {"plus", "+4930555", "+4930555"},       {"noplus", "+4930555", "4930555"},
        {"row", "+4930555", "555"},             {"row", "+4940555", "040555"},
        {"row2", "+4930555", "004930555"},      {"", "+4412345678", "004412345678"},
        {"nanpa", "+12125550199", "2125550199"}, {"nanpa2", "+12125550199", "12125550199"},
    };
    set_cell("users", 201, "dial_plan", "3");
    int n = 0;
    for (const glob_case& c : cases) {
        std::string why = std::string("glob \"") + c.glob + "\" " + c.number;
        set_cell("trunks", 4, "glob", c.glob);
        dialled got = dial_through_plan(c.number, n++);
        EXPECT_EQ(got.request_uri, "sip:" + std::string(c.user) + "@" + registrar() + ";user=phone")
            << why << log_text();
    }
}

}  // namespace dial_plan_request_uri_daemon_test
