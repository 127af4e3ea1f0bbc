// runtime/quoting.cpp -- list and parameter lookup that respects quotes,
// quoting and unquoting, the token class.
#include "runtime/quoting.h"

#include "runtime/encoding.h"

constexpr charset token_class(
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.!%*_+`'~");

// The walks read bytes through one pointer and build result handles only at the
// end (see runtime/str_lines.cpp); a block never moves while a handle points
// into it (runtime/str_block.h). The position one past the last byte counts as
// sep, which closes the last item.

namespace {

bool is_lws(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The slice [from, to) of text without surrounding str::lws bytes.
str trimmed_slice(const str& text, const char* p, int from, int to)
{
    while (from < to && is_lws(p[from]))
        from++;
    while (to > from && is_lws(p[to - 1]))
        to--;
    return text.substr(from, to - from);
}

// Index of the first byte at or after i that can end quoting (a quote or a
// backslash) while inside quotes; n when none. Quoted strings are skipped in bulk.
int skip_quoted(const char* p, int i, int n)
{
    while (i < n && p[i] != '"' && p[i] != '\\')
        i++;
    return i;
}

// The same outside quotes: the first byte at or after i that is a quote, a
// backslash, sep or (for parameters) "="; n when none.
int skip_plain(const char* p, int i, int n, char sep, char equals)
{
    while (i < n && p[i] != '"' && p[i] != '\\' && p[i] != sep && p[i] != equals)
        i++;
    return i;
}

} // namespace

str str::get_list_item(int index, char sep) const
{
    const str& text = *this;
    const char* p = text.data();
    int n = text.length();
    int state = quote_outside;
    int item = 0;
    int item_start = 0;
    for (int i = 0; i <= n; i++) {
        if (state == quote_outside) {
            i = skip_plain(p, i, n, sep, sep);
        } else if (state == quote_inside) {
            i = skip_quoted(p, i, n);
        }
        char c = i < n ? p[i] : sep;
        quote_state_step(state, c);
        if (state != quote_outside || c != sep)
            continue;
        if (item == index)
            return trimmed_slice(text, p, item_start, i);
        item++;
        item_start = i + 1;
    }
    return str::null;
}

void walk_params(const str& text, int from, char sep, bool (*visit)(void* context, const param_place& place),
                 void* context)
{
    const char* p = text.data();
    int n = text.length();
    int state = quote_outside;
    int param_start = from;
    param_place place{p, 0, 0, 0, 0};
    for (int i = from; i <= n; i++) {
        if (state == quote_outside) {
            i = skip_plain(p, i, n, sep, '=');
        } else if (state == quote_inside) {
            i = skip_quoted(p, i, n);
        }
        char c = i < n ? p[i] : sep;
        quote_state_step(state, c);
        if (state != quote_outside)
            continue;
        if (c == '=') {
            place.name_from = param_start;
            place.name_to = i;
            while (place.name_from < place.name_to && is_lws(p[place.name_from]))
                place.name_from++;
            while (place.name_to > place.name_from && is_lws(p[place.name_to - 1]))
                place.name_to--;
            place.value_from = i + 1;
        } else if (c == sep) {
            // The name is only set at an "=", so a parameter without one is passed by.
            if (place.name_to > place.name_from) {
                place.value_to = i;
                if (!visit(context, place))
                    return;
            }
            param_start = i + 1;
            place.name_from = place.name_to = 0;
        }
    }
}

str param_value(const str& text, const param_place& place)
{
    str value = trimmed_slice(text, text.data(), place.value_from, place.value_to);
    return value.at(0) == '"' ? value.unquote() : value;
}

namespace {

struct param_search {
    const str& name;
    const str& text;
    str found;
};

bool take_named_param(void* context, const param_place& place)
{
    param_search& search = *(param_search*)context;
    if (!search.name.equals_nocase(place.bytes + place.name_from, place.name_to - place.name_from))
        return true;
    search.found = param_value(search.text, place);
    return false;
}

} // namespace

str str::get_param(const str& name, char sep) const
{
    param_search search{name, *this, str::null};
    walk_params(*this, 0, sep, take_named_param, &search);
    return search.found;
}

static str quote_with(const str& text, bool all_controls)
{
    const char* p = text.data();
    int n = text.length();
    str out;
    out.append('"');
    int run = 0;   // start of the bytes not yet copied
    for (int i = 0; i < n; i++) {
        u8 c = (u8)p[i];
        bool escape = c == '"' || c == '\\' || (all_controls && (c < 0x20 || c == 0x7F));
        if (!escape)
            continue;
        out.append(p + run, i - run);
        out.append('\\');
        run = i;
    }
    out.append(p + run, n - run);
    out.append('"');
    return out;
}

str str::quote() const
{
    const str& text = *this;
    return quote_with(text, true);
}

str str::quote_simple() const
{
    const str& text = *this;
    return quote_with(text, false);
}

str str::unquote() const
{
    const str& text = *this;
    const char* p = text.data();
    int n = text.length();
    str out;
    bool copied = false;   // an escaped quote was met: the result is built in out
    int run = 1;           // start of the bytes not yet copied
    int i = 1;
    for (; i < n; i++) {
        if (p[i] == '\\' && i + 1 < n && p[i + 1] == '"') {
            out.append(p + run, i - run);
            copied = true;
            run = ++i;    // the quote stays, as the first byte of the next run
            continue;
        }
        if (p[i] == '"')
            break;
    }
    if (!copied)
        return text.substr(1, i - 1);
    out.append(p + run, i - run);
    return out;
}

bool is_token(const str& text)
{
    const char* p = text.data();
    for (int i = 0; i < text.length(); i++) {
        if (!char_class_contains(token_class, (u8)p[i]))
            return false;
    }
    return true;
}

// A character that is not a digit counts as 0.
static int hex_nibble(char c)
{
    int v = hex_value(c);
    return v < 0 ? 0 : v;
}

u8 hex_digit_value(char high, char low)
{
    return (u8)(hex_nibble(high) << 4 | hex_nibble(low));
}
