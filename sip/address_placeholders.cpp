// sip/address_placeholders.cpp -- expanding the address placeholders and the
// address replacement map.
#include "sip/address_placeholders.h"

#include <cstring>

#include "net/web_listeners.h"
#include "settings/settings.h"
#include "net/ip_adr.h"
#include "runtime/log.h"
#include "runtime/mutex.h"
#include "net/listen_addresses.h"
#include "sip/sip_ports.h"

// Fills in our own address, port and transport in a SIP text for one transmission, and translates
// addresses through a map parsed from a setting. expand_address_placeholders scans the text,
// word_of classifies each placeholder and value_of computes its value from the transmission
// record. Address values then pass through replace_address, the lookup in the shared map. The map
// and its built flag are touched only under replacements_mutex, which is not held during the SIP
// address lookup.
static mutex replacements_mutex;
static std::map<str, str> address_replacements;
static bool replacements_built = false;

// Lock held.
static void build_locked()
{
    address_replacements.clear();
    str list = get_setting(setting_ip_replacement_list).trim(str::lws);
    for (int i = 0;; i++) {
        str item = list.field(i, ' ');
        if (item.empty())
            break;
        int slash = item.find("/");
        if (slash < 0)
            continue;
        str key = item.left(slash).trim(str::lws);
        str rest = item.substr(slash + 1);
        int second = rest.find("/");
        // An item of the form A/B/C gives key A and replacement B; whatever follows a second slash
        // is dropped.
        str replacement = (second < 0 ? rest : rest.left(second)).trim(str::lws);
        // Only the key has to be an IPv4 address. The replacement is any non-empty text and goes
        // out as written.
        if (!is_ipv4_address(key) || replacement.empty())
            continue;
        // When a key occurs twice in the list, the later item wins.
        address_replacements[key] = replacement;
        if (log_enabled(1, 5))
            log_message(1, 5, str::format("SIP IP address representation: %s -> %s", key, replacement), str::null);
    }
    // Set even when no item was usable, so an empty list is not parsed again on every lookup.
    replacements_built = true;
}

// Parses the list even when the map is already built. Holding the lock across clear and refill
// keeps lookups from seeing a partial map.
void build_address_replacements()
{
    replacements_mutex.lock();
    build_locked();
    replacements_mutex.unlock();
}

str replace_address(const str& address)
{
    replacements_mutex.lock();
    if (!replacements_built)
        build_locked();
    str out = address;
    auto found = address_replacements.find(address);
    if (found != address_replacements.end())
        out = found->second;
    replacements_mutex.unlock();
    return out;
}

namespace {

enum placeholder_word { w_trans, w_adr, w_adrs, w_port, w_ipv, w_http, w_https, w_unknown };

// Compares the length first, because p is not terminated after n bytes and x-pre-adr must not
// match x-pre-adrs.
placeholder_word word_of(const char* p, int n)
{
    static const struct {
        const char* text;
        placeholder_word word;
    } words[] = {{"x-pre-trans", w_trans}, {"x-pre-adr", w_adr},   {"x-pre-adrs", w_adrs}, {"x-pre-port", w_port},
                 {"x-pre-ipv", w_ipv},     {"x-pre-http", w_http}, {"x-pre-https", w_https}};
    for (const auto& w : words)
        if ((int)strlen(w.text) == n && memcmp(w.text, p, (size_t)n) == 0)
            return w.word;
    return w_unknown;
}

// What one transmission knows of itself; the local SIP address is looked up
// once, when a placeholder first needs it.
struct transmission {
    // References to the caller's arguments: a transmission must not outlive the expansion call
    // that made it.
    const str& destination;
    sip_transport transport;
    const str& socket_name;
    bool local_known;
    ip_adr local;

    const ip_adr& local_sip()
    {
        if (!local_known) {
            local = get_local_sip_address(socket_name, transport, destination);
            local_known = true;
        }
        return local;
    }
};

bool binding_set(const str& adr)
{
    return !adr.empty() && !ip_is_all_zero(adr);
}

str value_of(placeholder_word word, transmission& t)
{
    switch (word) {
    case w_trans:
        return t.transport.name();
    case w_adr:
        return replace_address(ip_to_string(t.local_sip().adr, true));
    case w_adrs: {
        bool v6 = t.destination.length() == 16;
        // A 16-byte destination is IPv6 and selects the matching RTP binding. When that binding is
        // empty or all zero, the SIP address is looked up with an empty socket name, so the cached
        // local_sip result is not used here.
        const str& binding = v6 ? rtp_binding6 : rtp_binding4;
        str adr = binding_set(binding) ? binding : get_local_sip_address(str(), t.transport, t.destination).adr;
        return replace_address(ip_to_string(adr, false));
    }
    case w_port:
        return str::format("%d", t.local_sip().port);
    case w_ipv:
        return t.destination.length() == 16 ? "IP6" : "IP4";
    case w_http:
    case w_https: {
        str out;
        return get_own_web_address(out, t.destination, word == w_https);
    }
    default:
        return str();
    }
}

int find_bytes(const char* p, int n, int from, const char* needle, int needle_length)
{
    for (int i = from; i + needle_length <= n; i++)
        if (p[i] == needle[0] && memcmp(p + i, needle, (size_t)needle_length) == 0)
            return i;
    return -1;
}

} // namespace

str expand_address_placeholders(const str& text, const str& destination, sip_transport transport,
                                const str& socket_name)
{
    static const char prefix[] = "{x-pre-";
    const int prefix_length = (int)sizeof prefix - 1;
    const char* p = text.data();
    int n = text.length();
    int open = find_bytes(p, n, 0, prefix, prefix_length);
    if (open < 0)
        return text;
    // Made only once a placeholder is found, and shared by all of them, so x-pre-adr and
    // x-pre-port in one text come from the same lookup.
    transmission t{destination, transport, socket_name, false, ip_adr()};
    str out;
    int copied = 0;
    while (open >= 0) {
        int close = open + prefix_length;
        while (close < n && p[close] != '}')
            close++;
        if (close >= n)
            break;
        // The word ends at the first space or at the brace: {x-pre-port abc} expands like
        // {x-pre-port}, and the text after the space is dropped.
        int word_end = open + 1;
        while (word_end < close && p[word_end] != ' ')
            word_end++;
        placeholder_word word = word_of(p + open + 1, word_end - open - 1);
        if (word == w_unknown)
            break;
        out.append(p + copied, open - copied);
        out.append(value_of(word, t));
        // For "a{x-pre-port}b", open is 1 and close is 12, so copied becomes 13 and the final
        // append adds just "b".
        copied = close + 1;
        open = find_bytes(p, n, copied, prefix, prefix_length);
    }
    // Every way out of the loop ends here, so an unclosed or unknown placeholder is copied
    // literally with the rest.
    out.append(p + copied, n - copied);
    return out;
}
