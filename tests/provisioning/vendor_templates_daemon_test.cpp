// The other vendors' phones boot from a started pbx: for each vendor the ARP
// table under PBX_HOST_ROOT gives 127.0.0.1 a MAC of that vendor, bound in
// `macs` to extensions 201 and 202, and the phone's boot sequence of names is
// fetched with tftp-hpa and with curl below /prov/. Served names give the
// same non-empty bytes both ways with no directive left, XML files pass
// xmllint, text files the vendor's line reader, and the keys hold 201's and
// 202's values and the daemon's own address and ports; names the system does
// not serve are "File Not Found" and 404.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <map>
#include <sstream>
#include <string>

#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/row_files.h"
#include "tests/provisioning/vendor_templates_table.h"

namespace vendor_templates_daemon_test {

using namespace vendor_templates_table;

// The MAC each vendor's phone has in the ARP table (its boot names carry it).
const std::map<std::string, std::string> arp_macs = {
    {"aastra", "00:08:5d:1a:2b:3c"},  {"polycom", "00:04:f2:1a:2b:3c"}, {"cisco 79xx", "00:1d:7e:1a:2b:3c"},
    {"cisco spa", "00:1d:7e:1a:2b:3c"}, {"yealink", "80:5e:c0:1a:2b:3c"}, {"unidata", "00:1f:c1:1a:2b:3c"},
    {"tecom", "00:40:9e:1a:2b:3c"},
};

class vendor_templates_daemon : public daemon_test {
protected:
    std::string host_root;

    void SetUp() override
    {
        daemon_test::SetUp();
        host_root = scratch() + "/host";
        command_output("mkdir -p '" + host_root + "/proc/net' '" + scratch() + "/got/polycom' '" + scratch() +
                       "/got/aastra'");
        setenv("PBX_HOST_ROOT", host_root.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("PBX_HOST_ROOT");
        daemon_test::TearDown();
    }

    std::string scratch() { return dir.substr(0, dir.rfind('/')); }

    void set_arp(const std::string& mac)
    {
        write_text_file(host_root + "/proc/net/arp",
                        "IP address       HW type     Flags       HW address            Mask     Device\n"
                        "127.0.0.1        0x1         0x2         " + mac + "     *        lo\n");
    }

    // Extension 201 (account 11) and 202 (12) of "dom.test", both bound to
    // every vendor's MAC (the extension's `mac` lists them; the start fills
    // `macs` from it); 201's button profile, buddies, zone, language and an
    // address book of 30 entries of its own and of its domain.
    void write_rows()
    {
        std::string all_macs;
        for (const auto& vendor : arp_macs)
            all_macs += (all_macs.empty() ? "" : " ") + vendor.second;
        write_domain_rows(dir, 1, "dom.test",
                          {{"mb_prefix", "*97"}, {"prov_user", "padmin"}, {"prov_pass", "ppass"},
                           {"prov_pin", "1357"}, {"dp", "germany"}});
        write_account_rows(dir, 11, 1, "extensions", "201",
                           {{"password", "sip-secret"}, {"web_pass", "web-secret"}, {"first_name", "A&B"},
                            {"display_name", "<\"x\">"}, {"lang_web", "de"}, {"tz", "Europe/Berlin"},
                            {"buddies", "202 203"}, {"profile", "2"}, {"mac", all_macs}});
        write_account_rows(dir, 12, 1, "extensions", "202",
                           {{"password", "other"}, {"first_name", "Bo"}, {"display_name", "Bo & Co"},
                            {"mac", all_macs}});
        write_row_file(dir, "button_lists", 2, {{"domain", "1"}});
        write_row_file(dir, "buttons", 1, {{"profile", "2"}, {"number", "1"}, {"type", "line"}});
        write_row_file(dir, "buttons", 2, {{"profile", "2"}, {"number", "2"}, {"type", "blf"}});
        for (int i = 1; i <= 30; i++)
            write_row_file(dir, "adrbook", i,
                           {{"domain", "1"}, {"user", i <= 18 ? "11" : ""}, {"first", "F" + std::to_string(i) + " & <co>"},
                            {"name", "L" + std::to_string(i)}, {"number", "5" + std::to_string(i)}});
    }

    std::string fill(std::string value)
    {
        const std::pair<const char*, std::string> words[] = {
            {"$ip", "127.0.0.1"},           {"$udp", std::to_string(sip_port)},
            {"$tls", std::to_string(sip_tls_port)}, {"$http", std::to_string(http_port)},
            {"$name201", "A&B <\"x\">"},      {"$name202", "Bo Bo & Co"}};
        for (const auto& w : words)
            for (size_t at; (at = value.find(w.first)) != std::string::npos;)
                value.replace(at, std::string(w.first).size(), w.second);
        return value;
    }
};

TEST_F(vendor_templates_daemon, each_vendor_boots_over_tftp_and_http)
{
    write_rows();
    write_settings("<log_level>9</log_level>");
    set_arp(arp_macs.at("aastra"));
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    // The address book is read after the start.
    ASSERT_TRUE(wait_log("Table adrbook: Finished reading 30 rows", 60)) << log_text();
    std::string tftp = std::to_string(tftp_port), http = std::to_string(http_port);

    std::map<std::string, std::string> got;   // entry -> the path of the file TFTP gave
    std::string xml_paths;
    for (const vendor_boot& v : boot_sequences()) {
        set_arp(arp_macs.at(v.vendor));
        for (const boot_name& b : v.names) {
            SCOPED_TRACE(std::string(v.vendor) + ": " + b.name);
            std::string by_tftp = scratch() + "/got/" + b.name, by_http = by_tftp + ".http";
            std::string said = command_output("cd '" + scratch() + "' && timeout 60 tftp 127.0.0.1 " + tftp +
                                              " -m binary -c get '" + b.name + "' '" + by_tftp + "' 2>&1");
            std::string code = b.tftp_only ? "tftp only"
                                           : command_output("curl -sS -o '" + by_http +
                                                            "' -w '%{http_code}' http://127.0.0.1:" + http + "/prov/" +
                                                            b.name + " 2>&1");
            if (!b.entry[0]) {
                EXPECT_NE(said.find("Error code 1: File Not Found"), std::string::npos) << said;
                EXPECT_EQ(code, "404");
                continue;
            }
            std::string text = slurp_file(by_tftp);
            EXPECT_FALSE(text.empty()) << said << log_text();
            if (!b.tftp_only) {
                EXPECT_EQ(code, "200");
                EXPECT_EQ(slurp_file(by_http), text);
            }
            EXPECT_EQ(text.find_first_of("{}"), std::string::npos) << text;
            if (!got.count(b.entry))
                got[b.entry] = by_tftp;
        }
    }

    // The contents: each vendor's syntax, and the values of the run.
    std::map<std::string, reading> readings;
    for (const served_file& f : files) {
        SCOPED_TRACE(f.entry);
        ASSERT_TRUE(got.count(f.entry));
        if (f.xml) {
            xml_paths += " '" + got[f.entry] + "'";
            continue;
        }
        readings[f.entry] = read_lines(slurp_file(got[f.entry]), f.syntax);
        EXPECT_EQ(readings[f.entry].refused, "");
    }
    EXPECT_EQ(command_output("xmllint --noout" + xml_paths + " 2>&1; echo rc=$?"), "rc=0\n");
    std::string queries;
    std::vector<const expected_value*> xml_rows;
    for (const expected_value& v : expected_values) {
        // Zone and dial-plan values are checked in process, where the test
        // can compute them.
        if (std::string(v.value).find("$tz:") != std::string::npos ||
            std::string(v.value).find("$dp:") != std::string::npos)
            continue;
        if (readings.count(v.entry)) {
            EXPECT_EQ(readings[v.entry].values[v.key], fill(v.value)) << v.entry << ": " << v.key;
            continue;
        }
        xml_rows.push_back(&v);
        queries += got[v.entry] + "\t" + v.key + "\n";
    }
    queries += got["polycom_adrbook.xml"] + "\tcount:.//item\n";
    write_text_file(scratch() + "/queries.txt", queries);
    write_text_file(scratch() + "/query.py", xml_query_script);
    std::istringstream answers(command_output("cd '" + scratch() + "' && python3 query.py queries.txt 2>&1"));
    std::string answer;
    for (const expected_value* v : xml_rows) {
        std::getline(answers, answer);
        EXPECT_EQ(answer, fill(v->value)) << v->entry << ": " << v->key;
    }
    std::getline(answers, answer);
    EXPECT_EQ(answer, "30") << "the address book";
    // The passwords the files carry never reach the log in the clear.
    EXPECT_EQ(log_text().find("sip-secret"), std::string::npos);
}

}  // namespace vendor_templates_daemon_test
