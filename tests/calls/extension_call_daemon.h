// tests/calls/extension_call_daemon.h -- the daemon up with two extensions of
// localhost (41 and 42) and a domain that takes no calls (other.org with 71):
// 42 registers a sipp phone, the test reads the rows the calls leave.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/common/bus_caller_daemon.h"
#include "tests/common/command_output.h"
#include "tests/common/row_files.h"
#include "tests/common/test_paths.h"

class extension_call_daemon_test : public bus_caller_daemon_test {
protected:
    const char* rules() const override { return ""; }
    // Extensions ring with 180.
    std::string extra_settings() const override
    {
        return bus_caller_daemon_test::extra_settings() + "<ring180>true</ring180>";
    }
    // localhost with 41 and 42 (no passwords: the test daemon accepts empty
    // ones without a challenge); other.org takes no calls, with 71.
    void prepare_directory() override
    {
        write_domain_rows(dir, 1, "localhost");
        write_domain_rows(dir, 2, "other.org", {{"max_calls", "0"}});
        write_account_rows(dir, 41, 1, "extensions", "41");
        write_account_rows(dir, 42, 1, "extensions", "42");
        write_account_rows(dir, 71, 2, "extensions", "71");
    }

    // 42 registers the phone answering in a folder of its own with the
    // scenario (further sipp arguments in extra); its sipp process.
    pid_t start_registered_phone(const std::string& scenario, std::string& out_folder,
                                 const std::vector<std::string>& extra = {})
    {
        out_folder = folder() + "/phone";
        mkdir(out_folder.c_str(), 0700);
        int phone_port = free_tcp_udp_port();
        pid_t phone = sipp_start(scenario, phone_port, out_folder, 0, extra);
        register_callee(phone_port);
        return phone;
    }

    // 42 registers a binding at the phone's port.
    virtual void register_callee(int phone_port)
    {
        std::string register_folder = folder() + "/register";
        mkdir(register_folder.c_str(), 0700);
        pid_t registering = sipp_start("tests/calls/scenarios/uac_register_callee.xml", free_tcp_udp_port(),
                                       register_folder, sip_port, {"-key", "phone_port", std::to_string(phone_port)});
        EXPECT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt") << log_text();
    }

    // The prompt lists the application asked a leg to play (the log's
    // "Play" lines), in order.
    std::vector<std::string> played() const
    {
        std::vector<std::string> out;
        std::string text = log_text();
        const std::string head = ": Play ";
        for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
            size_t end = text.find('\n', at);
            out.push_back(text.substr(at + head.size(), end - at - head.size()));
        }
        return out;
    }

    // The rows of the table in the daemon's directory, as pbxdb dumps them:
    // one line per row, "<table> <id>" and " <column>=<cell>" for each column.
    std::vector<std::string> rows_of(const std::string& table_name) const
    {
        std::string dump = command_output(std::string(PBX_BIN_DIR) + "/accounts_pbxdb '" + dir + "' dump-table " +
                                          table_name);
        std::vector<std::string> rows;
        std::string head = table_name + " ";
        for (size_t at = 0; at < dump.size();) {
            size_t end = dump.find('\n', at);
            std::string line = dump.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? dump.size() : end + 1;
            if (line.rfind(head, 0) == 0)
                rows.emplace_back();
            if (!rows.empty())
                rows.back() += line + "\n";
        }
        return rows;
    }
};
