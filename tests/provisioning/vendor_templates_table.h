// tests/provisioning/vendor_templates_table.h -- what the tests of the other
// vendors' templates expect: each vendor's boot sequence of names and the
// entries that answer them, the line syntax of the text files with a reader
// that refuses anything else, and the keys that must carry the values of
// extension 201 (202's on the second line). Shared by the in-process test
// and the daemon test that fetches the files over TFTP and HTTP.
#pragma once

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/test_paths.h"

namespace vendor_templates_table {

// Reads a file below builtin/files of the source tree whole. A name that cannot be opened raises
// nothing: the stream stays empty and the result is "", the same as for an empty file, so a caller
// that must tell the two apart has to check for itself.
inline std::string source_file(const std::string& name)
{
    std::ifstream in(std::string(PBX_SOURCE_DIR) + "/builtin/files/" + name);
    std::stringstream all;
    // Inserting the stream buffer copies every character, blanks and line ends included, where >>
    // would stop at the first blank.
    all << in.rdbuf();
    return all.str();
}

// The names each vendor's phone asks for, in its order, and the entry that
// answers each ("" for names the system does not serve: the phone goes on
// without them). The Cisco SPA's first name, from its factory rule, starts
// with "/": only TFTP carries it, and its entry serves TFTP alone.
struct boot_name {
    // The daemon test uses the name unchanged as the TFTP file, as the URL part after /prov/ and
    // as the local path below its got directory. A new name with a directory part therefore needs
    // that directory made in the test's SetUp, as for polycom and aastra.
    const char* name;
    // Must not be null, since the daemon test looks at its first character: "" selects the "File
    // Not Found" and 404 checks. Several names may share an entry.
    const char* entry;
    // When set, the daemon test skips curl and the comparison of both answers. It does not fit a
    // name with an empty entry, because that branch expects the code 404 and would get "tftp
    // only". The default lets the other rows leave it out.
    bool tftp_only = false;     // a name only a TFTP request carries
};

// One phone model's boot, replayed by the daemon test after it has put that vendor's MAC into the
// ARP table.
struct vendor_boot {
    // Has to be a key of the daemon test's arp_macs, whose at() throws for an unknown vendor.
    const char* vendor;
    // Fetched in this order. The first name that gives an entry supplies the file whose contents
    // are checked later: polycom_master.xml is judged by the answer to 0004f21a2b3c.cfg, while
    // 000000000000.cfg is only compared between TFTP and HTTP.
    std::vector<boot_name> names;
};

// The table is built on the first call and lives to the end of the program, so references into it
// stay good.
inline const std::vector<vendor_boot>& boot_sequences()
{
    // The MAC inside a name has to agree with the vendor's address in arp_macs, in the letter case
    // written here: 00:08:5d:1a:2b:3c becomes 00085D1A2B3C for aastra, while 00:04:f2:1a:2b:3c
    // becomes 0004f21a2b3c for polycom. Change both places together.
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
        {"cisco spa", {{"/spa504G.cfg", "spa_1st.txt", true}, {"spa001d7e1a2b3c.xml", "spa_phone.txt"}}},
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

// What read_lines made of a text. After a refusal, values still holds the keys read before the
// refused line.
struct reading {
    // Looking up a missing key with [] yields "", so a missing key fails its comparison only
    // because no row of expected_values expects an empty value.
    std::map<std::string, std::string> values;
    // The refused line itself, or that line after "no version line: " or "twice: ". Blank lines
    // are skipped or get a prefix, so a refusal is never an empty string.
    std::string refused;
};

// Goes line by line and stops at the first line that does not fit the chosen syntax. Each pattern
// must match the whole line, and its dot does not match a carriage return, so a key line with a
// CRLF ending is refused. An empty text has no lines to refuse and comes back with no keys and no
// refusal, even where a version line is required; callers check for emptiness themselves.
inline reading read_lines(const std::string& text, line_syntax syntax)
{
    // "key: value" (keys of words; a quoted value loses its quotes),
    // "key = value" after a "#!version:" first line, "key=value".
    static const std::regex colon("([a-z0-9_]+( [a-z0-9_]+)*): ?(.*)");
    // The blank before "=" is required and one blank after it is dropped: "account.1.password =
    // other" gives "account.1.password" and "other", while "account.1.password=other" is refused.
    // A second blank would stay in the value.
    static const std::regex spaced("([a-z0-9_.]+) = ?(.*)");
    // No blank may stand before "=", and one after it belongs to the value. The key cannot contain
    // "=", so the first one splits the line and later ones stay in the value.
    static const std::regex plain("([a-z0-9_]+)=(.*)");
    reading r;
    std::istringstream in(text);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        // Tested before the comment rule below, which would otherwise pass over a missing or
        // different version line, as this line also starts with "#". It must be the very first
        // line; even a blank line ahead of it is refused.
        if (syntax == line_syntax::equals_spaced && first && line != "#!version:1.0.0.1") {
            r.refused = "no version line: " + line;
            return r;
        }
        // Cleared before the skip below: the version line itself takes that skip, and the next
        // line would otherwise be tested as the first.
        first = false;
        // Only a "#" in the first column makes a comment. After a blank it leads to a refusal, and
        // behind a value it is part of that value.
        if (line.empty() || line[0] == '#')
            continue;
        // The matches point into line, so key and value are copied out before the next getline
        // overwrites it.
        std::smatch m;
        std::string key, value;
        // Each pattern is tried only for its own syntax, so a "key=value" line in a colon file
        // falls through to the refusal.
        if (syntax == line_syntax::colon && std::regex_match(line, m, colon)) {
            key = m[1];
            // Group 2 is the repeated inner word of the key, so the value is group 3: "sip line1
            // password: other" gives "sip line1 password", " password" and "other".
            value = m[3];
            // The length test keeps a lone quote from counting as both ends. Only the outer pair
            // goes and nothing is unescaped, so quotes inside the value stay.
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
        // A repeated key is refused, as the later value would otherwise silently replace the
        // first.
        if (r.values.count(key)) {
            r.refused = "twice: " + line;
            return r;
        }
        r.values[key] = value;
    }
    return r;
}

// How to check the contents of one entry once it has been fetched.
struct served_file {
    const char* entry;
    // Also listed in boot_sequences(), though not always as the entry's first name there; the
    // daemon test goes by entry and does not read this field.
    const char* name;        // the name the phone asks for
    // Goes by the contents and not by the ending: spa_1st.txt and spa_phone.txt are XML. These
    // files go to xmllint and the query script instead of read_lines.
    bool xml;
    // Has no effect in the daemon test when xml is set; those rows carry colon as a filler.
    line_syntax syntax;
};

// Every entry here needs a name in boot_sequences(), or the daemon test stops at its assertion
// that the file was fetched. An entry found only there would be fetched and compared, but its
// syntax would go unchecked.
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
    {"spa_1st.txt", "/spa504G.cfg", true, line_syntax::colon},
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
const char* const xml_query_script = R"(import sys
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
    // Decides how key is read: entries parsed by read_lines are looked up in their values, the
    // others become queries for the script.
    const char* entry;
    // The exact key of a text file, or a query as described above the script. It must hold no tab
    // or line break, since the query file has one "path, tab, query" line for each row.
    const char* key;
    const char* value;
};

// The values follow from the rows the daemon test writes, so both change together: "*97201" is the
// domain's mb_prefix "*97" followed by 201. Absence is expected too, as with "<0 found>" for a
// third polycom registration or a count of "0" for User_ID_3_.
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

}  // namespace vendor_templates_table
