// SetupTrunk from a trunks row with its domain's codes, names and numbers,
// and the trunks the core learns at start-up and after each change.
#include <gtest/gtest.h>

#include <algorithm>

#include "accounts/trunk_setup_hooks.h"
#include "calls/command_builders.h"
#include "calls/trunk_setup.h"
#include "calls_fixture.h"
#include "corebus/bus_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/xml.h"

namespace trunk_setup_test {

// The value of a field as the core reads it; "(none)" when it is missing.
std::string field_of(const std::string& body, const char* name)
{
    // Parses the command as its receiver would, so escaped text comes back plain. A field sent
    // empty gives "" and one left out gives "(none)", a difference the tests rely on.
    xml_tag command(str_of(body), 0);
    bus_fields fields(command.content());
    return fields.has(name) ? text_of(fields.get(name)) : "(none)";
}

// A test fills a trunks row, calls send_trunk_setup and reads the queued command back with
// take_body. Both domains hold the same three numbers and differ in their codes, so a difference
// in the DID list comes from the country code.
class trunk_setup : public calls_test {
protected:
    void SetUp() override
    {
        calls_test::SetUp();
        // Domain 1: Germany, Berlin, three numbers. Domain 2: no country code.
        domains.set(1, column::country_code, "49", false, false);
        // Area codes are stored with their leading zero and sent without it: 030 goes out as 30,
        // and the 0 of domain 2 leaves nothing.
        domains.set(1, column::area_code, "030", false, false);
        domains.set(2, column::area_code, "0", false, false);
        add_domain_name(1, "example.org");
        add_domain_name(1, "www.example.org");
        add_domain_name(2, "other.net");
        // The numbers are written out of order, so a sorted DID list cannot come from the row
        // order. Domain 1 has a country code and sends just the two global numbers; domain 2 sends
        // 41 as well, last because "+" sorts before "4" in byte order.
        for (int domain = 1; domain <= 2; domain++)
            for (const char* name : {"+4930222", "41", "+4930111"}) {
                int row = user_alias.new_row(false);
                user_alias.set(row, column::domain, str(domain, 0), false, false);
                user_alias.set(row, column::name, name, false, false);
            }
    }

    void TearDown() override
    {
        // trunk_setup_calls is global and outlives the test that fills it. It is cleared before
        // the base class tears down, so that no later table change calls into it.
        trunk_setup_calls.send_trunk_setup = nullptr;
        calls_test::TearDown();
    }

    static void add_domain_name(int domain, const char* name)
    {
        int row = domain_alias.new_row(false);
        domain_alias.set(row, column::domain, str(domain, 0), false, false);
        domain_alias.set(row, column::name, name, false, false);
    }

    // Writes to the row number given and sets just the listed cells. Repeated calls for one id add
    // up, so cells from an earlier call stay.
    static void trunk_row(int id, std::vector<std::pair<const char*, const char*>> cells)
    {
        for (auto& cell : cells)
            trunks.set(id, cell.first, cell.second, false, false);
    }
};

// Pins the order of the elements and the escaping, not just the values. Account is empty although
// reg_account is set, because the type is gateway; the table below has the registering
// counterpart.
TEST_F(trunk_setup, row_of_a_gateway_byte_for_byte)
{
    trunk_row(3, {{"name", "Carrier"}, {"type", "gateway"}, {"reg_account", "acct"}, {"reg_display", "Office"},
                  {"reg_registrar", "sip.carrier.example"}, {"reg_user", "u1"}, {"reg_pass", "<&>"},
                  {"outbound_proxy", "proxy.example"}, {"aadr", "192.0.2.7"}, {"reg_keep", "30"},
                  {"rfcrtp", "true"}, {"analog", "false"}, {"dtmf", "true"}, {"use_uuid", "false"},
                  {"request_timeout", "32"}, {"uuid", "u-1"}, {"expires", "3600"}, {"icid", "ic"},
                  {"interoffice", "false"}, {"dialplan", "4"}, {"domain", "1"}});
    send_trunk_setup(3);
    std::string body = take_body();
    EXPECT_EQ(body,
              "<sns:SetupTrunk><Name>3</Name><TrunkName>Carrier</TrunkName><DisplayName>Office</DisplayName>"
              "<Account></Account><Registrar>sip.carrier.example</Registrar><Username>u1</Username>"
              "<Password>&lt;&amp;&gt;</Password><OutboundProxy>proxy.example</OutboundProxy>"
              "<Expires>3600</Expires><Keepalive>30</Keepalive><RequestTimeout>32</RequestTimeout>"
              "<RfcRtp>true</RfcRtp><AnalogTrunk>false</AnalogTrunk><DTMF>true</DTMF><UseUUID>false</UseUUID>"
              "<UUID>u-1</UUID><InterOffice>false</InterOffice><DialPlan>4</DialPlan>"
              "<Address>192.0.2.7</Address><Domains>example.org www.example.org</Domains><IcidValue>ic</IcidValue>"
              "<DID>+4930111 +4930222</DID><AreaCode>30</AreaCode><CountryCode>49</CountryCode></sns:SetupTrunk>");
    EXPECT_EQ(field_of(body, "Password"), "<&>");
    // These three are left out altogether when their columns are empty, unlike Account, which is
    // sent empty.
    EXPECT_EQ(field_of(body, "Direction"), "(none)");
    EXPECT_EQ(field_of(body, "Disabled"), "(none)");
    EXPECT_EQ(field_of(body, "ProxyRequire"), "(none)");
}

struct trunk_case {
    const char* label;
    std::vector<std::pair<const char*, const char*>> cells;
    const char* field;
    const char* value;
};

TEST_F(trunk_setup, table_of_rows)
{
    const trunk_case cases[] = {
        {"a registering trunk sends its account", {{"type", "register"}, {"reg_account", "acct"}}, "Account", "acct"},
        {"area code 030 gives 30", {{"domain", "1"}}, "AreaCode", "30"},
        {"area code 0 gives nothing", {{"domain", "2"}}, "AreaCode", ""},
        {"without a country code every number, byte order", {{"domain", "2"}}, "DID", "+4930111 +4930222 41"},
        {"no domain: no names, no numbers", {}, "Domains", ""},
        {"Direction when set", {{"dir", "in"}}, "Direction", "in"},
        {"Disabled when set", {{"dis", "true"}}, "Disabled", "true"},
        {"ProxyRequire when set", {{"require", "100rel"}}, "ProxyRequire", "100rel"},
        {"a configured < in a token cannot add an element", {{"rfcrtp", "x<Password>y</Password>"}}, "RfcRtp",
         "x<Password>y</Password>"},
    };
    // Every case gets a row of its own, so the cells of one cannot show up in the next.
    int id = 10;
    for (const trunk_case& c : cases) {
        trunk_row(id, c.cells);
        send_trunk_setup(id);
        std::string body = take_body();
        EXPECT_EQ(field_of(body, c.field), c.value) << c.label;
        EXPECT_EQ(field_of(body, "Name"), std::to_string(id)) << c.label;
        // Empty and not "(none)": the element is sent without a reg_pass too. In the rfcrtp case
        // the y inside the token must not turn up here.
        EXPECT_EQ(field_of(body, "Password"), "") << c.label;
        id++;
    }
}

// Covers the order the gateway row cannot show, as that row sets neither dir nor dis. The cells
// are given in another order on purpose: the command's order does not follow the writes.
TEST_F(trunk_setup, address_after_disabled_before_domains)
{
    trunk_row(4, {{"name", "t"}, {"dis", "true"}, {"aadr", "a"}, {"dir", "out"}, {"domain", "1"}});
    send_trunk_setup(4);
    std::string body = take_body();
    size_t direction = body.find("<Direction>"), disabled = body.find("<Disabled>");
    size_t address = body.find("<Address>"), domains_at = body.find("<Domains>");
    ASSERT_NE(address, std::string::npos);
    EXPECT_LT(direction, disabled);
    EXPECT_LT(disabled, address);
    EXPECT_LT(address, domains_at);
}

// The Name comes from the id passed in, not from the table, so a row that was never written still
// gives a command. TrunkName is sent empty, while Address is dropped.
TEST_F(trunk_setup, missing_row_sends_its_name_with_empty_fields)
{
    send_trunk_setup(77);
    std::string body = take_body();
    EXPECT_EQ(field_of(body, "Name"), "77");
    EXPECT_EQ(field_of(body, "TrunkName"), "");
    EXPECT_EQ(field_of(body, "Address"), "(none)");
}

// The Name of every SetupTrunk or DeleteTrunk queued since the last call.
std::vector<std::string> trunk_commands()
{
    std::vector<std::string> out;
    // The whole queue is swapped out under the lock and read afterwards, so the lock is held
    // briefly and the next call sees only newer commands.
    srv_queue_mutex.lock();
    std::list<str> texts;
    texts.swap(srv_queue);
    srv_queue_mutex.unlock();
    for (const str& text : texts) {
        std::string t = text_of(text);
        bool setup = t.find("<sns:SetupTrunk>") != std::string::npos;
        bool remove = t.find("<sns:DeleteTrunk>") != std::string::npos;
        // The 6 is the length of "<Name>", so "<Name>3</Name>" gives "3". TrunkName cannot match,
        // since its tag has no "<" right before "Name".
        size_t name = t.find("<Name>");
        // A command of another kind becomes "other ...", so an unexpected one fails the comparison
        // instead of being passed over.
        out.push_back(std::string(setup ? "setup " : remove ? "delete " : "other ") +
                      t.substr(name + 6, t.find("</Name>") - name - 6));
    }
    return out;
}

TEST_F(trunk_setup, start_up_and_every_change_reach_the_core)
{
    // Row 2 is written before row 1, yet the start-up is expected to send them by number.
    trunk_row(2, {{"name", "b"}, {"status", "200"}, {"minor", "x"}, {"domain", "1"}});
    trunk_row(1, {{"name", "a"}, {"status", "408"}, {"minor", "y"}, {"domain", "2"}});
    trunk_setup_calls = trunk_setup_entries();   // as the daemon's wiring unit does
    setup_all_trunks();
    EXPECT_EQ(trunk_commands(), (std::vector<std::string>{"setup 1", "setup 2"}));
    // Start-up also empties the status and minor left from an earlier run, here 200 and 408.
    for (int id : {1, 2}) {
        EXPECT_EQ(text_of(trunks.get(id, column::status)), "") << id;
        EXPECT_EQ(text_of(trunks.get(id, column::minor)), "") << id;
    }

    // With both flags true the write reaches the hook, and one changed column sends the whole
    // trunk again. The writes with false, false queue nothing.
    trunks.set(1, column::reg_user, "new-user", true, true);
    // Looks at the first command without taking it, so trunk_commands still finds it below.
    srv_queue_mutex.lock();
    std::string text = srv_queue.empty() ? "" : text_of(srv_queue.front());
    srv_queue_mutex.unlock();
    EXPECT_NE(text.find("<Username>new-user</Username>"), std::string::npos) << text;
    EXPECT_EQ(trunk_commands(), (std::vector<std::string>{"setup 1"}));

    // An emptied name counts as a removal: the core gets a DeleteTrunk although the row itself
    // stays.
    trunks.set(2, column::name, "", true, true);
    EXPECT_EQ(trunk_commands(), (std::vector<std::string>{"delete 2"}));
    trunks.delete_row(1);
    EXPECT_EQ(trunk_commands(), (std::vector<std::string>{"delete 1"}));

    // A change of the accounts reaches the trunks of their domain.
    trunk_row(5, {{"name", "c"}, {"domain", "1"}});
    // Trunk 2 is expected among the trunks of domain 1 even though its name was emptied above.
    // Trunk 1 is gone and belonged to domain 2.
    trunks.set(2, column::domain, "1", false, false);
    send_domain_trunk_setups(1);
    std::vector<std::string> sent = trunk_commands();
    // Sorted because the check is about which trunks are sent, not in which order.
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"setup 2", "setup 5"})) << "in the index's order";
}

}  // namespace trunk_setup_test
