// corebus/bus_fields.cpp -- reading a command's child elements.
#include "corebus/bus_fields.h"

#include <string.h>

#include "corebus/bus_reader.h"
#include "runtime/log.h"
#include "runtime/xml.h"

// Finds a command's fields in one pass when the object is built, then decodes a value each time
// one is asked for. The stored offsets count from the start of the block under text, not from the
// text's own start, so they go with block_bytes and slice_at. Single lookups search from the back,
// which makes the last of several equal names win. The typed getters convert what get returns, so
// a missing field converts like an empty one.
static const str word_true = "true";

// Commands carry up to about twenty fields; one allocation holds them.
static const size_t usual_fields = 24;

bus_fields::bus_fields(const str& content) : text(content)
{
    const char* b = text.block_bytes();
    bus_element e;
    for (int at = text.start; bus_next_element(b, at, text.end, e); at = e.stop) {
        // A nameless element is left out, so items never lists one.
        if (e.name_to == e.name_from)
            continue;
        if (spans.empty())
            spans.reserve(usual_fields);
        spans.push_back(span{e.name_from, e.name_to, e.content_from, e.content_to});
    }
}

bool bus_fields::is(const span& s, const str& name) const
{
    return name.equals(text.block_bytes() + s.name_from, s.name_to - s.name_from);
}

const bus_fields::span* bus_fields::last(const str& name) const
{
    for (auto it = spans.rbegin(); it != spans.rend(); ++it)
        if (is(*it, name))
            return &*it;
    return nullptr;
}

// Compares bytes without building a str for the name. The length test comes first, so "To" does
// not match "Topic" and memcmp stays inside the stored name.
const bus_fields::span* bus_fields::last(const char* name) const
{
    int length = (int)strlen(name);
    const char* b = text.block_bytes();
    for (auto it = spans.rbegin(); it != spans.rend(); ++it)
        if (it->name_to - it->name_from == length && memcmp(b + it->name_from, name, (size_t)length) == 0)
            return &*it;
    return nullptr;
}

str bus_fields::value(const span& s) const
{
    return xml_unescape(text.slice_at(s.value_from, s.value_to));
}

std::vector<std::pair<str, str>> bus_fields::items() const
{
    std::vector<std::pair<str, str>> out;
    for (const span& s : spans)
        out.emplace_back(text.slice_at(s.name_from, s.name_to), value(s));
    return out;
}

str bus_fields::get(const str& name) const
{
    const span* s = last(name);
    return s ? value(*s) : str();
}

std::list<str> bus_fields::get_all(const str& name) const
{
    std::list<str> out;
    for (const span& s : spans)
        if (is(s, name))
            out.push_back(value(s));
    return out;
}

// True for a field that is present but empty, which get cannot tell from a missing one.
bool bus_fields::has(const str& name) const
{
    return last(name) != nullptr;
}

int bus_fields::get_int(const str& name) const
{
    return get(name).to_int();
}

int bus_fields::get_conference_id(const str& name) const
{
    // This local is the decoded value and hides the member text.
    str text = get(name);
    int from = text.length() > 0 && text.at(0) == '-' ? 1 : 0;
    int digits = text.length() - from;
    // A lone "-" has no digits and is refused before its missing first digit is read. At most ten
    // digits keep the sum below within long long; a first digit of 0 rules out "0" and "-0" as
    // well as "042".
    if (digits < 1 || digits > 10 || text.at(from) == '0')
        return 0;
    long long value = 0;
    for (int i = from; i < text.length(); i++) {
        int c = text.at(i);
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    // The limit is tested before the sign is applied, so -2147483648 also gives 0. For "-42", from
    // is 1, value goes 4, 42, and the result is -42.
    if (value > 2147483647LL)
        return 0;
    return from ? -(int)value : (int)value;
}

unsigned bus_fields::get_unsigned(const str& name) const
{
    return get(name).to_uint();
}

bool bus_fields::get_bool(const str& name) const
{
    return get(name).equals_nocase(word_true);
}

bool bus_fields::get_exact_bool(const str& name) const
{
    return get(name) == word_true;
}

bool breaks_line(const str& text)
{
    const char* p = text.data();
    for (int i = 0; i < text.length(); i++)
        if (p[i] == '\r' || p[i] == '\n' || p[i] == '\0')
            return true;
    return false;
}

// The raw value is looked at: decoding the five entities makes no CR, LF or
// NUL.
const char* bus_fields::first_line_break(std::initializer_list<const char*> names) const
{
    const char* b = text.block_bytes();
    for (const char* name : names) {
        // The occurrence checked is the one get returns for that name.
        const span* s = last(name);
        if (!s)
            continue;
        for (int i = s->value_from; i < s->value_to; i++)
            if (b[i] == '\r' || b[i] == '\n' || b[i] == '\0')
                return name;
    }
    return nullptr;
}

bool refuse_line_break(const char* command, const char* broken, const str& attachment)
{
    if (!broken)
        return false;
    // The level test only spares building the line; the command is refused whether or not it is
    // logged.
    if (log_enabled(8, 4))
        log_message(8, 4, str::format("%s refused: %s holds a line break or NUL", command, broken), attachment);
    return true;
}
