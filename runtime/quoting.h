// runtime/quoting.h -- quoted strings, lists and parameters of header values,
// and 256-bit byte classes.
// Owns:    token_class, built at compile time.
// Lock:    none; results are slices of the text (joining its ring under the
//          allocator lock) or new strings.
// Runs on: any thread.
//
// SIP and HTTP header values hold lists of items and of name=value parameters
// in which a separator inside a double-quoted string does not count.
#pragma once

#include <cstdint>

#include "runtime/str.h"

// Quoting states: outside quotes, inside, after a backslash outside, after a
// backslash inside.
const int quote_outside = 0;
const int quote_inside = 1;
const int quote_escape_outside = 2;
const int quote_escape_inside = 3;

// Advances the quoting state by one byte.
inline void quote_state_step(int& state, char c)
{
    switch (state) {
    case quote_outside:
        state = c == '"' ? quote_inside : c == '\\' ? quote_escape_outside : quote_outside;
        break;
    case quote_inside:
        state = c == '\\' ? quote_escape_inside : c == '"' ? quote_outside : quote_inside;
        break;
    case quote_escape_outside:
        state = quote_outside;
        break;
    default:
        state = quote_inside;
        break;
    }
}

// The item of that 0-based index of a list separated by sep outside quotes,
// trimmed with str::lws, quotes kept; str::null when there is none (also when
// a quote is left open: the last item is then lost).
str get_list_item(const str& text, int index, char sep);

// The value of the parameter name (compared without case) in a sep-separated
// list of name=value parameters, unquoted when quoted; str::null when absent.
// Every unquoted "=" starts the value, so in a=b=c the name is a=b.
str get_param(const str& text, const str& name, char sep);

// In double quotes, with a backslash before '"', '\\', bytes below 0x20 and 0x7F.
str quote(const str& text);
// In double quotes, with a backslash before '"' and '\\' only.
str quote_simple(const str& text);
// The first byte dropped (the opening quote, whatever it is), then the text up
// to the first quote not escaped by a backslash; only the backslash of \" is
// removed, so this undoes quote() for escaped quotes only.
str unquote(const str& text);

// A set of byte values: byte c is bit 31 - (c mod 32) of word c / 32.
struct charset {
    uint32_t words[8];

    constexpr charset() : words{} {}
    // The class of the bytes of a zero-terminated list (the class is emptied first).
    constexpr explicit charset(const char* members) : words{}
    {
        for (const char* p = members; *p; p++) {
            u8 c = (u8)*p;
            words[c / 32] |= 1u << (31 - c % 32);
        }
    }
};

inline bool char_class_contains(const charset& cls, u8 c)
{
    return (cls.words[c / 32] >> (31 - c % 32)) & 1u;
}

// The token characters of SIP: letters, digits and -.!%*_+`'~
extern const charset token_class;

// True when every byte is in token_class (so also for the empty string).
bool is_token(const str& text);

// The byte of two hexadecimal digits; a character that is not one counts as 0.
u8 hex_digit_value(char high, char low);
