// sip/srv_order.cpp -- SRV and NAPTR record order and the word tests of the
// DNS routing (see the header).
#include "sip/srv_order.h"

#include <cstddef>
#include <cstdint>

#include "runtime/quoting.h"
#include "runtime/random.h"

namespace {

// One above the highest priority that is used, so it can also stand for "no line found" in the
// search for the next group.
constexpr long long srv_priority_limit = 65536;

struct srv_line {
    str text;
    long long priority;
    uint32_t weight;
};

std::vector<srv_line> srv_lines(const str& answer)
{
    std::vector<srv_line> lines;
    str rest = answer;
    while (!rest.empty()) {
        str line = rest.get_line();
        if (line.empty())
            continue;
        // The line is kept whole for the result; only its first two fields are read as numbers,
        // for sorting.
        lines.push_back({line, line.field(0, ' ').to_int(), line.field(1, ' ').to_uint()});
    }
    return lines;
}

// RFC 2782: walk the group again and again; each line is taken when a draw
// of 0..32767 falls within its share of the weight still left. The products
// are compared as unsigned 32-bit numbers, wrapping as they may.
void take_weighted(std::vector<srv_line>& group, std::vector<str>& out)
{
    uint32_t total = 0;
    for (const srv_line& l : group)
        total += l.weight;
    while (!group.empty()) {
        for (size_t i = 0; i < group.size();) {
            uint32_t r = (uint32_t)(random_int() % 32768);
            // With weights 10 and 30 the total is 40, so the first line is taken for r up to 8192,
            // about a quarter of the draws. A draw of 0 takes any line, and when all weights are 0
            // every draw does, which keeps their order.
            if (total * r <= group[i].weight * 32768u) {
                out.push_back(group[i].text);
                total -= group[i].weight;
                // The next line slides into place i, so i stays and the walk goes on with the
                // reduced total.
                group.erase(group.begin() + (long)i);
            } else {
                i++;
            }
        }
    }
}

// True when every byte of the text is in the class; out_count is the number
// of bytes equal to counted.
bool only_chars_of(const str& text, const charset& cls, char counted, int& out_count)
{
    const char* p = text.data();
    for (int i = 0; i < text.length(); i++) {
        if (!char_class_contains(cls, (u8)p[i]))
            return false;
        // Only added to, so the caller starts the count at 0; an empty text passes with nothing
        // counted.
        out_count += p[i] == counted;
    }
    return true;
}

bool is_service_separator(char c)
{
    return c == ':' || c == '+';
}

} // namespace

std::vector<str> order_srv_records(const str& answer)
{
    std::vector<srv_line> lines = srv_lines(answer);
    std::vector<str> out;
    long long low = 0;
    for (;;) {
        // Each round finds the lowest priority not yet handled. Priorities 20, 10, 10 give 10,
        // then 20, then no match, which leaves p at the limit and ends the loop.
        long long p = srv_priority_limit;
        for (const srv_line& l : lines)
            if (l.priority >= low && l.priority < p)
                p = l.priority;
        if (p == srv_priority_limit)
            return out;
        std::vector<srv_line> group;
        for (const srv_line& l : lines)
            if (l.priority == p)
                group.push_back(l);
        // Moves past the finished group; without it the same lines would be found again forever.
        low = p + 1;
        take_weighted(group, out);
    }
}

naptr_flags parse_naptr_flags(const str& flags)
{
    naptr_flags f;
    const char* p = flags.data();
    for (int i = 0; i < flags.length(); i++) {
        switch (p[i]) {
        case 'S': case 's': f.s = true; break;
        case 'A': case 'a': f.a = true; break;
        case 'U': case 'u': f.u = true; break;
        case 'P': case 'p': f.p = true; break;
        default: break;
        }
    }
    return f;
}

std::vector<str> naptr_service_items(const str& services)
{
    std::vector<str> items;
    const char* p = services.data();
    int n = services.length();
    int from = 0;
    for (;;) {
        int to = from;
        while (to < n && !is_service_separator(p[to]))
            to++;
        // Added even when empty: a leading or trailing separator gives an empty item, and an empty
        // text gives one empty item.
        items.push_back(services.substr(from, to - from));
        if (to >= n)
            return items;
        while (to < n && is_service_separator(p[to]))
            to++;
        from = to;
    }
}

bool naptr_service_is_sip(const str& services)
{
    for (const str& item : naptr_service_items(services)) {
        // Runs of separators are skipped whole, so an empty item is only the first or the last:
        // "+sip" is refused at once.
        if (item.empty())
            return false;
        if (item.equals_nocase("sip") || item.equals_nocase("sips"))
            return true;
    }
    return false;
}

bool is_ipv4_literal(const str& text)
{
    static constexpr charset digits_and_dots("0123456789.");
    int dots = 0;
    // The count is read after the scan has filled it; an empty text fails for want of dots.
    return only_chars_of(text, digits_and_dots, '.', dots) && dots == 3;
}

bool is_ipv6_literal(const str& text)
{
    static constexpr charset hex_and_colons("0123456789abcdefABCDEF:");
    int colons = 0;
    // The colon is required because a name such as "cafe" consists of hexadecimal digits alone.
    return only_chars_of(text, hex_and_colons, ':', colons) && colons >= 1;
}
