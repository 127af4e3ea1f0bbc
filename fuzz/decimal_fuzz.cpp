// libFuzzer target: decimal money texts. The input is two operands separated
// by the first line feed. Results are well formed, addition commutes, "less"
// is never true both ways, and subtracting b from a + b gives a back whenever
// the sum reads back exactly (an integer part of at most 18 digits).
#include <cstddef>
#include <cstdint>

#include "accounts/decimals.h"
#include "fuzz/fuzz_check.h"

namespace {

bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

// "-"?, digits, optionally "." and digits; never a negative zero. Returns the
// number of integer digits.
int check_well_formed(const str& s)
{
    int i = s.at(0) == '-' ? 1 : 0;
    int start = i;
    bool nonzero = false;
    while (i < s.length() && is_digit(s.at(i)))
        nonzero |= s.at(i++) != '0';
    int integer_digits = i - start;
    fuzz_check(integer_digits > 0);
    fuzz_check(integer_digits == 1 || s.at(start) != '0');
    if (i < s.length()) {
        fuzz_check(s.at(i++) == '.');
        fuzz_check(i < s.length());
        while (i < s.length()) {
            fuzz_check(is_digit(s.at(i)));
            nonzero |= s.at(i++) != '0';
        }
    }
    fuzz_check(start == 0 || nonzero);
    return integer_digits;
}

// The count of fraction digits that the sum carries.
str zero_with_fraction_of(const str& sum)
{
    str zero = "0";
    for (int i = 0; i < sum.length(); i++)
        if (sum.at(i) == '.') {
            zero.append(sum.substr(i));
            break;
        }
    for (int i = 2; i < zero.length(); i++)
        zero.set_char(i, '0');
    return zero;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    str input(data, (int)size);
    int cut = 0;
    while (cut < input.length() && input.at(cut) != '\n')
        cut++;
    str a = input.left(cut);
    str b = input.substr(cut + 1);
    if (a.empty() || b.empty())
        return 0;
    str sum = decimal_add(a, b);
    str difference = decimal_subtract(a, b);
    int sum_digits = check_well_formed(sum);
    check_well_formed(difference);
    fuzz_check(decimal_add(b, a) == sum);
    fuzz_check(!(decimal_less(a, b) && decimal_less(b, a)));
    fuzz_check(decimal_less(a, b) == (difference.at(0) == '-'));
    if (sum_digits <= 18)
        fuzz_check(decimal_subtract(sum, b) == decimal_add(a, zero_with_fraction_of(sum)));
    return 0;
}
