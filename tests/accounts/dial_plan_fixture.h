// tests/accounts/dial_plan_fixture.h -- the accounts fixture with trunks, CO
// lines, a dial plan and an address book, for the dial-plan and caller-identity
// tests. Row files are written before the load; a test adds its plan entries
// with add_entry before it calls load().
//
// Trunks (all of domain 1 example.org unless said):
//   2 "Line2" (registrar line2.example)      3 "Provider" (registrar REG)
//   5 "Five" (no registrar, outbound proxy proxy5)
//   7 "Open" (dialplan "true")               8 "Closed" (dialplan "false")
//   9 "Emergency" (use_epid "true")          11 "Row" of domain 1, glob set per test
// CO lines: 1 of trunk 2, free, whose account 20 is "line-a".
// Dial plans: 1 "Main" (domain 1; the default of domain 1 and alice's plan),
//   2 "Trunkplan" (domain 3; the default of domain 3).
#pragma once

#include <string>
#include <vector>

#include "accounts/coline_hooks.h"
#include "accounts_fixture.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"

// The CO-line calls of the dial plans, "name arg, arg, ..." in call order.
inline std::vector<str> coline_hook_calls;

class dial_plan_test : public accounts_test {
protected:
    int next_entry = 1;

    // The CO lines as the dial plans see them from below trunkcalls/: the
    // first line of the trunk without a leg, recorded.
    static bool recorded_allocate(int trunk_id, const str& direction, int& out_coline_id, int account_id,
                                  const str& line_name)
    {
        coline_hook_calls.push_back(str::format("allocate_coline %d, %s, %d, %s", format_arg(trunk_id),
                                                format_arg(direction), format_arg(account_id),
                                                format_arg(line_name)));
        out_coline_id = 0;
        for (int line : colines.select_rows(column::trunk, str(trunk_id, 0), 0x7fffffff, 0, false))
            if (colines.get(line, column::leg).empty()) {
                out_coline_id = line;
                return true;
            }
        return false;
    }

    static bool recorded_is_free(int trunk_id, int coline_id)
    {
        coline_hook_calls.push_back(
            str::format("is_coline_free %d, %d", format_arg(trunk_id), format_arg(coline_id)));
        return colines.get(coline_id, column::trunk).to_int() == trunk_id &&
               colines.get(coline_id, column::leg).empty();
    }

    void SetUp() override
    {
        accounts_test::SetUp();
        coline_hook_calls.clear();
        coline_calls = coline_hooks{recorded_allocate, recorded_is_free, nullptr};
        set_log_category(3, true);   // the application's lines, where these are logged
        write_dial_plan_fixture();
    }

    void TearDown() override
    {
        set_log_category(3, false);
        coline_calls = coline_hooks{};
        accounts_test::TearDown();
    }

    static void write_trunk(int id, accounts_fixture_rows::cells cells)
    {
        write_row("trunks", id, cells);
    }

    void write_dial_plan_fixture()
    {
        write_trunk(2, {{"name", "Line2"}, {"domain", "1"}, {"reg_registrar", "line2.example"}});
        write_trunk(3, {{"name", "Provider"}, {"domain", "1"}, {"reg_registrar", "REG"}});
        write_trunk(5, {{"name", "Five"}, {"domain", "1"}, {"outbound_proxy", "proxy5"}});
        write_trunk(7, {{"name", "Open"}, {"domain", "1"}, {"dialplan", "true"}, {"reg_registrar", "open.example"}});
        write_trunk(8, {{"name", "Closed"}, {"domain", "1"}, {"dialplan", "false"}});
        write_trunk(9, {{"name", "Emergency"}, {"domain", "1"}, {"use_epid", "true"}});
        write_trunk(11, {{"name", "Row"}, {"domain", "1"}});
        write_row("colines", 1, {{"trunk", "2"}});
        write_alias(20, 20, 1, "line-a", "line-a");
        write_user(20, 20, "1", "colines", 1);
        write_row("dial_plan", 1, {{"name", "Main"}, {"domain", "1"}});
        write_row("dial_plan", 2, {{"name", "Trunkplan"}, {"domain", "3"}});
        write_row("domains", 1,
                  {{"name", "example.org"}, {"country_code", "49"}, {"area_code", "030"}, {"default_dialplan", "1"}});
        write_row("domains", 3, {{"name", "other.net"}, {"default_dialplan", "2"}});
    }

    // One entry of a plan, as a row file.
    void add_entry(int plan, const char* preference, const char* trunk, const char* pattern,
                   const char* replacement, const char* cmc = "")
    {
        write_row("dial_plan_entry", next_entry++,
                  {{"id", std::to_string(plan)}, {"preference", preference}, {"trunk", trunk},
                   {"pattern", pattern}, {"replacement", replacement}, {"cmc", cmc}});
    }
};
