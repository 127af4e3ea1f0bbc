// From outside, the maker's phone menus of a started pbx, fetched with curl
// over HTTPS as a phone does with its account's credentials (42 of
// localhost): every menu and language file is well-formed and passes the
// project's schema, the address book lists 42's own and the domain's entries
// with markup escaped and no other account's, a missed call from a sipp
// caller (41 calls 42, whose phone rings until 41 hangs up) appears in the
// missed list, following the redirect menu's link writes `cfa`, and a link
// naming `admin` changes nothing but leaves its log line; a d61 sharing 41's
// and 42's MAC that subscribes to its profile gets the URL of the d6x
// configuration, and that URL gives the configuration of both accounts; its
// boot file is the same over TFTP and HTTP.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/command_output.h"
#include "tests/common/row_files.h"

namespace orva_menus_daemon_test {

const std::string schema = std::string(PBX_SOURCE_DIR) + "/tests/provisioning/orva_config.rng";
const std::string credentials = "42@localhost:pw42";
const std::string orva_mac = "0ACA1E000042";

struct fetched {
    std::string status;     // the HTTP status code
    std::string body;
};

// The XML escapes of an attribute value undone.
std::string unescaped(std::string text)
{
    for (const auto& e : {std::make_pair("&amp;", "&"), std::make_pair("&#38;", "&")})
        for (size_t at = text.find(e.first); at != std::string::npos; at = text.find(e.first, at + 1))
            text.replace(at, std::string(e.first).size(), e.second);
    return text;
}

class orva_menus_daemon : public extension_call_daemon_test {
protected:
    // Profile subscriptions are answered.
    std::string extra_settings() const override
    {
        return extension_call_daemon_test::extra_settings() + "<sip_mcast_net>true</sip_mcast_net>";
    }

    void prepare_directory() override
    {
        // The ARP table lists 127.0.0.1 with the d61's MAC, which 41 and 42 share.
        std::string host_root = folder() + "/host";
        command_output("mkdir -p '" + host_root + "/proc/net'");
        write_text_file(host_root + "/proc/net/arp",
                        "IP address       HW type     Flags       HW address            Mask     Device\n"
                        "127.0.0.1        0x1         0x2         0a:ca:1e:00:00:42     *        eth0\n");
        setenv("PBX_HOST_ROOT", host_root.c_str(), 1);
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}});
        write_account_rows(dir, 41, 1, "extensions", "41", {{"mb_enable", "false"}, {"mac", orva_mac}});
        write_account_rows(dir, 42, 1, "extensions", "42",
                           {{"mb_enable", "false"}, {"web_pass", "pw42"}, {"mac", orva_mac}});
        write_account_rows(dir, 43, 1, "extensions", "43", {{"web_pass", "pw43"}});
        // 42's own entry, the domain's shared one, 43's own one.
        write_row_file(dir, "adrbook", 1,
                       {{"domain", "1"}, {"user", "42"}, {"first", "A&B"}, {"name", "<Lee>"}, {"number", "300"},
                        {"display_number", "300"}});
        write_row_file(dir, "adrbook", 2,
                       {{"domain", "1"}, {"user", ""}, {"first", "\"Q\""}, {"name", "Shop & Co"}, {"number", "301"},
                        {"display_number", "301"}});
        write_row_file(dir, "adrbook", 3,
                       {{"domain", "1"}, {"user", "43"}, {"first", "Hidden"}, {"name", "Other"}, {"number", "302"},
                        {"display_number", "302"}});
    }

    fetched fetch(const std::string& path, const std::string& user = credentials)
    {
        // Over HTTPS (the daemon's own certificate) with the menu browser's
        // own User-Agent, as a phone fetches them.
        std::string out = command_output("curl -s -k -g -A 'OrvaMenu/1 d61' -w '\\n%{http_code}' " +
                                         (user.empty() ? std::string() : "-u '" + user + "' ") + "'https://127.0.0.1:" +
                                         std::to_string(https_port) + path + "'");
        size_t last = out.rfind('\n');
        if (last == std::string::npos)
            return {out, ""};
        return {out.substr(last + 1), out.substr(0, last)};
    }

    // xmllint's verdict on the text: "" when it is well-formed and valid.
    std::string lint(const std::string& name, const std::string& xml)
    {
        std::string path = folder() + "/" + name;
        write_text_file(path, xml);
        std::string out = command_output("xmllint --noout --relaxng '" + schema + "' '" + path + "' 2>&1");
        return out.find(path + " validates") != std::string::npos ? "" : out;
    }

    void TearDown() override
    {
        unsetenv("PBX_HOST_ROOT");
        extension_call_daemon_test::TearDown();
    }

    std::string extension_cell(const std::string& column) { return row_file_cell(dir, "extensions", 42, column); }
};

TEST_F(orva_menus_daemon, menus_lists_one_shot_writes_and_the_profile)
{
    // The address book is the last of the tables read after the start.
    ASSERT_TRUE(wait_log("Table adrbook: Finished reading 3 rows", 30)) << log_text();
    // Every menu and a language file for 42: 200 and valid.
    for (const char* menu : {"menu", "adrbook", "missed", "redirect_all", "redirect_busy", "redirect_noanswer",
                             "cell_number", "cell_include", "gui_lang_DE", "web_lang_RU"}) {
        fetched f = fetch(std::string("/orva/") + menu + ".xml?auth=basic");
        EXPECT_EQ(f.status, "200") << menu << "\n" << f.body << log_text();
        EXPECT_EQ(lint(std::string(menu) + ".xml", f.body), "") << menu << "\n" << f.body;
    }
    // The language list, a provisioning file without credentials, names the
    // language files over HTTPS.
    std::string list = command_output("curl -s 'http://127.0.0.1:" + std::to_string(http_port) +
                                      "/prov/orva_gui_lang.xml'");
    EXPECT_EQ(lint("orva_gui_lang.xml", list), "") << list << log_text();
    EXPECT_NE(list.find("url=\"https://127.0.0.1:" + std::to_string(https_port) + "/orva/gui_lang_TR.xml?auth=basic\""),
              std::string::npos)
        << list;
    // Without credentials the challenge.
    EXPECT_EQ(fetch("/orva/menu.xml?auth=basic", "").status, "401");

    // 42's book and the domain's, markup as character references; not 43's.
    std::string book = fetch("/orva/adrbook.xml?auth=basic").body;
    for (const char* part :
         {"<entry number=\"300\" display=\"300\"><first-name>A&#38;B</first-name><last-name>&#60;Lee&#62;</last-name>"
          "<name>A&#38;B &#60;Lee&#62;</name></entry>",
          "<entry number=\"301\" display=\"301\"><first-name>&#34;Q&#34;</first-name><last-name>Shop &#38; "
          "Co</last-name>"})
        EXPECT_NE(book.find(part), std::string::npos) << part << "\n" << book;
    EXPECT_EQ(book.find("Hidden"), std::string::npos) << book;
    // The keypad search: 7 for "Shop".
    std::string found = fetch("/orva/adrbook.xml?auth=basic&match=7").body;
    EXPECT_NE(found.find("number=\"301\""), std::string::npos) << found;
    EXPECT_EQ(found.find("number=\"300\""), std::string::npos) << found;

    // The redirect menu's link with a number typed: cfa is written and shown.
    std::string redirect = fetch("/orva/redirect_all.xml?auth=basic").body;
    std::smatch link;
    ASSERT_TRUE(std::regex_search(redirect, link, std::regex("<field [^>]*name=\"cfa\"[^>]*url=\"([^\"]*)\"")))
        << redirect;
    fetched written = fetch("/orva/" + unescaped(link[1].str()) + "555");
    EXPECT_EQ(written.status, "200") << written.body;
    EXPECT_EQ(extension_cell("cfa"), "555") << log_text();
    EXPECT_NE(written.body.find("name=\"cfa\" value=\"555\""), std::string::npos) << written.body;
    // Its clearing action empties it again (a redirect to 555 would turn the
    // call below away).
    ASSERT_TRUE(std::regex_search(redirect, link, std::regex("key=\"redirect.clear\" url=\"([^\"]*)\""))) << redirect;
    EXPECT_EQ(fetch("/orva/" + unescaped(link[1].str())).status, "200");
    EXPECT_EQ(extension_cell("cfa"), "");

    // The do-not-disturb item's link switches it on, and then offers off
    // (followed, so that the call below rings).
    std::string menu = fetch("/orva/menu.xml?auth=basic").body;
    ASSERT_TRUE(std::regex_search(menu, link, std::regex("key=\"menu.dnd\" state=\"off\" url=\"([^\"]*)\""))) << menu;
    std::string after = fetch("/orva/" + unescaped(link[1].str())).body;
    EXPECT_EQ(extension_cell("dnd"), "true");
    EXPECT_NE(after.find("state=\"on\" url=\"menu.xml?auth=basic&amp;name=dnd&amp;value=false\""), std::string::npos)
        << after;
    fetch("/orva/menu.xml?auth=basic&name=dnd&value=false");
    EXPECT_EQ(extension_cell("dnd"), "false");

    // A link naming admin: the page, no change, the log line.
    EXPECT_EQ(fetch("/orva/redirect_all.xml?auth=basic&name=admin&value=true").status, "200");
    EXPECT_NE(extension_cell("admin"), "true");
    EXPECT_TRUE(wait_log("Basic login of 42 may not change admin", 5)) << log_text();

    // A missed call from 41: 42's phone rings, 41 hangs up.
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone_folder);
    ASSERT_GT(phone, 0);
    sipp = sipp_start("tests/ivr/scenarios/uac_extension_call_cancelled.xml", sipp_port, folder(), sip_port,
                      {"-d", "500"});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(phone, 40), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
    std::string missed;
    for (int i = 0; i < 100 && missed.find("number=\"41\"") == std::string::npos; i++) {
        usleep(100000);
        missed = fetch("/orva/missed.xml?auth=basic").body;
    }
    EXPECT_NE(missed.find("<entry number=\"41\" time=\""), std::string::npos) << missed << log_text();
    EXPECT_EQ(lint("missed_after.xml", missed), "") << missed;

    // The d61 on the ARP table's MAC subscribes to its profile: the URL of
    // its family's configuration.
    std::string profile_folder = folder() + "/profile";
    mkdir(profile_folder.c_str(), 0700);
    pid_t subscriber = sipp_start("tests/provisioning/scenarios/subscribe_orva_profile.xml", free_tcp_udp_port(),
                                  profile_folder, sip_port);
    ASSERT_EQ(sipp_exit_code(subscriber, 40), 0) << slurp_file(profile_folder + "/sipp.txt") << log_text();
    std::string notify;
    for (const std::string& m : sipp_received_messages(sipp_messages(profile_folder)))
        if (sip_first_line(m).rfind("NOTIFY ", 0) == 0)
            notify = m;
    EXPECT_EQ(sip_header_of(notify, "Content-Type"), "application/url") << notify;
    std::string url = sip_body_of(notify);
    url = url.substr(0, url.find_first_of("\r\n"));
    EXPECT_EQ(url, "http://127.0.0.1:" + std::to_string(http_port) + "/prov/orva_d6x_config.xml?mac=" + orva_mac)
        << notify;
    // The phone fetches it: the configuration generated for both accounts of
    // its MAC, valid by the schema.
    std::string config = command_output("curl -s -A 'orva d61 1.0' '" + url + "'");
    EXPECT_EQ(lint("orva_d6x_config.xml", config), "") << config << log_text();
    for (const char* part : {"<device mac=\"0ACA1E000042\"", "<line index=\"1\">\n      <account>41</account>",
                             "<line index=\"2\">\n      <account>42</account>"})
        EXPECT_NE(config.find(part), std::string::npos) << part << "\n" << config;

    // The boot file by the MAC, over TFTP and HTTP alike, names the family's
    // files by that MAC.
    std::string boot_name = "orva" + orva_mac + ".cfg";
    std::string by_tftp = command_output("curl -s --tftp-no-options 'tftp://127.0.0.1:" + std::to_string(tftp_port) +
                                         "/" + boot_name + "'");
    std::string by_http = command_output("curl -s 'http://127.0.0.1:" + std::to_string(http_port) + "/prov/" +
                                         boot_name + "'");
    EXPECT_EQ(by_tftp, by_http);
    EXPECT_NE(by_http.find("\nd6x.config=http://127.0.0.1:" + std::to_string(http_port) +
                           "/prov/orva_d6x_config.xml?mac=" + orva_mac + "\n"),
              std::string::npos)
        << by_http << log_text();
}

}  // namespace orva_menus_daemon_test
