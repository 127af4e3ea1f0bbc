// tests/ivr/camp_on_busy_daemon.h -- camp-on on a busy extension from
// outside (the domain's `camp_enabled` "true"): 41, 42 and 43 of localhost,
// 42 takes no second call (`cw` "false"). 43 calls 42, whose registered
// phone answers, and the two talk for fifteen seconds; whoever calls 42
// meanwhile finds it busy.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"

class camp_on_busy_daemon : public extension_call_daemon_test {
protected:
    int phone_port = 0;
    pid_t phone = -1;   // 42's phone in the call with 43
    pid_t other = -1;   // 43

    // Domain cells beside camp-on.
    virtual row_cells domain_cells() const { return {}; }

    void prepare_directory() override
    {
        copy_audio();
        row_cells domain = {{"camp_enabled", "true"}};
        for (const auto& c : domain_cells())
            domain.push_back(c);
        write_domain_rows(dir, 1, "localhost", domain);
        write_account_rows(dir, 41, 1, "extensions", "41", {{"first_name", "Bob"}});
        write_account_rows(dir, 42, 1, "extensions", "42",
                           {{"first_name", "Anna"}, {"mb_enable", "false"}, {"cw", "false"}});
        write_account_rows(dir, 43, 1, "extensions", "43");
    }

    void register_binding(const std::string& user, int port)
    {
        std::string register_folder = peer_folder("register" + user);
        pid_t registering = sipp_start("tests/calls/scenarios/uac_register_binding.xml", port, register_folder,
                                       sip_port, {"-key", "user", user, "-key", "phone_port", std::to_string(port)});
        EXPECT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt") << log_text();
    }

    // 42 registers and its phone answers 43's call; true once they talk.
    bool make_42_busy()
    {
        phone_port = free_tcp_udp_port();
        register_binding("42", phone_port);
        phone = sipp_start("tests/calls/scenarios/uas_answering_callee_patient.xml", phone_port,
                           peer_folder("phone"), 0);
        other = sipp_start("tests/ivr/scenarios/uac_43_talks_to_42.xml", free_tcp_udp_port(), peer_folder("other"),
                           sip_port, {"-mp", std::to_string(free_media_port())});
        if (phone <= 0 || other <= 0)
            return false;
        for (int i = 0; i < 100; i++) {
            if (sipp_messages(peer_folder("phone")).find("ACK sip:") != std::string::npos)
                return true;
            usleep(100000);
        }
        return false;
    }

    int plays_of(const std::string& prompt) const
    {
        int n = 0;
        for (const std::string& list : played())
            if (list.find(prompt) != std::string::npos)
                n++;
        return n;
    }

    std::string peer_folder(const std::string& name) const
    {
        std::string f = folder() + "/" + name;
        mkdir(f.c_str(), 0700);
        return f;
    }
};
