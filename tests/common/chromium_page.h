// tests/common/chromium_page.h -- a page as a real browser shows it: runs
// tests/common/chromium_page.py (headless Chromium driven by Selenium, with
// Debian's /usr/bin/python3) and gives its "name: value" lines. Screenshots go
// to the test's output directory, <build>/test-output/<suite>.<case>/, which
// outlives the test.
// One browser serves all the pages a test program opens (a browser start costs
// about 12 CPU-s): the harness runs with --serve from the first page to the
// end of the program, on the test's thread only.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"

struct chromium_view {
    std::map<std::string, std::string> lines;   // "url", "title", "style body color", "screenshot", "error"...
    std::string output;                         // everything the harness printed

    std::string value(const std::string& name) const
    {
        auto it = lines.find(name);
        return it == lines.end() ? std::string() : it->second;
    }
};

// A home folder for Chromium (its --home) whose NSS store trusts the
// certificate of the PEM file, made at home; "" when openssl or certutil
// failed. Chromium reads the store when it starts.
inline std::string nss_trusting_home(const std::string& pem, const std::string& home)
{
    std::string db = "sql:" + home + "/.pki/nssdb";
    std::string made = command_output("mkdir -p '" + home + "/.pki/nssdb' && openssl x509 -in '" + pem + "' -out '" +
                                      home + "/trusted.crt' && certutil -N -d '" + db +
                                      "' --empty-password && certutil -A -d '" + db + "' -n pbx -t 'P,,' -i '" +
                                      home + "/trusted.crt' && certutil -L -d '" + db + "' 2>&1");
    return made.find("pbx") == std::string::npos ? std::string() : home;
}

// <build>/test-output/<suite>.<case>, made if missing.
inline std::string test_output_directory()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "no-test";
    for (char& c : name)
        if (c == '/')
            c = '_';
    std::string path = std::string(PBX_BIN_DIR) + "/../test-output/" + name;
    std::error_code ignored;   // a missing directory shows when the screenshot is written
    std::filesystem::create_directories(path, ignored);
    return path;
}

// The "name: value" lines of a browser script's output (the last of a name wins).
inline std::map<std::string, std::string> chromium_output_lines(const std::string& output)
{
    std::map<std::string, std::string> lines;
    size_t at = 0;
    while (at < output.size()) {
        size_t end = output.find('\n', at);
        if (end == std::string::npos)
            end = output.size();
        std::string line = output.substr(at, end - at);
        size_t colon = line.find(": ");
        if (colon != std::string::npos)
            lines[line.substr(0, colon)] = line.substr(colon + 2);
        at = end + 1;
    }
    return lines;
}

// The harness serving this program's pages: started on first use, ended when
// the program ends (its input closes, so it closes the browsers).
class chromium_server {
public:
    ~chromium_server() { stop(); }

    // The harness's answer to one page's options, up to "end of page"; an
    // "error:" line when the harness is gone.
    std::string ask(const std::vector<std::string>& options)
    {
        std::string line;
        for (const std::string& o : options) {
            if (o.find_first_of("\t\n") != std::string::npos)
                return "error: an option holds a tab or a line break: " + o + "\n";
            line += o + "\t";
        }
        line += "\n";
        if (!to && !start())
            return "error: the browser harness did not start\n";
        std::string answer;
        if (!send(line)) {
            stop();
            return "error: the browser harness is gone\n";
        }
        char buffer[8192];
        while (fgets(buffer, sizeof buffer, from)) {
            if (std::string(buffer) == "end of page\n")
                return answer;
            answer += buffer;
        }
        stop();
        return answer + "error: the browser harness ended\n";
    }

private:
    pid_t pid = -1;
    FILE* to = nullptr;
    FILE* from = nullptr;

    // Writes the line; a harness that is gone makes it false, not a SIGPIPE
    // that would end the test program.
    bool send(const std::string& line)
    {
        sigset_t pipe_signal, before;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
        bool sent = fputs(line.c_str(), to) >= 0 && fflush(to) == 0;
        if (!sent) {
            timespec none = {0, 0};
            sigtimedwait(&pipe_signal, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return sent;
    }

    bool start()
    {
        // Close-on-exec, so daemons and peers the test starts later do not
        // hold the harness's input open after the program ends.
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0)
            return false;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return false;
        }
        std::string script = std::string(PBX_SOURCE_DIR) + "/tests/common/chromium_page.py";
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            execl("/usr/bin/python3", "python3", script.c_str(), "--serve", (char*)nullptr);
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        if (pid < 0) {
            close(in[1]);
            close(out[0]);
            return false;
        }
        to = fdopen(in[1], "w");
        from = fdopen(out[0], "r");
        return to && from;
    }

    void stop()
    {
        if (to)
            fclose(to);
        if (from)
            fclose(from);
        to = from = nullptr;
        if (pid > 0)
            waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

inline chromium_server& program_chromium()
{
    static chromium_server server;
    return server;
}

// Opens url in this program's headless Chromium, with nothing left of the
// page before (cookies, cache, stored data, log lines); a page with another
// --home gets a browser of its own. arguments: more harness options,
// each one word, such as "--style=body=color", "--text=h1", "--home=/tmp/x",
// "--script=jQuery.fn.jquery" (line "script jQuery.fn.jquery", a JSON value),
// "--console-log" (lines "console N"), "--request-log" (lines "request URL"),
// "--full-page" (the screenshot holds the whole page).
// With a screenshot name, the PNG goes to the test's output directory and its
// path is printed for the reader of the test's output.
inline chromium_view chromium_open(const std::string& url, const std::vector<std::string>& arguments,
                                   const std::string& screenshot = "")
{
    std::vector<std::string> options = {"--url=" + url};
    options.insert(options.end(), arguments.begin(), arguments.end());
    if (!screenshot.empty())
        options.push_back("--screenshot=" + test_output_directory() + "/" + screenshot);
    chromium_view view;
    view.output = program_chromium().ask(options);
    size_t at = 0;
    while (at < view.output.size()) {
        size_t end = view.output.find('\n', at);
        if (end == std::string::npos)
            end = view.output.size();
        std::string line = view.output.substr(at, end - at);
        size_t colon = line.find(": ");
        if (colon != std::string::npos && view.lines.count(line.substr(0, colon)) == 0)
            view.lines[line.substr(0, colon)] = line.substr(colon + 2);
        at = end + 1;
    }
    if (!view.value("screenshot").empty())
        printf("screenshot: %s\n", view.value("screenshot").c_str());
    return view;
}
