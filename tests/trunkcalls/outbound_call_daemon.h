// tests/trunkcalls/outbound_call_daemon.h -- the daemon up with extension 201
// of localhost (a sipp phone that dials out) and two trunks whose providers
// are sipp peers on free ports: "prov" (trunk 1) and "second" (trunk 3). The
// domain's dial plan:
//   5  "9*"  blocked              6  "08*" trunk 77, a row that is not there
//   7  "07*" trunk 2 "rated", whose rates are for +44 and 06
//   8  "06*" trunk 2 "rated" (0.05 a minute and 1 up front; 201 has 0.50)
//   10 "0*"  prov                 20 "0*"  second (the failover's next entry)
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/common/bus_caller_daemon.h"
#include "tests/common/row_files.h"
#include "tests/common/test_paths.h"
#include "tests/common/tshark_capture.h"

class outbound_call_daemon_fixture : public bus_caller_daemon_test {
protected:
    static constexpr const char* trunk_password = "Pr0v1derSecret";
    int trunk_port = 0;
    int second_port = 0;

    const char* rules() const override { return ""; }
    // The phones and providers speak PCMA; log_sip_dialog: every SIP
    // message of a dialog in the log too; system event mail stays in the
    // spool (no email server).
    std::string extra_settings() const override
    {
        return "<codec_preference>8</codec_preference><log_sip_dialog>true</log_sip_dialog>"
               "<email_from>pbx@localhost</email_from><email_list_performance>ops@localhost</email_list_performance>";
    }
    // Cells of trunk 1 beside its addresses and credentials.
    virtual row_cells prov_cells() const { return {}; }

    void prepare_directory() override
    {
        trunk_port = free_tcp_udp_port();
        second_port = free_tcp_udp_port();
        write_domain_rows(dir, 1, "localhost",
                          {{"country_code", "49"}, {"area_code", "030"}, {"default_dialplan", "1"}});
        write_account_rows(dir, 201, 1, "extensions", "201", {}, {{"credit", "0.50"}});
        write_account_rows(dir, 202, 1, "extensions", "202");
        // A gateway: the core does not register it, so the provider sees
        // only the calls.
        row_cells prov = {{"name", "prov"},
                          {"type", "gateway"},
                          {"domain", "1"},
                          {"reg_registrar", "127.0.0.1:" + std::to_string(trunk_port)},
                          {"reg_account", "4930555"},
                          {"reg_user", "user1"},
                          {"reg_pass", trunk_password},
                          {"remote_party", "030999000 201:030111111 *:030222222"},
                          {"glob", "noplus"},
                          {"privacy", "rfc3325"}};
        for (const auto& c : prov_cells())
            prov.push_back(c);
        write_row_file(dir, "trunks", 1, prov);
        write_row_file(dir, "trunks", 2, {{"name", "rated"}, {"type", "gateway"}, {"domain", "1"},
                                          {"reg_registrar", "127.0.0.1:" + std::to_string(trunk_port)}});
        write_row_file(dir, "rates", 1, {{"trunk", "2"}, {"name", "UK"}, {"prefix", "+44"}, {"price", "0.05"}});
        write_row_file(dir, "rates", 2,
                       {{"trunk", "2"}, {"name", "Six"}, {"prefix", "06"}, {"price", "0.05"}, {"upfront", "1"}});
        write_row_file(dir, "trunks", 3, {{"name", "second"}, {"type", "gateway"}, {"domain", "1"},
                                          {"reg_registrar", "127.0.0.1:" + std::to_string(second_port)},
                                          {"glob", "noplus"}});
        write_row_file(dir, "dial_plan", 1, {{"name", "Out"}, {"domain", "1"}});
        // The trunk entries dial the whole number: "0*" puts back the 0
        // that the pattern takes.
        const char* entries[][4] = {{"5", "-", "9*", ""}, {"6", "77", "08*", ""}, {"7", "2", "07*", ""}, {"8", "2", "06*", ""},
                                    {"10", "1", "0*", "0*"}, {"20", "3", "0*", "0*"}};
        int row = 1;
        for (const auto& e : entries)
            write_row_file(dir, "dial_plan_entry", row++,
                           {{"id", "1"}, {"preference", e[0]}, {"trunk", e[1]}, {"pattern", e[2]},
                            {"replacement", e[3]}});
    }

    // A cell written through the bus as the administration writes it; the
    // answer to the row count shows it was taken.
    void set_cell(const std::string& table_name, int row, const std::string& column, const std::string& value)
    {
        send_all(bus.fd, "!SetCell\ttable=" + table_name + "\trow=" + std::to_string(row) + "\tcolumn=" + column +
                             "\tvalue=" + value + "\n!Rows\ttable=" + table_name + "\n");
        ASSERT_NE(bus.wait_for("rows " + table_name + " ", 10), "");
    }

    // A sipp peer of a trunk in a folder of its own (further sipp arguments
    // in extra); its process. Its media ports are claimed: sipp binds the
    // port given and the video port two above it, and ends at once when
    // another test holds either.
    pid_t start_provider(const std::string& scenario, int port, const std::string& name,
                         std::vector<std::string> extra = {})
    {
        std::string peer_folder = provider_folder(name);
        mkdir(peer_folder.c_str(), 0700);
        // sipp binds RTP, RTCP and video from this port up: all of them free.
        extra.push_back("-mp");
        extra.push_back(std::to_string(free_media_port()));
        return sipp_start_with(scenario, port, peer_folder, 0, extra);
    }
    std::string provider_folder(const std::string& name) const { return folder() + "/" + name; }

    // A provider on the port that refuses with the code and reason, in the
    // folder named.
    pid_t start_refusing_provider(int port, const std::string& name, const std::string& code,
                                  const std::string& reason)
    {
        std::string text = slurp_file(std::string(PBX_SOURCE_DIR) +
                                      "/tests/trunkcalls/scenarios/uas_trunk_refuses_template.xml");
        for (size_t at = text.find("@CODE@ @REASON@"); at != std::string::npos; at = text.find("@CODE@ @REASON@"))
            text.replace(at, 15, code + " " + reason);
        std::string scenario = folder() + "/" + name + ".xml";
        write_text_file(scenario, text);
        return start_provider(scenario, port, name);
    }

    // 201 dials the number with the scenario (further sipp arguments in
    // extra); sipp's exit code. Each dial takes a port claimed just now: a
    // port left unbound between the calls of a long test can be taken by
    // a peer of another test.
    int dial(const std::string& scenario, const std::string& number, std::vector<std::string> extra = {})
    {
        extra.push_back("-key");
        extra.push_back("number");
        extra.push_back(number);
        sipp_port = free_tcp_udp_port();
        sipp = sipp_start(scenario, sipp_port, folder(), sip_port, extra);
        return sipp_result();
    }

    // 201 dials 0401234567, takes the answer and hangs up a second later,
    // while the capture takes what reaches 201's media port and the provider
    // plays the scenario (further sipp arguments in provider_extra). True
    // when 201 got a 183 Session Progress.
    bool dial_heard_at_caller(tshark_capture& at_caller, const std::string& provider_scenario,
                              const std::vector<std::string>& provider_extra = {})
    {
        int caller_media = free_media_port();
        EXPECT_TRUE(at_caller.start(folder(), "caller-media", caller_media));
        pid_t provider = start_provider(provider_scenario, trunk_port, "prov", provider_extra);
        EXPECT_GT(provider, 0);
        EXPECT_EQ(dial("tests/trunkcalls/scenarios/uac_dials_out.xml", "0401234567",
                       {"-mi", "127.0.0.1", "-mp", std::to_string(caller_media)}),
                  0)
            << failure_text();
        EXPECT_EQ(sipp_exit_code(provider, 30), 0) << slurp_file(provider_folder("prov") + "/sipp.txt") << log_text();
        at_caller.stop();
        bool session_progress = false;
        for (const std::string& m : received())
            session_progress = session_progress || sip_first_line(m) == "SIP/2.0 183 Session Progress";
        return session_progress;
    }

    // The first status line of a final failure 201 received; empty when none.
    std::string failure_line() const
    {
        for (const std::string& m : received())
            if (m.rfind("SIP/2.0 4", 0) == 0 || m.rfind("SIP/2.0 5", 0) == 0)
                return m.substr(0, m.find_first_of("\r\n"));
        return "";
    }

    // The first message of the text (a sipp message log) that starts with
    // the prefix; empty when none.
    static std::string first_message(const std::string& log, const std::string& prefix)
    {
        for (const std::string& m : sipp_received_messages(log))
            if (m.rfind(prefix, 0) == 0)
                return m;
        return "";
    }
};
