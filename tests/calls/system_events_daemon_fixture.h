// tests/calls/system_events_daemon_fixture.h -- the running daemon with
// phones of sipp on loopback: domain "localhost" with extensions 41 (pw41),
// 42 (pw42) and 43 (pw43, an administrator); each sipp in a folder of its
// own beside the daemon's directory; the mail in the daemon's spool (no email
// server: it stays there) and the row files read as the daemon wrote them.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/daemon_runner.h"
#include "tests/common/email_record.h"
#include "tests/common/row_files.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/test_paths.h"

class system_events_daemon : public daemon_test {
protected:
    std::vector<pid_t> sipps;

    void TearDown() override
    {
        for (pid_t p : sipps)
            stop(p);
        daemon_test::TearDown();
    }

    void start_with(const std::string& settings, const std::string& program_path = pbx_binary())
    {
        write_domain_rows(dir, 1, "localhost");
        write_account_rows(dir, 1, 1, "extensions", "41", {{"password", "pw41"}});
        write_account_rows(dir, 2, 1, "extensions", "42", {{"password", "pw42"}});
        write_account_rows(dir, 3, 1, "extensions", "43", {{"password", "pw43"}, {"admin", "true"}});
        write_settings("<log_level>9</log_level><email_from>pbx@localhost</email_from>"
                       "<email_list_performance>ops@localhost</email_list_performance>" + settings);
        program = program_path;
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20));
    }

    // The folder of the sipp named so, beside the daemon's directory.
    std::string sipp_folder(const std::string& name) const
    {
        std::string folder = dir.substr(0, dir.rfind('/')) + "/" + name;
        mkdir(folder.c_str(), 0700);
        return folder;
    }

    // sipp on local_ip:port running the scenario toward the daemon's SIP
    // port, for calls calls, with the extra arguments (keys, -au, -ap).
    pid_t run_sipp(const std::string& name, const std::string& scenario, const std::string& local_ip, int port,
                   int calls, const std::vector<std::string>& extra)
    {
        std::vector<std::string> args = {"sipp", "-sf", std::string(PBX_SOURCE_DIR) + "/" + scenario, "-i", local_ip,
                                         "-p", std::to_string(port), "-m", std::to_string(calls), "-l", "1",
                                         "-nostdin", "-timeout", "30s", "-trace_msg", "-message_file",
                                         "sipp-messages.txt"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("127.0.0.1:" + std::to_string(sip_port));
        pid_t pid = sipp_spawn(args, port, sipp_folder(name));
        if (pid > 0)
            sipps.push_back(pid);
        return pid;
    }

    std::string sipp_trace(const std::string& name) const { return sipp_messages(sipp_folder(name)); }

    // The queued mail, one line each (tests/common/email_record.h).
    std::vector<std::string> mails() const { return email_record_lines(dir); }

    // The mails whose subject is the text.
    std::vector<std::string> mails_with_subject(const std::string& subject) const
    {
        std::vector<std::string> out;
        for (const std::string& m : mails())
            if (m.find("\tsubject=" + subject + "\t") != std::string::npos)
                out.push_back(m);
        return out;
    }

    // Waits until at least count mails have the subject (the mail is queued
    // after the change is logged); the mails with it as they stand then.
    std::vector<std::string> wait_mails_with_subject(const std::string& subject, size_t count, int seconds) const
    {
        std::vector<std::string> found = mails_with_subject(subject);
        for (int i = 0; i < seconds * 20 && found.size() < count; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            found = mails_with_subject(subject);
        }
        return found;
    }

    // Waits until the file holds the text; the file as it stands then.
    static std::string wait_file_with(const std::string& path, const std::string& text, int seconds)
    {
        std::string content;
        for (int i = 0; i < seconds * 20; i++) {
            content = slurp_file(path);
            if (content.find(text) != std::string::npos)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return content;
    }

    static std::string joined_lines(const std::vector<std::string>& lines)
    {
        std::string all;
        for (const std::string& l : lines)
            all += l + "\n";
        return all;
    }
};
