// runtime/str_lines.cpp -- lines, fields and header blocks of a str.
// Owns:    nothing.
// Lock:    none of its own; results are slices that join the text's ring under
//          the allocator lock (slice_at), set_header builds a new block by appends.
// Runs on: any thread.
//
// The scans read the block's bytes by block offset and create the result handles
// only at the end, so a scan takes the allocator lock once, not per step.
#include "runtime/str.h"

namespace {

const char cr = '\r';
const char lf = '\n';

bool is_line_byte(char c) { return c == cr || c == lf; }

enum line_state { in_text, after_cr, after_lf, after_cr_lf, after_lf_cr };

line_state state_for(char c)
{
    return c == cr ? after_cr : c == lf ? after_lf : in_text;
}

// One byte of the line scanner; sets counted when a line end is counted at c.
// Folding joins only lines ended by CR LF and followed by a space or a tab.
line_state line_step(line_state s, char c, bool folding, bool& counted)
{
    counted = false;
    switch (s) {
    case in_text:
        return state_for(c);
    case after_cr:
        if (c == lf)
            return after_cr_lf;
        break;
    case after_lf:
        if (c == cr)
            return after_lf_cr;
        break;
    case after_cr_lf:
        if (folding && (c == ' ' || c == '\t'))
            return in_text;
        break;
    case after_lf_cr:
        break;
    }
    counted = true;
    return state_for(c);
}

// Block offset of the byte after the n-th counted line end in [from, to); to
// when there are fewer. A terminator that closes the range is not counted.
int scan_line_ends(const char* b, int from, int to, int n, bool folding)
{
    if (n < 1)
        return from;
    line_state s = in_text;
    int found = 0;
    for (int p = from; p < to; p++) {
        bool counted;
        s = line_step(s, b[p], folding, counted);
        if (counted && ++found == n)
            return p;
    }
    return to;
}

int back_over_line_bytes(const char* b, int floor, int p)
{
    while (p > floor && is_line_byte(b[p - 1]))
        p--;
    return p;
}

int first_line_byte(const char* b, int p, int to)
{
    while (p < to && !is_line_byte(b[p]))
        p++;
    return p;
}

// A separator byte or a set of them; a byte separator also ends a field at CR
// or LF, a set only at its own bytes.
struct field_sep {
    char sep;
    const str* set;     // null: use sep

    bool is_sep(char c) const { return set ? char_in_set(c, *set) : c == sep; }
    bool ends_field(char c) const { return is_sep(c) || (!set && is_line_byte(c)); }
};

// Block offset where field index starts in [from, to), or -1 when there is none.
// The search for the next field crosses line ends.
int field_begin(const char* b, int from, int to, int index, const field_sep& fs)
{
    int p = from;
    while (p < to && fs.is_sep(b[p]))
        p++;
    for (int k = 0; k < index && p < to; k++) {
        while (p < to && !fs.is_sep(b[p]))
            p++;
        while (p < to && fs.is_sep(b[p]))
            p++;
    }
    return p < to ? p : -1;
}

int field_end(const char* b, int p, int to, const field_sep& fs)
{
    while (p < to && !fs.ends_field(b[p]))
        p++;
    return p;
}

// One logical line of a header block (folding on), in block offsets.
struct header_span {
    int begin;          // first byte of the line
    int text_end;       // end of its text: the trailing CR and LF bytes left out
    int stop;           // first byte of the next line (or the end)
    int name_from;      // untrimmed name: field 0 at sep of the text
    int name_to;
};

// The logical line starting at at; false when at is the end.
bool header_at(const char* b, int at, int to, char sep, header_span& out)
{
    if (at >= to)
        return false;
    out.begin = at;
    out.stop = scan_line_ends(b, at, to, 1, true);
    out.text_end = back_over_line_bytes(b, at, out.stop);
    field_sep fs{sep, nullptr};
    out.name_from = field_begin(b, at, out.text_end, 0, fs);
    if (out.name_from < 0)
        out.name_from = out.text_end;
    out.name_to = field_end(b, out.name_from, out.text_end, fs);
    return true;
}

void trim_span(const char* b, const str& set, int& from, int& to)
{
    while (from < to && char_in_set(b[from], set))
        from++;
    while (to > from && char_in_set(b[to - 1], set))
        to--;
}

bool name_matches(const char* b, int from, int to, const str& name, const str& short_name)
{
    if (name.equals_nocase(b + from, to - from))
        return true;
    return !short_name.empty() && short_name.equals_nocase(b + from, to - from);
}

// The first logical line whose trimmed name matches; false when none does.
// Blank lines are passed over and the walk runs to the end of the text.
bool find_header(const str& text, const str& name, const str& short_name, char sep,
                 const str& trim_set, header_span& out)
{
    const char* b = text.block_bytes();
    for (int at = text.start; header_at(b, at, text.end, sep, out); at = out.stop) {
        if (out.text_end == out.begin)
            continue;
        int from = out.name_from, to = out.name_to;
        trim_span(b, trim_set, from, to);
        if (name_matches(b, from, to, name, short_name))
            return true;
    }
    return false;
}

// Appends the block bytes [from, to); b may be null when the range is empty.
void append_span(str& out, const char* b, int from, int to)
{
    if (to > from)
        out.append(b + from, to - from);
}

} // namespace

str str::field(int index, char sep) const
{
    field_sep fs{sep, nullptr};
    const char* b = block_bytes();
    int from = field_begin(b, start, end, index, fs);
    if (from < 0)
        return str();
    return slice_at(from, field_end(b, from, end, fs));
}

str str::field(int index, const str& set) const
{
    field_sep fs{0, &set};
    const char* b = block_bytes();
    int from = field_begin(b, start, end, index, fs);
    if (from < 0)
        return str();
    return slice_at(from, field_end(b, from, end, fs));
}

str str::fields_from(int index, char sep) const
{
    field_sep fs{sep, nullptr};
    int from = field_begin(block_bytes(), start, end, index, fs);
    return from < 0 ? str() : slice_at(from, end);
}

str str::fields_from(int index, const str& set) const
{
    field_sep fs{0, &set};
    int from = field_begin(block_bytes(), start, end, index, fs);
    return from < 0 ? str() : slice_at(from, end);
}

int str::line_end_offset(int lines, bool folding) const
{
    return scan_line_ends(block_bytes(), start, end, lines, folding);
}

// Steps back over CR and LF no further than the line's own first byte, so an
// empty line's text ends where the line starts, not inside the line before it.
int str::line_text_end(int line, bool folding) const
{
    const char* b = block_bytes();
    int line_start = scan_line_ends(b, start, end, line, folding);
    int line_stop = scan_line_ends(b, start, end, line + 1, folding);
    return back_over_line_bytes(b, line_start, line_stop);
}

str str::line(int index) const
{
    const char* b = block_bytes();
    int p = scan_line_ends(b, start, end, index, false);
    if (p == end)
        return str();
    return slice_at(p, first_line_byte(b, p, end));
}

str str::get_line()
{
    if (empty())
        return str();
    const char* b = block_bytes();
    int p = scan_line_ends(b, start, end, 1, false);
    if (p < end) {
        str first = slice_at(start, first_line_byte(b, start, end));
        start = p;   // the rest of the same block: no ring change
        return first;
    }
    str whole = slice_at(start, back_over_line_bytes(b, start, end));
    cleanup();
    return whole;
}

str str::header_line(const str& name, const str& short_name, char sep, const str& trim_set) const
{
    header_span h;
    if (!find_header(*this, name, short_name, sep, trim_set, h))
        return str();
    return slice_at(h.begin, h.text_end);
}

str str::header_line(const str& name, char sep, const str& trim_set) const
{
    return header_line(name, str::null, sep, trim_set);
}

// The value starts after the untrimmed name field and one separator byte.
str str::header_value(const str& name, const str& short_name, char sep, const str& trim_set) const
{
    header_span h;
    if (!find_header(*this, name, short_name, sep, trim_set, h))
        return str();
    const char* b = block_bytes();
    int from = h.name_to, to = h.text_end;
    if (from < to && b[from] == sep)
        from++;
    trim_span(b, trim_set, from, to);
    return from < to ? slice_at(from, to) : str();
}

str str::header_value(const str& name, char sep, const str& trim_set) const
{
    return header_value(name, str::null, sep, trim_set);
}

// Walks up to the first empty line. A matching line (untrimmed name) is replaced
// keeping the name as written; otherwise the new line goes before the empty line,
// or at the end, after a CR LF when the last line has no terminator (else the new
// line would run on into the old one).
str str::set_header(const str& name, const str& short_name, const str& value, char sep,
                    const str& prefix) const
{
    const char* b = block_bytes();
    header_span h;
    int cut = end, resume = end;
    str out;
    for (int at = start; header_at(b, at, end, sep, h); at = h.stop) {
        if (h.text_end == h.begin) {
            cut = resume = h.begin;
            break;
        }
        if (name_matches(b, h.name_from, h.name_to, name, short_name)) {
            cut = h.begin;
            resume = h.stop;
            break;
        }
    }
    append_span(out, b, start, cut);
    if (cut == resume) {
        if (cut == end && end > start && !is_line_byte(b[end - 1]))
            out.append(str::crlf);
        out.append(name);
    } else {
        append_span(out, b, h.name_from, h.name_to);
    }
    out.append(sep).append(prefix).append(value).append(str::crlf);
    append_span(out, b, resume, end);
    return out;
}

str str::set_header(const str& name, const str& value, char sep, const str& prefix) const
{
    return set_header(name, str::null, value, sep, prefix);
}
