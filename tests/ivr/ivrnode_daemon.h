// tests/ivr/ivrnode_daemon.h -- the daemon up with extensions 41 and 42 of
// localhost and the IVR node 900 (account 90), whose row the test gives;
// camp-on is off in the domain. The outside application, when the test
// needs one, is tests/ivr/ivr_output_server.py, started before the daemon.
// 41 calls the node with sipp, sending keys as RFC 4733 events.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/rtp_pcap.h"
#include "tests/net/peer_process.h"

class ivrnode_daemon_test : public extension_call_daemon_test {
protected:
    std::unique_ptr<peer_process> server;
    int server_port = 0;

    // The node's row; "$server" in soap_uri stands for the server's address.
    virtual row_cells node_cells() const = 0;
    // The server's answers (tests/ivr/ivr_output_server.py); none: no server.
    virtual std::vector<std::string> server_answers() const { return {}; }

    std::string extra_settings() const override
    {
        // A refused connection is reported after this many seconds.
        return extension_call_daemon_test::extra_settings() + "<web_client_delay>3</web_client_delay>";
    }

    void prepare_directory() override
    {
        copy_audio();
        extension_call_daemon_test::prepare_directory();
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}});
        write_row_file(dir, "dial_plan", 5, {{"name", "Night Plan"}, {"domain", "1"}});
        std::vector<std::string> answers = server_answers();
        if (!answers.empty()) {
            server = std::make_unique<peer_process>();
            std::vector<std::string> argv = {"/usr/bin/python3",
                                             std::string(PBX_SOURCE_DIR) + "/tests/ivr/ivr_output_server.py", dir};
            argv.insert(argv.end(), answers.begin(), answers.end());
            ASSERT_TRUE(server->start(argv));
            std::string first = server->read_line(10000);
            ASSERT_EQ(first.rfind("PORT ", 0), 0u) << first;
            server_port = std::stoi(first.substr(5));
        }
        row_cells node = node_cells();
        for (auto& cell : node) {
            size_t at = cell.second.find("$server");
            if (at != std::string::npos)
                cell.second.replace(at, 7, "127.0.0.1:" + std::to_string(server_port));
        }
        write_account_rows(dir, 90, 1, "ivrnodes", "900", node);
    }

    // 41 calls 900 and sends the keys 400 ms apart; with until_bye the call
    // ends with the daemon's BYE, else with 41's own after pause_ms.
    void call_node(const std::string& keys, bool until_bye, int pause_ms)
    {
        std::string pcap = folder() + "/keys.pcap";
        ASSERT_TRUE(write_rtp_keys_pcap(pcap, keys, 400, 200));
        sipp = sipp_start(until_bye ? "tests/ivr/scenarios/uac_keys_until_bye.xml"
                                    : "tests/ivr/scenarios/uac_keys_at_attendant.xml",
                          sipp_port, folder(), sip_port,
                          {"-key", "to", "900", "-key", "pcap", pcap, "-d", std::to_string(pause_ms), "-mi",
                           "127.0.0.1", "-mp", std::to_string(free_media_port())});
        ASSERT_GT(sipp, 0);
    }

    // Waits until the node got n keys; the time of the last one.
    std::chrono::steady_clock::time_point wait_keys(size_t n)
    {
        for (int i = 0; i < 300 && bus.lines_with("<sns:DialogDTMF>").size() < n; i++)
            bus.read_for(20);
        EXPECT_EQ(bus.lines_with("<sns:DialogDTMF>").size(), n) << log_text();
        return std::chrono::steady_clock::now();
    }

    // The cell of the row in the pbxdb dump, up to the first blank ("(no
    // row)" when the row is absent).
    std::string row_cell(const std::string& table_name, int id, const std::string& column) const
    {
        std::string head = table_name + " " + std::to_string(id) + " ";
        for (const std::string& row : rows_of(table_name)) {
            if (row.rfind(head, 0) != 0)
                continue;
            size_t at = row.find(" " + column + "=");
            if (at == std::string::npos)
                return "";
            at += column.size() + 2;
            return row.substr(at, row.find_first_of(" \n", at) - at);
        }
        return "(no row)";
    }
};
