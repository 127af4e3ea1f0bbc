// sip/sip_lists.cpp -- comma-separated lists of header values (Contact, Route,
// Record-Route, Path, Via) and the parameters of one value.
#include "sip/sip_packet.h"

#include "runtime/quoting.h"

// Cuts header values apart, either one named parameter out of a single value or a comma-separated
// value into entries added to the caller's list. Both splitters run one step past the last
// character, so the end of the text closes the final entry as a comma would. Neither empties its
// list first, so several header lines of one name add up in order.
str get_header_param(const str& value, const str& name)
{
    const char* p = value.data();
    for (int i = 0; i < value.length(); i++)
        if (p[i] == ';')
            return value.substr(i + 1).get_param(name, ';');
    return str();
}

void split_name_addr_list(std::vector<name_addr>& list, const str& value)
{
    const char* p = value.data();
    int n = value.length();
    int from = 0;
    bool quoted = false;
    bool escaped = false;
    int angle = 0;
    for (int i = 0; i <= n; i++) {
        if (i < n) {
            char c = p[i];
            if (quoted) {
                if (escaped)
                    escaped = false;
                else if (c == '\\')
                    escaped = true;
                else if (c == '"')
                    quoted = false;
                continue;
            }
            if (c == '"') {
                quoted = true;
                continue;
            }
            // In "<sip:a@b;x=1,2>, <sip:c@d>" the first comma is met at depth 1 and kept, the
            // second at depth 0 and cuts. A stray ">" cannot take the depth below 0.
            if (c == '<')
                angle++;
            else if (c == '>' && angle > 0)
                angle--;
            if (c != ',' || angle > 0)
                continue;
        }
        str entry = value.substr(from, i - from).trim(str::lws);
        if (!entry.empty())
            list.push_back(name_addr(entry));
        from = i + 1;
    }
}

void split_via_list(std::vector<str>& list, const str& value)
{
    const char* p = value.data();
    int n = value.length();
    int from = 0;
    int state = quote_outside;
    for (int i = 0; i <= n; i++) {
        if (i < n) {
            char c = p[i];
            // Taken before the step, so a comma is judged by the state that the characters before
            // it left.
            bool outside = state == quote_outside;
            quote_state_step(state, c);
            if (!(outside && c == ','))
                continue;
        }
        str item = value.substr(from, i - from).trim(str::lws);
        if (item.empty())
            return;
        list.push_back(item);
        from = i + 1;
    }
}
