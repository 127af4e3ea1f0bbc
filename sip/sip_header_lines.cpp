// sip/sip_header_lines.cpp -- header lines of a message text.
#include "sip/sip_header_lines.h"

static const str blank_tab(" \t");

void cut_header_line(const str& line, str& name, str& value)
{
    const char* p = line.data();
    int n = line.length();
    int i = 0;
    while (i < n && p[i] == ':')
        i++;
    int name_start = i;
    while (i < n && p[i] != ':')
        i++;
    name = line.substr(name_start, i - name_start).trim(str::lws);
    while (i < n && p[i] == ':')
        i++;
    value = i < n ? line.substr(i).trim(str::lws) : str();
}

// A line that opens with a blank or a tab continues the pending one, even
// when nothing is pending; an empty line or the end of the text ends the head.
bool header_line_reader::next(str& name, str& value)
{
    while (!done) {
        bool at_end = work.empty();
        str line = at_end ? str() : work.get_line();
        int first = line.at(0);
        if (!line.empty() && (first == ' ' || first == '\t')) {
            pending.append(line.trim_left(blank_tab));
            has_pending = true;
            continue;
        }
        bool had = has_pending;
        str finished = pending;
        if (line.empty()) {
            done = true;
            has_pending = false;
        } else {
            pending = line;
            has_pending = true;
        }
        if (had) {
            cut_header_line(finished, name, value);
            return true;
        }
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
