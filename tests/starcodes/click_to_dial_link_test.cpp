// The web's base address and the click-to-dial links as one table: c2d_root
// "-" makes the links relative to the page, a set root is used unchanged; the
// user portal's relative link names only the destination; otherwise the
// scheme follows pref_http_scheme and the open listeners (https only with an
// HTTPS listener), the host is our outward address with the listener's port.
#include <gtest/gtest.h>

#include <list>

#include "net/host_network.h"
#include "net/ip_adr.h"
#include "net/tcp.h"
#include "net/web_listeners.h"
#include "starcodes/click_to_dial_link.h"
#include "tests/calls/system_events_fixture.h"
#include "tests/common/ports.h"

namespace click_to_dial_link_test {

class click_to_dial_link : public system_events_test {
protected:
    void TearDown() override
    {
        http_listeners.clear();
        system_events_test::TearDown();
    }

    // A web listener on a free loopback port; its port.
    static int open_listener(bool https, int mode = 0)
    {
        http_listener l;
        l.https = https;
        l.mode = mode;
        int port = free_port(SOCK_STREAM);
        EXPECT_TRUE(TCP::listen(l.listener, port, str("127.0.0.1")));
        http_listeners.push_back(l);
        return port;
    }

    // Our address toward the internet, as others reach the web server.
    static std::string own_address()
    {
        str own = get_local_ip_for(string_to_ip(str("198.51.100.1")));
        return own.empty() ? std::string("localhost") : text_of(ip_to_string(own, true));
    }
};

TEST_F(click_to_dial_link, links_and_base_address_follow_the_root_the_scheme_and_the_listeners)
{
    struct link_case {
        const char* why;
        const char* root;           // c2d_root
        const char* scheme;         // pref_http_scheme
        bool http, https, ldap;     // listeners open
        const char* number;
        bool relative;
        const char* base;           // "@" stands for our address, "#" for the HTTP port, "$" the HTTPS one
        const char* link;           // after the base and its slash
    } cases[] = {
        {"root - gives relative links", "-", "http", true, false, false, "202", false, "-",
         "remote_call.htm?user=41%40localhost&dest=202"},
        {"a set root is used unchanged", "https://pbx.example", "", true, true, false, "202", false,
         "https://pbx.example", "https://pbx.example/remote_call.htm?user=41%40localhost&dest=202"},
        {"the portal's link names the destination only", "", "http", true, false, false, "+1 555", true,
         "http://@:#", "pac_remote_call.htm?dest=%2B1+555"},
        {"the destination is encoded", "https://pbx.example", "", true, false, false, "+1 555", false,
         "https://pbx.example", "https://pbx.example/remote_call.htm?user=41%40localhost&dest=%2B1+555"},
        {"empty scheme with only HTTP", "", "", true, false, false, "202", false, "http://@:#",
         "http://@:#/remote_call.htm?user=41%40localhost&dest=202"},
        {"empty scheme with an HTTPS listener", "", "", true, true, false, "202", false, "https://@:$",
         "https://@:$/remote_call.htm?user=41%40localhost&dest=202"},
        {"https without an HTTPS listener", "", "https", true, false, false, "202", false, "http://@:#",
         "http://@:#/remote_call.htm?user=41%40localhost&dest=202"},
        {"an LDAP listener is no HTTPS one", "", "", true, false, true, "202", false, "http://@:#",
         "http://@:#/remote_call.htm?user=41%40localhost&dest=202"},
        {"http chosen although HTTPS listens", "", "http", true, true, false, "202", false, "http://@:#",
         "http://@:#/remote_call.htm?user=41%40localhost&dest=202"},
    };
    for (const link_case& c : cases) {
        http_listeners.clear();
        int http_port = c.http ? open_listener(false) : 0;
        int https_port = c.https ? open_listener(true) : 0;
        if (c.ldap)
            open_listener(true, 3);
        set(setting_c2d_root, c.root);
        set(setting_pref_http_scheme, c.scheme);
        auto fill = [&](const std::string& text) {
            std::string out;
            for (char ch : text)
                out += ch == '@'   ? own_address()
                       : ch == '#' ? std::to_string(http_port)
                       : ch == '$' ? std::to_string(https_port)
                                   : std::string(1, ch);
            return out;
        };
        EXPECT_EQ(text_of(get_pbx_base_url()), fill(c.base)) << c.why;
        EXPECT_EQ(text_of(make_click_to_dial_link(1, str(c.number), c.relative)), fill(c.link)) << c.why;
    }
}

TEST_F(click_to_dial_link, the_default_port_is_left_out)
{
    // Port 80 cannot be opened here: the address query takes the default
    // port when no listener of the kind is open.
    set(setting_c2d_root, "");
    set(setting_pref_http_scheme, "http");
    EXPECT_EQ(text_of(get_pbx_base_url()), "http://" + own_address());
    set(setting_pref_http_scheme, "https");
    EXPECT_EQ(text_of(get_pbx_base_url()), "http://" + own_address());
}

}  // namespace click_to_dial_link_test
