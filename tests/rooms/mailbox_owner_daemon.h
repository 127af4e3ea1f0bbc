// tests/rooms/mailbox_owner_daemon.h -- the set-up of the mailbox owner's
// daemon tests: accounts 201 to 204 in domain localhost (mb_prefix 8, camp-on
// off), 202 with the PIN 1234 and one new message from 201 (a sox-made file
// of 440 Hz, stored as a deposit), baresip as 202 dialling its mailbox, a
// Net::SIP watcher of an account's message-summary and, when asked, the
// daemon run as pbx_test_bus whose command trace shows the commands the
// dialogue sends to the media (SetPlaybackSpeed, StartT38).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/accounts/startup_daemon_fixture.h"
#include "tests/common/baresip_peer.h"
#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"
#include "tests/common/wait_until.h"

class mailbox_owner_daemon_fixture : public startup_daemon_test {
protected:
    baresip_peer phone;

    void TearDown() override
    {
        phone.stop();
        for (auto& w : watchers)
            if (w.second->thread.joinable())
                w.second->thread.join();
        startup_daemon_test::TearDown();
        if (bus_trace) {
            unsetenv("PBX_TEST_BUS_COMMAND_TRACE");
            unsetenv("PBX_TEST_BUS_PORT");
        }
    }

    std::string folder() const { return dir.substr(0, dir.rfind('/')); }

    // Set before start_daemon(): the daemon runs as pbx_test_bus and writes
    // every command it runs to bus-trace.txt in its directory.
    bool bus_trace = false;
    // Set before start_daemon(): the length of the message of 440 Hz.
    int message_seconds = 4;
    // Set before start_daemon(): the message in GSM, as a deposit records it
    // (16-bit PCM otherwise).
    bool message_gsm = false;
    // Set before start_daemon(): optional prompts (audio_en/<name>) removed
    // before the daemon starts, to take the other branch.
    std::vector<std::string> removed_prompts;
    // Set before start_daemon(): more cells of the domain and of 202.
    cells more_domain_cells, more_202_cells;
    // Set before start_daemon(): runs after the rows are written, before the
    // daemon starts (more rows and files).
    std::function<void()> before_start;

    std::string trace_path() const { return dir + "/bus-trace.txt"; }

    // 202 with the PIN 1234 and one new message from 201.
    void start_daemon()
    {
        if (bus_trace) {
            program = std::string(PBX_BIN_DIR) + "/pbx_test_bus";
            setenv("PBX_TEST_BUS_PORT", std::to_string(free_tcp_udp_port()).c_str(), 1);
            setenv("PBX_TEST_BUS_COMMAND_TRACE", trace_path().c_str(), 1);
        }
        write_settings("<log_level>9</log_level>");
        copy_audio();
        for (const std::string& name : removed_prompts)
            unlink((dir + "/audio_en/" + name).c_str());
        cells domain = {{"camp_enabled", "false"}, {"mb_prefix", "8"}};
        domain.insert(domain.end(), more_domain_cells.begin(), more_domain_cells.end());
        write_domain_rows(dir, 1, "localhost", domain);
        write_account_rows(dir, 201, 1, "extensions", "201", {{"password", "pw201"}});
        cells owner = {{"password", "pw202"}, {"mb_pin", "1234"}, {"name_use", "true"}, {"vm_indicator", "1/0 (0/0)"}};
        owner.insert(owner.end(), more_202_cells.begin(), more_202_cells.end());
        write_account_rows(dir, 202, 1, "extensions", "202", owner);
        write_account_rows(dir, 203, 1, "extensions", "203", {{"password", "pw203"}});
        write_account_rows(dir, 204, 1, "extensions", "204", {{"password", "pw204"}});
        mkdir((dir + "/recordings").c_str(), 0700);
        std::string encoding = message_gsm ? "-e gsm-full-rate" : "-b 16";
        std::string made = command_output("sox -n -r 8000 -c 1 " + encoding + " '" + dir + "/recordings/msg1.wav' synth " +
                                          std::to_string(message_seconds) + " sine 440 vol 0.25 2>&1 && echo made");
        ASSERT_NE(made.find("made"), std::string::npos) << made;
        write_row("messages", 1,
                  {{"user", "202"}, {"type", "vmail"}, {"new", "true"}, {"filename", "recordings/msg1.wav"},
                   {"from", "<sip:201@localhost>"}, {"start", "1700000000.0"}, {"callid", "deposit-1"}});
        if (before_start)
            before_start();
        start_and_wait();
    }

    // The command lines of the trace so far whose command is the name.
    std::vector<std::string> traced(const std::string& command) const
    {
        std::vector<std::string> out;
        std::string text = slurp_file(trace_path());
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                break;
            std::string line = text.substr(at, end - at);
            if (line.find(":" + command + ">") != std::string::npos || line.find("<" + command + ">") != std::string::npos)
                out.push_back(line);
            at = end + 1;
        }
        return out;
    }

    // The Speed of every SetPlaybackSpeed traced so far, in order.
    std::vector<int> traced_speeds() const
    {
        std::vector<int> out;
        std::smatch m;
        for (const std::string& line : traced("SetPlaybackSpeed"))
            if (std::regex_search(line, m, std::regex("<Speed>(-?[0-9]+)</Speed>")))
                out.push_back(std::stoi(m[1]));
        return out;
    }

    int media = 0;

    struct watch {
        std::thread thread;
        std::string folder, output;
    };
    std::map<std::string, std::unique_ptr<watch>> watchers;

    // Net::SIP subscribes to the account's message-summary as that account
    // and keeps its first notifies NOTIFYs in <dir>/watcher-<account>/notify-<n>.txt.
    void subscribe(const std::string& account, int notifies = 2)
    {
        auto w = std::make_unique<watch>();
        w->folder = dir + "/watcher-" + account;
        mkdir(w->folder.c_str(), 0700);
        std::string script = std::string(PBX_SOURCE_DIR) + "/tests/registrar/scripts/sip_watcher.pl";
        std::string command = "perl " + script + " " + std::to_string(free_tcp_udp_port()) + " " +
                              std::to_string(sip_port) + " " + account + " pw" + account + " " + account +
                              " message-summary orva-test '' " + std::to_string(notifies) + " 90 " + w->folder +
                              " 2>&1";
        watch* raw = w.get();
        w->thread = std::thread([raw, command] { raw->output = command_output(command); });
        watchers[account] = std::move(w);
    }
    void subscribe_202() { subscribe("202"); }

    // The n-th NOTIFY the account's watcher got (waits up to 30 s).
    std::string notify_text(int n, const std::string& account = "202") const
    {
        auto w = watchers.find(account);
        if (w == watchers.end())
            return "";
        std::string got;
        wait_until([&] { return !(got = slurp_file(w->second->folder + "/notify-" + std::to_string(n) + ".txt")).empty(); },
                   30);
        return got;
    }
    std::string watcher_output(const std::string& account = "202") const
    {
        auto w = watchers.find(account);
        return w == watchers.end() ? std::string() : w->second->output;
    }

    bool start_owner_phone()
    {
        std::string quiet = folder() + "/quiet.wav";
        command_output("sox -n -r 8000 -c 1 -b 16 '" + quiet + "' synth 120 sine 300 vol 0.001 2>&1");
        media = free_media_port();
        return phone.start("202@localhost", "pw202", sip_port,
                           {"rtp_ports " + std::to_string(media) + "-" + std::to_string(media + 3),
                            "audio_source aufile," + quiet}) &&
               phone.wait_for("[1 binding]", 20);
    }

    // The keys the daemon took so far: its "Received DTMF" lines. A key
    // repeated at once is a counted repeat of the line, reported only when
    // another line follows.
    int keys_received() const
    {
        const std::string_view all(log_text());
        const std::string_view repeated = "Last message repeated ";
        int n = 0;
        bool last_was_key = false;
        for (size_t start = 0; start < all.size();) {
            size_t end = std::min(all.find('\n', start), all.size());
            std::string_view line = all.substr(start, end - start);
            size_t at = line.find(repeated);
            if (last_was_key && at != std::string_view::npos)
                n += atoi(std::string(line.substr(at + repeated.size(), 12)).c_str()) - 1;
            last_was_key = line.find("Received DTMF ") != std::string_view::npos;
            if (last_was_key)
                n++;
            start = end + 1;
        }
        return n;
    }

    // Sends the keys one at a time, each once the daemon took the one before
    // (a repeated key: after a short while, since its line may not show yet).
    void keys(const std::string& list)
    {
        char last = 0;
        for (char k : list) {
            int before = keys_received();
            ASSERT_TRUE(phone.send_key(std::string(1, k)));
            bool taken = wait_until([&] { return keys_received() > before; }, k == last ? 0.5 : 10);
            EXPECT_TRUE(taken || k == last) << "the daemon did not take key " << k << "\n" << log_text();
            last = k;
        }
    }

    bool wait_cell(int row, const std::string& column, const std::string& value, int seconds,
                   const std::string& table_name = "messages")
    {
        return wait_until([&] { return cell(table_name, row, column) == value; }, seconds);
    }

    // Until the log holds the text more often than before (up to seconds).
    bool wait_more_in_log(const std::string& text, int before, int seconds)
    {
        return wait_until([&] { return count_in_log(text) > before; }, seconds);
    }

    // 202 dials the number (its mailbox by default) and types the PIN; true
    // once the call is up.
    bool dial_mailbox(const std::string& pin, const std::string& number = "8202")
    {
        int played = count_in_log("Play audio_en/ex_enter_access_code.wav");
        if (!phone.dial("sip:" + number + "@localhost"))
            return false;
        wait_until([&] { return count_in_log("Play audio_en/ex_enter_access_code.wav") > played; }, 30);
        if (!phone.wait_for("CALL_ESTABLISHED", 20))
            return false;
        keys(pin);
        return true;
    }

    // Waits until the message has played to its end (its options follow).
    bool message_played()
    {
        return wait_log("Play audio_en/mb_end_of_message.wav", 30);
    }

    bool hang_up()
    {
        int closed = phone.count("\"type\":\"CALL_CLOSED\"");
        if (!phone.hangup())
            return false;
        return wait_until([&] { return phone.count("\"type\":\"CALL_CLOSED\"") > closed; }, 10);
    }
};
