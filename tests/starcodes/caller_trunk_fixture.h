// tests/starcodes/caller_trunk_fixture.h -- the calls the system places
// itself, seen from outside: click_to_dial_daemon (pbx with the line command
// that starts click-to-dial calls) with extensions 201 and 202 of localhost
// and the two provider trunks of tests/trunkcalls/provider_trunks.h, whose
// providers are sipp peers; sipp phones register as an extension; the log's
// "Play" lines tell what a leg was asked to play.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/common/line_daemon_client.h"
#include "tests/common/ports.h"
#include "tests/common/row_files.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/sipp_trace.h"
#include "tests/trunkcalls/provider_trunks.h"

class caller_trunk_daemon : public line_daemon_test {
protected:
    int trunk_port = 0;
    int second_port = 0;
    std::vector<pid_t> peers;

    // Trunk 1's failover rule.
    virtual std::string failover() const { return ""; }
    // More rows (or rows written over) before the start.
    virtual void prepare_directory() {}
    // pbx.xml elements beside the fixture's own.
    virtual std::string extra_settings() const { return ""; }

    void SetUp() override
    {
        line_daemon_test::SetUp();
        use_line_daemon("click_to_dial_daemon", "PBX_CLICK_TO_DIAL_DAEMON_PORT");
        trunk_port = free_tcp_udp_port();
        second_port = free_tcp_udp_port();
        copy_audio();
        write_domain_rows(dir, 1, "localhost", provider_domain_cells());
        write_account_rows(dir, 201, 1, "extensions", "201");
        write_account_rows(dir, 202, 1, "extensions", "202");
        write_provider_trunks(dir, trunk_port, second_port, failover());
        prepare_directory();
        // Empty passwords are taken without a challenge; the providers and
        // phones speak PCMU.
        write_settings("<log_level>9</log_level><allow_empty_passwords>true</allow_empty_passwords>"
                       "<codec_preference>0</codec_preference><log_sip_dialog>true</log_sip_dialog>" +
                       extra_settings());
        start(foreground_args());
        ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();
        connect_control(30);
    }

    void TearDown() override
    {
        for (pid_t p : peers)
            stop(p);
        line_daemon_test::TearDown();
    }

    // The peers' folders lie beside the daemon's directory.
    std::string folder() const { return dir.substr(0, dir.rfind('/')); }
    std::string peer_folder(const std::string& name) const { return folder() + "/" + name; }

    // A sipp peer in a folder of its own, its media on a claimed block;
    // remote_port 0 for a peer that waits for calls. Stopped at the end.
    pid_t start_peer(const std::string& scenario, int port, const std::string& name, int remote_port,
                     std::vector<std::string> extra = {})
    {
        mkdir(peer_folder(name).c_str(), 0700);
        extra.push_back("-mi");
        extra.push_back("127.0.0.1");
        extra.push_back("-mp");
        extra.push_back(std::to_string(free_media_port()));
        pid_t pid = sipp_start_with(scenario, port, peer_folder(name), remote_port, extra);
        if (pid > 0)
            peers.push_back(pid);
        return pid;
    }

    // The extension's phone: a sipp peer with the scenario, registered with
    // a binding at its port; its process, -1 when the registration failed.
    // Its folder is "phone" and the extension unless a name is given.
    pid_t start_phone(const std::string& extension, const std::string& scenario, std::vector<std::string> extra = {},
                      std::string name = "")
    {
        if (name.empty())
            name = "phone" + extension;
        int phone_port = free_tcp_udp_port();
        std::string register_folder = peer_folder("register" + name);
        mkdir(register_folder.c_str(), 0700);
        pid_t registering =
            sipp_start("tests/calls/scenarios/uac_register_binding.xml", free_tcp_udp_port(), register_folder, sip_port,
                       {"-key", "user", extension, "-key", "phone_port", std::to_string(phone_port)});
        int code = sipp_exit_code(registering, 30);
        EXPECT_EQ(code, 0) << slurp_file(register_folder + "/sipp.txt") << log_text();
        if (code != 0)
            return -1;
        return start_peer(scenario, phone_port, name, 0, extra);
    }

    // The first message the named peer received that starts with prefix;
    // empty when none.
    std::string first_received(const std::string& name, const std::string& prefix) const
    {
        for (const std::string& m : sipp_received_messages(sipp_messages(peer_folder(name))))
            if (m.rfind(prefix, 0) == 0)
                return m;
        return "";
    }
    int count_received(const std::string& name, const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& m : sipp_received_messages(sipp_messages(peer_folder(name))))
            if (m.rfind(prefix, 0) == 0)
                n++;
        return n;
    }

    // The value of a header of the message (the first line that starts with
    // the name and a colon); empty when none.
    static std::string header_of(const std::string& message, const std::string& name)
    {
        std::string head = "\n" + name + ":";
        size_t at = message.find(head);
        if (at == std::string::npos)
            return "";
        size_t end = message.find_first_of("\r\n", at + 1);
        std::string value = message.substr(at + head.size(), end - at - head.size());
        return value.substr(value.find_first_not_of(' ') == std::string::npos ? value.size()
                                                                               : value.find_first_not_of(' '));
    }

    // The prompt lists the application asked a leg to play, in order.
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
    // The first prompt list that holds the text; empty when none.
    std::string played_with(const std::string& part) const
    {
        for (const std::string& list : played())
            if (list.find(part) != std::string::npos)
                return list;
        return "";
    }
};
