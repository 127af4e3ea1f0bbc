// libFuzzer target: the number-pattern matcher over arbitrary patterns and
// texts. Input: the pattern, a zero byte, the text (no zero byte: the whole
// input is both). Every match stays within its step bound, and a text matches
// the pattern that escapes each of its bytes, and "%" when it is dialable.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "accounts/number_patterns.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* zero = (const uint8_t*)memchr(data, 0, size);
    int split = zero ? (int)(zero - data) : (int)size;
    str pattern(data, split);
    str text = zero ? str(zero + 1, (int)size - split - 1) : pattern;

    long steps = 0;
    match_pattern_counted(text, pattern, steps);
    fuzz_check(steps <= 2L * (text.length() + 1) * (pattern.length() + 1));

    if (text.length() * 2 <= match_pattern_max_length) {
        str escaped;
        for (int i = 0; i < text.length(); i++) {
            escaped.append('\\');
            escaped.append((char)text.at(i));
        }
        fuzz_check(match_pattern(text, escaped));
        fuzz_check(match_pattern(text, "*"));
    }
    // "%" takes the dial characters but the "." of is_dial_char.
    if (is_dial_string(text) && !text.contains('.'))
        fuzz_check(match_pattern(text, "%"));
    return 0;
}
