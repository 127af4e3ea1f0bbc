// The values the directives insert for extension 201 of "dom.test": the own
// URLs and SIP addresses as a phone on 127.0.0.1 sees them, the account's
// names, passwords and settings, its buttons, paging groups, address book and
// zone; and the escaping of the values in an XML file, checked by xmllint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/timezones.h"
#include "accounts/tz_parameters.h"
#include "provisioning/vendor_dial_plans.h"
#include "tests/common/command_output.h"
#include "tests/common/xmllint_output.h"
#include "tests/provisioning/template_fixture.h"

namespace template_values_test {

using namespace template_fixture;

// Each test hands template text and a list of accounts to the fixture's `expand` and compares the
// text that comes back. What a directive yields depends on state set beforehand: `variables`, the
// rows of `domains` and `extensions`, the settings, `http_listeners` and the vendor dial plans. An
// expectation therefore sees every change made above it in its test, and moving a statement can
// change the result. Where a third argument names the file type, it decides whether inserted
// values are escaped.
class template_values : public template_test {
protected:
    std::string port_text(int port) { return std::to_string(port); }
};

// `expected` is a std::string because several rows are put together at run time from the fixture's
// ports; `text` stays a literal, which the trace prints.
struct value_row {
    const char* text;
    std::string expected;
};

TEST_F(template_values, of_extension_201)
{
    std::string http = port_text(http_port), https = port_text(https_port);
    // Python computes the MD5 of account, colon and web password, so the expected value does not
    // come from the code under test. The empty `end` keeps a newline out of the captured output.
    std::string webhash = command_output("python3 -c 'import hashlib; "
                                         "print(hashlib.md5(b\"201:web-secret\").hexdigest(), end=\"\")'");
    // An MD5 in hex has 32 digits; a failed Python run stops the test here instead of supplying an
    // error text as the expected value.
    ASSERT_EQ(webhash.size(), 32u);
    // Must be set before the loop, as the `{attribute filename}` row reads it back.
    variables[str("filename")] = str("201.cfg");
    // Square brackets are plain text around directives that should yield nothing: "[]" shows that
    // the directive was consumed and its surroundings kept. In the enum rows the third word is the
    // default and the pairs map values: button 2 is a blf and gives "b", while button 1 matches no
    // pair and gives the default, with %20 turned into a space.
    const value_row rows[] = {
        {"{mac}", "000000000000"},
        {"{ip-adr}", "127.0.0.1"},
        {"{http-url}", "http://127.0.0.1:" + http + "/prov"},
        {"{https-url docs}", "https://127.0.0.1:" + https + "/docs"},
        {"{http-resource full}", "https://files.test/fw.bin"},
        {"{http-resource file}", "http://127.0.0.1:" + http + "/prov/fw.bin"},
        {"{http-resource file fw}", "http://127.0.0.1:" + http + "/fw/fw.bin"},
        {"[{http-resource none}]", "[]"},
        {"{sip-udp-port}/{sip-tcp-port}/{sip-tls-port}",
         port_text(udp_port) + "/" + port_text(tcp_port) + "/" + port_text(tls_port)},
        {"{sip-port t}", port_text(tcp_port)},
        {"{outbound-proxy}", "sip:127.0.0.1:" + port_text(tls_port) + ";transport=tls"},
        {"{outbound-proxy t}", "sip:127.0.0.1:" + port_text(tcp_port) + ";transport=tcp"},
        {"{outbound-proxy p}", "sip:127.0.0.1:" + port_text(udp_port)},
        {"[{ldap-port}]", "[]"},
        {"{account}@{domain} {id}", "201@dom.test 5"},
        {"{display-name}", "A&B <\"x\">"},
        {"{mwicallback}", "*97201"},
        {"{webhash}", webhash},
        {"{password} {sip-pass} {web-pass} {pin}", "sip-secret sip-secret web-secret 4711"},
        {"{admin-user} {admin-pass} {admin-pin}", "padmin ppass 1357"},
        {"{parameter1} {parameter2} {parameter3} {lines} {language}", "first second third 2 de"},
        {"{starcode code_park}", "*85"},
        {"{buddy 1} {buddy 2} {presence 1}", "sip:202@dom.test sip:203@dom.test sip:204@dom.test"},
        {"[{buddy 3}{buddy 0}{buddy x}{presence 2}]", "[]"},
        {"{multicast-adr 0} {multicast-port 0}", "239.0.0.1 5000"},
        {"{multicast-port 1} {multicast-adrport 1} {multicast-size 1}", "6000 239.0.0.2:6000 20"},
        {"[{multicast-port 2}{multicast-port 3}]", "[]"},
        {"{enum domain dp none a=1}", "none"},
        {"[{enum x dp none a=1}]", "[]"},
        {"{enum extension lang_web none de=German}", "German"},
        {"{enum_button 2 none speed=s blf=b}", "b"},
        {"{enum_button 1 no%20key park=p}", "no key"},
        {"{adrbook-start}{adrbook-speed}{adrbook-end}", "12"},
        {"{attribute filename}", "201.cfg"},
        {"{global packet_size} {global PACKET_SIZE}", "20 20"},
        {"[{global pw_pass}{global no_such_setting}]", "[]"},
    };
    for (const value_row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(expand(r.text, {account_201}), r.expected);
    }
}

// The steps build on each other: the proxy settings are taken away one after the other, and none
// is put back in between.
TEST_F(template_values, that_depend_on_settings_and_other_accounts)
{
    // The second multicast group lists 201 only: 202 gets nothing there,
    // although the third would admit it.
    EXPECT_EQ(expand("[{multicast-port 1}]", {7}), "[]");
    // The same directive gives 201 nothing in the table above, so the group's own list decides for
    // each account.
    EXPECT_EQ(expand("{multicast-port 2}", {7}), "6500");
    // With `dp` now "a" the pair a=1 matches; before, the same directive fell back to "none".
    domains.set(1, column::dp, "a", false, false);
    EXPECT_EQ(expand("{enum domain dp none a=1}", {account_201}), "1");
    // Without a TLS port the plain directive moves on from TLS to TCP.
    set_setting_raw(setting_ip_sip_tls_port, str());
    EXPECT_EQ(expand("{outbound-proxy}", {account_201}), "sip:127.0.0.1:" + port_text(tcp_port) + ";transport=tcp");
    // With TCP gone too, UDP is left, written without a transport parameter.
    set_setting_raw(setting_ip_sip_tcp_port, str());
    EXPECT_EQ(expand("{outbound-proxy}", {account_201}), "sip:127.0.0.1:" + port_text(udp_port));
    // The domain's name now replaces the address, and neither port nor transport follows it, even
    // though the directive asks for "t".
    set_setting_raw(setting_provision_domain_name, str("true"));
    EXPECT_EQ(expand("{outbound-proxy t}", {account_201}), "sip:dom.test");
    // A phone's own MAC.
    variables[str("mac")] = str("0004F2000001");
    EXPECT_EQ(expand("{mac}", {}), "0004F2000001");
    // The HTTP port 80 is left out of a resource's URL (a listener record
    // that claims the port, without binding it).
    http_listeners.clear();
    http_listeners.push_back(http_listener{tcp_listener(), false, 0});
    http_listeners.back().listener.record->port = 80;
    http_listeners.back().listener.record->address = str((u8)127, (u8)0, (u8)0, (u8)1);
    EXPECT_EQ(expand("{http-resource file}", {}), "http://127.0.0.1/prov/fw.bin");
}

// `dialplan` gives the vendor's text of the plan the domain's `dp` names,
// the default plan's when that plan does not exist, nothing without a plan.
TEST_F(template_values, dial_plan_of_the_domain)
{
    // The plans are globals that outlive the test, so they are copied here and put back at the
    // end. The checks in between are EXPECT, which carry on after a failure and so still reach the
    // restoring lines.
    std::map<str, vendor_dial_plan> saved = vendor_dial_plans;
    str saved_default = default_vendor_dial_plan;
    vendor_dial_plans.clear();
    // The prefixes A- and B- tell which plan an answer came from.
    vendor_dial_plans[str("a")].entries = {{str("snom"), str("A-snom")}};
    vendor_dial_plans[str("b")].entries = {{str("snom"), str("B-snom <x>")}, {str("yealink"), str("B-yealink")}};
    default_vendor_dial_plan = str("a");
    struct {
        const char* dp;
        const char* text;
        std::string expected;
    } rows[] = {
        {"b", "[{dialplan snom}]", "[B-snom <x>]"},
        {"b", "[{dialplan Yealink}]", "[B-yealink]"},
        {"b", "[{dialplan polycom}]", "[]"},
        {"gone", "[{dialplan snom}]", "[A-snom]"},
        {"", "[{dialplan snom}]", "[]"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.dp) + " " + r.text);
        domains.set(1, column::dp, r.dp, false, false);
        // The file type is "xml", yet `<x>` must come out unescaped: a plan's text is exempt from
        // the escaping that other values get. The "Yealink" row also shows that the vendor is
        // found regardless of case.
        EXPECT_EQ(expand(r.text, {account_201}, "xml"), r.expected) << "inserted as written";
    }
    EXPECT_EQ(expand("[{dialplan snom}]", {}), "[]") << "no account";
    EXPECT_EQ(count_logged("Could not find a dial plan for vendor polycom"), 1);
    vendor_dial_plans = saved;
    default_vendor_dial_plan = saved_default;
}

TEST_F(template_values, zone_keys_of_the_account)
{
    // One positive and one negative offset, so that the sign is checked as well.
    read_timezones(str("<timezones><zone name=\"berlin\"><gmt_offset>3600</gmt_offset></zone>"
                       "<zone name=\"west\"><gmt_offset>-9000</gmt_offset></zone></timezones>"));
    extensions.set(3, column::tz, "berlin", false, false);
    EXPECT_EQ(expand("{tz gmt-offset}", {account_201}), "3600");
    // The expected text comes from `get_timezone_parameter` itself, so this loop checks only that
    // key, zone and address are passed on properly; the literal 3600 above pins an actual value.
    for (const char* key : {"gmt-offset", "gmt-hourminute", "ntp-adr", "dst-start-month"}) {
        SCOPED_TRACE(key);
        std::string expected = text_of(get_timezone_parameter(str("berlin"), str(key), str("127.0.0.1")));
        EXPECT_EQ(expand(std::string("{tz ") + key + "}", {account_201}), expected);
    }
    extensions.set(3, column::tz, "west", false, false);
    // Upper case, a doubled space and a trailing space in the directive are all tolerated.
    EXPECT_EQ(expand("{TZ  gmt-offset }", {account_201}), "-9000");
}

TEST_F(template_values, are_escaped_in_xml_files_only)
{
    // Inserted raw, this value closes the attribute and the element and opens another one.
    variables[str("q")] = str("\"/><x a=\"");
    const std::string file = "<?xml version=\"1.0\"?>\n"
                             "<config name=\"{display-name}\" q=\"{attribute q}\">\n"
                             "<user>{account}</user><pass>{password}</pass>\n"
                             "<book>{adrbook-start}<entry name=\"{adrbook-name}\" n=\"{adrbook-number}\"/>"
                             "{adrbook-end}</book>\n"
                             "</config>\n";
    std::string xml = expand(file, {account_201}, "xml");
    EXPECT_NE(xml.find("name=\"A&amp;B &lt;&quot;x&quot;&gt;\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("q=\"&quot;/&gt;&lt;x a=&quot;\""), std::string::npos) << xml;
    EXPECT_EQ(xmllint_output(dir, xml, "--noout"), "exit=0");
    // The type is compared with its case: "XML" does not count as "xml", so the values go in raw.
    std::string raw = expand(file, {account_201}, "XML");
    EXPECT_NE(raw.find("name=\"A&B <\"x\">\" q=\"\"/><x a=\"\""), std::string::npos) << raw;
    // The same template fails without escaping, which proves that the xmllint check above is able
    // to fail.
    EXPECT_NE(xmllint_output(dir, raw, "--noout"), "exit=0");
}

}  // namespace template_values_test
