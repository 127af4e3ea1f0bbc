// From outside, parking and retrieving through the daemon, every party a sipp
// phone speaking PCMA. 41 (orbits "701 702") talks to 42, holds the call and
// transfers it blind to "*85": 41's leg ends, the call becomes an orbit call
// of 701 parked by 41, 701's lamp lights for a watcher and 42 hears the
// orbit's music (701's `moh` names a
// music row of another domain, so the domain's music plays). 43 dials
// "*86701": 42 hears 43's voice through the daemon and 701 is free again.
// Dialled directly, 702 parks the caller with music and no reminder. With
// the domain's reminder of 5 s, 41's registered phone rings 5 s after the
// park; in do-not-disturb, the reminder fails and tries again 20 s later.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/calls/phones_daemon.h"
#include "tests/common/pcap_voice.h"

namespace park_retrieve_daemon_test {

class park_retrieve_daemon : public phones_daemon_test {
protected:
    std::string voice;
    int media_42 = -1;   // where 42's phone has its media sent

    std::string extra_settings() const override
    {
        return "<codec_preference>8</codec_preference><ring180>true</ring180>";
    }

    void prepare_directory() override
    {
        phones_daemon_test::prepare_directory();
        // The park and retrieve codes; camp-on would answer a busy phone.
        copy_audio();
        write_domain_rows(dir, 1, "localhost",
                          {{"code_park", "*85"}, {"code_retrieve", "*86"}, {"camp_enabled", "false"},
                           {"park_reminder", park_reminder()}, {"moh", "house"}});
        write_account_rows(dir, 41, 1, "extensions", "41", {{"orbits", "701 702"}});
        write_account_rows(dir, 61, 1, "orbits", "701", {{"name", "Orbit 701"}, {"moh", "1"}});
        write_account_rows(dir, 62, 1, "orbits", "702", {{"name", "Orbit 702"}});
        write_row_file(dir, "mohs", 1, {{"name", "elsewhere"}, {"string", "file:elsewhere.wav"}, {"domain", "2"}});
        write_row_file(dir, "mohs", 2, {{"name", "house"}, {"string", "file:moh.wav"}, {"domain", "1"}});
    }

    // The domain's reminder time, seconds.
    virtual std::string park_reminder() const { return "30"; }

    static std::vector<std::string> media_args(int port, bool playing, int rtp_port = 0)
    {
        std::vector<std::string> args = {"-mi", "127.0.0.1", "-mp", std::to_string(port), "-key", "rtp_port",
                                         std::to_string(rtp_port > 0 ? rtp_port : port)};
        if (playing)
            args.insert(args.begin(), {"-key", "pcap", pcap_voice_file});
        return args;
    }

    // 42's answering phone, its media sent to the test's socket.
    sipp_phone start_callee_42()
    {
        int port = 0;
        media_42 = loopback_udp_socket(port);
        EXPECT_GE(media_42, 0);
        int buffer = 1 << 20;
        setsockopt(media_42, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        return start_phone("42", "phone-42", "tests/calls/scenarios/uas_answering_pcma.xml",
                           media_args(free_media_port(), false, port));
    }

    // The datagrams at the socket within the time that carry sound (not a
    // near-constant payload such as silence), the socket drained.
    static int sound_datagrams(int fd, int ms, int* all = nullptr)
    {
        int n = 0;
        for (int waited = 0; waited < ms; waited += 20) {
            std::string d = udp_receive(fd, 20);
            if (d.empty())
                continue;
            std::string payload = rtp_payload(d);
            if (all)
                (*all)++;
            bool seen[256] = {};
            int distinct = 0;
            for (unsigned char c : payload)
                if (!seen[c]) {
                    seen[c] = true;
                    distinct++;
                }
            n += distinct >= 16;
        }
        return n;
    }

    // A cell of the daemon's memory, read over the test bus.
    std::string cell(const std::string& table, int row, const std::string& column)
    {
        std::string head = "cell " + table + " " + std::to_string(row) + " " + column + " ";
        bus.seen.clear();
        send_all(bus.fd, "!Cell\ttable=" + table + "\trow=" + std::to_string(row) + "\tcolumn=" + column + "\n");
        std::string line = bus.wait_for(head, 10);
        return line.size() >= head.size() ? line.substr(head.size()) : "<no answer>";
    }

    // The call object (among the first dozen) that is an orbit call of the
    // account, waiting up to seconds; 0 when none came.
    int wait_orbit_call(const std::string& orbit_account, int seconds)
    {
        for (int i = 0; i < seconds * 2; i++) {
            for (int row = 1; row <= 12; row++)
                if (cell("cobjs", row, "type") == "orbit" && cell("cobjs", row, "iu") == orbit_account)
                    return row;
            usleep(500000);
        }
        return 0;
    }

    // Whether a NOTIFY the watcher received holds the text, waiting up to seconds.
    bool wait_notify_with(const sipp_phone& watcher, const std::string& text, int seconds)
    {
        for (int i = 0; i < seconds * 10; i++) {
            for (const std::string& n : received_requests(watcher, "NOTIFY"))
                if (n.find(text) != std::string::npos)
                    return true;
            usleep(100000);
        }
        return false;
    }

    void SetUp() override
    {
        phones_daemon_test::SetUp();
        voice = pcap_voice_bytes();
        ASSERT_GT(voice.size(), 8000u);
    }
    void TearDown() override
    {
        if (media_42 >= 0)
            close(media_42);
        phones_daemon_test::TearDown();
    }
};

TEST_F(park_retrieve_daemon, a_held_call_parked_by_star_85_is_retrieved_by_star_86_and_the_orbit)
{
    std::string watch_id = "watch-701-" + std::to_string(getpid()) + "@127.0.0.1";
    sipp_phone watcher = start_caller("watcher-701", "tests/calls/scenarios/uac_watcher.xml",
                                      {"-key", "target", "701", "-key", "event", "dialog", "-key", "accept",
                                       "application/dialog-info+xml", "-cid_str", watch_id});
    ASSERT_TRUE(wait_request(watcher, "NOTIFY", 20)) << phone_text(watcher) << log_text();
    EXPECT_FALSE(wait_notify_with(watcher, "<dialog ", 1)) << "701's lamp is off\n" << phone_text(watcher);
    sipp_phone phone_42 = start_callee_42();
    ASSERT_GT(phone_42.pid, 0);
    sipp_phone parker = start_caller("caller-41", "tests/distribution/scenarios/uac_hold_and_park.xml",
                                     {"-key", "refer_to", "*85", "-key", "callee", "42"});
    EXPECT_EQ(sipp_exit_code(parker.pid, 60), 0) << "41 holds, gets 202 for its REFER, then its BYE\n"
                                                 << phone_text(parker) << log_text();
    int parked = wait_orbit_call("61", 20);
    ASSERT_NE(parked, 0) << "701 holds the call\n" << log_text();
    EXPECT_EQ(cell("cobjs", parked, "ia"), "41");
    EXPECT_TRUE(received_requests(phone_42, "BYE").empty()) << phone_text(phone_42);
    // 42 hears music; the music row of other.org does not play.
    int all = 0;
    EXPECT_GT(sound_datagrams(media_42, 3000, &all), 25) << "the orbit's music at 42 (datagrams " << all << ")\n"
                                                          << log_text();
    EXPECT_EQ(count_in_log("elsewhere.wav"), 0) << log_text();
    // 701's lamp is lit for its watcher.
    EXPECT_TRUE(wait_notify_with(watcher, "<state>confirmed</state>", 10)) << phone_text(watcher);

    sipp_phone retriever = start_caller("caller-43", "tests/distribution/scenarios/uac_call_playing.xml",
                                        {"-key", "caller", "43", "-key", "dialled", "*86701", "-key", "pcap",
                                         pcap_voice_file, "-key", "rtp_port", std::to_string(free_media_port())});
    EXPECT_EQ(sipp_exit_code(retriever.pid, 60), 0) << "43 is answered, talks and hangs up\n"
                                                    << phone_text(retriever) << log_text();
    EXPECT_EQ(sipp_exit_code(phone_42.pid, 60), 0) << "42 talks to 43 and gets the BYE when 43 hangs up\n"
                                                   << phone_text(phone_42) << log_text();
    EXPECT_GT(speech_datagrams(media_42, voice), 25) << "packets of 43's speech at 42\n" << log_text();
    EXPECT_TRUE(wait_rows("legs", 0, 10)) << log_text();
    EXPECT_EQ(wait_orbit_call("61", 1), 0) << "701 is free again";
    // And its lamp goes off: the last document has no dialog.
    bool dark = false;
    for (int i = 0; i < 100 && !dark; i++) {
        std::vector<std::string> seen = received_requests(watcher, "NOTIFY");
        dark = !seen.empty() && seen.back().find("<dialog ") == std::string::npos;
        if (!dark)
            usleep(100000);
    }
    EXPECT_TRUE(dark) << phone_text(watcher);
    release_call(watcher, watch_id);
    EXPECT_EQ(sipp_exit_code(watcher.pid, 30), 0) << phone_text(watcher);
}

TEST_F(park_retrieve_daemon, a_call_dialled_to_an_orbit_waits_there_with_music_and_no_reminder)
{
    int port = 0;
    media_42 = loopback_udp_socket(port);
    ASSERT_GE(media_42, 0);
    // 44 dials 702 with its media at the test's socket.
    sipp_phone caller = start_caller("caller-44", "tests/distribution/scenarios/uac_call_playing.xml",
                                     {"-key", "caller", "44", "-key", "dialled", "702", "-key", "pcap",
                                      pcap_voice_file, "-key", "rtp_port", std::to_string(port)});
    int parked = wait_orbit_call("62", 20);
    ASSERT_NE(parked, 0) << log_text();
    EXPECT_EQ(cell("cobjs", parked, "ia"), "") << "nobody parked it";
    EXPECT_GT(sound_datagrams(media_42, 3000), 25) << "the orbit's music at 44\n" << log_text();
    EXPECT_EQ(sipp_exit_code(caller.pid, 60), 0) << phone_text(caller) << log_text();
    EXPECT_TRUE(wait_rows("legs", 0, 10)) << log_text();
}

TEST_F(park_retrieve_daemon, the_next_park_takes_the_next_free_orbit_until_none_is_left)
{
    sipp_phone phone_42 = start_callee_42();
    sipp_phone phone_43 = start_phone("43", "phone-43", "tests/calls/scenarios/uas_answering_pcma.xml",
                                      media_args(free_media_port(), false));
    sipp_phone phone_44 = start_phone("44", "phone-44", "tests/calls/scenarios/uas_answering_pcma.xml",
                                      media_args(free_media_port(), false));
    ASSERT_GT(phone_42.pid, 0);
    ASSERT_GT(phone_43.pid, 0);
    ASSERT_GT(phone_44.pid, 0);
    sipp_phone first = start_caller("park-42", "tests/distribution/scenarios/uac_hold_and_park.xml",
                                    {"-key", "refer_to", "*85", "-key", "callee", "42"});
    EXPECT_EQ(sipp_exit_code(first.pid, 60), 0) << phone_text(first) << log_text();
    int on_701 = wait_orbit_call("61", 20);
    ASSERT_NE(on_701, 0) << log_text();
    sipp_phone second = start_caller("park-43", "tests/distribution/scenarios/uac_hold_and_park.xml",
                                     {"-key", "refer_to", "*85", "-key", "callee", "43"});
    EXPECT_EQ(sipp_exit_code(second.pid, 60), 0) << phone_text(second) << log_text();
    int on_702 = wait_orbit_call("62", 20);
    ASSERT_NE(on_702, 0) << "701 taken: the call goes to 702\n" << log_text();
    EXPECT_EQ(wait_orbit_call("61", 1), on_701) << "42 stays on 701";
    sipp_phone third = start_caller("park-44", "tests/distribution/scenarios/uac_hold_and_park.xml",
                                    {"-key", "refer_to", "*85", "-key", "callee", "44"});
    EXPECT_TRUE(wait_log("The call of user 41 cannot be parked as there was no free orbit available in 701 702", 30))
        << phone_text(third) << log_text();
    EXPECT_EQ(wait_orbit_call("61", 1), on_701);
    EXPECT_EQ(wait_orbit_call("62", 1), on_702);
    for (pid_t pid : {third.pid, phone_42.pid, phone_43.pid, phone_44.pid})
        stop(pid);
}

// 41 has a phone of its own registered; the domain reminds after 5 s.
class park_reminder_daemon : public park_retrieve_daemon {
protected:
    std::string park_reminder() const override { return "5"; }
};

TEST_F(park_reminder_daemon, the_parkers_phone_rings_5_seconds_after_the_park)
{
    sipp_phone phone_41 = start_phone("41", "phone-41", "tests/calls/scenarios/uas_answering_pcma.xml",
                                      media_args(free_media_port(), false));
    sipp_phone phone_42 = start_callee_42();
    ASSERT_GT(phone_41.pid, 0);
    ASSERT_GT(phone_42.pid, 0);
    sipp_phone parker = start_caller("caller-41", "tests/distribution/scenarios/uac_hold_and_park.xml",
                                     {"-key", "refer_to", "*85", "-key", "callee", "42"});
    ASSERT_NE(wait_orbit_call("61", 20), 0) << phone_text(parker) << log_text();
    auto parked = std::chrono::steady_clock::now();
    ASSERT_TRUE(wait_request(phone_41, "INVITE", 15)) << phone_text(phone_41) << log_text();
    long long after_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - parked).count();
    // The row is seen a little after the park (the interval may look
    // shorter) and the INVITE a little after it came: bounds wide enough for
    // a loaded machine, narrow enough to tell 5 s from none, 30 s or 60 s.
    EXPECT_GE(after_ms, 2500) << log_text();
    EXPECT_LE(after_ms, 8000) << log_text();
    EXPECT_TRUE(wait_log("Park reminder", 5)) << log_text();
    EXPECT_EQ(count_in_log("Park reminder failed"), 0) << log_text();
    EXPECT_EQ(sipp_exit_code(parker.pid, 30), 0) << phone_text(parker) << log_text();
    // 41's phone answers: 41 and 42 talk again and 701 is free.
    EXPECT_EQ(wait_orbit_call("61", 1), 0) << log_text();
    stop(phone_41.pid);
    stop(phone_42.pid);
}

// 41 is in do-not-disturb: the reminder fails and tries again 20 s later.
class park_reminder_dnd_daemon : public park_reminder_daemon {
protected:
    void prepare_directory() override
    {
        park_reminder_daemon::prepare_directory();
        write_account_rows(dir, 41, 1, "extensions", "41", {{"orbits", "701 702"}, {"dnd", "true"}});
    }

    // The log folds a line repeated right away into "Last message repeated"
    // when a different line comes, so a quiet daemon's second try would not
    // show until then: a SIP connection from the test puts a line of its own
    // between the two tries, and the second one is written with its time.
    void log_a_sip_connection() const
    {
        const std::string line = "Received SIP connection";
        int before = count_in_log(line);
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons((uint16_t)sip_port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(fd, (const sockaddr*)&to, sizeof to), 0);
        close(fd);
        for (int i = 0; i < 100 && count_in_log(line) <= before; i++)
            usleep(100000);
        EXPECT_GT(count_in_log(line), before) << log_text();
    }

    // The seconds of the log's time stamps of the lines holding the text.
    std::vector<long long> line_seconds(const std::string& text) const
    {
        std::vector<long long> out;
        std::string log = log_text();
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            size_t start = log.rfind('\n', at);
            start = start == std::string::npos ? 0 : start + 1;
            // "[5] 20261216010427: ...": hours, minutes and seconds of the day.
            size_t stamp = log.find("] ", start) + 2;
            std::string hms = log.substr(stamp + 8, 6);
            out.push_back(std::stoll(hms.substr(0, 2)) * 3600 + std::stoll(hms.substr(2, 2)) * 60 +
                          std::stoll(hms.substr(4, 2)));
        }
        return out;
    }
};

TEST_F(park_reminder_dnd_daemon, the_reminder_of_a_parker_in_dnd_tries_again_20_seconds_later)
{
    sipp_phone phone_41 = start_phone("41", "phone-41", "tests/calls/scenarios/uas_answering_pcma.xml",
                                      media_args(free_media_port(), false));
    sipp_phone phone_42 = start_callee_42();
    ASSERT_GT(phone_42.pid, 0);
    sipp_phone parker = start_caller("caller-41", "tests/distribution/scenarios/uac_hold_and_park.xml",
                                     {"-key", "refer_to", "*85", "-key", "callee", "42"});
    ASSERT_NE(wait_orbit_call("61", 20), 0) << phone_text(parker) << log_text();
    const std::string failed = "Park reminder failed, retry in 20 seconds";
    ASSERT_TRUE(wait_log(failed, 15)) << log_text();
    sleep(8);
    log_a_sip_connection();
    for (int i = 0; i < 300 && count_in_log(failed) < 2; i++)
        usleep(100000);
    std::vector<long long> at = line_seconds(failed);
    ASSERT_GE(at.size(), 2u) << log_text();
    long long gap = (at[1] - at[0] + 86400) % 86400;
    EXPECT_GE(gap, 19) << log_text();
    EXPECT_LE(gap, 22) << log_text();
    // Nothing rang 41's phone and the call stays on 701.
    EXPECT_TRUE(received_requests(phone_41, "INVITE").empty()) << phone_text(phone_41);
    EXPECT_NE(wait_orbit_call("61", 1), 0) << log_text();
    stop(phone_41.pid);
    stop(phone_42.pid);
    stop(parker.pid);
}

}  // namespace park_retrieve_daemon_test
