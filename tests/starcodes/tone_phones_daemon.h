// tests/starcodes/tone_phones_daemon.h -- the conference rooms' daemon
// (tests/rooms/conference_daemon.h: extensions 41 to 45 of localhost without
// passwords, room 300) with phones and callers that each play a PCMA tone of
// their own: a phone is a sipp process registered as a binding of its
// extension that answers and plays from the ACK on until the daemon's BYE, a
// caller a sipp process that dials and plays; dumpcap takes what the daemon
// sends to each one's media port, sox gives the level of each tone heard.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/common/sipp_trace.h"
#include "tests/rooms/conference_daemon.h"

class tone_phones_daemon_test : public conference_daemon_test {
protected:
    // A phone of the user playing hz for seconds once it answers a call
    // (with the scenario given: a phone that takes what that scenario
    // takes).
    conference_caller& phone(const std::string& user, int hz, int seconds,
                             const std::string& scenario = "tests/starcodes/scenarios/uas_tone_phone.xml")
    {
        int phone_port = free_tcp_udp_port();
        conference_caller& c =
            answering("phone-" + user + "-" + std::to_string(callers.size()), user, phone_port, hz, seconds, scenario);
        std::string register_folder = c.folder + "-register";
        mkdir(register_folder.c_str(), 0700);
        pid_t registering =
            sipp_start("tests/calls/scenarios/uac_register_binding.xml", free_tcp_udp_port(), register_folder, sip_port,
                       {"-key", "user", user, "-key", "phone_port", std::to_string(phone_port)});
        EXPECT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt") << log_text();
        return c;
    }

    // The user dials the text playing hz for seconds (with the keys at
    // their times) and hangs up after pause_ms (0: waits for the daemon's
    // BYE).
    conference_caller& dial(const std::string& user, const std::string& text, int hz, int seconds, int pause_ms,
                            const std::vector<timed_key>& keys = {})
    {
        conference_caller& c =
            party("caller-" + user + "-" + std::to_string(callers.size()), user, hz, seconds, keys);
        std::vector<std::string> extra = {"-key", "caller", user,  "-key", "to", text, "-key", "pcap",
                                          c.folder + "/sent.pcap", "-key", "host", "localhost", "-mi",
                                          "127.0.0.1", "-mp", std::to_string(c.media), "-timeout", "90s"};
        if (pause_ms > 0) {
            extra.push_back("-d");
            extra.push_back(std::to_string(pause_ms));
        }
        c.sipp = sipp_start(pause_ms > 0 ? "tests/rooms/scenarios/uac_conference_caller.xml"
                                         : "tests/rooms/scenarios/uac_conference_cleared.xml",
                            free_tcp_udp_port(), c.folder, sip_port, extra);
        return c;
    }

    // A provider's gateway on the port answering the daemon's call and
    // playing hz for seconds.
    conference_caller& provider(int port, int hz, int seconds)
    {
        return answering("provider", "gateway", port, hz, seconds, "tests/starcodes/scenarios/uas_tone_phone.xml");
    }

    // Extension 41 calls the callee, puts the call on hold and waits for
    // the daemon's BYE.
    conference_caller& hold_call(const std::string& callee)
    {
        conference_caller& c = party("holder-" + callee, "41", 500, 1);
        c.sipp = sipp_start("tests/starcodes/scenarios/uac_hold_until_bye.xml", free_tcp_udp_port(), c.folder, sip_port,
                            {"-key", "callee", callee, "-mi", "127.0.0.1", "-mp", std::to_string(c.media), "-timeout",
                             "90s"});
        return c;
    }

    // The messages the party received so far that start with the text.
    static std::vector<std::string> received(const conference_caller& c, const std::string& start)
    {
        std::vector<std::string> out;
        for (const std::string& m : sipp_received_messages(sipp_messages(c.folder)))
            if (m.rfind(start, 0) == 0)
                out.push_back(m);
        return out;
    }

    // Extension 41 watches the messages of the target: a SUBSCRIBE for
    // message-summary whose NOTIFYs the test reads.
    conference_caller& watch_messages(const std::string& target)
    {
        conference_caller& c = party("watcher-" + target, "41", 500, 1);
        c.sipp = sipp_start("tests/calls/scenarios/uac_watcher.xml", free_tcp_udp_port(), c.folder, sip_port,
                            {"-key", "target", target, "-key", "event", "message-summary", "-key", "accept",
                             "application/simple-message-summary", "-timeout", "90s"});
        return c;
    }

    // Whether the party came to have received that many requests of the
    // method (or responses of the code) within seconds.
    static bool wait_received(const conference_caller& c, const std::string& start, int count, int seconds)
    {
        for (int i = 0; i < seconds * 10; i++) {
            if ((int)received(c, start).size() >= count)
                return true;
            usleep(100000);
        }
        return false;
    }

    // The party's level of each tone between two epoch times: the tones
    // listed in heard above -30 dBFS, those in not_heard below -50.
    void expect_tones(const conference_caller& c, double from, double to, const std::vector<int>& heard,
                      const std::vector<int>& not_heard, const std::string& name)
    {
        std::string audio = heard_between(c, from, to);
        ASSERT_GE(audio.size(), 8000u) << name << ": a second of audio at least\n" << log_text();
        for (int hz : heard)
            EXPECT_GT(band_level(audio, hz, name), -30) << name << " hears " << hz << " Hz";
        for (int hz : not_heard)
            EXPECT_LT(band_level(audio, hz, name), -50) << name << " does not hear " << hz << " Hz";
    }

private:
    // sipp answering on the port as the user with the scenario, playing hz.
    conference_caller& answering(const std::string& name, const std::string& user, int port, int hz, int seconds,
                                 const std::string& scenario)
    {
        conference_caller& c = party(name, user, hz, seconds);
        c.sipp = sipp_start(scenario, port, c.folder, 0,
                            {"-s", user, "-key", "pcap", c.folder + "/sent.pcap", "-mi", "127.0.0.1", "-mp",
                             std::to_string(c.media), "-timeout", "90s"});
        return c;
    }

    conference_caller& party(const std::string& name, const std::string& user, int hz, int seconds,
                             const std::vector<timed_key>& keys = {})
    {
        callers.push_back(std::make_unique<conference_caller>());
        conference_caller& c = *callers.back();
        c.user = user;
        c.folder = folder() + "/" + name;
        mkdir(c.folder.c_str(), 0700);
        c.media = free_media_port();
        EXPECT_TRUE(write_tone_keys_pcap(c.folder + "/sent.pcap", hz, seconds, keys));
        c.heard.port = c.media;
        EXPECT_TRUE(c.heard.start(c.folder, "heard", c.media));
        return c;
    }
};
