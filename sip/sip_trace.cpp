// sip/sip_trace.cpp -- logging SIP messages and copying them into the
// message traces of their call ports, with the secrets masked.
#include "sip/sip_trace.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "settings/settings.h"
#include "runtime/log.h"
#include "sip/port_traces.h"
#include "net/host_port.h"

namespace {

struct span {
    int from;
    int to;
};

bool starts_nocase(const char* p, int n, int at, const char* word)
{
    int w = (int)strlen(word);
    return at + w <= n && strncasecmp(p + at, word, (size_t)w) == 0;
}

bool ends_value(char c)
{
    return c == '|' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';' || c == ',';
}

// The value of response= in an Authorization or Proxy-Authorization line
// that begins at line_start.
void find_digest_response(const char* p, int n, int line_start, std::vector<span>& out)
{
    if (!starts_nocase(p, n, line_start, "authorization:") && !starts_nocase(p, n, line_start, "proxy-authorization:"))
        return;
    for (int i = line_start; i < n && p[i] != '\r' && p[i] != '\n'; i++) {
        if (!starts_nocase(p, n, i, "response=") || (i > 0 && p[i - 1] != ' ' && p[i - 1] != ',' && p[i - 1] != '\t'))
            continue;
        int from = i + 9;
        int to = from;
        if (from < n && p[from] == '"') {
            from++;
            to = from;
            while (to < n && p[to] != '"' && p[to] != '\r' && p[to] != '\n')
                to++;
        } else {
            while (to < n && !ends_value(p[to]))
                to++;
        }
        if (to > from)
            out.push_back(span{from, to});
        return;
    }
}

// Whether the host of a transport:address:port text equals the host of one
// item of the watch list.
bool watched(const str& address, const str& watch_list)
{
    int colon = address.find(":");
    str host = get_host_part(colon < 0 ? address : address.substr(colon + 1));
    for (int i = 0;; i++) {
        str item = watch_list.field(i, ' ');
        if (item.empty())
            return false;
        if (get_host_part(item) == host)
            return true;
    }
}

int switch_setting_of(const str& cseq_method)
{
    if (cseq_method == "REGISTER")
        return setting_log_sip_register;
    if (cseq_method == "SUBSCRIBE" || cseq_method == "NOTIFY" || cseq_method == "PUBLISH" || cseq_method == "MESSAGE")
        return setting_log_sip_subnot;
    if (cseq_method == "OPTIONS")
        return setting_log_sip_options;
    return setting_log_sip_dialog;
}

} // namespace

str mask_sip_secrets(const str& text)
{
    const char* p = text.data();
    int n = text.length();
    std::vector<span> spans;
    for (int i = 0; i < n; i++) {
        if (i == 0 || p[i - 1] == '\n')
            find_digest_response(p, n, i, spans);
        if (p[i] == 'i' && i + 7 <= n && memcmp(p + i, "inline:", 7) == 0) {
            int to = i + 7;
            while (to < n && !ends_value(p[to]))
                to++;
            if (to > i + 7)
                spans.push_back(span{i + 7, to});
            i = to - 1;
        }
    }
    if (spans.empty())
        return text;
    std::sort(spans.begin(), spans.end(), [](const span& a, const span& b) { return a.from < b.from; });
    str out;
    int copied = 0;
    for (const span& s : spans) {
        if (s.from < copied)
            continue;
        out.append(p + copied, s.from - copied);
        out.append("********");
        copied = s.to;
    }
    out.append(p + copied, n - copied);
    return out;
}

void trace_sip_packet(const sip_packet& message, const str& address, const str& direction, const str& message_text)
{
    if (get_setting(switch_setting_of(message.cseq_method)) == "false" &&
        !watched(address, get_setting(setting_log_sip_watchlist)))
        return;
    int level = get_setting(setting_log_sip_level).to_int();
    bool to_log = log_enabled(1, level);
    bool to_port = message.port_index >= 0 && message.port_index <= 511;
    if (!to_log && !to_port)
        return;
    str masked = mask_sip_secrets(message_text);
    if (to_log)
        log_message(1, level, str::format("SIP %s %s:", direction, address), masked);
    if (to_port)
        append_message_trace(message.port_index, masked, direction, address);
}
