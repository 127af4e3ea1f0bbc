// tests/calls/phones_daemon.h -- the daemon up with extensions 41 to 44 of
// localhost, each phone a sipp process in a folder of its own registered as
// one binding of its extension; the test reads what each phone received and
// counts the rows of the call tables.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/ports.h"

struct sipp_phone {
    std::string folder;
    pid_t pid = -1;
    int port = 0;
};

class phones_daemon_test : public extension_call_daemon_test {
protected:
    void prepare_directory() override
    {
        extension_call_daemon_test::prepare_directory();
        write_account_rows(dir, 43, 1, "extensions", "43");
        write_account_rows(dir, 44, 1, "extensions", "44");
    }

    // sipp for one call of the scenario on a free port of its own (p.port;
    // with a remote port it calls the daemon there). A port another process took
    // between the draw and sipp's bind is drawn again.
    void sipp_phone_start(sipp_phone& p, const std::string& scenario, int remote_port,
                          const std::vector<std::string>& extra)
    {
        for (int attempt = 0; attempt < 5; attempt++) {
            p.port = free_tcp_udp_port();
            p.pid = sipp_start(scenario, p.port, p.folder, remote_port, extra);
            if (p.pid <= 0 || udp_port_is_bound(p.port) ||
                slurp_file(p.folder + "/sipp.txt").find("Unable to bind main socket") == std::string::npos)
                return;
            stop(p.pid);
        }
    }

    // A phone of the user answering with the scenario ([service] is the
    // user; further sipp arguments in extra), registered as one more binding
    // of the user.
    sipp_phone start_phone(const std::string& user, const std::string& name, const std::string& scenario,
                           std::vector<std::string> extra = {})
    {
        sipp_phone p;
        p.folder = folder() + "/" + name;
        mkdir(p.folder.c_str(), 0700);
        extra.insert(extra.begin(), {"-s", user});
        sipp_phone_start(p, scenario, 0, extra);
        std::string register_folder = p.folder + "-register";
        mkdir(register_folder.c_str(), 0700);
        pid_t registering =
            sipp_start("tests/calls/scenarios/uac_register_binding.xml", free_tcp_udp_port(), register_folder, sip_port,
                       {"-key", "user", user, "-key", "phone_port", std::to_string(p.port)});
        EXPECT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt") << log_text();
        return p;
    }

    // The requests of the method the phone received so far, in order.
    static std::vector<std::string> received_requests(const sipp_phone& p, const std::string& method)
    {
        std::vector<std::string> out;
        for (const std::string& m : sipp_received_messages(sipp_messages(p.folder)))
            if (m.rfind(method + " ", 0) == 0)
                out.push_back(m);
        return out;
    }

    // The phone's exit code, waiting up to seconds; what it did on the way
    // goes into the failure text.
    std::string phone_text(const sipp_phone& p) const
    {
        return p.folder + "\n" + slurp_file(p.folder + "/sipp.txt") + slurp_file(p.folder + "/sipp-messages.txt");
    }

    // Tells a sipp process that waits in its call for the test that it may
    // go on: an OPTIONS in the call of that Call-ID, which its scenario waits
    // for.
    static void release_call(const sipp_phone& p, const std::string& call_id)
    {
        int port = 0;
        int fd = loopback_udp_socket(port);
        ASSERT_GE(fd, 0);
        udp_send_to(fd, p.port,
                    "OPTIONS sip:test@127.0.0.1:" + std::to_string(p.port) +
                        " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:" + std::to_string(port) +
                        ";branch=z9hG4bKtest\r\nFrom: <sip:test@127.0.0.1>;tag=test\r\nTo: <sip:test@127.0.0.1>\r\n"
                        "Call-ID: " + call_id + "\r\nCSeq: 1 OPTIONS\r\nMax-Forwards: 70\r\nContent-Length: 0\r\n\r\n");
        close(fd);
    }

    // A sipp process of its own on a fresh port for one call of the
    // scenario to the daemon, with its media on a free port.
    sipp_phone start_caller(const std::string& name, const std::string& scenario, std::vector<std::string> keys)
    {
        sipp_phone p;
        p.folder = folder() + "/" + name;
        mkdir(p.folder.c_str(), 0700);
        std::vector<std::string> media = {"-mi", "127.0.0.1", "-mp", std::to_string(free_media_port())};
        keys.insert(keys.end(), media.begin(), media.end());
        sipp_phone_start(p, scenario, sip_port, keys);
        return p;
    }

    // Whether the phone has received a request of the method within seconds.
    bool wait_request(const sipp_phone& p, const std::string& method, int seconds)
    {
        for (int i = 0; i < seconds * 10; i++) {
            if (!received_requests(p, method).empty())
                return true;
            usleep(100000);
        }
        return false;
    }

    // Whether the table comes to hold that many rows within seconds.
    bool wait_rows(const std::string& table, int rows, int seconds) { return bus.wait_rows(table, rows, seconds); }
};
