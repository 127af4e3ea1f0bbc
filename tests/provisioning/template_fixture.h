// tests/provisioning/template_fixture.h -- the tables a provisioning template
// reads, in a fresh working directory: extension 201 (account 5) of
// "dom.test" with passwords, a button profile, two multicast paging groups
// and an address book, the provisioning parameters of the cases, and the web
// and SIP listeners on 127.0.0.1 whose ports the URLs carry.
#pragma once

#include <sys/socket.h>

#include <map>
#include <string>
#include <vector>

#include "db/column_names.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "net/ip_families.h"
#include "net/tcp.h"
#include "net/web_listeners.h"
#include "provisioning/template_processor.h"
#include "settings/settings.h"
#include "sip/sip_ports.h"
#include "tests/common/ports.h"
#include "tests/common/text.h"
#include "tests/runtime/test_dir.h"

namespace template_fixture {

// Gives each template test the same small telephone system: rows in the global tables, listeners
// on loopback ports, and a variable map holding the phone's address. SetUp builds these in a fixed
// order, with the tables emptied before they are filled, and TearDown drops the web listeners. A
// test then changes single cells, calls expand with the account ids it wants, and checks the text
// and, through count_logged, the log.
const int account_201 = 5;      // users row of extension 201
const int address_book_own = 4; // adrbook rows: 201's own, the domain's shared one, another domain's
const int address_book_shared = 6;

// Writes only the columns given and leaves the row's other cells alone, so a test can call it
// again on a fixture row to change a single value.
inline void set_cells(table& t, int row, const std::map<std::string, std::string>& cells)
{
    for (const auto& c : cells)
        t.set(row, str(c.first.c_str()), str(c.second.c_str()), false, false);
}

// Base class of the tests that expand templates. The ports are chosen anew for each test, and
// tests may add to `variables` before they expand.
class template_test : public temp_dir_test {
protected:
    int http_port = 0, https_port = 0, udp_port = 0, tcp_port = 0, tls_port = 0;
    std::map<str, str> variables;

    void SetUp() override
    {
        temp_dir_test::SetUp();
        set_log_category(10, true);
        // The schema is loaded once per process, while SetUp runs for each test; the static flag
        // remembers it across fixture objects.
        static bool schema = false;
        if (!schema)
            load_table_schema();
        schema = true;
        load_settings();    // the defaults and the key names, no pbx.xml here
        // The tables are global and keep the rows of the test before, so they are emptied before
        // the fixture's rows go in.
        clear_all_tables();
        fill_tables();
        open_listeners();
        variables = {{str("ip"), str((u8)127, (u8)0, (u8)0, (u8)1)}};
    }
    void TearDown() override
    {
        // The listeners are global too and would otherwise stay open after the test.
        http_listeners.clear();
        temp_dir_test::TearDown();
    }

    // The rows refer to each other by number: users row 5 has alias 5, the user_alias row that
    // names it "201", and id 3, its extensions row. Accounts 7 and 6 lead to extensions rows 4 and
    // 5 in the same way. A changed row number has to be changed in each place that refers to it.
    static void fill_tables()
    {
        set_cells(domains, 1, {{"name", "dom.test"}, {"mb_prefix", "*97"}, {"prov_user", "padmin"},
                               {"prov_pass", "ppass"}, {"prov_pin", "1357"}, {"dp", "b"}, {"code_park", "*85"}});
        set_cells(domain_alias, 1, {{"domain", "1"}, {"name", "dom.test"}});
        set_cells(users, account_201, {{"alias", "5"}, {"domain", "1"}, {"type", "extensions"}, {"id", "3"},
                                       {"param1", "first"}, {"param2", "second"}, {"param3", "third"}});
        set_cells(user_alias, 5, {{"user", "5"}, {"domain", "1"}, {"name", "201"}});
        set_cells(extensions, 3, {{"password", "sip-secret"}, {"web_pass", "web-secret"}, {"mb_pin", "4711"},
                                  {"lines", "2"}, {"buddies", "202 203"}, {"presence", "204"},
                                  {"first_name", "A&B"}, {"display_name", "<\"x\">"}, {"profile", "2"},
                                  {"lang_web", "de"}});
        // Extension 202 (account 7) of the same domain.
        set_cells(users, 7, {{"alias", "7"}, {"domain", "1"}, {"type", "extensions"}, {"id", "4"}});
        set_cells(user_alias, 7, {{"user", "7"}, {"domain", "1"}, {"name", "202"}});
        set_cells(extensions, 4, {{"password", "other"}});
        // Extension 203 (account 6): its id is also that of an address-book row.
        set_cells(users, 6, {{"alias", "6"}, {"domain", "1"}, {"type", "extensions"}, {"id", "5"}});
        set_cells(user_alias, 6, {{"user", "6"}, {"domain", "1"}, {"name", "203"}});
        set_cells(extensions, 5, {{"password", "not-yours"}});
        // Profile 2 of the domain: key 1 a line, key 2 first a speed dial, then a
        // busy lamp; profile 9 belongs to no domain of 201.
        set_cells(button_lists, 2, {{"domain", "1"}});
        set_cells(button_lists, 9, {{"domain", "2"}});
        set_cells(buttons, 1, {{"profile", "2"}, {"number", "1"}, {"type", "line"}});
        set_cells(buttons, 2, {{"profile", "2"}, {"number", "2"}, {"type", "speed"}});
        set_cells(buttons, 3, {{"profile", "9"}, {"number", "1"}, {"type", "park"}});
        set_cells(buttons, 4, {{"profile", "2"}, {"number", "2"}, {"type", "blf"}});
        // Paging groups: multicast, unicast, multicast for 201, multicast for 202 only.
        const char* const groups[][3] = {{"multicast", "239.0.0.1:5000", ""},
                                         {"unicast", "10.0.0.1:7000", ""},
                                         {"multicast", "239.0.0.2:6000", "201"},
                                         {"multicast", "239.0.0.3:6500", "202"}};
        // Group g takes users row 20 + g and hoots row g + 1, so rows 20 to 23 refer to hoots 1 to
        // 4, clear of the accounts 5 to 7.
        for (int g = 0; g < 4; g++) {
            set_cells(users, 20 + g, {{"domain", "1"}, {"type", "hoots"}, {"id", std::to_string(g + 1)}});
            set_cells(hoots, g + 1, {{"mode", groups[g][0]}, {"ip", groups[g][1]}, {"ext", groups[g][2]}});
        }
        set_cells(adrbook, address_book_own,
                  {{"domain", "1"}, {"user", "5"}, {"first", "Ann"}, {"name", "Lee"}, {"number", "300"},
                   {"speed", "*12"}});
        set_cells(adrbook, address_book_own + 1, {{"domain", "2"}, {"user", ""}, {"first", "Far"}});
        // An empty user makes this the domain's shared entry, whereas the row with user 5 is 201's
        // own.
        set_cells(adrbook, address_book_shared,
                  {{"domain", "1"}, {"user", ""}, {"name", "Shop"}, {"number", "301"}});
        // An address-book row whose id equals the account's.
        set_cells(adrbook, account_201, {{"domain", "1"}, {"user", "7"}, {"first", "Leak"}, {"number", "999"}});
        const char* const parameters[][2] = {{"p", "5"}, {"t", "tcp"}, {"full", "https://files.test/fw.bin"},
                                             {"file", "fw.bin"}, {"nested", "<{account}>"}};
        // Parameters fill rows 1 to 5; a test that adds its own uses a higher row so as not to
        // overwrite these.
        for (int p = 0; p < 5; p++)
            set_cells(pnp_parms, p + 1, {{"name", parameters[p][0]}, {"value", parameters[p][1]}});
    }

    void open_listeners()
    {
        // With IPv6 off, the listeners and the expected URLs deal with IPv4 only.
        system_ipv4 = true;
        system_ipv6 = false;
        http_port = free_port(SOCK_STREAM);
        https_port = free_port(SOCK_STREAM);
        udp_port = free_tcp_udp_port();
        tcp_port = free_port(SOCK_STREAM);
        tls_port = free_port(SOCK_STREAM);
        str loopback((u8)127, (u8)0, (u8)0, (u8)1);
        http_listeners.clear();
        // Plain HTTP comes first and HTTPS second, each on its own port.
        for (bool https : {false, true}) {
            http_listeners.push_back(http_listener{tcp_listener(), https, 0});
            // The listener is opened in its place in the vector, not as a local that is copied in
            // afterwards. A failed ASSERT leaves only this function; SetUp carries on after it.
            ASSERT_TRUE(TCP::listen(http_listeners.back().listener, https ? https_port : http_port, loopback));
        }
        // The port numbers are put into the settings before the SIP UDP ports are opened at the
        // end.
        set_setting_raw(setting_ip_sip_udp_port, str(std::to_string(udp_port).c_str()));
        set_setting_raw(setting_ip_sip_tcp_port, str(std::to_string(tcp_port).c_str()));
        set_setting_raw(setting_ip_sip_tls_port, str(std::to_string(tls_port).c_str()));
        set_setting_raw(setting_provision_domain_name, str("false"));
        set_setting_raw(setting_packet_size, str("20"));
        open_sip_udp_ports();
    }

    // Expands a text for the given accounts under the fixed file name "test.cfg"; no ids means no
    // account. The text passes through a C string, so it would end at a zero byte.
    std::string expand(const std::string& text, const std::vector<int>& ids, const char* encoding = "")
    {
        return text_of(expand_pnp_template(str(text.c_str()), str("test.cfg"), str(encoding), ids, variables, 1));
    }
    int count_logged(const std::string& part) const
    {
        // Counts matching lines, not matches: a line that holds the part twice adds one. The count
        // covers the log so far, so a test with several steps compares it before and after.
        int n = 0;
        for (const std::string& line : logged())
            n += line.find(part) != std::string::npos;
        return n;
    }
};

}  // namespace template_fixture
