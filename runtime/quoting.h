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

// The list, parameter and quoting operations are str methods (runtime/str.h):
// get_list_item, get_param, quote, quote_simple, unquote.

// Where walk_params found one parameter: byte offsets into the walked text of
// its name (without surrounding str::lws bytes) and of its raw value.
struct param_place {
    const char* bytes;
    int name_from, name_to;
    int value_from, value_to;
};

// Walks the sep-separated name=value parameters of text from byte from, as
// get_param reads them: quotes respected (a sep or "=" inside quotes does not
// count), the name is what stands before a parameter's last unquoted "=", a
// parameter without one is passed by. visit gets each in order and ends the
// walk by returning false.
void walk_params(const str& text, int from, char sep, bool (*visit)(void* context, const param_place& place),
                 void* context);
// The value at place, without surrounding str::lws bytes and unquoted when it
// is quoted.
str param_value(const str& text, const param_place& place);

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
