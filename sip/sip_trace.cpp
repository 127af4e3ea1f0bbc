// sip/sip_trace.cpp -- logging SIP messages and copying them into the
// message traces of their call ports, with the secrets masked.
#include "sip/sip_trace.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "settings/settings.h"
#include "runtime/log.h"
#include "net/host_port.h"
#include "sip/port_traces.h"
#include "sip/sip_header_lines.h"

namespace {

struct span {
    int from;
    int to;
};

bool ends_value(char c)
{
    return c == '|' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';' || c == ',';
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// One physical line's share of a header: `length` bytes at `at` of the message
// text stand at `joined_at` of the joined header.
struct piece {
    int at;
    int joined_at;
    int length;
};

// A header as the parser reads it: its lines joined (header_line_reader), with
// where each piece came from, so that a span of the joined text maps back.
struct joined_header {
    str text;
    std::vector<piece> pieces;

    void add(const str& message, const str& line)
    {
        if (line.empty())
            return;
        pieces.push_back(piece{(int)(line.data() - message.data()), text.length(), line.length()});
        text.append(line);
    }

    // The bytes of the message text under [from, to) of the joined text.
    void map_back(int from, int to, std::vector<span>& out) const
    {
        for (const piece& pc : pieces) {
            int a = std::max(from, pc.joined_at);
            int b = std::min(to, pc.joined_at + pc.length);
            if (a < b)
                out.push_back(span{pc.at + a - pc.joined_at, pc.at + b - pc.joined_at});
        }
    }
};

bool is_secret_param(const str& name)
{
    return name.equals_nocase("response") || name.equals_nocase("cnonce");
}

// Credentials of an Authorization or Proxy-Authorization value (from..n of p):
// the response and cnonce of Digest (RFC 2617 3.2.2: anywhere in the list,
// names in any case, blanks around "=", quoted or not), all that follows any
// other scheme's word (Basic carries the password itself).
void find_credentials(const char* p, int from, int n, std::vector<span>& out)
{
    int i = from;
    while (i < n && !is_blank(p[i]))
        i++;
    str scheme(p + from, i - from);
    while (i < n && is_blank(p[i]))
        i++;
    if (!scheme.equals_nocase("Digest")) {
        // A scheme word with nothing after it may be the credentials
        // themselves, or a Digest list run into its scheme by the folding.
        out.push_back(span{i < n ? i : from, n});
        return;
    }
    while (i < n) {
        while (i < n && (is_blank(p[i]) || p[i] == ','))
            i++;
        int name_at = i;
        while (i < n && is_token_char(p[i]))
            i++;
        str name(p + name_at, i - name_at);
        if (name.empty()) {
            i++;
            continue;
        }
        while (i < n && is_blank(p[i]))
            i++;
        if (i >= n || p[i] != '=')
            continue;
        i++;
        while (i < n && is_blank(p[i]))
            i++;
        int value_at = i;
        int value_end;
        if (i < n && p[i] == '"') {
            value_at = ++i;
            while (i < n && p[i] != '"')
                i += p[i] == '\\' ? 2 : 1;
            value_end = std::min(i, n);
            i++;
        } else {
            while (i < n && !is_blank(p[i]) && p[i] != ',')
                i++;
            value_end = i;
        }
        if (is_secret_param(name) && value_end > value_at)
            out.push_back(span{value_at, value_end});
    }
}

// The credentials of one header, when it is an Authorization or a
// Proxy-Authorization header.
void mask_header(const joined_header& h, std::vector<span>& out)
{
    if (h.text.empty())
        return;
    str name, value;
    cut_header_line(h.text, name, value);
    if (!name.equals_nocase(c_authorization) && !name.equals_nocase(c_proxy_authorization))
        return;
    if (value.empty())
        return;
    int value_at = (int)(value.data() - h.text.data());
    std::vector<span> joined;
    find_credentials(h.text.data(), value_at, value_at + value.length(), joined);
    for (const span& s : joined)
        h.map_back(s.from, s.to, out);
}

// Every header of the text, cut into lines and joined as the parser does
// (str::get_line, a blank or a tab opening a continuation line). The blank
// line does not stop the walk: a message/sipfrag body carries headers too.
void find_header_secrets(const str& text, std::vector<span>& out)
{
    str work = text;
    joined_header h;
    while (!work.empty()) {
        str line = work.get_line();
        if (!line.empty() && is_blank(line.at(0))) {
            h.add(text, line.trim_left(str::lws));
            continue;
        }
        mask_header(h, out);
        h = joined_header();
        if (!line.empty())
            h.add(text, line);
    }
    mask_header(h, out);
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
    if (n > 0)
        find_header_secrets(text, spans);
    for (int i = 0; i < n; i++) {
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
        // Spans that overlap (a key inside a quoted response) mask as one.
        if (s.from < copied) {
            copied = std::max(copied, s.to);
            continue;
        }
        out.append(p + copied, s.from - copied);
        out.append("********");
        copied = s.to;
    }
    out.append(p + copied, n - copied);
    return out;
}

void trace_sip_packet(const sip_packet& message, const str& address, const str& direction, const str& message_text)
{
    // An empty watch list watches nobody: no copy of it is needed then.
    if (setting_equals(switch_setting_of(message.cseq_method), str::f) &&
        (setting_equals(setting_log_sip_watchlist, str::null) ||
         !watched(address, get_setting(setting_log_sip_watchlist))))
        return;
    int level = get_setting_int(setting_log_sip_level);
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
