// libFuzzer target: a trunk's rates imported from CSV text. Every row added
// has a valid prefix and price, the count returned is the count added, and
// the export of those rows imports into another trunk as the same rows.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "accounts/rates.h"
#include "db/schema.h"
#include "tests/accounts/rates_memory_tables.h"
#include "fuzz/fuzz_check.h"

namespace {

// The forms a stored prefix and price may have, checked on std::string.
bool digits_only(const std::string& s)
{
    return !s.empty() && strspn(s.c_str(), "0123456789") == s.size();
}

void check_row(int row)
{
    str p = rates.get(row, "prefix");
    std::string prefix(p.data(), (size_t)p.length());
    fuzz_check(prefix == "*" || digits_only(prefix) || (prefix[0] == '+' && digits_only(prefix.substr(1))));
    str q = rates.get(row, "price");
    std::string price(q.data(), (size_t)q.length());
    size_t point = price.find('.');
    fuzz_check(digits_only(price.substr(0, point)));
    fuzz_check(point == std::string::npos || digits_only(price.substr(point + 1)));
}

std::vector<std::vector<str>> rows_of(int trunk)
{
    static const char* const columns[] = {"name", "prefix", "price", "period", "upfront"};
    std::vector<std::vector<str>> out;
    for (int row : rates.select_rows("trunk", str(trunk, 0), table_max_row_id, 0, false)) {
        std::vector<str> cells;
        for (const char* c : columns)
            cells.push_back(rates.get(row, c));
        out.push_back(cells);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rates_memory_tables();
    delete_trunk_rates(1);
    delete_trunk_rates(2);
    int added = import_rates_csv(1, str(data, (int)size));
    std::vector<int> ids = rates.select_rows("trunk", "1", table_max_row_id, 0, false);
    fuzz_check(added == (int)ids.size());
    for (int row : ids)
        check_row(row);
    fuzz_check(import_rates_csv(2, export_rates_csv(1)) == added);
    fuzz_check(rows_of(2) == rows_of(1));
    str currency = trunks.get(1, "cur");
    if (!currency.empty())
        fuzz_check(trunks.get(2, "cur") == currency);
    return 0;
}
