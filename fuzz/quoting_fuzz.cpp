// libFuzzer target: list items, parameters and unquoting of arbitrary header values.
// Input: byte 0 is the separator, byte 1 the name length (low 3 bits), then the
// name, then the text. Items and parameter values must be slices of the text or
// no longer than it and equal to those of a plain byte-by-byte walk, and quote_simple must round-trip through unquote (also as
// a parameter value) when the text holds no backslash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "runtime/quoting.h"

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

void check_slice(const str& result, const str& text)
{
    check(result.length() <= text.length());
    if (!result.empty() && result.block == text.block)
        check(result.start >= text.start && result.end <= text.end);
}

// The walks done byte by byte, as plainly as possible, to hold the fast ones to.
str plain_list_item(const str& text, int index, char sep)
{
    int state = 0, item = 0, item_start = 0;
    for (int i = 0; i <= text.length(); i++) {
        char c = i < text.length() ? (char)text.at(i) : sep;
        quote_state_step(state, c);
        if (state == 0 && c == sep) {
            if (item == index)
                return text.substr(item_start, i - item_start).trim(str::lws);
            item++;
            item_start = i + 1;
        }
    }
    return str::null;
}

str plain_param(const str& text, const str& name, char sep)
{
    int state = 0, param_start = 0, value_start = 0;
    str key;
    for (int i = 0; i <= text.length(); i++) {
        char c = i < text.length() ? (char)text.at(i) : sep;
        quote_state_step(state, c);
        if (state != 0)
            continue;
        if (c == '=') {
            key = text.substr(param_start, i - param_start).trim(str::lws);
            value_start = i + 1;
        } else if (c == sep) {
            if (!key.empty() && key.equals_nocase(name)) {
                str value = text.substr(value_start, i - value_start).trim(str::lws);
                return value.at(0) == '"' ? unquote(value) : value;
            }
            param_start = i + 1;
        }
    }
    return str::null;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 65536)
        return 0;
    char sep = (char)data[0];
    int name_length = data[1] & 7;
    if ((size_t)(2 + name_length) > size)
        return 0;
    str name(data + 2, name_length);
    str text(data + 2 + name_length, (int)size - 2 - name_length);

    for (int i = -1; i < 6; i++) {
        str item = get_list_item(text, i, sep);
        check_slice(item, text);
        check(item.empty() || item.block == text.block);
        check(item == plain_list_item(text, i, sep));
    }
    str value = get_param(text, name, sep);
    check_slice(value, text);
    check(value == plain_param(text, name, sep));
    check_slice(unquote(text), text);
    is_token(text);

    str quoted = quote(text);
    check(quoted.length() <= 2 * text.length() + 2);
    if (text.contains('\\'))
        return 0;
    check(unquote(quote_simple(text)) == text);
    // A quoted value comes back whole as the value of its parameter.
    bool plain_sep = sep != '=' && sep != '"' && sep != '\\';
    bool plain_name = !name.contains('=') && !name.contains('"') && !name.contains('\\') && !name.contains(sep) &&
                      !name.empty() && name.trim(str::lws) == name;
    if (plain_sep && plain_name) {
        str param = name;
        param.append("=");
        param.append(quote_simple(text));
        check(get_param(param, name, sep) == text);
    }
    return 0;
}
