// tests/common/baresip_peer.h -- baresip as a real softphone of a daemon test:
// one account registered with Digest at the daemon on 127.0.0.1, its own
// configuration folder and free ports, no sound device (what it hears goes
// to an aubridge device nobody reads; a quiet tone file as its microphone
// unless the test gives a source),
// calls answered automatically, driven through its ctrl_tcp socket (netstring
// JSON commands; its events come back on the same socket). Its output holds
// its SIP trace (-s), so a test can look for a header a response carried.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/daemon_runner.h"
#include "tests/common/wait_until.h"

class baresip_peer {
public:
    // Set before start(): the SIP transport towards the daemon ("udp" or
    // "tcp"), and further account parameters (";regint=60", ";answermode=manual"
    // ...); a parameter given here comes before the built-in ones and wins.
    std::string transport = "udp";
    std::string account_params;
    // Set before start(): the loopback address baresip binds (127.0.0.9 puts
    // a phone on an address of its own, for an access list to tell apart).
    std::string address = "127.0.0.1";

    baresip_peer() = default;
    baresip_peer(const baresip_peer&) = delete;
    baresip_peer& operator=(const baresip_peer&) = delete;
    ~baresip_peer() { stop(); }

    // Starts baresip with the account of user ("201", whose address is then
    // sip:201@127.0.0.1:<daemon port>, or "201@example.org" with the daemon as
    // outbound proxy) and the password for Digest; the extra lines go into
    // its config before the built-in ones, so they replace those of the same
    // key (audio_source aufile,<wav> for a tone, ...). True when it is ready
    // and took the account over its control socket: the account is made
    // after the socket is connected, so that every event of its registration
    // ("REGISTER_OK", "REGISTER_FAIL") reaches wait_for.
    bool start(const std::string& user, const std::string& password, int daemon_sip_port,
               const std::vector<std::string>& extra_config = {})
    {
        stop();
        char tmpl[] = "/tmp/pbx_baresip_XXXXXX";
        if (!mkdtemp(tmpl))
            return false;
        folder = tmpl;
        // baresip binds SIP over UDP and TCP on its port and TLS on the next one.
        do
            sip_port = free_tcp_udp_port();
        while (!claim_test_port(sip_port + 1) || !udp_port_is_free(sip_port + 1));
        control_port = free_tcp_udp_port();
        // Left to itself baresip binds a call's RTP and RTCP anywhere from
        // 1024 up, where another test may hold a claim on the port for a
        // peer it starts later; so the media goes on claimed ports too,
        // unless the caller chose them.
        media_port = 0;
        bool media_chosen = false;
        for (const std::string& line : extra_config)
            media_chosen = media_chosen || line.rfind("rtp_ports ", 0) == 0;
        if (!media_chosen)
            media_port = free_media_port();
        // ALSA's null source hands baresip audio as fast as it asks, so a
        // phone without a source of its own would send RTP as fast as it
        // can and fill the daemon's media thread (whose load meter then
        // refuses calls): it plays a minute of a very quiet tone instead,
        // paced as a real phone's microphone.
        bool source_chosen = false;
        for (const std::string& line : extra_config)
            source_chosen = source_chosen || line.rfind("audio_source ", 0) == 0;
        quiet_source.clear();
        if (!source_chosen) {
            quiet_source = folder + "/quiet.wav";
            std::string made = "sox -n -r 8000 -c 1 -b 16 '" + quiet_source + "' synth 60 sine 300 vol 0.001";
            if (system(made.c_str()) != 0)
                quiet_source.clear();
        }
        write_text_file(folder + "/config", config_text(extra_config));
        write_text_file(folder + "/accounts", "");
        pid = fork();
        if (pid == 0) {
            int fd = open((folder + "/baresip.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 1);
            dup2(fd, 2);
            int null_fd = open("/dev/null", O_RDONLY);
            dup2(null_fd, 0);
            execlp("baresip", "baresip", "-s", "-f", folder.c_str(), (char*)nullptr);
            _exit(127);
        }
        if (pid < 0 || !wait_ready(10))
            return false;
        wait_until([&] { return (control_fd = loopback_tcp_connect(control_port)) >= 0; }, 5);
        return control_fd >= 0 && command("uanew", account_line(user, password, daemon_sip_port));
    }

    // The local SIP port (UDP and TCP).
    int port() const { return sip_port; }

    // Until the text stands in baresip's output or in the events of its
    // control socket ("REGISTER_OK", "CALL_ESTABLISHED", "CALL_CLOSED" ...).
    bool wait_for(const std::string& text, int seconds)
    {
        return wait_until([&] { return seen().find(text) != std::string::npos; }, seconds);
    }

    // How many times the text stands in the output and the events so far.
    int count(const std::string& text)
    {
        std::string all = seen();
        int n = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            n++;
        return n;
    }

    // Places a call to the URI (sip:202@127.0.0.1:<port>); true when baresip
    // took the command. The call's progress shows in wait_for.
    bool dial(const std::string& uri) { return command("dial", uri); }

    // Ends the current call.
    bool hangup() { return command("hangup", ""); }

    // Answers the ringing call (an account started with ";answermode=manual").
    bool answer() { return command("accept", ""); }

    // Sends the key of the running call as a telephone event.
    bool send_key(const std::string& key) { return command("sndcode", key); }

    // Puts the current call on hold (a re-INVITE with the stream sendonly).
    bool hold() { return command("hold", ""); }

    // Switches the audio source of the running call ("aufile,<wav>").
    bool switch_source(const std::string& source) { return command("ausrc", source); }

    // Ends baresip (it unregisters first when it gets the time) and removes
    // its folder.
    void stop()
    {
        if (control_fd >= 0)
            close(control_fd);
        control_fd = -1;
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status;
            if (!wait_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 3)) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
        }
        pid = -1;
        std::string why = folder.empty() ? std::string() : remove_tree(folder);
        if (!why.empty())
            ADD_FAILURE() << "could not remove " << folder << ": " << why;
        folder.clear();
        events.clear();
    }

    // baresip's output so far (stdout and stderr).
    std::string output() const { return folder.empty() ? std::string() : slurp_file(folder + "/baresip.txt"); }

    // The events and command answers read from the control socket so far.
    std::string control_text()
    {
        read_control();
        return events;
    }

private:
    std::string folder;     // config, accounts and baresip.txt
    int sip_port = 0, control_port = 0;
    int media_port = 0;     // the first of four claimed media ports; 0: the caller's
    pid_t pid = -1;
    int control_fd = -1;
    std::string events;     // everything the control socket sent
    int next_token = 1;

    std::string quiet_source;   // the default audio source; empty: the caller's

    std::string config_text(const std::vector<std::string>& extra) const
    {
        std::string text;
        for (const std::string& line : extra)
            text += line + "\n";
        if (!quiet_source.empty())
            text += "audio_source aufile," + quiet_source + "\n";
        text += "sip_listen " + address + ":" + std::to_string(sip_port) + "\n"
                "ctrl_tcp_listen 127.0.0.1:" + std::to_string(control_port) + "\n"
                "module_path /usr/lib/baresip/modules\n"
                "module g711.so\nmodule alsa.so\nmodule ausine.so\nmodule aufile.so\nmodule aubridge.so\n"
                "module account.so\nmodule menu.so\nmodule ctrl_tcp.so\n"
                // What baresip hears goes nowhere. ALSA's null player takes it
                // without ever blocking, and baresip's player thread then
                // spins a third of a CPU for the whole call; an aubridge
                // device nobody records from is never asked for audio.
                "audio_player aubridge,heard\naudio_source alsa,null\naudio_alert aubridge,alert\n"
                "net_interface " + address + "\n";
        if (media_port > 0)
            text += "rtp_ports " + std::to_string(media_port) + "-" + std::to_string(media_port + 3) + "\n";
        return text;
    }

    std::string account_line(const std::string& user, const std::string& password, int daemon_sip_port) const
    {
        std::string daemon = "127.0.0.1:" + std::to_string(daemon_sip_port) + ";transport=" + transport;
        std::string line;
        if (user.find('@') == std::string::npos)
            line = "<sip:" + user + "@" + daemon + ">";
        else
            line = "<sip:" + user + ";transport=" + transport + ">;outbound=\"sip:" + daemon + "\"";
        return line + account_params + ";auth_pass=" + password + ";answermode=auto";
    }

    // Until baresip says it is ready; false at once when it has ended.
    bool wait_ready(int seconds)
    {
        bool ended = false;
        wait_until(
            [&] {
                int status;
                ended = ended || waitpid(pid, &status, WNOHANG) == pid;
                return ended || output().find("baresip is ready.") != std::string::npos;
            },
            seconds);
        if (ended)
            pid = -1;
        return !ended && output().find("baresip is ready.") != std::string::npos;
    }

    std::string seen()
    {
        read_control();
        return output() + events;
    }

    void read_control()
    {
        if (control_fd < 0)
            return;
        pollfd p = {control_fd, POLLIN, 0};
        char buffer[4096];
        while (poll(&p, 1, 0) > 0) {
            ssize_t n = recv(control_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            events.append(buffer, (size_t)n);
        }
    }

    static std::string json_escaped(const std::string& text)
    {
        std::string out;
        for (char c : text) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out;
    }

    // One netstring command; true when baresip answers it with ok within 5 s.
    bool command(const std::string& name, const std::string& params)
    {
        if (control_fd < 0)
            return false;
        std::string token = std::to_string(next_token++);
        std::string json = "{\"command\":\"" + name + "\",\"params\":\"" + json_escaped(params) +
                           "\",\"token\":\"" + token + "\"}";
        send_all(control_fd, std::to_string(json.size()) + ":" + json + ",");
        std::string mark = "\"token\":\"" + token + "\"";
        size_t at = std::string::npos;
        bool answered = wait_until(
            [&] {
                read_control();
                at = events.find(mark);
                return at != std::string::npos;
            },
            5);
        if (!answered)
            return false;
        size_t from = events.rfind("{\"response\":true,", at);
        return from != std::string::npos && events.compare(from + 17, 10, "\"ok\":true,") == 0;
    }
};
