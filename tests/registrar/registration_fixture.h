// tests/registrar/registration_fixture.h -- the application's registration
// processing in process: a working directory of account rows loaded as at
// start-up, and recorders in place of the answers to the core.
//
// Domain 1 "localhost" (park code "*8"), domain 2 "other.org".
// Accounts of domain 1 (account id = extension row id):
//   1 "41" (password pw41)   2 "42" (password pw42)   3 "43" (admin "true")
//   4 "sales" (hunt group)   5 "7" (park orbit)       6 "15", 7 "31", 8 "22"
// Account of domain 2: 9 "51".
#pragma once

#include <string>
#include <vector>

#include "../db/schema_test_support.h"
#include "accounts/alias_index.h"
#include "accounts/registration_rows.h"
#include "db/schema.h"
#include "registrar/registration_answer_hooks.h"
#include "registrar/registration_event_types.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/common/text.h"

namespace registration_fixture {

// One answer to a REGISTER or SUBSCRIBE as the application would hand it to the core.
struct answer_record {
    std::string call_id;
    unsigned cseq = 0;
    int code = 0;
    std::string explanation;
    int expires = 0;
};

struct policy_record {
    bool found = false;
    std::string call_id, trusted, realm, username, password;
};

// Inline variables are one instance for the whole program and outlive a test, so SetUp empties all
// three lists.
inline std::vector<answer_record> answers;
inline std::vector<policy_record> policies;
inline std::vector<std::pair<std::string, std::string>> passwords;   // Call-ID, password

// Copies by length, without counting on a terminating zero; for an empty str the data pointer is
// not used at all.
inline std::string text(const str& s)
{
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

inline void record_answer(const str& call_id, unsigned cseq, int code, const str& explanation, int expires)
{
    // The texts are copied, so a record stays valid after the caller's strings are gone.
    answers.push_back({text(call_id), cseq, code, text(explanation), expires});
}

// The last argument is left unnamed and is not recorded; a test that needs it has to extend
// policy_record.
inline void record_policy(bool found, const str& call_id, const str& trusted, const str& realm, const str& username,
                          const str& password, const str&)
{
    policies.push_back({found, text(call_id), text(trusted), text(realm), text(username), text(password)});
}

inline void record_password(const str& call_id, const str& password)
{
    passwords.push_back({text(call_id), text(password)});
}

}  // namespace registration_fixture

// Base of the tests that run the registration code in process. The code's answers go through
// registration_answer_calls, which points to the recorders from SetUp to TearDown, so a test calls
// the code and then reads the three lists.
class registration_test : public schema_test {
protected:
    void SetUp() override
    {
        schema_test::SetUp();
        // The order matters from here on: the index is emptied of the previous test's domains, the
        // rows are written, start_up loads them, and only then can the indexes be rebuilt from the
        // loaded tables.
        domain_alias_index.clear();
        write_rows();
        start_up();
        rebuild_all_domain_indexes();
        registration_fixture::answers.clear();
        registration_fixture::policies.clear();
        registration_fixture::passwords.clear();
        // Filled by position: answer, policy, password. This comes after the loading and the
        // clearing, so the lists begin with what the test itself causes.
        registration_answer_calls = {registration_fixture::record_answer, registration_fixture::record_policy,
                                     registration_fixture::record_password};
        set_log_category(6, true);
        // The settings this code reads, as a start without pbx.xml leaves them.
        const int read_here[] = {setting_min_expires,      setting_max_expires,   setting_max_regs,
                                 setting_save_registration, setting_web_console_disabled,
                                 setting_email_regstatus,   setting_email_list_performance,
                                 setting_allow_empty_passwords};
        // Goes through set(), so that TearDown resets these as well.
        for (int id : read_here)
            set(id, setting_catalogue_entry(id).default_value);
    }

    void TearDown() override
    {
        // The hooks are taken out before the base class tears down its tables.
        registration_answer_calls = {nullptr, nullptr, nullptr};
        // Settings are global to the process. Each changed one goes back to its catalogue default,
        // not to an earlier value; an id listed twice is merely reset twice.
        for (int id : changed_settings)
            set_setting_raw(id, setting_catalogue_entry(id).default_value);
        // A test may have pinned either clock; both pins are reset here for all tests, so a
        // derived class need not do it.
        rtimestamp_pin(0);
        walltime_pin(0);
        schema_test::TearDown();
    }

    std::vector<int> changed_settings;

    // Tests change settings through this and not with set_setting_raw directly, or the value would
    // leak into the next test.
    void set(int id, const char* value)
    {
        changed_settings.push_back(id);
        set_setting_raw(id, value);
    }

    // Writes one row file: row("hunts", 4, {{"name", "sales"}}) gives hunts/4.xml holding a row
    // element with name "sales". Values are escaped, column names are written as they are. It
    // works on files only, so a row written after start_up is not in the loaded tables.
    static void row(const char* table_name, int id, const std::vector<std::pair<const char*, std::string>>& cells)
    {
        std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row>";
        for (auto& cell : cells)
            body += std::string("<") + cell.first + ">" + xml_escaped_text(cell.second) + "</" + cell.first + ">";
        write_text((std::string(table_name) + "/" + std::to_string(id) + ".xml").c_str(), (body + "</row>").c_str());
    }

    // Writes the users row and its user_alias row under the same id. The type is the name of the
    // table with the account's details, whose row has the same id again and is written separately.
    static void account(int id, int domain, const char* type, const char* name)
    {
        std::string n = std::to_string(id), d = std::to_string(domain);
        row("users", id, {{"alias", n}, {"domain", d}, {"type", type}, {"id", n}});
        row("user_alias", id, {{"user", n}, {"domain", d}, {"name", name}});
    }

    static void write_rows()
    {
        row("domains", 1, {{"name", "localhost"}, {"code_park", "*8"}});
        row("domains", 2, {{"name", "other.org"}});
        row("domain_alias", 1, {{"domain", "1"}, {"name", "localhost"}});
        row("domain_alias", 2, {{"domain", "2"}, {"name", "other.org"}});
        // Pairs of name and account id: {"15", "6"} makes extension 15 account 6.
        const char* extensions[][2] = {{"41", "1"}, {"42", "2"}, {"43", "3"}, {"15", "6"}, {"31", "7"}, {"22", "8"}};
        for (auto& e : extensions)
            account(atoi(e[1]), 1, "extensions", e[0]);
        account(4, 1, "hunts", "sales");
        account(5, 1, "orbits", "7");
        account(9, 2, "extensions", "51");
        // Only accounts 1 to 3 get an extensions row; 6 to 9 have just their users and alias rows,
        // so they have no password.
        row("extensions", 1, {{"password", "pw41"}});
        row("extensions", 2, {{"password", "pw42"}});
        row("extensions", 3, {{"password", "pw43"}, {"admin", "true"}});
        row("hunts", 4, {{"name", "sales"}});
        row("orbits", 5, {{"name", "7"}});
    }

    // A RegisterRequest as the core reports it.
    static register_request_event request(const char* from, const char* to, const char* event = "",
                                          const char* user_agent = "", const char* call_id = "c1",
                                          const char* contact = "<sip:41@127.0.0.1:5070>", const char* expires = "60")
    {
        // An empty event makes this a registration, a set one a subscription. The Contact defaults
        // to 41 whatever from says, so a test for another account passes its own; the transport
        // matches the address of that default.
        register_request_event e;
        e.call_id = call_id;
        e.cseq = 1;
        e.from = from;
        e.to = to;
        e.event = event;
        e.user_agent = user_agent;
        e.contact = contact;
        e.expires = expires;
        e.transport = "udp:127.0.0.1:5070";
        return e;
    }

    static int logged_with(const std::string& part) { return count_lines_containing(part); }
};
