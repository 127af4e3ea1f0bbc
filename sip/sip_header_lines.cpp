// sip/sip_header_lines.cpp -- header lines of a message text.
#include "sip/sip_header_lines.h"

static const str blank_tab(" \t");

line_cut cut_line(const char* p, int n, int from)
{
    int i = from;
    while (i < n && p[i] != '\r' && p[i] != '\n')
        i++;
    line_cut c{i, i};
    if (i < n) {
        c.next = i + 1;
        // A CR LF or LF CR pair is one line end.
        if (c.next < n && (p[c.next] == '\r' || p[c.next] == '\n') && p[c.next] != p[i])
            c.next++;
    }
    return c;
}

namespace {

bool is_header_lws(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Offsets of the name and the value of the line p[from, to), trimmed.
struct header_cut {
    int name_from, name_to, value_from, value_to;
};

header_cut cut_span(const char* p, int from, int to)
{
    int i = from;
    while (i < to && p[i] == ':')
        i++;
    header_cut c;
    c.name_from = i;
    while (i < to && p[i] != ':')
        i++;
    c.name_to = i;
    while (i < to && p[i] == ':')
        i++;
    c.value_from = i;
    c.value_to = to;
    while (c.name_from < c.name_to && is_header_lws(p[c.name_from]))
        c.name_from++;
    while (c.name_to > c.name_from && is_header_lws(p[c.name_to - 1]))
        c.name_to--;
    while (c.value_from < c.value_to && is_header_lws(p[c.value_from]))
        c.value_from++;
    while (c.value_to > c.value_from && is_header_lws(p[c.value_to - 1]))
        c.value_to--;
    return c;
}

// The cut's slices; its offsets count from the first byte of text.
void take_cut(const str& text, const header_cut& c, str& name, str& value)
{
    name = text.substr(c.name_from, c.name_to - c.name_from);
    value = c.value_to > c.value_from ? text.substr(c.value_from, c.value_to - c.value_from) : str();
}

} // namespace

void cut_header_line(const str& line, str& name, str& value)
{
    const char* p = line.data();
    take_cut(line, cut_span(p, 0, line.length()), name, value);
}

// A line that opens with a blank or a tab continues the pending one, even
// when nothing is pending; an empty line or the end of the text ends the head.
bool header_line_reader::next(str& name, str& value)
{
    const char* p = work.data();
    int n = work.length();
    while (!done) {
        int from = at;
        int to = at;
        if (at < n) {
            line_cut c = cut_line(p, n, at);
            to = c.text_end;
            at = c.next;
        }
        if (to > from && (p[from] == ' ' || p[from] == '\t')) {
            while (from < to && (p[from] == ' ' || p[from] == '\t'))
                from++;
            if (!is_folded) {
                folded = has_pending ? work.substr(pending_from, pending_to - pending_from) : str();
                is_folded = true;
            }
            folded.append(p + from, to - from);
            has_pending = true;
            continue;
        }
        bool had = has_pending;
        if (had) {
            if (is_folded)
                cut_header_line(folded, name, value);
            else
                take_cut(work, cut_span(p, pending_from, pending_to), name, value);
        }
        is_folded = false;
        folded.clear();
        if (to == from) {
            done = true;
            has_pending = false;
        } else {
            pending_from = from;
            pending_to = to;
            has_pending = true;
        }
        if (had)
            return true;
    }
    return false;
}

bool read_sip_number(const str& text, uint32_t max, uint32_t& out_value)
{
    int n = text.length();
    if (n == 0)
        return false;
    const u8* p = text.bytes();
    uint64_t v = 0;
    for (int i = 0; i < n; i++) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        v = v * 10 + (uint64_t)(p[i] - '0');
        if (v > max)
            return false;
    }
    out_value = (uint32_t)v;
    return true;
}

void split_cseq(const str& value, str& out_number, str& out_method, str& out_rest)
{
    out_number = value.field(0, blank_tab);
    out_method = value.field(1, blank_tab);
    out_rest = value.fields_from(2, blank_tab);
}
