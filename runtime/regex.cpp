// runtime/regex.cpp -- pattern interpretation, search, replacement and ENUM names.
//
// The subject is seen as elements: 0 is the begin mark, 1..n the bytes of the
// text, n + 1 the end mark. A match is a run of elements; an empty run counts as
// no match everywhere, which is what makes a trailing quantifier greedy (an empty
// rest never "matches") and a leading one lazy.
#include "runtime/regex.h"

#include <string>

namespace {

constexpr int unlimited = 2147483647;
// Nested groups and rest-of-pattern checks recurse; this keeps the stack small
// whatever the pattern.
constexpr int max_depth = 1000;

enum atom_kind { a_char, a_any, a_set, a_begin, a_end, a_group };

struct slice {
    const char* p;
    int len;
};

struct atom {
    atom_kind kind;
    char c;         // a_char
    slice body;     // a_set: between the brackets; a_group: between the parentheses
    int min;
    int max;
    int next;       // offset after the atom and its quantifier
};

struct match_state {
    const char* text;
    int n;              // bytes of the text; elements run 0 .. n + 1
    bool nocase;
    str group[10];
    int count;          // number of the next group to be tried
    int steps;          // budget left; 0 ends the whole search
    int depth;
    const str* subject; // the text as a str, for group slices
};

char fold(char c, bool nocase)
{
    return nocase && c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

// -1 begin mark, -2 end mark, else the byte.
int element(const match_state& s, int pos)
{
    if (pos <= 0)
        return -1;
    if (pos > s.n)
        return -2;
    return (u8)s.text[pos - 1];
}

// Offset of the ] that closes the set opened at i, or -1. A ] right after the
// opening bracket (or after [^) is a member; a backslash protects the next byte.
int find_set_end(slice pat, int i)
{
    int j = i + 1;
    if (j < pat.len && pat.p[j] == '^')
        j++;
    if (j < pat.len && pat.p[j] == ']')
        j++;
    while (j < pat.len) {
        if (pat.p[j] == '\\')
            j += 2;
        else if (pat.p[j] == ']')
            return j;
        else
            j++;
    }
    return -1;
}

// Offset of the ) that closes the group opened at i, or -1. Sets are skipped
// whole; a backslash protects anything but a parenthesis.
int find_group_end(slice pat, int i)
{
    int depth = 0;
    for (int j = i; j < pat.len; j++) {
        char c = pat.p[j];
        if (c == '[') {
            j = find_set_end(pat, j);
            if (j < 0)
                return -1;
        } else if (c == '\\' && j + 1 < pat.len && pat.p[j + 1] != '(' && pat.p[j + 1] != ')') {
            j++;
        } else if (c == '(') {
            depth++;
        } else if (c == ')' && --depth == 0) {
            return j;
        }
    }
    return -1;
}

// {m}, {m,}, {m,n}, {,n}: fields split at runs of commas, read with to_int.
void read_braces(slice inner, atom& a)
{
    str text(inner.p, inner.len);
    a.min = text.field(0, ',').to_int();
    if (inner.len > 0 && inner.p[inner.len - 1] == ',' && text.field(1, ',').empty()) {
        a.max = unlimited;
        return;
    }
    a.max = text.field(1, ',').to_int();
    if (a.max < 1)
        a.max = a.min;
}

void read_quantifier(slice pat, atom& a)
{
    a.min = a.max = 1;
    int i = a.next;
    if (i >= pat.len)
        return;
    char c = pat.p[i];
    if (c == '+' || c == '*' || c == '?') {
        a.min = c == '+' ? 1 : 0;
        a.max = c == '?' ? 1 : unlimited;
        a.next = i + 1;
        return;
    }
    if (c != '{')
        return;
    for (int j = i + 1; j < pat.len; j++) {
        if (pat.p[j] == '}') {
            read_braces(slice{pat.p + i + 1, j - i - 1}, a);
            a.next = j + 1;
            return;
        }
    }
}

// The atom at offset i with its quantifier; false for an unterminated group or set.
bool read_atom(slice pat, int i, atom& a)
{
    char c = pat.p[i];
    a.c = c;
    a.next = i + 1;
    if (c == '(' || c == '[') {
        int end = c == '(' ? find_group_end(pat, i) : find_set_end(pat, i);
        if (end < 0)
            return false;
        a.kind = c == '(' ? a_group : a_set;
        a.body = slice{pat.p + i + 1, end - i - 1};
        a.next = end + 1;
    } else if (c == '\\') {
        a.kind = a_char;
        if (i + 1 < pat.len) {
            a.c = pat.p[i + 1];
            a.next = i + 2;
        }
    } else {
        a.kind = c == '.' ? a_any : c == '^' ? a_begin : c == '$' ? a_end : a_char;
    }
    read_quantifier(pat, a);
    return true;
}

// Every group and set of the pattern, at any depth, is terminated.
bool pattern_is_valid(slice pat, int depth)
{
    if (depth > max_depth)
        return false;
    atom a;
    for (int i = 0; i < pat.len; i = a.next) {
        if (!read_atom(pat, i, a))
            return false;
        if (a.kind == a_group && !pattern_is_valid(a.body, depth + 1))
            return false;
    }
    return true;
}

// Offset of a | between atoms at this level, or -1.
int find_alternative(slice pat)
{
    atom a;
    for (int i = 0; i < pat.len; i = a.next) {
        if (pat.p[i] == '|')
            return i;
        read_atom(pat, i, a);
    }
    return -1;
}

bool set_contains(slice body, int e, bool nocase)
{
    bool negate = body.len > 0 && body.p[0] == '^';
    // Backslashes are taken out before ranges are recognised: [a\-z] is a to z.
    std::string members;
    for (int i = negate ? 1 : 0; i < body.len; i++) {
        if (body.p[i] == '\\' && i + 1 < body.len)
            i++;
        members.push_back(body.p[i]);
    }
    char c = fold((char)e, nocase);
    bool found = false;
    for (size_t i = 0; i < members.size() && !found; i++) {
        if (i + 2 < members.size() && members[i + 1] == '-') {
            u8 lo = (u8)fold(members[i], nocase), hi = (u8)fold(members[i + 2], nocase);
            found = (u8)c >= lo && (u8)c <= hi;
            i += 2;
        } else {
            found = fold(members[i], nocase) == c;
        }
    }
    return found != negate;
}

int match_sequence(match_state& s, slice pat, int pos);

str element_chars(const match_state& s, int from, int to)
{
    int first = from < 1 ? 1 : from;
    int last = to > s.n + 1 ? s.n + 1 : to;
    return last > first ? s.subject->substr(first - 1, last - first) : str();
}

// Elements consumed by one try of the atom at pos; 0 when it fails.
int match_atom(match_state& s, const atom& a, int pos)
{
    int e = element(s, pos);
    switch (a.kind) {
    case a_char:
        return e >= 0 && fold((char)e, s.nocase) == fold(a.c, s.nocase) ? 1 : 0;
    case a_any:
        return e >= 0 ? 1 : 0;
    case a_set:
        return e >= 0 && set_contains(a.body, e, s.nocase) ? 1 : 0;
    case a_begin:
        return e == -1 ? 1 : 0;
    case a_end:
        return e == -2 ? 1 : 0;
    case a_group: {
        int number = s.count++;
        int used = match_sequence(s, a.body, pos);
        if (used == 0) {
            s.count = number;
            return 0;
        }
        if (number <= 9)
            s.group[number] = element_chars(s, pos, pos + used);
        return used;
    }
    }
    return 0;
}

// Elements consumed by the pattern at pos; 0 for no match.
int match_sequence(match_state& s, slice pat, int pos)
{
    if (s.steps <= 0 || s.depth >= max_depth) {
        s.steps = 0;
        return 0;
    }
    s.steps--;
    int bar = find_alternative(pat);
    if (bar >= 0) {
        s.depth++;
        int used = match_sequence(s, slice{pat.p, bar}, pos);
        if (used == 0)
            used = match_sequence(s, slice{pat.p + bar + 1, pat.len - bar - 1}, pos);
        s.depth--;
        return used;
    }
    int cur = pos;
    atom a;
    for (int i = 0; i < pat.len; i = a.next) {
        read_atom(pat, i, a);
        slice rest{pat.p + a.next, pat.len - a.next};
        int count = 0;
        while (cur <= s.n + 1 && count < a.max && s.steps > 0) {
            s.steps--;
            if (count >= a.min && rest.len > 0) {
                s.depth++;
                int rest_used = match_sequence(s, rest, cur);
                s.depth--;
                if (rest_used > 0)
                    break;
            }
            int used = match_atom(s, a, cur);
            if (used == 0)
                break;
            cur += used;
            count++;
        }
        if (count < a.min || s.steps <= 0)
            return 0;
    }
    return cur - pos;
}

// True and group 0 set when the pattern matches some characters of the text.
bool regex_run(match_state& s, const str& pattern)
{
    slice pat{pattern.data(), pattern.length()};
    if (!pattern_is_valid(pat, 0))
        return false;
    for (int start = 0; start <= s.n + 1 && s.steps > 0; start++) {
        s.count = 1;
        int used = match_sequence(s, pat, start);
        if (used == 0)
            continue;
        str chars = element_chars(s, start, start + used);
        if (!chars.empty()) {
            s.group[0] = chars;
            return true;
        }
    }
    return false;
}

void state_init(match_state& s, const str& text, bool nocase)
{
    s.text = text.data();
    s.n = text.length();
    s.nocase = nocase;
    s.count = 1;
    s.steps = regex_step_limit;
    s.depth = 0;
    s.subject = &text;
}

bool is_run_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '/';
}

int find_nocase(const str& text, const str& needle)
{
    int n = text.length(), m = needle.length();
    const char* t = text.data();
    const char* k = needle.data();
    for (int i = 0; i + m <= n; i++) {
        int j = 0;
        while (j < m && fold(t[i + j], true) == fold(k[j], true))
            j++;
        if (j == m)
            return i;
    }
    return -1;
}

// False when the pattern's leading literal run cannot be in the text, so no
// match is possible. Alternatives make the run optional, so they skip the test;
// a quantified last character may occur zero times, so it is left out.
bool literal_run_present(const str& text, const str& pattern, bool nocase)
{
    const char* p = pattern.data();
    int len = pattern.length(), run = 0;
    while (run < len && is_run_char(p[run]))
        run++;
    if (run == 0 || run == len || pattern.contains('|'))
        return true;
    if (p[run] == '?' || p[run] == '*' || p[run] == '{')
        run--;
    if (run == 0)
        return true;
    str needle = pattern.left(run);
    return (nocase ? find_nocase(text, needle) : text.find(needle)) >= 0;
}

// The pieces between every occurrence of the delimiter; empty pieces count.
str expression_piece(const str& expression, int index)
{
    char delimiter = (char)expression.at(0);
    int from = 1;
    for (int k = 0; k < index; k++) {
        int at = -1;
        for (int i = from; i < expression.length(); i++) {
            if (expression.at(i) == (u8)delimiter) {
                at = i;
                break;
            }
        }
        if (at < 0)
            return str();
        from = at + 1;
    }
    int to = from;
    while (to < expression.length() && expression.at(to) != (u8)delimiter)
        to++;
    return from < expression.length() ? expression.substr(from, to - from) : str();
}

str fill_replacement(const str& replacement, const match_state& s, const regex_variables& variables)
{
    str out;
    const char* p = replacement.data();
    int len = replacement.length();
    for (int i = 0; i < len; i++) {
        if (p[i] != '\\' || i + 1 == len) {
            out.append(p[i]);
            continue;
        }
        char x = p[++i];
        if (x >= '1' && x <= '9') {
            out.append(s.group[x - '0']);
            continue;
        }
        auto v = variables.find(x);
        if (v != variables.end())
            out.append(v->second);
        else
            out.append(x);
    }
    return out;
}

} // namespace

str regex_replace(const str& text, const str& expression, const regex_variables& variables)
{
    if (expression.empty())
        return str::null;
    str pattern = expression_piece(expression, 0);
    str replacement = expression_piece(expression, 1);
    bool nocase = expression_piece(expression, 2).contains('i');
    if (replacement.empty())
        pattern = expression;
    if (!literal_run_present(text, pattern, nocase))
        return str::null;
    match_state s;
    state_init(s, text, nocase);
    if (!regex_run(s, pattern))
        return str::null;
    if (replacement.empty())
        return s.group[0];
    return fill_replacement(replacement, s, variables);
}

str regex_replace(const str& text, const str& expression)
{
    static const regex_variables none;
    return regex_replace(text, expression, none);
}

str regex_search(const str& text, const str& pattern, bool nocase)
{
    match_state s;
    state_init(s, text, nocase);
    if (!regex_run(s, pattern))
        return str::null;
    return s.group[0];
}

str enum_domain(const str& number, const str& suffix)
{
    str digits;
    for (int i = 0; i < number.length(); i++) {
        char c = (char)number.at(i);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            return str::null;
        if (c >= '0' && c <= '9')
            digits.append(c);
    }
    str out;
    for (int i = digits.length() - 1; i >= 0; i--) {
        out.append((char)digits.at(i));
        out.append('.');
    }
    out.append(suffix);
    return out;
}

str make_enum_domain(const str& user, const str& host)
{
    return enum_domain(user, host);
}
