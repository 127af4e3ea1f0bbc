// libFuzzer target: the regular-expression engine over arbitrary expressions and
// texts. Input: the expression, a zero byte, the text (no zero byte: the whole
// input is both). Each call must return within the step budget, and a match
// must be a piece of the text.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_check.h"
#include "runtime/regex.h"

namespace {

bool is_piece_of(const str& part, const str& whole)
{
    return part.empty() || whole.find(part) >= 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* zero = (const uint8_t*)memchr(data, 0, size);
    int split = zero ? (int)(zero - data) : (int)size;
    str expression(data, split);
    str text = zero ? str(zero + 1, (int)size - split - 1) : expression;

    regex_variables vars;
    vars['r'] = str("host");
    str replaced = regex_replace(text, expression, vars);
    (void)replaced;
    fuzz_check(is_piece_of(regex_search(text, expression, false), text));
    str folded = regex_search(text, expression, true);
    fuzz_check(folded.length() <= text.length());
    str domain = enum_domain(text, expression);
    fuzz_check(domain.empty() || domain.length() >= expression.length());
    return 0;
}
