// The whole system's provisioning and interfaces, on the configuration of
// the features scenario, from outside with independent clients and one
// daemon for every case: baresip phones of 201 and 202 that answer only when
// told; the operator gives 201 and 202 web passwords and binds a phone's MAC
// to 202 on the extension page. That phone fetches its files over TFTP
// (tftp-hpa) from an address the ARP table lists with its MAC, and over HTTP
// and HTTPS from behind a router with 202's credentials; xmllint reads them
// and sipp registers with the SIP credentials they carry. ldapsearch bound as 201
// finds 202; snmpget reads the call counters around calls the phones make;
// a CSTA client watching 201 and 202 makes a call from 201 to 202 and sees
// its events; a SOAP DBGet from the trusted address reads 202's row.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <future>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/apis/csta_daemon_fixture.h"
#include "tests/apis/csta_event_fixtures.h"
#include "tests/common/browser_scenario.h"
#include "tests/common/features_scenario.h"
#include "tests/common/http_answer.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/xmllint_output.h"

namespace whole_interfaces_daemon_test {

using namespace csta_daemon_fixture;

// What the scenario's configuration holds for the two extensions the cases
// use, and what the cases add to it.
struct extension_facts {
    std::string number;
    std::string first_name, display_name;   // the name the address book shows
    std::string web_password;                // given by the operator here
};
const extension_facts ext_201 = {"201", "Front", "Desk", "Web-201-pass"};
const extension_facts ext_202 = {"202", "Back", "Office", "Web-202-pass"};

// The phone bound to 202: a maker's MAC prefix the built-in plug-and-play
// entries know (it asks for polycom/<mac>.cfg and the files that lists).
const std::string phone_mac = "0004F2AB0202";
const std::string phone_mac_arp = "00:04:f2:ab:02:02";
// A phone behind a router: its address is in no ARP table.
const std::string routed_phone = "127.0.0.12";
// A SOAP client outside the trusted address.
const std::string untrusted = "127.0.0.13";

const std::string snmp_subtree = "1.3.6.1.4.1.32473.1.";

// The daemon, its phones and the operator's additions, shared by the cases.
class interfaces_env : public features_scenario_test {
public:
    void TestBody() override {}
    using daemon_test::log_text;
    using features_scenario_test::dir;
    using features_scenario_test::folder;
    using features_scenario_test::http_port;
    using features_scenario_test::https_port;
    using features_scenario_test::ldap_port;
    using features_scenario_test::phone_201;
    using features_scenario_test::password_of;
    using features_scenario_test::phone_202;
    using features_scenario_test::sip_port;
    using features_scenario_test::snmp_port;
    using features_scenario_test::tftp_port;

    // The scenario's domain, as the daemon names it (read at the start),
    // and the administrator's password: empty on the configuration document
    // (the login from a loopback address), the one the operator set on the
    // configuration made through the pages.
    std::string domain;
    std::string admin_password = !features_directory().empty() ? browser_admin_password : "";
    std::string admin_session;
    bool started = false;
    int files = 0;

    // The one start of the scenario: the daemon on the configuration with
    // the trusted addresses of SOAP and SNMP, the ARP table that lists the
    // provisioned phone, the phones of 201 and 202, then the operator's
    // changes on the extension pages.
    void start_all()
    {
        features_scenario_test::SetUp();
        std::string host_root = folder() + "/host";
        ASSERT_EQ(system(("mkdir -p '" + host_root + "/proc/net'").c_str()), 0);
        write_text_file(host_root + "/proc/net/arp",
                        "IP address       HW type     Flags       HW address            Mask     Device\n"
                        "127.0.0.1        0x1         0x2         " + phone_mac_arp + "     *        lo\n");
        setenv("PBX_HOST_ROOT", host_root.c_str(), 1);
        ASSERT_TRUE(start_features("<log_level>9</log_level><soap_trusted_ip>127.0.0.1</soap_trusted_ip>"
                                   "<snmp_trusted_ip>127.0.0.1</snmp_trusted_ip>"))
            << err() << log_text();
        domain = domain_name_of(account_of("201"));
        ASSERT_NE(domain, "") << log_text();
        for (baresip_peer* p : {&phone_201, &phone_202}) {
            p->account_params = ";answermode=manual";
            std::string number = p == &phone_201 ? "201" : "202";
            ASSERT_TRUE(start_phone(*p, number)) << number << p->output() << log_text();
        }
        admin_session = log_in_admin();
        ASSERT_NE(admin_session, "") << "the administrator's login with the password \"" << admin_password
                                     << "\" failed";
        for (const extension_facts* e : {&ext_201, &ext_202})
            ASSERT_TRUE(edit_extension(e->number, "web_pass=" + e->web_password)) << e->number;
        started = true;
    }

    void stop_all()
    {
        features_scenario_test::TearDown();
        unsetenv("PBX_HOST_ROOT");
    }

    // curl's whole answer from the source address (options before the URL).
    http_answer curl(const std::string& args, const std::string& source = "127.0.0.1")
    {
        http_answer a;
        a.text = command_output("curl -s -i --max-time 30 --interface " + source + " " + args + " 2>&1");
        return a;
    }

    std::string url(const std::string& path) const
    {
        return "'http://127.0.0.1:" + std::to_string(http_port) + path + "'";
    }

    // The administrator's session; "" when the login did not lead to the
    // domain's pages.
    std::string log_in_admin()
    {
        std::string visitor = curl(url("/")).session_cookie();
        http_answer in = curl("-H 'Cookie: session=" + visitor + "' --data-urlencode 'login_password=" +
                              admin_password + "' -d 'login_account=admin&login_type=auto&login=1' " +
                              url("/login.htm"));
        return in.header("Location") == "dom_index.htm" ? in.session_cookie() : "";
    }

    // The account (users row) of the number, as a SOAP client finds it:
    // its alias row (the scenario has one domain), then the row's user.
    int account_of(const std::string& number)
    {
        std::smatch m;
        std::string found = soap("<DBSearch><Table>user_alias</Table><Column><Name>name</Name><Value>" + number +
                                 "</Value></Column></DBSearch>").body();
        if (!std::regex_search(found, m, std::regex("<Index>([0-9]+)</Index>")))
            return 0;
        std::string user = soap_value(soap(db_get("user_alias", m[1].str(), {"user"})).body(), "user");
        return user.empty() ? 0 : std::stoi(user);
    }

    // The name of the account's domain; "" when there is none.
    std::string domain_name_of(int account)
    {
        std::string id = soap_value(soap(db_get("users", std::to_string(account), {"domain"})).body(), "domain");
        return id.empty() ? "" : soap_value(soap(db_get("domains", id, {"name"})).body(), "name");
    }

    // The operator saves the fields (urlencoded pairs) on the number's
    // extension page; false when the page did not take them.
    bool edit_extension(const std::string& number, const std::string& fields)
    {
        int account = account_of(number);
        if (account == 0)
            return false;
        std::string cookie = "-H 'Cookie: session=" + admin_session + "' ";
        if (curl(cookie + url("/dom_index.htm?id=" + std::to_string(account))).status() != "HTTP/1.1 200 Ok")
            return false;
        return curl(cookie + "--data-raw 'editaccount=true&" + fields + "' " + url("/dom_ext.htm")).status() ==
               "HTTP/1.1 200 Ok";
    }

    static std::string db_get(const std::string& table, const std::string& index,
                              const std::vector<std::string>& columns)
    {
        std::string names;
        for (const std::string& c : columns)
            names += "<Column><Name>" + c + "</Name></Column>";
        return "<DBGet><Table>" + table + "</Table><Index>" + index + "</Index>" + names + "</DBGet>";
    }

    // The value of the named column in a DBGet reply; "" when it has none.
    static std::string soap_value(const std::string& reply, const std::string& column)
    {
        std::smatch m;
        std::regex cell("<Column><Name>" + column + "</Name><Value>([^<]*)</Value></Column>");
        return std::regex_search(reply, m, cell) ? m[1].str() : "";
    }

    // One SOAP request in its envelope, posted from the source address
    // without a session.
    http_answer soap(const std::string& request, const std::string& source = "127.0.0.1")
    {
        std::string file = folder() + "/soap" + std::to_string(files++) + ".xml";
        write_text_file(file, "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/"
                              "envelope/\"><soap:Body>" + request + "</soap:Body></soap:Envelope>");
        return curl("-H 'Content-Type: text/xml' --data-binary '@" + file + "' " + url("/soap"), source);
    }
};

class whole_interfaces : public ::testing::Test {
protected:
    static interfaces_env* env;

    static void SetUpTestSuite()
    {
        env = new interfaces_env;
        env->start_all();
    }
    static void TearDownTestSuite()
    {
        env->stop_all();
        delete env;
        env = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(env->started) << "the scenario did not start"; }

    // Ends whatever calls the phones still have.
    void TearDown() override
    {
        for (baresip_peer* p : {&env->phone_201, &env->phone_202})
            for (int i = 0; i < 3; i++)
                p->hangup();
        wait_until([&] { return snmp_value("1.0") == 0; }, 20);
    }

    static bool wait_more(baresip_peer& phone, const std::string& text, int before, int seconds = 20)
    {
        return wait_until([&] { return phone.count(text) > before; }, seconds);
    }

    // The file as tftp-hpa gets it from 127.0.0.1 (the address the ARP
    // table lists with the phone's MAC); tftp's words when it fails.
    std::string tftp_get(const std::string& name, const std::string& local)
    {
        std::string said = command_output("cd '" + env->folder() + "' && timeout 60 tftp 127.0.0.1 " +
                                          std::to_string(env->tftp_port) + " -m binary -c get '" + name + "' '" +
                                          local + "' 2>&1");
        struct stat s;
        return stat(local.c_str(), &s) == 0 && s.st_size > 0 ? slurp_file(local) : "tftp: " + said;
    }

    // The value of an attribute wherever it stands in the XML file, as
    // xmllint's XPath reads it.
    static std::string xml_attribute(const std::string& path, const std::string& name)
    {
        std::string value =
            command_output("xmllint --xpath 'string(//@*[name()=\"" + name + "\"])' '" + path + "' 2>&1");
        // Newer xmllint ends the value with a line feed.
        if (!value.empty() && value.back() == '\n')
            value.pop_back();
        return value;
    }

    static std::string snmp_get(const std::vector<std::string>& objects)
    {
        std::string cmd = "snmpget -v1 -c tocsin -On -t 3 -r 1 127.0.0.1:" + std::to_string(env->snmp_port);
        for (const std::string& o : objects)
            cmd += " " + snmp_subtree + o;
        return command_output(cmd + " 2>/dev/null");
    }

    // The value snmpget shows for one object; -1 when there is none.
    static int snmp_value(const std::string& object)
    {
        std::string out = snmp_get({object});
        size_t at = out.find("INTEGER: ");
        return at == std::string::npos ? -1 : std::stoi(out.substr(at + 9));
    }

    static bool wait_snmp(const std::string& object, int value, int seconds = 20)
    {
        return wait_until([&] { return snmp_value(object) == value; }, seconds);
    }

    // 201 dials 202; 202 answers when told to. True once 202 rang (and,
    // when it answers, once 201 has the call established).
    bool call_202(bool answer)
    {
        baresip_peer &from = env->phone_201, &to = env->phone_202;
        int incoming = to.count("CALL_INCOMING"), established = from.count("CALL_ESTABLISHED");
        if (!from.dial("sip:202@" + env->domain) || !wait_more(to, "CALL_INCOMING", incoming))
            return false;
        return !answer || (to.answer() && wait_more(from, "CALL_ESTABLISHED", established));
    }
};

interfaces_env* whole_interfaces::env = nullptr;

// The operator binds the phone's MAC to 202. Over TFTP the phone (its MAC
// in the ARP table) fetches its file by MAC and the files that names, each
// well-formed XML with 202's SIP account; over HTTP and HTTPS from behind a
// router it needs 202's credentials and then gets the same bytes, under
// /prov/ and at the phone's own path. sipp registers with the user,
// password and server of the file and gets 200.
TEST_F(whole_interfaces, a_phone_fetches_its_files_by_mac_and_registers_with_their_credentials)
{
    ASSERT_TRUE(env->edit_extension("202", "mac=" + phone_mac)) << env->log_text();
    std::string mac_file = "polycom/" + phone_mac + ".cfg", got = env->folder() + "/tftp-master.cfg";
    std::string master = tftp_get(mac_file, got);
    ASSERT_EQ(master.rfind("<?xml", 0), 0u) << master << env->log_text();
    EXPECT_EQ(command_output("xmllint --noout '" + got + "' 2>&1; echo rc=$?"), "rc=0\n") << master;
    // It names the further files the phone fetches; each is XML.
    std::vector<std::string> listed;
    std::string names = xml_attribute(got, "CONFIG_FILES");
    const std::regex word("[^, ]+");
    for (std::sregex_iterator it(names.begin(), names.end(), word), end; it != end; ++it)
        listed.push_back(it->str());
    ASSERT_EQ(listed, (std::vector<std::string>{"phone1.cfg", "sip.cfg"})) << master;
    for (const std::string& name : listed) {
        std::string local = env->folder() + "/tftp-" + name, text = tftp_get("polycom/" + name, local);
        EXPECT_EQ(command_output("xmllint --noout '" + local + "' 2>&1; echo rc=$?"), "rc=0\n") << name << text;
    }
    // The server of the SIP settings is this daemon.
    std::string sip_file = env->folder() + "/tftp-sip.cfg", phone_file = env->folder() + "/tftp-phone1.cfg";
    EXPECT_EQ(xml_attribute(sip_file, "voIpProt.server.1.address"), "127.0.0.1");
    EXPECT_EQ(xml_attribute(sip_file, "voIpProt.server.1.port"), std::to_string(env->sip_port));
    std::string phone = slurp_file(phone_file);
    struct key_case {
        const char* key;
        std::string value;
    } keys[] = {
        {"reg.1.address", "202@" + env->domain},
        {"reg.1.auth.userId", "202"},
        {"reg.1.auth.password", interfaces_env::password_of("202")},
        {"reg.1.server.1.address", "127.0.0.1"},
        {"reg.1.server.1.port", std::to_string(env->sip_port)},
    };
    for (const key_case& k : keys)
        EXPECT_EQ(xml_attribute(phone_file, k.key), k.value) << k.key << "\n" << phone;

    // From an address without an ARP entry the MAC names nobody: the entry
    // asks for credentials, and only 202's own open the files (a wrong
    // password costs a pause of seconds, so it is tried once).
    EXPECT_EQ(env->curl("-u '202@" + env->domain + ":wrong-pass' " + env->url("/prov/" + mac_file), routed_phone)
                  .status(),
              "HTTP/1.1 400 Check Authorization");
    for (const std::string& name : {mac_file, std::string("polycom/phone1.cfg")}) {
        std::string at = env->url("/prov/" + name);
        EXPECT_EQ(env->curl(at, routed_phone).status(), "HTTP/1.1 401 Unauthorized") << name;
        http_answer good = env->curl("-u '202@" + env->domain + ":" + ext_202.web_password + "' " + at, routed_phone);
        EXPECT_EQ(good.status(), "HTTP/1.1 200 Ok") << name << good.text;
        EXPECT_EQ(good.body(), name == mac_file ? master : phone) << name;
    }
    // The phone itself asks for the path it was given, with its maker's
    // User-Agent.
    http_answer own_path = env->curl("-A 'PolycomVVX-VVX_411-UA/6.3.1' -u '202@" + env->domain + ":" +
                                         ext_202.web_password + "' " + env->url("/" + mac_file),
                                     routed_phone);
    EXPECT_EQ(own_path.status(), "HTTP/1.1 200 Ok") << own_path.text;
    EXPECT_EQ(own_path.body(), master);
    // Over HTTPS the same (the phone takes the installation's certificate
    // as it is: -k).
    http_answer secure = env->curl("-k -u '202@" + env->domain + ":" + ext_202.web_password + "' 'https://127.0.0.1:" +
                                       std::to_string(env->https_port) + "/prov/" + mac_file + "'",
                                   routed_phone);
    EXPECT_EQ(secure.status(), "HTTP/1.1 200 Ok") << secure.text;
    EXPECT_EQ(secure.body(), master);
    // The copy kept of each generated file is the owner's alone.
    struct stat copy;
    ASSERT_EQ(stat((env->dir + "/generated/" + env->domain + "/202/polycom/phone1.cfg").c_str(), &copy), 0)
        << command_output("cd '" + env->dir + "' && find generated");
    EXPECT_EQ(copy.st_mode & 0777, 0600u);
    // The files went out, their passwords into no log line.
    EXPECT_EQ(env->log_text().find(interfaces_env::password_of("202")), std::string::npos);

    // A phone set up from the file registers with what it says.
    std::string sipp_folder = env->folder() + "/sipp-register";
    ASSERT_EQ(system(("mkdir -p '" + sipp_folder + "'").c_str()), 0);
    std::string server = xml_attribute(phone_file, "reg.1.server.1.port");
    ASSERT_FALSE(server.empty());
    pid_t sipp = sipp_start("tests/frame/scenarios/whole_interfaces_register.xml", free_tcp_udp_port(), sipp_folder,
                            std::stoi(server),
                            {"-s", xml_attribute(phone_file, "reg.1.auth.userId"), "-au",
                             xml_attribute(phone_file, "reg.1.auth.userId"), "-ap",
                             xml_attribute(phone_file, "reg.1.auth.password"), "-key", "address",
                             xml_attribute(phone_file, "reg.1.address")});
    ASSERT_GT(sipp, 0);
    EXPECT_EQ(sipp_exit_code(sipp, 60), 0) << slurp_file(sipp_folder + "/sipp-errors.txt") << env->log_text();
    std::string messages = sipp_messages(sipp_folder);
    size_t challenged = messages.find("SIP/2.0 401 ");
    ASSERT_NE(challenged, std::string::npos) << messages;
    EXPECT_NE(messages.find("SIP/2.0 200 ", challenged), std::string::npos) << messages;
}

// Bound as 201, ldapsearch finds 202 by its name's prefix, with its number.
TEST_F(whole_interfaces, ldapsearch_finds_202_in_the_address_book)
{
    std::string out = command_output("ldapsearch -x -H ldap://127.0.0.1:" + std::to_string(env->ldap_port) +
                                     " -b '' -D '" + env->domain + "\\201' -w '" + ext_201.web_password + "' '(cn=" +
                                     ext_202.first_name + "*)' 2>&1");
    std::string name = ext_202.first_name + " " + ext_202.display_name;
    EXPECT_NE(out.find("dn: CN=" + name + "\ncn: " + name + "\ntelephoneNumber: 202\n"), std::string::npos) << out;
    EXPECT_NE(out.find("result: 0 Success"), std::string::npos) << out;
    // A wrong password finds nothing.
    std::string refused = command_output("ldapsearch -x -H ldap://127.0.0.1:" + std::to_string(env->ldap_port) +
                                         " -b '' -D '" + env->domain + "\\201' -w wrong '(cn=" + ext_202.first_name +
                                         "*)' 2>&1");
    EXPECT_EQ(refused.find("telephoneNumber: 202"), std::string::npos) << refused;
}

// The agent's call counters follow the calls the phones make: one call and
// two legs while 202 talks to 201, then one more answered call; a call that
// 201 gives up while 202 rings is one more unanswered call. snmpwalk asks
// with GetNext, which the agent never answers.
TEST_F(whole_interfaces, snmpget_reads_call_counters_that_match_the_calls_made)
{
    int answered = snmp_value("5.0"), unanswered = snmp_value("4.0");
    ASSERT_GE(answered, 0) << env->log_text();
    ASSERT_GE(unanswered, 0);
    EXPECT_EQ(snmp_value("1.0"), 0);

    ASSERT_TRUE(call_202(true)) << env->phone_202.control_text() << env->log_text();
    EXPECT_TRUE(wait_snmp("13.0", 2)) << snmp_get({"13.0", "1.0"});
    EXPECT_EQ(snmp_value("1.0"), 1);
    int closed = env->phone_202.count("CALL_CLOSED");
    ASSERT_TRUE(env->phone_201.hangup());
    ASSERT_TRUE(wait_more(env->phone_202, "CALL_CLOSED", closed)) << env->phone_202.control_text();
    EXPECT_TRUE(wait_snmp("5.0", answered + 1)) << snmp_get({"5.0", "4.0"}) << env->log_text();

    ASSERT_TRUE(call_202(false)) << env->phone_202.control_text() << env->log_text();
    closed = env->phone_202.count("CALL_CLOSED");
    ASSERT_TRUE(env->phone_201.hangup());
    EXPECT_TRUE(wait_more(env->phone_202, "CALL_CLOSED", closed)) << env->phone_202.control_text();
    EXPECT_TRUE(wait_snmp("4.0", unanswered + 1)) << snmp_get({"5.0", "4.0"}) << env->log_text();
    EXPECT_TRUE(wait_snmp("1.0", 0));
    EXPECT_EQ(snmp_get({"5.0", "4.0", "13.0"}),
              "." + snmp_subtree + "5.0 = INTEGER: " + std::to_string(answered + 1) + "\n." + snmp_subtree +
                  "4.0 = INTEGER: " + std::to_string(unanswered + 1) + "\n." + snmp_subtree + "13.0 = INTEGER: 0\n");

    std::string walk = command_output("snmpwalk -v1 -c tocsin -On -t 1 -r 0 127.0.0.1:" +
                                      std::to_string(env->snmp_port) + " " + snmp_subtree.substr(0, snmp_subtree.size() - 1) +
                                      " 2>&1");
    EXPECT_NE(walk.find("Timeout"), std::string::npos) << walk;
    EXPECT_EQ(walk.find("INTEGER"), std::string::npos) << walk;
}

// A CSTA client logged in as 201 watches 201 and 202 and asks for a call
// from 201 to 202 without a prompt: 201's phone rings and answers, then
// 202's; when 201 hangs up both legs are cleared. Each monitor sees the
// events of its own leg, in order, and the agent counts one answered call.
TEST_F(whole_interfaces, a_csta_client_makes_a_call_from_201_to_202_and_sees_its_events)
{
    const std::string d201 = "201@" + env->domain, d202 = "202@" + env->domain;
    baresip_peer &p201 = env->phone_201, &p202 = env->phone_202;
    int answered = snmp_value("5.0");
    int incoming_201 = p201.count("CALL_INCOMING"), incoming_202 = p202.count("CALL_INCOMING");
    int established_201 = p201.count("CALL_ESTABLISHED"), established_202 = p202.count("CALL_ESTABLISHED");
    std::string ready = env->folder() + "/csta-monitors";
    std::string command = csta_steps_command(
        env->folder() + "/csta-steps.txt",
        {"send 0001 1 " + start_request("201", ext_201.web_password, env->domain, "-"),
         "send 0002 1 " + monitor_start(d201), "send 0003 1 " + monitor_start(d202), "ready " + ready,
         "send 0004 1 " + element("MakeCall", "<callingDevice>" + d201 + "</callingDevice><autoOriginate>DONOTPROMPT"
                                              "</autoOriginate><calledDirectoryNumber>202</calledDirectoryNumber>"),
         "frames_until 90 2 ConnectionClearedEvent"},
        "", env->http_port);
    std::future<std::string> peer = std::async(std::launch::async, [command] { return command_output(command); });
    ASSERT_TRUE(wait_until([&] { return access(ready.c_str(), F_OK) == 0; }, 30)) << env->log_text();

    ASSERT_TRUE(wait_more(p201, "CALL_INCOMING", incoming_201, 30)) << env->log_text();
    ASSERT_TRUE(p201.answer());
    ASSERT_TRUE(wait_more(p202, "CALL_INCOMING", incoming_202, 30)) << p202.control_text() << env->log_text();
    ASSERT_TRUE(p202.answer());
    ASSERT_TRUE(wait_more(p202, "CALL_ESTABLISHED", established_202)) << p202.control_text();
    ASSERT_TRUE(wait_more(p201, "CALL_ESTABLISHED", established_201)) << p201.control_text();
    int closed = p202.count("CALL_CLOSED");
    ASSERT_TRUE(p201.hangup());
    ASSERT_TRUE(wait_more(p202, "CALL_CLOSED", closed)) << p202.control_text();

    std::vector<std::string> out = lines_of(peer.get());
    // The call the client made counts as one answered call.
    EXPECT_TRUE(wait_snmp("5.0", answered + 1)) << snmp_get({"5.0", "4.0"});
    std::vector<std::string> replies = reply_lines(out), events = event_lines(out);
    std::string all;
    for (const std::string& line : out)
        all += line + "\n";
    ASSERT_GE(replies.size(), 4u) << all;
    std::string id_201 = started_id(replies[1]), id_202 = started_id(replies[2]);
    ASSERT_NE(id_201, "") << all;
    ASSERT_NE(id_202, "") << all;
    EXPECT_EQ(replies[3].rfind("0004|" + declaration + "<MakeCallResponse ", 0), 0u) << all;
    std::vector<std::string> of_201 = events_of(events, id_201), of_202 = events_of(events, id_202);
    EXPECT_EQ(of_201.size() + of_202.size(), events.size()) << all;
    ASSERT_FALSE(of_201.empty()) << all;
    ASSERT_FALSE(of_202.empty()) << all;
    // Each leg's bus name, the same in all its events; the call rings 201
    // on behalf of 202, then (ringback) goes out to 202.
    std::string call_201 = call_id_of(of_201[0]), call_202 = call_id_of(of_202[0]);
    EXPECT_NE(call_201, "");
    EXPECT_NE(call_201, call_202);
    std::map<std::string, std::string> leg_201 = {
        {"xref", id_201}, {"call", call_201}, {"device", d201}, {"calling", d201}, {"called", d202}};
    std::map<std::string, std::string> leg_202 = leg_201;
    leg_202["xref"] = id_202;
    leg_202["call"] = call_202;
    leg_202["device"] = d202;
    std::string expected_201, expected_202, got_201, got_202;
    for (const char* name : {"delivered_alerting", "service_initiated", "originated", "delivered_connected",
                             "established", "connection_cleared"})
        expected_201 += csta_event_text(name, leg_201) + "\n";
    for (const char* name : {"delivered_alerting", "established", "connection_cleared"})
        expected_202 += csta_event_text(name, leg_202) + "\n";
    for (const std::string& e : of_201)
        got_201 += e + "\n";
    for (const std::string& e : of_202)
        got_202 += e + "\n";
    EXPECT_EQ(got_201, expected_201);
    EXPECT_EQ(got_202, expected_202);
}

// A SOAP client at the trusted address finds 202's extension row by its
// number and reads it; from another address the same request reads nothing.
TEST_F(whole_interfaces, a_soap_dbget_from_the_trusted_address_reads_202s_row)
{
    int account = env->account_of("202");
    ASSERT_GT(account, 0) << env->log_text();
    http_answer user = env->soap(interfaces_env::db_get("users", std::to_string(account), {"id", "type"}));
    EXPECT_EQ(user.status(), "HTTP/1.1 200 Ok") << user.text;
    EXPECT_EQ(interfaces_env::soap_value(user.body(), "type"), "extensions") << user.body();
    std::string row = interfaces_env::soap_value(user.body(), "id");
    ASSERT_FALSE(row.empty()) << user.body();
    const std::string request =
        interfaces_env::db_get("extensions", row, {"first_name", "display_name", "password", "web_pass"});
    http_answer got = env->soap(request);
    EXPECT_EQ(got.status(), "HTTP/1.1 200 Ok") << got.text;
    struct cell_case {
        const char* column;
        std::string value;
    } cells[] = {{"display_name", ext_202.display_name},
                 {"first_name", ext_202.first_name},
                 {"password", interfaces_env::password_of("202")},
                 {"web_pass", ext_202.web_password}};
    for (const cell_case& c : cells)
        EXPECT_EQ(interfaces_env::soap_value(got.body(), c.column), c.value) << c.column << "\n" << got.body();
    EXPECT_EQ(xmllint_output(env->folder(), got.body(), "--noout"), "exit=0");

    // Without a session another address is sent to the login page.
    http_answer far = env->soap(request, untrusted);
    EXPECT_EQ(far.status(), "HTTP/1.1 302 Moved Temporarily") << far.text;
    EXPECT_EQ(far.header("Location"), "login.htm") << far.text;
    EXPECT_EQ(far.text.find(interfaces_env::password_of("202")), std::string::npos) << far.text;
}

}  // namespace whole_interfaces_daemon_test
