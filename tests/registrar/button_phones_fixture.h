// tests/registrar/button_phones_fixture.h -- the running daemon (pbx_test_bus)
// with sipp phones of its accounts: phones that register bindings and
// answer every MESSAGE (the button lists they get are read from their
// traces), key requests of a registered phone (MESSAGEs of type
// application/x-buttons, the daemon's answer read back), and cells of the
// daemon's memory read over the test bus ("!Cell"). A test names its rows
// in prepare_directory.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/common/bus_caller_daemon.h"
#include "tests/common/ports.h"
#include "tests/common/row_files.h"
#include "tests/common/sipp_trace.h"

struct button_phone {
    std::string folder;
    pid_t pid = -1;
    int port = 0;
};

// The body of a received message, as long as its Content-Length says (the
// trace adds line ends of its own).
inline std::string button_message_body(const std::string& message)
{
    std::string body = sip_body_of(message);
    std::string length = sip_header_of(message, "Content-Length");
    if (length.empty())
        length = sip_header_of(message, "l");
    size_t n = length.empty() ? body.size() : std::stoul(length);
    return body.substr(0, std::min(n, body.size()));
}

class button_phones_daemon : public bus_caller_daemon_test {
protected:
    std::vector<button_phone> phones;
    int presses_made = 0;
    int registers_made = 0;
    std::map<std::string, int> key_phones;

    const char* rules() const override { return ""; }

    void TearDown() override
    {
        for (button_phone& p : phones)
            if (p.pid > 0)
                stop(p.pid);
        bus_caller_daemon_test::TearDown();
    }

    // A phone answering every MESSAGE, registered as a binding of the user
    // that names "buttons" in Supported or not; its index in phones.
    size_t start_phone(const std::string& user, const std::string& name, bool buttons)
    {
        button_phone p;
        p.folder = folder() + "/" + name;
        mkdir(p.folder.c_str(), 0700);
        for (int attempt = 0; attempt < 5; attempt++) {
            p.port = free_tcp_udp_port();
            std::vector<std::string> args = sipp_call_args("tests/registrar/scenarios/button_phone.xml", p.port);
            for (size_t i = 0; i + 1 < args.size(); i++) {
                if (args[i] == "-m")
                    args[i + 1] = "1000";
                if (args[i] == "-timeout")
                    args[i + 1] = "120s";
            }
            p.pid = sipp_spawn(args, p.port, p.folder);
            if (p.pid <= 0 || udp_port_is_bound(p.port) ||
                slurp_file(p.folder + "/sipp.txt").find("Unable to bind main socket") == std::string::npos)
                break;
            stop(p.pid);
        }
        phones.push_back(p);
        register_phone(phones.size() - 1, user, buttons);
        return phones.size() - 1;
    }

    // Registers (again) the binding of the phone for the user; each time a
    // new registration, which gets the whole button list when it says
    // "buttons".
    void register_phone(size_t index, const std::string& user, bool buttons)
    {
        std::string register_folder = phones[index].folder + "-register" + std::to_string(++registers_made);
        mkdir(register_folder.c_str(), 0700);
        pid_t registering = sipp_start("tests/registrar/scenarios/register_buttons_phone.xml", free_tcp_udp_port(),
                                       register_folder, sip_port,
                                       {"-key", "user", user, "-key", "phone_port", std::to_string(phones[index].port),
                                        "-key", "supported", buttons ? "buttons" : "path"});
        EXPECT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt") << log_text();
    }

    // The bodies of the MESSAGEs the phone received so far, in order.
    std::vector<std::string> lists(size_t index) const
    {
        std::vector<std::string> out;
        for (const std::string& m : received_messages(index))
            out.push_back(button_message_body(m));
        return out;
    }

    // The MESSAGEs the phone received so far, in order; a repetition (the
    // daemon's retransmission when the phone answered late) counts once.
    std::vector<std::string> received_messages(size_t index) const
    {
        std::vector<std::string> out;
        std::set<std::string> seen;
        for (const std::string& m : sipp_received_messages(sipp_messages(phones[index].folder)))
            if (m.rfind("MESSAGE ", 0) == 0 &&
                seen.insert(sip_request_key(m)).second)
                out.push_back(m);
        return out;
    }

    // The phone's MESSAGE bodies once it has at least n, waiting up to 15 s.
    std::vector<std::string> wait_lists(size_t index, size_t n)
    {
        for (int i = 0; i < 150; i++) {
            std::vector<std::string> got = lists(index);
            if (got.size() >= n)
                return got;
            usleep(100000);
        }
        return lists(index);
    }

    // The port of the user's phone that sends key requests, registered
    // (from that port) at its first use.
    int key_phone_port(const std::string& user, const std::string& domain)
    {
        auto known = key_phones.find(user);
        if (known != key_phones.end())
            return known->second;
        int port = free_tcp_udp_port();
        std::string register_folder = folder() + "/key-phone-" + user;
        mkdir(register_folder.c_str(), 0700);
        pid_t p = sipp_start("tests/registrar/scenarios/register_key_phone.xml", port, register_folder, sip_port,
                             {"-key", "user", user, "-key", "user_domain", domain});
        EXPECT_EQ(sipp_exit_code(p, 30), 0) << slurp_file(register_folder + "/sipp.txt") << log_text();
        key_phones[user] = port;
        return port;
    }

    // A key request of the user's phone to key@domain: the daemon's final
    // answer to the MESSAGE ("200"), or what went wrong.
    std::string press(const std::string& user, const std::string& key, const std::string& domain = "localhost")
    {
        std::vector<std::string> answers = presses(user, key, 1, domain);
        return answers.empty() ? "no answer" : answers[0];
    }

    // count key requests of the user's phone to key@domain, one after the
    // other (each a request of its own Call-ID): the daemon's final answers
    // in order, fewer when some got none; a failed run of sipp gives its
    // output as the last element.
    std::vector<std::string> presses(const std::string& user, const std::string& key, int count,
                                     const std::string& domain = "localhost")
    {
        return presses_from("127.0.0.1", key_phone_port(user, domain), user, key, count, domain);
    }

    // sipp's arguments for the scenario from local_ip:port, count calls.
    std::vector<std::string> sipp_calls_from(const std::string& scenario, int port, const std::string& local_ip,
                                             int count)
    {
        std::vector<std::string> args = sipp_call_args(scenario, port);
        for (size_t i = 0; i + 1 < args.size(); i++)
            if (args[i] == "-m")
                args[i + 1] = std::to_string(count);
            else if (args[i] == "-i")
                args[i + 1] = local_ip;
        return args;
    }

    // presses from a sipp on local_ip:port, registered there or not.
    std::vector<std::string> presses_from(const std::string& local_ip, int port, const std::string& user,
                                          const std::string& key, int count, const std::string& domain)
    {
        std::string press_folder = folder() + "/press" + std::to_string(++presses_made);
        mkdir(press_folder.c_str(), 0700);
        std::vector<std::string> args =
            sipp_calls_from("tests/registrar/scenarios/press_key.xml", port, local_ip, count);
        std::vector<std::string> extra = {"-l", "1", "-r", "50", "-timeout_error", "-trace_err", "-error_file",
                                          "sipp-errors.txt", "-key", "user", user, "-key", "user_domain", domain,
                                          "-key", "key", key, "-key", "key_domain", domain,
                                          "127.0.0.1:" + std::to_string(sip_port)};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_t p = sipp_spawn(args, port, press_folder);
        int code = sipp_exit_code(p, 60);
        std::vector<std::string> answers;
        for (const std::string& m : sipp_received_messages(sipp_messages(press_folder)))
            if (sip_header_of(m, "CSeq") == "1 MESSAGE" && m.rfind("SIP/2.0 1", 0) != 0)
                answers.push_back(m.substr(8, 3));
        if (code != 0)
            answers.push_back("sipp " + std::to_string(code) + "\n" + slurp_file(press_folder + "/sipp.txt") +
                              slurp_file(press_folder + "/sipp-errors.txt"));
        return answers;
    }

    // The cell in the daemon's memory.
    std::string cell(const std::string& table, int row, const std::string& column)
    {
        std::string head = "cell " + table + " " + std::to_string(row) + " " + column + " ";
        bus.seen.clear();
        send_all(bus.fd, "!Cell\ttable=" + table + "\trow=" + std::to_string(row) + "\tcolumn=" + column + "\n");
        std::string line = bus.wait_for(head, 10);
        return line.size() >= head.size() ? line.substr(head.size()) : "<no answer>";
    }

    // Waits until the cell holds the value (up to 15 s); its last value.
    std::string wait_cell(const std::string& table, int row, const std::string& column, const std::string& value)
    {
        std::string got;
        for (int i = 0; i < 60; i++) {
            got = cell(table, row, column);
            if (got == value)
                break;
            usleep(250000);
        }
        return got;
    }

    // The entries of key k among the bodies, in order.
    static std::vector<std::string> entries_of_key(const std::vector<std::string>& bodies, const std::string& k)
    {
        std::vector<std::string> out;
        for (const std::string& body : bodies)
            if (body.rfind("k=" + k + "\r\n", 0) == 0)
                out.push_back(body);
        return out;
    }

    std::string texts(const std::vector<std::string>& bodies) const
    {
        std::string out;
        for (const std::string& b : bodies)
            out += "[" + b + "]\n";
        return out + log_text();
    }
};
