// tests/accounts/dial_plan_memory_tables.h -- a dial plan of 20 typical
// entries over accounts, trunks and a CO line, held in memory only: the schema's
// columns are read in an empty scratch directory and every row is set without
// its file. For the fuzz target and the benchmarks, which evaluate many times.
//
// Domain 1 example.org (49 / 030), plan 1 "Main" of 20 entries: bars, a "+"
// and a "*" entry, trunk routes and a catch-all at the end to trunk 3.
// Domain 2 other.org holds the account +4930567890. Account 1 "alice" of
// example.org. Trunks 3 "Provider" (registrar REG), 5 "Five" (proxy), CO
// line 1 of trunk 5.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include "accounts/alias_index.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/schema_load.h"

namespace dial_plan_memory {

inline int add_account(int domain_id, const char* name, const char* type)
{
    int account = users.new_row(false);
    int alias = user_alias.new_row(false);
    users.set(account, column::alias, str(alias, 0), false, false);
    users.set(account, column::domain, str(domain_id, 0), false, false);
    users.set(account, column::type, type, false, false);
    users.set(account, column::id, str(extensions.new_row(false), 0), false, false);
    user_alias.set(alias, column::user, str(account, 0), false, false);
    user_alias.set(alias, column::domain, str(domain_id, 0), false, false);
    user_alias.set(alias, column::name, name, false, false);
    return account;
}

inline void add_domain(const char* name, const char* country, const char* area)
{
    int domain_id = domains.new_row(false);
    domains.set(domain_id, column::name, name, false, false);
    domains.set(domain_id, column::country_code, country, false, false);
    domains.set(domain_id, column::area_code, area, false, false);
    int alias = domain_alias.new_row(false);
    domain_alias.set(alias, column::domain, str(domain_id, 0), false, false);
    domain_alias.set(alias, column::name, name, false, false);
}

inline void add_entry(int preference, const char* trunk, const char* pattern, const char* replacement)
{
    int row = dial_plan_entry.new_row(false);
    dial_plan_entry.set(row, column::id, "1", false, false);
    dial_plan_entry.set(row, column::preference, str(preference, 0), false, false);
    dial_plan_entry.set(row, column::trunk, trunk, false, false);
    dial_plan_entry.set(row, column::pattern, pattern, false, false);
    dial_plan_entry.set(row, column::replacement, replacement, false, false);
}

}  // namespace dial_plan_memory

// Once per process.
inline void dial_plan_memory_tables()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    char scratch[] = "/tmp/pbx-dial-plan-XXXXXX";
    if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0)
        abort();
    load_table_schema();
    using namespace dial_plan_memory;
    add_domain("example.org", "49", "030");
    add_domain("other.org", "49", "040");
    add_account(1, "alice", "extensions");
    add_account(1, "400", "extensions");
    add_account(2, "+4930567890", "extensions");
    for (int t = 1; t <= 5; t++) {
        trunks.set(t, column::name, str::format("Trunk%d", format_arg(t)), false, false);
        trunks.set(t, column::domain, "1", false, false);
    }
    trunks.set(3, column::name, "Provider", false, false);
    trunks.set(3, column::reg_registrar, "REG", false, false);
    trunks.set(5, column::outbound_proxy, "proxy.example", false, false);
    colines.set(1, column::trunk, "5", false, false);
    dial_plan.set(1, column::name, "Main", false, false);
    domains.set(1, column::default_dialplan, "1", false, false);
    const struct {
        const char* trunk;
        const char* pattern;
        const char* replacement;
    } entries[] = {
        {"-", "0900*", ""},        {"-", "0137*", ""},          {"-", "+49900*", ""},
        {"-", "+88*", ""},         {"+", "^8([0-9]{3})@.*", "\\1"}, {"*", "+4930*", "+4930*"},
        {"4", "110|112", ""},      {"4", "911", "+1911"},        {"1", "+1*", "+1*"},
        {"1", "1xxxxxxxxxx", "+*"}, {"2", "+44*", "0044*"},      {"2", "+33*", "0033*"},
        {"2", "+31*", "0031*"},    {"5", "+4940*", "040*"},      {"5", "040*", "040*"},
        {"2", "00*", "00*"},       {"5", "0[1-9]x|0[1-9]xx", ""}, {"4", "^(\\+43[0-9]*)@.*", "sip:\\1@\\r"},
        {"5", "9*", "*"},          {"3", "*", ""},
    };
    int preference = 10;
    for (auto& e : entries) {
        add_entry(preference, e.trunk, e.pattern, e.replacement);
        preference += 10;
    }
    rebuild_all_domain_indexes();
}
