// libFuzzer target: the number forms, the name validators and the duration
// parser over arbitrary texts. Input: country code, area code and number
// separated by zero bytes (missing parts are empty). The conversions never
// fail: a number they change comes out in global form, or dialable, or
// grouped, and short numbers pass unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "accounts/number_forms.h"
#include "accounts/validators.h"
#include "db/schema.h"
#include "fuzz/fuzz_check.h"

namespace {

// The next part of the input up to a zero byte (or its end).
str take_part(const uint8_t*& data, size_t& size)
{
    const uint8_t* zero = (const uint8_t*)memchr(data, 0, size);
    size_t n = zero ? (size_t)(zero - data) : size;
    str part(data, (int)n);
    data += zero ? n + 1 : n;
    size -= zero ? n + 1 : n;
    return part;
}

// Domain 1 of an in-memory `domains` table carries the number context.
void set_number_context(const str& country_code, const str& area_code)
{
    if (!domains.has_column("country_code")) {
        domains.add_column("country_code", false);
        domains.add_column("area_code", false);
    }
    domains.set(1, "country_code", country_code, false, false);
    domains.set(1, "area_code", area_code, false, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    str cc = take_part(data, size);
    str ac = take_part(data, size);
    str number = take_part(data, size);

    str global = to_global_number(cc, ac, number);
    fuzz_check(global == number || (global.at(0) == '+' && global.length() >= 2));
    if (number.length() < 6)
        fuzz_check(global == number);

    set_number_context(cc, ac);
    str for_domain = to_global_number_for_domain(1, number);
    fuzz_check(for_domain == number || for_domain.at(0) == '+');
    str dialable = to_dialable_number(1, number);
    fuzz_check(dialable == number || number.at(0) == '+');
    str display = format_number_for_display(1, number);
    fuzz_check(display == number || number.at(0) == '+');
    int k = country_code_length(number);
    fuzz_check(k >= 0 && k <= 3);

    is_valid_domain_name(number);
    is_valid_alias_name(number);
    is_valid_name_char((char)number.at(0));
    parse_duration_seconds(number);
    return 0;
}
