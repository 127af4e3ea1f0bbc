// tests/email/smtp_sink.h -- the aiosmtpd sink of tests/email/smtp_sink.py (or
// the misbehaving server of raw_reply_sink.py) as a child process on a
// claimed loopback port, with its log and the messages it took; and a test
// authority with a certificate for 127.0.0.1 made by the openssl command.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/daemon_runner.h"
#include "tests/common/ports.h"
#include "tests/common/test_paths.h"

struct smtp_sink {
    int port = 0;
    std::string dir;    // sink.log and <n>.eml
    pid_t pid = -1;
    std::string script = "smtp_sink.py";   // or raw_reply_sink.py, in tests/email

    // Starts the sink with the options of smtp_sink.py; false when it did not
    // come up.
    bool start(const std::string& out_dir, const std::vector<std::string>& options)
    {
        dir = out_dir;
        mkdir(dir.c_str(), 0700);
        if (port == 0)
            port = free_tcp_udp_port();
        pid = fork();
        if (pid == 0) {
            std::vector<std::string> args = {"/usr/bin/python3", std::string(PBX_SOURCE_DIR) + "/tests/email/" + script,
                                             std::to_string(port), dir};
            args.insert(args.end(), options.begin(), options.end());
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back((char*)a.c_str());
            argv.push_back(nullptr);
            int null_fd = open("/dev/null", O_RDWR);
            dup2(null_fd, 0);
            int err = open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(err, 2);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return wait_tcp_listening(port, 15000);
    }

    void stop()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status;
            waitpid(pid, &status, 0);
            pid = -1;
        }
    }

    ~smtp_sink() { stop(); }

    std::string log() const { return slurp_file(dir + "/sink.log"); }
    bool logged(const std::string& line) const { return log().find(line) != std::string::npos; }
    std::string message(int n) const { return slurp_file(dir + "/" + std::to_string(n) + ".eml"); }

    // Until the log holds the text; false after ms.
    bool wait_logged(const std::string& text, int ms) const
    {
        for (int waited = 0; waited < ms; waited += 50) {
            if (logged(text))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return logged(text);
    }
};

// An authority and a certificate for 127.0.0.1 it signed, in dir: ca.pem,
// server.pem, server.key. False when openssl failed.
inline bool make_test_certificates(const std::string& dir)
{
    std::string cmd = "cd '" + dir + "' && "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=test-authority "
        "-addext basicConstraints=critical,CA:TRUE >/dev/null 2>&1 && "
        "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj /CN=127.0.0.1 >/dev/null 2>&1 && "
        "printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\\n' > ext.txt && "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
        "-extfile ext.txt >/dev/null 2>&1";
    return system(cmd.c_str()) == 0;
}
