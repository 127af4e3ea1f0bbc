// The built-in templates of the other vendors' phones, expanded as the phone
// that asks for them gets them: extension 201 and extension 202 bound to one
// phone, a domain address book of 30 entries, the zone Europe/Berlin and the
// dial plan "germany". Each vendor's boot sequence of names finds its entry
// (and only its entry) in pnp.xml; every file comes out non-empty with no
// directive left; XML files pass xmllint and the text files a small reader of
// their vendor's line syntax; the keys that carry the account, password,
// registrar, ports, zone and dial plan hold 201's values (202's on the second
// line); a changed parameter shows in the next file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "accounts/caller_identity.h"
#include "accounts/timezones.h"
#include "accounts/tz_parameters.h"
#include "provisioning/device_identification.h"
#include "provisioning/pnp_loader.h"
#include "provisioning/provisioning_definitions.h"
#include "provisioning/vendor_dial_plans.h"
#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"
#include "tests/provisioning/template_fixture.h"

namespace vendor_templates_test {

using namespace template_fixture;

const int account_202 = 7;

std::string source_file(const std::string& name)
{
    std::ifstream in(std::string(PBX_SOURCE_DIR) + "/builtin/files/" + name);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The names each vendor's phone asks for, in its order, and the entry that
// answers each ("" for names the system does not serve: the phone goes on
// without them).
struct boot_name {
    const char* name;
    const char* entry;
};

struct vendor_boot {
    const char* vendor;
    std::vector<boot_name> names;
};

const std::vector<vendor_boot>& boot_sequences()
{
    static const std::vector<vendor_boot> table = {
        {"aastra",
         {{"aastra/aastra.cfg", "aastra.txt"},
          {"aastra/6757i.cfg", ""},
          {"aastra/00085D1A2B3C.cfg", "aastra_mac.txt"}}},
        {"polycom",
         {{"polycom/0004f21a2b3c.cfg", "polycom_master.xml"},
          {"polycom/000000000000.cfg", "polycom_master.xml"},
          {"polycom/phone1.cfg", "polycom_phone.xml"},
          {"polycom/sip.cfg", "polycom_sip.xml"},
          {"polycom/0004f21a2b3c-license.cfg", ""},
          {"polycom/0004f21a2b3c-directory.xml", "polycom_adrbook.xml"},
          {"polycom/000000000000-directory.xml", "polycom_adrbook.xml"}}},
        {"cisco 79xx",
         {{"CTLSEP001D7E1A2B3C.tlv", ""},
          {"ITLSEP001D7E1A2B3C.tlv", ""},
          {"SEP001D7E1A2B3C.cnf.xml", "sep_cnf.xml"},
          {"SIPDefault.cnf", "sep_def.cnf"},
          {"SIP001D7E1A2B3C.cnf", "sep_sip.cnf"},
          {"dialplan.xml", ""}}},
        {"cisco spa", {{"spa504G.cfg", "spa_1st.txt"}, {"spa001d7e1a2b3c.xml", "spa_phone.txt"}}},
        {"yealink",
         {{"y000000000028.cfg", "yealink_common.txt"},
          {"y000000000000.cfg", "yealink_common.txt"},
          {"805ec01a2b3c.cfg", "yealink_mac.txt"}}},
        {"unidata", {{"unidata.txt", "unidata_common.txt"}, {"001fc11a2b3c.txt", "unidata_mac.txt"}}},
        {"tecom", {{"tecom00409e1a2b3c.xml", "tecomip2008.xml"}}},
    };
    return table;
}

// The line syntax of the text files. A reader returns the keys with their
// values, and the first line it does not take (empty when it took them all).
enum class line_syntax { colon, equals_spaced, equals_plain };

struct reading {
    std::map<std::string, std::string> values;
    std::string refused;
};

reading read_lines(const std::string& text, line_syntax syntax)
{
    // "key: value" (keys of words; a quoted value loses its quotes),
    // "key = value" after a "#!version:" first line, "key=value".
    static const std::regex colon("([a-z0-9_]+( [a-z0-9_]+)*): ?(.*)");
    static const std::regex spaced("([a-z0-9_.]+) = ?(.*)");
    static const std::regex plain("([a-z0-9_]+)=(.*)");
    reading r;
    std::istringstream in(text);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (syntax == line_syntax::equals_spaced && first && line != "#!version:1.0.0.1") {
            r.refused = "no version line: " + line;
            return r;
        }
        first = false;
        if (line.empty() || line[0] == '#')
            continue;
        std::smatch m;
        std::string key, value;
        if (syntax == line_syntax::colon && std::regex_match(line, m, colon)) {
            key = m[1];
            value = m[3];
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
        } else if (syntax == line_syntax::equals_spaced && std::regex_match(line, m, spaced)) {
            key = m[1];
            value = m[2];
        } else if (syntax == line_syntax::equals_plain && std::regex_match(line, m, plain)) {
            key = m[1];
            value = m[2];
        } else {
            r.refused = line;
            return r;
        }
        if (r.values.count(key)) {
            r.refused = "twice: " + line;
            return r;
        }
        r.values[key] = value;
    }
    return r;
}

struct served_file {
    const char* entry;
    const char* name;        // the name the phone asks for
    bool xml;
    line_syntax syntax;
};

const served_file files[] = {
    {"aastra.txt", "aastra/aastra.cfg", false, line_syntax::colon},
    {"aastra_mac.txt", "aastra/00085D1A2B3C.cfg", false, line_syntax::colon},
    {"polycom_master.xml", "polycom/000000000000.cfg", true, line_syntax::colon},
    {"polycom_phone.xml", "polycom/phone1.cfg", true, line_syntax::colon},
    {"polycom_sip.xml", "polycom/sip.cfg", true, line_syntax::colon},
    {"polycom_adrbook.xml", "polycom/0004f21a2b3c-directory.xml", true, line_syntax::colon},
    {"sep_cnf.xml", "SEP001D7E1A2B3C.cnf.xml", true, line_syntax::colon},
    {"sep_def.cnf", "SIPDefault.cnf", false, line_syntax::colon},
    {"sep_sip.cnf", "SIP001D7E1A2B3C.cnf", false, line_syntax::colon},
    {"spa_1st.txt", "spa504G.cfg", true, line_syntax::colon},
    {"spa_phone.txt", "spa001d7e1a2b3c.xml", true, line_syntax::colon},
    {"tecomip2008.xml", "tecom00409e1a2b3c.xml", true, line_syntax::colon},
    {"unidata_common.txt", "unidata.txt", false, line_syntax::equals_plain},
    {"unidata_mac.txt", "001fc11a2b3c.txt", false, line_syntax::equals_plain},
    {"yealink_common.txt", "y000000000028.cfg", false, line_syntax::equals_spaced},
    {"yealink_mac.txt", "805ec01a2b3c.cfg", false, line_syntax::equals_spaced},
};

// Finds values in XML files with Python's own parser, all queries in one run:
// "@name" is the one attribute of that name in the file, "count:path" the
// number of elements the path finds, "all:path" their texts joined by "|",
// "path@name" the attribute of the element the path finds, any other query
// the text of that element.
const char* xml_query_script = R"(import sys
import xml.etree.ElementTree as ET
roots = {}
for line in open(sys.argv[1], encoding='utf-8'):
    path, query = line.rstrip('\n').split('\t')
    if path not in roots:
        roots[path] = ET.parse(path).getroot()
    root = roots[path]
    if query.startswith('@'):
        found = [e.get(query[1:]) for e in root.iter() if query[1:] in e.attrib]
        value = found[0] if len(found) == 1 else '<%d found>' % len(found)
    elif query.startswith('count:'):
        value = str(len(root.findall(query[6:])))
    elif query.startswith('all:'):
        value = '|'.join(e.text or '' for e in root.findall(query[4:]))
    elif '@' in query.rsplit(']', 1)[-1]:
        path, name = query.rsplit('@', 1)
        e = root.find(path)
        value = '<none>' if e is None else e.get(name, '<no attribute>')
    else:
        e = root.find(query)
        value = '<none>' if e is None else (e.text or '')
    print(value.replace('\n', ' '))
)";

// A key and the value it must hold. "$ip", "$udp", "$tls", "$tz:KEY",
// "$dp:VENDOR", "$name201" and "$name202" stand for the values of the run.
struct expected_value {
    const char* entry;
    const char* key;
    const char* value;
};

const expected_value expected_values[] = {
    {"aastra.txt", "sip registrar ip", "$ip"},
    {"aastra.txt", "sip registrar port", "$udp"},
    {"aastra.txt", "sip proxy ip", "$ip"},
    {"aastra.txt", "sip proxy port", "$udp"},
    {"aastra.txt", "sip transport protocol", "1"},
    {"aastra.txt", "sip dial plan", "$dp:aastra"},
    {"aastra.txt", "time server1", "$tz:ntp-adr"},
    {"aastra.txt", "time zone name", "DE-Berlin"},
    {"aastra.txt", "admin password", "ppass"},
    {"aastra.txt", "web interface enabled", "1"},
    {"aastra.txt", "language", "1"},
    {"aastra_mac.txt", "sip line1 user name", "201"},
    {"aastra_mac.txt", "sip line1 auth name", "201"},
    {"aastra_mac.txt", "sip line1 password", "sip-secret"},
    {"aastra_mac.txt", "sip line1 display name", "$name201"},
    {"aastra_mac.txt", "sip line1 registrar ip", "$ip"},
    {"aastra_mac.txt", "sip line1 registrar port", "$udp"},
    {"aastra_mac.txt", "sip line1 vmail", "*97201"},
    {"aastra_mac.txt", "sip line2 user name", "202"},
    {"aastra_mac.txt", "sip line2 password", "other"},
    {"aastra_mac.txt", "sip line2 display name", "$name202"},
    {"aastra_mac.txt", "topsoftkey1 type", "line"},
    {"aastra_mac.txt", "topsoftkey2 type", "blf"},
    {"aastra_mac.txt", "topsoftkey2 value", "sip:203@dom.test"},
    {"polycom_master.xml", "@CONFIG_FILES", "phone1.cfg, sip.cfg"},
    {"polycom_master.xml", "@APP_FILE_PATH", "http://$ip:$http/prov/sip.ld"},
    {"polycom_sip.xml", "@voIpProt.server.1.address", "$ip"},
    {"polycom_sip.xml", "@voIpProt.server.1.port", "$udp"},
    {"polycom_sip.xml", "@voIpProt.server.1.transport", "UDPOnly"},
    {"polycom_sip.xml", "@dialplan.digitmap", "$dp:polycom"},
    {"polycom_sip.xml", "@tcpIpApp.sntp.gmtOffset", "3600"},
    {"polycom_sip.xml", "@tcpIpApp.sntp.daylightSavings.start.month", "3"},
    {"polycom_sip.xml", "@tcpIpApp.sntp.daylightSavings.stop.month", "10"},
    {"polycom_sip.xml", "@device.auth.localAdminPassword", "ppass"},
    {"polycom_sip.xml", "@lcl.ml.lang", "German_Germany"},
    {"polycom_sip.xml", "@voice.codecPref.G722", "1"},
    {"polycom_phone.xml", "@reg.1.address", "201@dom.test"},
    {"polycom_phone.xml", "@reg.1.auth.userId", "201"},
    {"polycom_phone.xml", "@reg.1.auth.password", "sip-secret"},
    {"polycom_phone.xml", "@reg.1.displayName", "$name201"},
    {"polycom_phone.xml", "@reg.1.server.1.address", "$ip"},
    {"polycom_phone.xml", "@reg.1.server.1.port", "$udp"},
    {"polycom_phone.xml", "@msg.mwi.1.callBack", "*97201"},
    {"polycom_phone.xml", "@reg.2.auth.userId", "202"},
    {"polycom_phone.xml", "@reg.2.auth.password", "other"},
    {"polycom_phone.xml", "@reg.3.auth.userId", "<0 found>"},
    {"polycom_phone.xml", "@lineKey.2.category", "BLF"},
    {"polycom_phone.xml", "@attendant.resourceList.1.address", "sip:202@dom.test"},
    {"sep_cnf.xml", "./devicePool/callManagerGroup/members/member/callManager/processNodeName", "$ip"},
    {"sep_cnf.xml", "./devicePool/callManagerGroup/members/member/callManager/ports/sipPort", "$udp"},
    {"sep_cnf.xml", "./devicePool/callManagerGroup/members/member/callManager/ports/securedSipPort", "$tls"},
    {"sep_cnf.xml", "./devicePool/dateTimeSetting/timeZone", "W. Europe Standard/Daylight Time"},
    {"sep_cnf.xml", "./devicePool/dateTimeSetting/ntps/ntp/name", "$tz:ntp-adr"},
    {"sep_cnf.xml", ".//line[@button='1']/name", "201"},
    {"sep_cnf.xml", ".//line[@button='1']/authName", "201"},
    {"sep_cnf.xml", ".//line[@button='1']/authPassword", "sip-secret"},
    {"sep_cnf.xml", ".//line[@button='1']/displayName", "$name201"},
    {"sep_cnf.xml", ".//line[@button='1']/port", "$udp"},
    {"sep_cnf.xml", ".//line[@button='1']/messagesNumber", "*97201"},
    {"sep_cnf.xml", ".//line[@button='2']/authName", "202"},
    {"sep_cnf.xml", ".//line[@button='2']/authPassword", "other"},
    {"sep_cnf.xml", "count:.//line", "2"},
    {"sep_cnf.xml", "./sshPassword", "ppass"},
    {"sep_cnf.xml", "./vendorConfig/webAccess", "0"},
    {"sep_cnf.xml", "./userLocale/name", "German_Germany"},
    {"sep_def.cnf", "proxy1_address", "$ip"},
    {"sep_def.cnf", "proxy1_port", "$udp"},
    {"sep_def.cnf", "sntp_server", "$tz:ntp-adr"},
    {"sep_def.cnf", "time_zone", "CET"},
    {"sep_def.cnf", "dst_start_month", "3"},
    {"sep_def.cnf", "dst_stop_month", "10"},
    {"sep_def.cnf", "phone_password", "1357"},
    {"sep_sip.cnf", "line1_name", "201"},
    {"sep_sip.cnf", "line1_authname", "201"},
    {"sep_sip.cnf", "line1_password", "sip-secret"},
    {"sep_sip.cnf", "line1_displayname", "$name201"},
    {"sep_sip.cnf", "line2_name", "202"},
    {"sep_sip.cnf", "line2_password", "other"},
    {"sep_sip.cnf", "messages_uri", "*97201"},
    {"spa_1st.txt", "./Profile_Rule", "http://$ip:$http/prov/spa$MA.xml"},
    {"spa_1st.txt", "./Resync_Periodic", "3600"},
    {"spa_phone.txt", "./Profile_Rule", "http://$ip:$http/prov/spa$MA.xml"},
    {"spa_phone.txt", "./User_ID_1_", "201"},
    {"spa_phone.txt", "./Auth_ID_1_", "201"},
    {"spa_phone.txt", "./Password_1_", "sip-secret"},
    {"spa_phone.txt", "./Display_Name_1_", "$name201"},
    {"spa_phone.txt", "./Proxy_1_", "$ip:$udp"},
    {"spa_phone.txt", "./SIP_Transport_1_", "UDP"},
    {"spa_phone.txt", "./Dial_Plan_1_", "$dp:cisco"},
    {"spa_phone.txt", "./Mailbox_ID_1_", "*97201"},
    {"spa_phone.txt", "./User_ID_2_", "202"},
    {"spa_phone.txt", "./Password_2_", "other"},
    {"spa_phone.txt", "count:./User_ID_3_", "0"},
    {"spa_phone.txt", "./Time_Zone", "$tz:gmt-string"},
    {"spa_phone.txt", "./Daylight_Saving_Time_Rule", "$tz:dst-spa"},
    {"spa_phone.txt", "./Admin_Passwd", "ppass"},
    {"spa_phone.txt", "./Preferred_Codec_1_", "G711a"},
    {"spa_phone.txt", "./Language_Selection", "German"},
    {"tecomip2008.xml", "@registrar", "$ip"},
    {"tecomip2008.xml", "@port", "$udp"},
    {"tecomip2008.xml", "@proxy", "sip:$ip:$udp"},
    {"tecomip2008.xml", "@ntp", "$tz:ntp-adr"},
    {"tecomip2008.xml", "@zone", "$tz:gmt-hourminute"},
    {"tecomip2008.xml", "./dialplan", "$dp:tecom"},
    {"tecomip2008.xml", "count:./lines/line", "2"},
    {"tecomip2008.xml", "./lines/line[@index='1']@user", "201"},
    {"tecomip2008.xml", "./lines/line[@index='1']@password", "sip-secret"},
    {"tecomip2008.xml", "./lines/line[@index='1']@display", "$name201"},
    {"tecomip2008.xml", "./lines/line[@index='2']@user", "202"},
    {"tecomip2008.xml", "./web@password", "ppass"},
    {"unidata_common.txt", "sip_registrar", "$ip"},
    {"unidata_common.txt", "sip_registrar_port", "$udp"},
    {"unidata_common.txt", "outbound_proxy", "sip:$ip:$udp"},
    {"unidata_common.txt", "ntp_server", "$tz:ntp-adr"},
    {"unidata_common.txt", "time_zone", "$tz:gmt-hourminute"},
    {"unidata_common.txt", "dial_plan", "$dp:unidata"},
    {"unidata_common.txt", "admin_password", "ppass"},
    {"unidata_mac.txt", "account1_user", "201"},
    {"unidata_mac.txt", "account1_password", "sip-secret"},
    {"unidata_mac.txt", "account1_display_name", "$name201"},
    {"unidata_mac.txt", "account1_domain", "dom.test"},
    {"unidata_mac.txt", "account2_user", "202"},
    {"unidata_mac.txt", "account2_password", "other"},
    {"yealink_common.txt", "local_time.ntp_server1", "$tz:ntp-adr"},
    {"yealink_common.txt", "local_time.time_zone", "1"},
    {"yealink_common.txt", "local_time.time_zone_name", "Germany(Berlin)"},
    {"yealink_common.txt", "local_time.summer_time", "2"},
    {"yealink_common.txt", "dialplan.digitmap.string", "$dp:yealink"},
    {"yealink_common.txt", "static.security.user_password", "padmin:ppass"},
    {"yealink_common.txt", "static.wui.http_enable", "1"},
    {"yealink_common.txt", "lang.gui", "German"},
    {"yealink_common.txt", "ldap.host", "$ip"},
    {"yealink_mac.txt", "account.1.user_name", "201"},
    {"yealink_mac.txt", "account.1.auth_name", "201"},
    {"yealink_mac.txt", "account.1.password", "sip-secret"},
    {"yealink_mac.txt", "account.1.display_name", "$name201"},
    {"yealink_mac.txt", "account.1.sip_server.1.address", "$ip"},
    {"yealink_mac.txt", "account.1.sip_server.1.port", "$udp"},
    {"yealink_mac.txt", "account.1.sip_server.1.transport_type", "0"},
    {"yealink_mac.txt", "voice_mail.number.1", "*97201"},
    {"yealink_mac.txt", "account.2.user_name", "202"},
    {"yealink_mac.txt", "account.2.password", "other"},
    {"yealink_mac.txt", "account.1.codec.g722.priority", "1"},
    {"yealink_mac.txt", "linekey.1.type", "15"},
    {"yealink_mac.txt", "linekey.2.type", "16"},
    {"yealink_mac.txt", "linekey.2.value", "sip:203@dom.test"},
};

class vendor_templates : public template_test {
protected:
    std::string name_201, name_202;

    void SetUp() override
    {
        template_test::SetUp();
        mkdir("html", 0700);
        mkdir("pnp_parms", 0700);
        std::ofstream("html/dialplans.xml") << source_file("dialplans.xml");
        vendor_dial_plans.clear();
        load_vendor_dial_plans();
        load_pnp_entries(str_of(source_file("pnp.xml")));
        read_timezones(str("<timezones><zone name=\"Europe/Berlin\"><gmt_offset>3600</gmt_offset>"
                           "<dst_offset>3600</dst_offset><dst_start_month>3</dst_start_month>"
                           "<dst_start_day_of_week>1</dst_start_day_of_week>"
                           "<dst_start_week_of_month>last</dst_start_week_of_month>"
                           "<dst_start_time>2:00</dst_start_time><dst_stop_month>10</dst_stop_month>"
                           "<dst_stop_day_of_week>1</dst_stop_day_of_week>"
                           "<dst_stop_week_of_month>last</dst_stop_week_of_month>"
                           "<dst_stop_time>3:00</dst_stop_time></zone></timezones>"));
        extensions.set(3, column::tz, "Europe/Berlin", false, false);
        domains.set(1, column::dp, "Germany", false, false);
        set_cells(extensions, 4, {{"first_name", "Bo"}, {"display_name", "Bo & Co"}});
        // Key 1 a line, key 2 a busy lamp (201's profile in the fixture);
        // buddies 202 and 203 (the fixture's).
        address_book();
        name_201 = text_of(get_account_display_name(account_201));
        name_202 = text_of(get_account_display_name(account_202));
        variables[str("mac")] = str("0004F21A2B3C");
    }

    void TearDown() override
    {
        // The next test of this program starts without these definitions.
        vendor_dial_plans.clear();
        default_vendor_dial_plan = str();
        install_definitions(provisioning_definitions());
        template_test::TearDown();
    }

    // 18 entries of 201's own and 12 of the domain; three of 202's and two of
    // another domain that 201's phone must not list.
    static void address_book()
    {
        adrbook.clear();
        for (int i = 1; i <= 35; i++) {
            std::string n = std::to_string(i);
            std::string user = i <= 18 ? "5" : i <= 30 ? "" : i <= 33 ? "7" : "";
            std::string domain = i <= 33 ? "1" : "2";
            set_cells(adrbook, i, {{"domain", domain}, {"user", user}, {"first", "F" + n + " & <co>"},
                                   {"name", "L" + n}, {"number", "5" + n}, {"speed", i == 1 ? "*12" : ""}});
        }
    }

    std::string render(const std::string& entry, const std::vector<int>& ids)
    {
        auto defs = current_definitions();
        auto e = defs->pnp_entries.find(str_of(entry));
        if (e == defs->pnp_entries.end())
            return "";
        return text_of(expand_pnp_template(str_of(source_file(entry)), str_of(entry), e->second.encoding, ids,
                                           variables, 1));
    }

    std::string fill(std::string value)
    {
        std::map<std::string, std::string> words = {
            {"$ip", "127.0.0.1"},         {"$udp", std::to_string(udp_port)}, {"$tls", std::to_string(tls_port)},
            {"$http", std::to_string(http_port)}, {"$name201", name_201},       {"$name202", name_202}};
        for (;;) {
            size_t tz = value.find("$tz:"), dp = value.find("$dp:");
            size_t at = std::min(tz, dp);
            if (at == std::string::npos)
                break;
            size_t end = at + 4;
            while (end < value.size() && (isalnum((unsigned char)value[end]) || value[end] == '-'))
                end++;
            std::string key = value.substr(at + 4, end - at - 4);
            std::string with = at == tz ? text_of(get_timezone_parameter(str("Europe/Berlin"), str_of(key),
                                                                         str("127.0.0.1")))
                                        : text_of(get_vendor_dial_plan(str("germany"), str_of(key)));
            value = value.substr(0, at) + with + value.substr(end);
        }
        for (const auto& w : words)
            for (size_t at; (at = value.find(w.first)) != std::string::npos;)
                value.replace(at, w.first.size(), w.second);
        return value;
    }
};

TEST_F(vendor_templates, each_boot_name_finds_its_one_entry)
{
    auto defs = current_definitions();
    for (const vendor_boot& v : boot_sequences())
        for (const boot_name& b : v.names) {
            SCOPED_TRACE(std::string(v.vendor) + ": " + b.name);
            std::vector<std::string> matching;
            for (const auto& e : defs->pnp_entries)
                if (!e.second.pattern.empty() && matches_file_pattern(str(b.name), e.second.pattern))
                    matching.push_back(text_of(e.first));
            EXPECT_EQ(matching.size(), b.entry[0] ? 1u : 0u) << (matching.empty() ? "" : matching[0]);
            for (const char* protocol : {"tftp", "http", "https"}) {
                bool credentials = false;
                EXPECT_EQ(text_of(find_pnp_entry_for_mac(str(b.name), str(protocol), credentials)), b.entry);
            }
        }
    // Every template of the table has its entry, of the vendor of its MAC.
    EXPECT_EQ(text_of(vendor_of_mac(str("00085D1A2B3C"))), "aastra");
    EXPECT_EQ(text_of(vendor_of_mac(str("0004F21A2B3C"))), "polycom");
    EXPECT_EQ(text_of(vendor_of_mac(str("001D7E1A2B3C"))), "cisco");
    EXPECT_EQ(text_of(vendor_of_mac(str("805EC01A2B3C"))), "yealink");
    EXPECT_EQ(text_of(vendor_of_mac(str("001FC11A2B3C"))), "unidata");
    EXPECT_EQ(text_of(vendor_of_mac(str("00409E1A2B3C"))), "tecom");
    for (const served_file& f : files) {
        auto e = defs->pnp_entries.find(str(f.entry));
        ASSERT_NE(e, defs->pnp_entries.end()) << f.entry;
        EXPECT_EQ(text_of(e->second.encoding), f.xml ? "xml" : "") << f.entry;
    }
}

// The readers of the line syntax take what the vendors write and nothing
// else, so a template that writes something else fails below.
TEST_F(vendor_templates, the_line_readers_refuse_unknown_syntax)
{
    struct {
        const char* text;
        line_syntax syntax;
        const char* refused;
    } cases[] = {
        {"# c\n\nsip line1 user name: 201\nkey: \"a b\"\n", line_syntax::colon, ""},
        {"sip line1 user name 201\n", line_syntax::colon, "sip line1 user name 201"},
        {"a: 1\na: 2\n", line_syntax::colon, "twice: a: 2"},
        {"<a>x</a>\n", line_syntax::colon, "<a>x</a>"},
        {"#!version:1.0.0.1\n## c\naccount.1.user_name = 201\n", line_syntax::equals_spaced, ""},
        {"account.1.user_name = 201\n", line_syntax::equals_spaced, "no version line: account.1.user_name = 201"},
        {"#!version:1.0.0.1\naccount.1.user_name: 201\n", line_syntax::equals_spaced, "account.1.user_name: 201"},
        {"account1_user=201\n", line_syntax::equals_plain, ""},
        {"account1_user = 201\n", line_syntax::equals_plain, "account1_user = 201"},
        {"[section]\n", line_syntax::equals_plain, "[section]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_lines(c.text, c.syntax).refused, c.refused) << c.text;
    EXPECT_EQ(read_lines("key: \"a b\"\n", line_syntax::colon).values["key"], "a b");
}

TEST_F(vendor_templates, files_for_two_bound_accounts_hold_their_values)
{
    std::map<std::string, std::string> outputs;
    std::map<std::string, reading> readings;
    std::string xml_paths, queries;
    mkdir("out", 0700);
    for (const served_file& f : files) {
        SCOPED_TRACE(f.entry);
        std::string text = render(f.entry, {account_201, account_202});
        outputs[f.entry] = text;
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find_first_of("{}"), std::string::npos) << text;
        std::string path = dir + "/out/" + f.entry;
        std::ofstream(path) << text;
        // The phone that no account is bound to gets a file of the same form.
        std::string unbound = render(f.entry, {});
        EXPECT_EQ(unbound.find_first_of("{}"), std::string::npos) << unbound;
        std::ofstream(path + ".unbound") << unbound;
        if (f.xml) {
            xml_paths += " '" + path + "' '" + path + ".unbound'";
        } else {
            readings[f.entry] = read_lines(text, f.syntax);
            EXPECT_EQ(readings[f.entry].refused, "") << text;
            EXPECT_EQ(read_lines(unbound, f.syntax).refused, "") << unbound;
        }
    }
    EXPECT_EQ(command_output("xmllint --noout" + xml_paths + " 2>&1; echo rc=$?"), "rc=0\n");

    std::vector<const expected_value*> xml_rows;
    for (const expected_value& v : expected_values) {
        bool xml = false;
        for (const served_file& f : files)
            if (std::string(f.entry) == v.entry)
                xml = f.xml;
        if (!xml) {
            SCOPED_TRACE(std::string(v.entry) + ": " + v.key);
            auto& values = readings[v.entry].values;
            ASSERT_TRUE(values.count(v.key)) << outputs[v.entry];
            EXPECT_EQ(values[v.key], fill(v.value));
            continue;
        }
        xml_rows.push_back(&v);
        queries += dir + "/out/" + v.entry + "\t" + v.key + "\n";
    }
    std::ofstream("queries.txt") << queries;
    std::ofstream("query.py") << xml_query_script;
    std::istringstream answers(command_output("python3 query.py queries.txt 2>&1"));
    for (const expected_value* v : xml_rows) {
        std::string answer;
        std::getline(answers, answer);
        EXPECT_EQ(answer, fill(v->value)) << v->entry << ": " << v->key;
    }
}

TEST_F(vendor_templates, the_address_book_lists_all_thirty_entries_escaped)
{
    std::string text = render("polycom_adrbook.xml", {account_201, account_202});
    std::ofstream("directory.xml") << text;
    EXPECT_EQ(command_output("xmllint --noout directory.xml 2>&1; echo rc=$?"), "rc=0\n");
    EXPECT_NE(text.find("<fn>F1 &amp; &lt;co&gt;</fn>"), std::string::npos) << text;
    EXPECT_NE(text.find("<sd>12</sd>"), std::string::npos);
    std::ofstream("queries.txt") << dir + "/directory.xml\tcount:.//item\n" + dir + "/directory.xml\tall:.//item/ln\n" +
                                        dir + "/directory.xml\t.//item/fn\n";
    std::ofstream("query.py") << xml_query_script;
    std::string expected_names;
    for (int i = 1; i <= 30; i++)
        expected_names += (i > 1 ? "|L" : "L") + std::to_string(i);
    EXPECT_EQ(command_output("python3 query.py queries.txt 2>&1"), "30\n" + expected_names + "\nF1 & <co>\n");
}

TEST_F(vendor_templates, a_changed_parameter_shows_in_the_next_file)
{
    struct {
        const char* entry;
        const char* parameter;
        const char* value;
        const char* before;
        const char* after;
    } cases[] = {
        {"spa_phone.txt", "spa_codec", "G722", "<Preferred_Codec_1_ ua=\"na\">G711a<",
         "<Preferred_Codec_1_ ua=\"na\">G722<"},
        {"spa_phone.txt", "spa_transport", "TLS", "<Proxy_1_ ua=\"na\">127.0.0.1:$udp<",
         "<Proxy_1_ ua=\"na\">127.0.0.1:$tls<"},
        {"yealink_common.txt", "yealink_web", "0", "\nstatic.wui.http_enable = 1\n",
         "\nstatic.wui.http_enable = 0\n"},
        {"aastra.txt", "aastra_codecs", "payload=0;ptime=30;silsupp=off", "\nsip customized codec: payload=9;",
         "\nsip customized codec: payload=0;ptime=30;silsupp=off\n"},
        {"polycom_sip.xml", "polycom_g729", "0", "voice.codecPref.G729_AB=\"4\"", "voice.codecPref.G729_AB=\"0\""},
        {"sep_cnf.xml", "cisco_web", "1", "<webAccess>0</webAccess>", "<webAccess>1</webAccess>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameter);
        std::string before = render(c.entry, {account_201});
        EXPECT_NE(before.find(fill(c.before)), std::string::npos) << before;
        int row = pnp_parms.find_row(column::name, c.parameter);
        ASSERT_GT(row, 0);
        pnp_parms.set(row, column::value, c.value, false, false);
        std::string after = render(c.entry, {account_201});
        EXPECT_NE(after.find(fill(c.after)), std::string::npos) << after;
        EXPECT_EQ(after.find(fill(c.before)), std::string::npos);
    }
}

}  // namespace vendor_templates_test
