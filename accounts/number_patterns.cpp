// accounts/number_patterns.cpp -- the pattern matcher and the dial characters
// (see the header).
#include "accounts/number_patterns.h"

#include <cstddef>
#include <vector>

#include "accounts/domains.h"
#include "sip/sip_uri.h"

namespace {

// The dial characters of "$" and "%": without the "." of is_dial_char.
bool pattern_dial_char(int c)
{
    return (c >= '0' && c <= '9') || c == '#' || c == '*' || c == '+' || c == '-';
}

// One match of a text against a pattern. Positions are offsets; a text
// position at its end reads as no character.
struct pattern_matcher {
    const unsigned char* t;
    int tn;
    const unsigned char* p;
    int pn;
    long steps = 0;
    // (text position, pattern position of a "*" or "%") known to fail; made on
    // the first failed run, so a match without backtracking allocates nothing.
    std::vector<bool> failed;

    pattern_matcher(const str& text, const str& pattern)
        : t(text.bytes()), tn(text.length()), p(pattern.bytes()), pn(pattern.length())
    {
    }
    std::size_t state(int ti, int pi) const
    {
        return (std::size_t)ti * (std::size_t)(pn + 1) + (std::size_t)pi;
    }
    bool has_failed(int ti, int pi) const { return !failed.empty() && failed[state(ti, pi)]; }
    void mark_failed(int from, int to, int pi)
    {
        if (failed.empty())
            failed.resize(state(tn + 1, 0));
        for (int ti = from; ti <= to; ti++)
            failed[state(ti, pi)] = true;
    }

    bool match(int ti, int pi);
    bool match_run(int ti, int pi, bool dial_only);
    int match_set(int ti, int pi);
};

// Runs of "*" (any bytes) or "%" (dial characters) at pattern position pi,
// shortest first. A run tried from position n fails exactly when the same run
// started at n fails, so every start that failed is remembered and ends the
// next search that reaches it.
bool pattern_matcher::match_run(int ti, int pi, bool dial_only)
{
    int n = ti;
    for (;;) {
        if (has_failed(n, pi))
            break;
        if (match(n, pi + 1))
            return true;
        if (n >= tn || (dial_only && !pattern_dial_char(t[n])))
            break;
        n++;
    }
    mark_failed(ti, n, pi);
    return false;
}

// "[" at pi: 1 when the text byte is a member, 0 when not, -1 when the set is
// malformed (no "]", empty, or a range whose upper end is not above the lower).
// The text byte may be absent: then no member matches.
int pattern_matcher::match_set(int ti, int pi)
{
    int close = pi + 1;
    while (close < pn && p[close] != ']')
        close++;
    if (close >= pn || close == pi + 1)
        return -1;
    int c = ti < tn ? t[ti] : -1;
    for (int m = pi + 1; m < close;) {
        if (m + 1 < close && p[m + 1] == '-') {
            int low = p[m];
            int high = m + 2 < close ? p[m + 2] : 0;
            if (high <= low)
                return -1;
            if (c >= low && c <= high)
                return 1;
            m += 3;
            continue;
        }
        if (c == p[m])
            return 1;
        m++;
    }
    return 0;
}

bool pattern_matcher::match(int ti, int pi)
{
    for (;;) {
        steps++;
        if (pi >= pn)
            return ti >= tn;
        int c = p[pi];
        switch (c) {
        case '$':
            if (ti >= tn || !pattern_dial_char(t[ti]))
                return false;
            ti++;
            pi++;
            break;
        case '%':
            return match_run(ti, pi, true);
        case '*':
            return match_run(ti, pi, false);
        case '?':
            if (ti >= tn)
                return false;
            ti++;
            pi++;
            break;
        case '[': {
            int member = match_set(ti, pi);
            if (member <= 0)
                return false;
            while (p[pi] != ']')
                pi++;
            ti++;
            pi++;
            break;
        }
        case '\\':
            if (pi + 1 >= pn)
                return ti >= tn;
            if (ti >= tn || t[ti] != p[pi + 1])
                return false;
            ti++;
            pi += 2;
            break;
        default:
            if (ti >= tn || t[ti] != c)
                return false;
            ti++;
            pi++;
            break;
        }
    }
}

}  // namespace

bool match_pattern_counted(const str& text, const str& pattern, long& out_steps)
{
    out_steps = 0;
    if (text.length() > match_pattern_max_length || pattern.length() > match_pattern_max_length)
        return false;
    pattern_matcher m(text, pattern);
    bool matched = m.match(0, 0);
    out_steps = m.steps;
    return matched;
}

bool match_pattern(const str& text, const str& pattern)
{
    long steps;
    return match_pattern_counted(text, pattern, steps);
}

bool match_uri_pattern(const sip_uri& uri, const str& entry, int domain_id)
{
    int colon = entry.find(":");
    if (colon < 0 || entry.left(colon) != "t")
        return false;
    if (find_domain(uri.host()) != domain_id)
        return false;
    return match_pattern(uri.user(), entry.substr(colon + 1));
}

bool is_dial_char(char c)
{
    return (c >= '0' && c <= '9') || c == '*' || c == '#' || c == '+' || c == '-' || c == '.';
}

bool is_dial_string(const str& text)
{
    if (text.empty())
        return false;
    for (int i = 0; i < text.length(); i++)
        if (!is_dial_char((char)text.at(i)))
            return false;
    return true;
}
