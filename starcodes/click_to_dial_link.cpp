// starcodes/click_to_dial_link.cpp -- the web's base address and the
// click-to-dial links (see the header).
#include "starcodes/click_to_dial_link.h"

#include "accounts/caller_identity.h"
#include "net/ip_adr.h"
#include "net/web_listeners.h"
#include "runtime/protocol_words.h"
#include "runtime/web_text.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

// An address on the internet, outside every local network: only the route
// toward it is looked at, to find the address others reach us under.
static const char outward_probe_address[] = "198.51.100.1";

// Whether one of the web listeners (not the LDAP one) speaks HTTPS.
static bool https_listener_open()
{
    for (const http_listener& l : http_listeners)
        if (l.mode != connection_ldap && l.https)
            return true;
    return false;
}

str get_pbx_base_url()
{
    str root = get_setting(setting_c2d_root);
    if (!root.empty())
        return root;
    str scheme = get_setting(setting_pref_http_scheme);
    if (scheme.empty() || scheme == "https")
        scheme = https_listener_open() ? "https" : "http";
    str host;
    get_own_web_address(host, string_to_ip(outward_probe_address), scheme == "https");
    return str::format("%s://%s", scheme, host);
}

str make_click_to_dial_link(int account_id, const str& number, bool relative)
{
    str dest = url_encode(number);
    if (relative)
        return str::format("%s?dest=%s", c_pac_click_to_dial, dest);
    str base = get_pbx_base_url();
    str uri = get_account_uri(account_id, 0);
    str user = url_encode(uri.substr(uri.find(str(":")) + 1));
    if (base == "-")
        return str::format("%s?user=%s&dest=%s", c_click_to_dial, user, dest);
    return str::format("%s/%s?user=%s&dest=%s", base, c_click_to_dial, user, dest);
}
