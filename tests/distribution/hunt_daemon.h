// tests/distribution/hunt_daemon.h -- the daemon up with extension 41 (the
// caller), members 201, 202 and 203 and hunt group 400 of localhost (camp-on
// off: it would answer a busy member first); each member registers a sipp
// phone of the test's scenario, and the test reads the messages each peer
// saw with sipp's time stamps.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/sipp_trace.h"

class hunt_daemon_test : public extension_call_daemon_test {
protected:
    // The group's `hunts` cells.
    virtual row_cells group_cells() const = 0;
    // Further rows of the directory.
    virtual void prepare_more() {}

    void prepare_directory() override
    {
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}});
        write_account_rows(dir, 41, 1, "extensions", "41", {{"mb_enable", "false"}});
        for (int member : {201, 202, 203})
            write_account_rows(dir, member, 1, "extensions", std::to_string(member), {{"mb_enable", "false"}});
        write_account_rows(dir, 400, 1, "hunts", "400", group_cells());
        prepare_more();
    }

    // The member's phone playing the scenario (further sipp arguments in
    // extra) in a folder of its own, registered; its sipp process.
    pid_t start_member(int member, const std::string& scenario, std::string& out_folder,
                       const std::vector<std::string>& extra = {})
    {
        out_folder = folder() + "/phone" + std::to_string(member);
        mkdir(out_folder.c_str(), 0700);
        int phone_port = free_tcp_udp_port();
        pid_t phone = sipp_start(scenario, phone_port, out_folder, 0, extra);
        std::string register_folder = out_folder + "/register";
        mkdir(register_folder.c_str(), 0700);
        pid_t registering =
            sipp_start("tests/distribution/scenarios/uac_register_member.xml", free_tcp_udp_port(), register_folder,
                       sip_port, {"-key", "phone_port", std::to_string(phone_port), "-key", "user",
                                  std::to_string(member)});
        EXPECT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt") << log_text();
        return phone;
    }

    // A caller of the queue or group `to`: sipp playing the scenario from
    // tests/distribution/scenarios (a UAC taking -key caller, display and to)
    // as extension caller, staying hold_ms after the answer, with its media
    // at the port (a free one when 0), in the folder of the name; its
    // process.
    pid_t start_queue_caller(const std::string& scenario, const std::string& name, const std::string& caller,
                             const std::string& display, const std::string& to, int hold_ms, std::string& out_folder,
                             int media_port = 0, const std::vector<std::string>& extra = {})
    {
        out_folder = folder() + "/" + name;
        mkdir(out_folder.c_str(), 0700);
        std::vector<std::string> args = {"-key", "caller", caller, "-key", "display", display, "-key", "to", to,
                                         "-d", std::to_string(hold_ms), "-mi", "127.0.0.1", "-mp",
                                         std::to_string(media_port != 0 ? media_port : free_media_port())};
        args.insert(args.end(), extra.begin(), extra.end());
        return sipp_start("tests/distribution/scenarios/" + scenario, free_tcp_udp_port(), out_folder, sip_port, args);
    }

    // The requests of the method a peer received.
    static int count_requests(const std::string& trace, const std::string& method)
    {
        return sipp_received_requests(trace, method);
    }
};
