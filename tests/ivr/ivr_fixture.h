// tests/ivr/ivr_fixture.h -- the call model's tables as after start-up (see
// tests/calls/call_model_fixture.h) with a small set of accounts, written
// in memory:
//   domain 1 example.org, domain 2 other.net
//   account 11 "123"   extension (extensions row 1)   in example.org
//   account 12 "500"   hunt group                     in example.org
//   account 13 "200"   extension (extensions row 2)   in example.org
//   account 14 "300"   extension (extensions row 3)   in other.net
//   account 15 "night" service flag (srvflags row 1)  in example.org
//   account 16 "700"   auto attendant (attendants row 4) in example.org
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "../calls/call_model_fixture.h"
#include "accounts/alias_index.h"

class ivr_test : public call_model_test {
protected:
    void SetUp() override
    {
        call_model_test::SetUp();
        set_row(domains, 1, {{"name", "example.org"}});
        set_row(domains, 2, {{"name", "other.net"}});
        add_account(11, 1, "123", "extensions", 1);
        add_account(12, 1, "500", "hunts", 1);
        add_account(13, 1, "200", "extensions", 2);
        add_account(14, 2, "300", "extensions", 3);
        add_account(15, 1, "night", "srvflags", 1);
        add_account(16, 1, "700", "attendants", 4);
        set_row(extensions, 1, {{"first_name", "Alice"}});
        set_row(extensions, 2, {{"first_name", "Bob"}});
        set_row(extensions, 3, {{"first_name", "Carol"}});
        set_row(attendants, 4, {{"first_lang", "en"}});
        rebuild_all_domain_indexes();
    }

    typedef std::vector<std::pair<const char*, std::string>> row_cells;

    static void set_row(table& t, int row, const row_cells& values)
    {
        for (const auto& v : values)
            t.set(row, v.first, str(v.second.c_str()), true, false);
    }

    static void add_account(int account, int domain, const char* name, const char* type, int detail)
    {
        set_row(users, account, {{"domain", std::to_string(domain)}, {"type", type}, {"id", std::to_string(detail)},
                                 {"alias", std::to_string(account)}});
        set_row(user_alias, account, {{"user", std::to_string(account)}, {"domain", std::to_string(domain)},
                                      {"name", name}});
    }

    static int count_lines(const std::string& part)
    {
        int n = 0;
        for (const std::string& line : logged())
            if (line.find(part) != std::string::npos)
                n++;
        return n;
    }
};
