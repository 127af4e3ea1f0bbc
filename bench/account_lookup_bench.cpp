// Account lookups as every REGISTER makes one: find_account_by_uri with 10 000
// aliases in one of 100 domains (the alias names carry no index, so the lookup
// walks the domain's aliases); the domain lookup alone; and number patterns on
// typical permission lists and on a hostile backtracking case.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "accounts/account_lookup.h"
#include "accounts/domains.h"
#include "accounts/number_patterns.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "sip/sip_uri.h"

namespace {

const int domain_count = 100;
const int big_domain = 50;
const int big_domain_aliases = 10000;
const int other_domain_aliases = 100;

void add_alias(int domain_id, const str& name)
{
    int account = users.new_row(false);
    int alias = user_alias.new_row(false);
    users.set(account, "alias", str(alias, 0), false, false);
    users.set(account, "domain", str(domain_id, 0), false, false);
    users.set(account, "type", "extensions", false, false);
    user_alias.set(alias, "user", str(account, 0), false, false);
    user_alias.set(alias, "domain", str(domain_id, 0), false, false);
    user_alias.set(alias, "name", name, false, false);
}

// The schema's columns in an empty scratch directory, then rows in memory only.
struct lookup_tables {
    std::string dir;
    lookup_tables()
    {
        char name[] = "/tmp/pbx-accounts-bench-XXXXXX";
        dir = mkdtemp(name);
        if (chdir(dir.c_str()) != 0)
            abort();
        load_table_schema();
        for (int d = 1; d <= domain_count; d++) {
            int domain_id = domains.new_row(false);
            str host = str::format("d%d.example.com", d);
            domains.set(domain_id, "name", host, false, false);
            domains.set(domain_id, "country_code", "49", false, false);
            domains.set(domain_id, "area_code", "030", false, false);
            int alias = domain_alias.new_row(false);
            domain_alias.set(alias, "domain", str(domain_id, 0), false, false);
            domain_alias.set(alias, "name", host, false, false);
        }
        for (int d = 1; d <= domain_count; d++) {
            int n = d == big_domain ? big_domain_aliases : other_domain_aliases;
            for (int i = 0; i < n; i++)
                add_alias(d, str::format("%d", 10000 + i));
        }
        add_alias(big_domain, "+4930567890");
    }
    ~lookup_tables()
    {
        if (chdir("/") == 0)
            std::filesystem::remove_all(dir);
    }
};

lookup_tables& tables()
{
    static lookup_tables t;
    return t;
}

// One lookup as a REGISTER makes it: the URI parsed, then the account found.
void BM_find_account_by_uri(benchmark::State& state, const char* user)
{
    tables();
    str text = str::format("sip:%s@d%d.example.com", user, big_domain);
    for (auto _ : state) {
        sip_uri uri(text);
        int account = 0, domain = 0;
        benchmark::DoNotOptimize(find_account_by_uri(uri, account, domain));
        benchmark::DoNotOptimize(account);
    }
    state.SetItemsProcessed((int64_t)state.iterations());
}
// The last alias of the domain: the walk of its aliases is the longest.
BENCHMARK_CAPTURE(BM_find_account_by_uri, last_alias, "19999");
// A national number converted to global form before the walk.
BENCHMARK_CAPTURE(BM_find_account_by_uri, national_number, "030567890");
// An unknown name: every alias of the domain is compared.
BENCHMARK_CAPTURE(BM_find_account_by_uri, unknown, "nobody");

void BM_find_domain(benchmark::State& state)
{
    tables();
    str host = str::format("D%d.Example.com", domain_count);
    for (auto _ : state)
        benchmark::DoNotOptimize(find_domain(host));
    state.SetItemsProcessed((int64_t)state.iterations());
}
BENCHMARK(BM_find_domain);

// A permission list of the usual kind, split at blanks by its caller: each
// pattern tried in turn until one matches (here the last).
void BM_match_pattern_permission_list(benchmark::State& state)
{
    const char* list[] = {"40*", "41?", "5$$", "[1-3]%", "alice", "bob*", "6%9", "4105"};
    str text = "4105";
    for (auto _ : state) {
        bool any = false;
        for (const char* pattern : list)
            if (match_pattern(text, pattern)) {
                any = true;
                break;
            }
        benchmark::DoNotOptimize(any);
    }
    state.SetItemsProcessed((int64_t)state.iterations());
}
BENCHMARK(BM_match_pattern_permission_list);

// Many stars against the longest text accepted.
void BM_match_pattern_backtracking(benchmark::State& state)
{
    str text(std::string(1024, '1').c_str());
    str pattern = "*1*1*1*1*1*1*1*2";
    long steps = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(match_pattern_counted(text, pattern, steps));
    state.counters["steps"] = (double)steps;
}
BENCHMARK(BM_match_pattern_backtracking);

}  // namespace
