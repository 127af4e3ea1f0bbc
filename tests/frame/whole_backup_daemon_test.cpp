// The configuration moved to a new installation the way an operator does
// it: the daemon on the features scenario, the system administrator saves the
// backup from its maintenance page in headless Chromium
// (whole_backup_browser.py), the old daemon is stopped, and the backup is
// restored through the same page of a second daemon started on an empty
// working directory. The second daemon then holds the scenario's rows and the
// old one's SIP port (the settings travel with the backup), and 201 registers
// there and calls 202 (baresip phones).
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/common/chromium_page.h"
#include "tests/common/features_scenario.h"

namespace whole_backup_daemon_test {

class whole_backup_daemon : public features_scenario_test {
protected:
    std::string admin_password = "Backup-Admin-1";

    std::string admin_password_setting() const
    {
        return "<pw_pass>" + command_output("printf '%s' '" + admin_password + "' | md5sum").substr(0, 32) +
               "</pw_pass>";
    }

    // The scenario's daemon with the administrator's password; one place, so
    // that another set-up of the same configuration can take its turn here.
    bool start_scenario() { return start_features("<log_level>9</log_level>" + admin_password_setting()); }

    std::string web_base() const { return "http://127.0.0.1:" + std::to_string(http_port); }

    // From here on the fixture's directory, ports and standard error are
    // those of a new installation beside the first; both go at teardown with
    // the folder that holds them.
    void move_to_new_installation()
    {
        dir = folder() + "/second";
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        stderr_path = folder() + "/second-stderr.txt";
        for (int* port : {&http_port, &https_port, &ldap_port, &snmp_port, &tftp_port, &sip_port, &sip_tls_port})
            *port = free_tcp_udp_port();
    }

    // The tables the scenario's document writes, each named once.
    static std::vector<std::string> document_tables()
    {
        std::string text = slurp_file(features_document_path);
        std::set<std::string> names;
        std::regex entry("<SetEntry table=\"([a-z_]+)\"");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it)
            names.insert((*it)[1].str());
        return std::vector<std::string>(names.begin(), names.end());
    }
};

// The rows of the table as the dumper prints them, without the cells the
// start-up repair fills in when they are empty (the codes of the line keys
// and the provisioning credentials, these at random): a restore runs it, a
// first start from a document does not.
std::vector<std::string> comparable_rows(const std::string& dir, const std::string& table)
{
    static const std::regex repaired(" (code_connect|code_seize|code_unseize|prov_user|prov_pass|prov_pin)=[^ ]*");
    std::vector<std::string> rows = dumped_table_rows(dir, table);
    for (std::string& row : rows)
        row = std::regex_replace(row, repaired, " $1=");
    return rows;
}

TEST_F(whole_backup_daemon, a_backup_from_the_page_restored_on_a_new_installation_carries_calls)
{
    signal(SIGPIPE, SIG_IGN);
    ASSERT_TRUE(start_scenario()) << err() << log_text();
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    std::string first_dir = dir, first_base = web_base();
    pid_t first_pid = daemon_pid;
    int first_sip_port = sip_port;
    std::vector<std::string> tables = document_tables();
    ASSERT_GE(tables.size(), 10u);

    move_to_new_installation();
    write_settings("<log_level>9</log_level>" + admin_password_setting());
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    ASSERT_TRUE(wait_log("Configuration: Successfully loaded configuration", 20)) << err() << log_text();
    ASSERT_TRUE(dumped_table_rows(dir, "extensions").empty()) << "a new installation has no extension yet";

    // The browser saves the backup, then waits while the old system is
    // stopped (the configuration takes its SIP ports along), then restores.
    std::string tar = folder() + "/pbx.tar", output_file = folder() + "/browser.txt";
    FILE* browser = popen(("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                           "/tests/frame/whole_backup_browser.py' --from '" + first_base + "' --to '" + web_base() +
                           "' --password '" + admin_password + "' --tar '" + tar + "' --shots '" +
                           test_output_directory() + "' >'" + output_file + "' 2>&1")
                              .c_str(),
                          "w");
    ASSERT_NE(browser, nullptr);
    bool saved = wait_until([&] { return slurp_file(output_file).find("backup type: ") != std::string::npos; }, 120);
    stop(first_pid);
    fputs("restore\n", browser);
    fflush(browser);
    pclose(browser);
    std::string output = slurp_file(output_file);
    printf("%s", output.c_str());
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_TRUE(saved) << output;
    ASSERT_EQ(lines.count("error"), 0u) << output << log_text();
    EXPECT_EQ(lines["backup type"], "application/x-tar") << output;

    // The restore restarts the new installation in process.
    ASSERT_TRUE(wait_log_count("Configuration: Successfully loaded configuration", 2, 30)) << output << log_text();
    for (const std::string& table : tables)
        EXPECT_EQ(comparable_rows(dir, table), comparable_rows(first_dir, table)) << table;

    sip_port = first_sip_port;
    ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << "the SIP port of the restored settings" << log_text();
    ASSERT_TRUE(start_phone(phone_201, "201")) << phone_201.output() << log_text();
    ASSERT_TRUE(start_phone(phone_202, "202")) << phone_202.output() << log_text();
    int calling = events(phone_201, "CALL_ESTABLISHED"), called = events(phone_202, "CALL_ESTABLISHED");
    ASSERT_TRUE(phone_201.dial("sip:202@localhost"));
    EXPECT_TRUE(wait_more(phone_202, "CALL_ESTABLISHED", called, 20)) << phone_202.output() << log_text();
    EXPECT_TRUE(wait_more(phone_201, "CALL_ESTABLISHED", calling, 20)) << phone_201.output();
    int closed = events(phone_202, "CALL_CLOSED");
    ASSERT_TRUE(phone_201.hangup());
    EXPECT_TRUE(wait_more(phone_202, "CALL_CLOSED", closed, 20)) << phone_202.output();
}

}  // namespace whole_backup_daemon_test
