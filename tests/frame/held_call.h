// tests/frame/held_call.h -- one call held through a daemon by sipp: 42's
// phone (registered as 42's binding) answers it, 41 places it and hangs up
// after the hold. The folders of the three sipp runs lie beside the daemon's.
#pragma once

#include <sys/stat.h>

#include <string>

#include "tests/common/daemon_runner.h"
#include "tests/common/ports.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/test_paths.h"

struct held_call {
    pid_t phone = -1, caller = -1;
    std::string phone_folder, caller_folder;
    std::string error;     // why the call could not be placed

    // False (error set) when a sipp did not start or the phone could not register.
    bool place(const std::string& beside, int sip_port, int hold_ms)
    {
        return register_phone(beside, sip_port) && call(beside, sip_port, hold_ms);
    }

    // The first half of place: 42's phone answering and registered.
    bool register_phone(const std::string& beside, int sip_port)
    {
        phone_folder = folder(beside, "phone");
        int phone_port = free_tcp_udp_port();
        phone = sipp_spawn({"sipp", "-sf", std::string(PBX_SOURCE_DIR) + "/tests/frame/scenarios/uas_answering_a_long_held_call.xml",
                            "-i", "127.0.0.1", "-p", std::to_string(phone_port), "-m", "1", "-nostdin", "-mi",
                            "127.0.0.1", "-mp", std::to_string(free_media_port()), "-trace_err", "-error_file",
                            "sipp-errors.txt"},
                           phone_port, phone_folder);
        std::string register_folder = folder(beside, "register");
        pid_t registering = sipp_start("tests/calls/scenarios/uac_register_callee.xml", free_tcp_udp_port(),
                                       register_folder, sip_port, {"-key", "phone_port", std::to_string(phone_port)});
        if (phone <= 0 || sipp_exit_code(registering, 30) != 0) {
            error = "registering: " + slurp_file(register_folder + "/sipp.txt");
            return false;
        }
        return true;
    }

    // The second half: 41 calls 42 and hangs up after hold_ms.
    bool call(const std::string& beside, int sip_port, int hold_ms)
    {
        caller_folder = folder(beside, "caller");
        int caller_port = free_tcp_udp_port();
        caller = sipp_spawn({"sipp", "-sf", std::string(PBX_SOURCE_DIR) + "/tests/frame/scenarios/uac_call_held_for_the_default_pause.xml",
                             "-i", "127.0.0.1", "-p", std::to_string(caller_port), "-m", "1", "-nostdin", "-d",
                             std::to_string(hold_ms), "-mi", "127.0.0.1", "-mp", std::to_string(free_media_port()),
                             "-timeout", std::to_string(hold_ms / 1000 + 60) + "s", "-trace_err", "-error_file",
                             "sipp-errors.txt", "127.0.0.1:" + std::to_string(sip_port)},
                            caller_port, caller_folder);
        if (caller <= 0) {
            error = "the caller did not start";
            return false;
        }
        return true;
    }

    static std::string folder(const std::string& beside, const std::string& name)
    {
        std::string f = beside.substr(0, beside.rfind('/')) + "/" + name;
        mkdir(f.c_str(), 0700);
        return f;
    }
};
