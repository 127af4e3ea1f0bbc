// From outside, parking and retrieving through the star-code dialogues, the
// phones sipp processes speaking PCMA: 41 (orbits "701 702") talks to 42 and
// holds the call, then dials "*85" in a second call: the code's
// confirmation says orbit 701 and both of 41's calls end while 42 hears the
// orbit's music. 43 dials "*86" and types 7, 0, 1: 42 hears 43's voice.
// Nothing held: "*85" says the park failed; "*86" with an empty orbit says
// the pickup failed. (The retrieve code alone reaches the dialogue only for
// an extension whose `orbits` is "*"; 43's is.) Hot desking: 41's phone,
// watching its own messages, gets 42's message summary once 41 dials "*70",
// 42 and 42's PIN, and its own again when the same is dialled once more.
// Listen: 44 (`listen` "42") dials "*8342" while 42 talks to 43 and hears
// 42's voice.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/calls/phones_daemon.h"
#include "tests/common/pcap_voice.h"
#include "tests/starcodes/key_stream_pcap.h"

namespace phone_codes_daemon_test {

// Fixture for calls by several sipp phones at once. A test reads the outcome from three places:
// the exit codes of the sipp processes, the "Play" lines of the daemon's log, and the RTP the
// daemon sends to UDP sockets the test itself opened, whose port a phone offers through its
// rtp_port key.
class phone_codes : public phones_daemon_test {
protected:
    std::string voice;
    // Negative while no socket is open. It is a member, not a local, so that TearDown closes it
    // even when an ASSERT leaves the test early.
    int media_42 = -1;

    // The same 8 is passed to the pcap writer in dial_with. The voice checks compare payload
    // bytes, so the daemon has to use the phones' codec on both legs.
    std::string extra_settings() const override { return "<codec_preference>8</codec_preference>"; }

    void prepare_directory() override
    {
        phones_daemon_test::prepare_directory();
        copy_audio();
        // The listen code is a prefix: "*83" followed by the extension makes the "*8342" dialled
        // below. "house" names the music row written at the end of this method.
        write_domain_rows(dir, 1, "localhost",
                          {{"code_park", "*85"}, {"code_retrieve", "*86"}, {"code_cfr", "*70"}, {"code_listen", "*83"}, {"camp_enabled", "false"}, {"moh", "house"}});
        // The park test expects 701, the first of the two, to be taken while both are free.
        write_account_rows(dir, 41, 1, "extensions", "41", {{"orbits", "701 702"}});
        // The retrieve code alone asks 43 for the orbit.
        write_account_rows(dir, 43, 1, "extensions", "43", {{"orbits", "*"}});
        // The PIN explains the keys "424242" of the hot desk test: 42, then 4242. The indicator
        // text is what the test looks for in the NOTIFY, so both places have to change together.
        write_account_rows(dir, 42, 1, "extensions", "42", {{"mb_pin", "4242"}, {"vm_indicator", "2/0 (0/0)"}});
        write_account_rows(dir, 44, 1, "extensions", "44", {{"listen", "42"}});
        // The orbits are accounts of their own; the `orbits` cells above refer to them by name,
        // not by the ids 61 and 62.
        write_account_rows(dir, 61, 1, "orbits", "701", {{"name", "Orbit 701"}});
        write_account_rows(dir, 62, 1, "orbits", "702", {{"name", "Orbit 702"}});
        // The music a parked caller hears. Without a sounding file here the datagram count at 42
        // in the park test would have nothing to count.
        write_row_file(dir, "mohs", 2, {{"name", "house"}, {"string", "file:moh.wav"}, {"domain", "1"}});
    }

    void SetUp() override
    {
        phones_daemon_test::SetUp();
        voice = pcap_voice_bytes();
        // PCMA has one byte per sample at 8000 Hz, so this asks for more than a second of voice.
        // It also keeps the modulo by size minus 160 in dial_with away from zero and from unsigned
        // wrap-around.
        ASSERT_GT(voice.size(), 8000u);
    }
    void TearDown() override
    {
        if (media_42 >= 0)
            close(media_42);
        phones_daemon_test::TearDown();
    }

    // Reads one cell of a table in the running daemon's memory. An empty result is an empty cell;
    // a missing answer gives "<no answer>", so callers can tell the two apart.
    std::string cell(const std::string& table, int row, const std::string& column)
    {
        // The answer repeats the question before the value, as in "cell cobjs 3 hs " and then the
        // value. The trailing space belongs to the head, so that substr leaves the bare value.
        std::string head = "cell " + table + " " + std::to_string(row) + " " + column + " ";
        // Polling asks for the same cell repeatedly with an identical head, so lines received
        // earlier are dropped before a new answer is awaited.
        bus.seen.clear();
        send_all(bus.fd, "!Cell\ttable=" + table + "\trow=" + std::to_string(row) + "\tcolumn=" + column + "\n");
        std::string line = bus.wait_for(head, 10);
        return line.size() >= head.size() ? line.substr(head.size()) : "<no answer>";
    }

    // Whether one of the first dozen call objects has a hold start within
    // seconds (the daemon's memory read over the test bus). A read the bus
    // does not answer ends the wait: each one waits ten seconds, so a dozen
    // of them per poll would turn the wait into an hour.
    bool wait_held_call(int seconds)
    {
        // Two rounds a second by the sleep alone: 20 seconds are 40 rounds, and the time the reads
        // take comes on top.
        for (int i = 0; i < seconds * 2; i++) {
            for (int row = 1; row <= 12; row++) {
                std::string start = cell("cobjs", row, "hs");
                if (start == "<no answer>")
                    return false;
                if (!start.empty())
                    return true;
            }
            usleep(500000);
        }
        return false;
    }

    // The extension dials the code and types the keys (PCMA: A-law silence,
    // then the capture's voice from voice_ms); it hangs up at end_ms.
    sipp_phone dial(const std::string& name, const std::string& from, const std::string& code,
                    const std::string& keys, int voice_ms, int end_ms)
    {
        return dial_with(name, from, code, keys, voice_ms, end_ms, false);
    }
    // The same, silent, until the daemon hangs up.
    sipp_phone dial_until_bye(const std::string& name, const std::string& from, const std::string& code,
                              const std::string& keys)
    {
        // The stream lasts 400 ms for each key and one more, plus 600 ms: 1000 ms without keys,
        // 2200 ms for "701", 3400 ms for "424242". The voice_ms of 0 is not used on this path.
        return dial_with(name, from, code, keys, 0, 400 * ((int)keys.size() + 1) + 600, true);
    }
    // Writes the whole RTP stream to a pcap first and then starts sipp on it, so the timing of
    // keys and voice is fixed before the call begins. The name also names the pcap, so two phones
    // running in one test need different names.
    sipp_phone dial_with(const std::string& name, const std::string& from, const std::string& code,
                         const std::string& keys, int voice_ms, int end_ms, bool until_bye)
    {
        if (until_bye) {
            std::string pcap = folder() + "/" + name + ".pcap";
            // The media start equals the end of the stream, which leaves no stretch for voice; the
            // callback therefore has nothing to supply.
            EXPECT_TRUE(key_stream_pcap::write_keys_then_media_pcap(pcap, keys, 8, '\xd5', end_ms, end_ms,
                                                                    [](int) { return std::string(); }));
            return start_caller(name, "tests/starcodes/scenarios/uac_code_pcma_until_bye.xml",
                                {"-key", "to", code, "-key", "from", from, "-key", "pcap", pcap});
        }
        std::string pcap = folder() + "/" + name + ".pcap";
        const std::string& speech = voice;
        EXPECT_TRUE(key_stream_pcap::write_keys_then_media_pcap(
            pcap, keys, 8, '\xd5', voice_ms, end_ms, [&speech, voice_ms](int frame) {
                // Frames are 20 ms or 160 bytes. With voice_ms 2000 the voice starts at frame 100
                // with offset 0, and frame 101 reads from 160. The capture repeats when it runs
                // out, and the modulo by size minus 160 keeps a full frame available behind any
                // offset.
                size_t at = (size_t)((frame - voice_ms / 20) * 160) % (speech.size() - 160);
                return speech.substr(at, 160);
            }));
        // sipp's -d sets the length of the scenario's pause, so the phone hangs up at the time the
        // stream ends.
        return start_caller(name, "tests/starcodes/scenarios/uac_code_pcma_then_bye.xml",
                            {"-key", "to", code, "-key", "from", from, "-key", "pcap", pcap, "-d",
                             std::to_string(end_ms)});
    }

    // Counts the datagrams that carry audible sound, whatever it is; speech_datagrams is used
    // where the voice itself has to be recognised.
    static int sound_datagrams(int fd, int ms)
    {
        int n = 0;
        // Counts receive attempts, not elapsed time: 3000 ms are 150 attempts. Datagrams already
        // queued are returned without waiting, so at most 150 are looked at and the loop can end
        // early.
        for (int waited = 0; waited < ms; waited += 20) {
            std::string d = udp_receive(fd, 20);
            if (d.empty())
                continue;
            std::string payload = rtp_payload(d);
            bool seen[256] = {};
            int distinct = 0;
            for (unsigned char c : payload)
                if (!seen[c]) {
                    seen[c] = true;
                    distinct++;
                }
            // Silence repeats one or a few byte values, while music or speech spreads over many. A
            // frame filled with a single value has one distinct byte and does not count.
            n += distinct >= 16;
        }
        return n;
    }
};

// The steps depend on each other: the hold must be in place before the code is dialled, and the
// music must be measured before 43 retrieves the call, because 43's voice then arrives at the same
// socket.
TEST_F(phone_codes, a_held_call_parked_by_the_code_is_retrieved_by_the_orbit_typed)
{
    int port = 0;
    media_42 = loopback_udp_socket(port);
    ASSERT_GE(media_42, 0);
    // The socket is not read while the other phones run, so datagrams pile up in the kernel; a
    // larger buffer keeps them from being dropped.
    int buffer = 1 << 20;
    setsockopt(media_42, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sipp_phone phone_42 = start_phone("42", "phone-42", "tests/calls/scenarios/uas_answering_pcma.xml",
                                      {"-mi", "127.0.0.1", "-mp", std::to_string(free_media_port()), "-key",
                                       "rtp_port", std::to_string(port)});
    ASSERT_GT(phone_42.pid, 0);
    sipp_phone holder = start_caller("holder-41", "tests/starcodes/scenarios/uac_hold_until_bye.xml",
                                     {"-key", "callee", "42"});
    // Dialling the code before the daemon has recorded the hold would get the failure prompt that
    // the next test expects.
    ASSERT_TRUE(wait_held_call(20)) << phone_text(holder) << log_text();

    sipp_phone parker = dial_until_bye("parker-41", "41", "*85", "");
    EXPECT_EQ(sipp_exit_code(holder.pid, 30), 0) << "the held call's leg of 41 ends\n"
                                                 << phone_text(holder) << log_text();
    EXPECT_EQ(sipp_exit_code(parker.pid, 30), 0) << "the orbit said, the code's call ends\n" << phone_text(parker);
    std::vector<std::string> said;
    // A prompt is kept if it was logged exactly once, so a missing or repeated one shortens the
    // list. The orbit is said digit by digit, hence bi_7, bi_0, bi_1.
    for (const char* prompt : {"code_park", "bi_7", "bi_0", "bi_1"})
        if (count_in_log(std::string("Play audio_en/") + prompt + ".wav") == 1)
            said.push_back(prompt);
    EXPECT_EQ(said, (std::vector<std::string>{"code_park", "bi_7", "bi_0", "bi_1"})) << log_text();
    EXPECT_GT(sound_datagrams(media_42, 3000), 25) << "the orbit's music at 42\n" << log_text();

    // The keys go out in the first two seconds and the voice runs from 2000 to 9000 ms, about 350
    // frames, of which more than 25 must reach 42.
    sipp_phone retriever = dial("retriever-43", "43", "*86", "701", 2000, 9000);
    EXPECT_EQ(sipp_exit_code(retriever.pid, 60), 0) << phone_text(retriever) << log_text();
    EXPECT_EQ(sipp_exit_code(phone_42.pid, 60), 0) << "42 gets the BYE when 43 hangs up\n"
                                                   << phone_text(phone_42) << log_text();
    EXPECT_GT(speech_datagrams(media_42, voice), 25) << "43's speech at 42\n" << log_text();
    EXPECT_EQ(count_in_log("Play audio_en/code_pickup_failed.wav"), 0) << log_text();
}

TEST_F(phone_codes, without_a_held_call_or_a_parked_one_the_codes_say_they_failed)
{
    sipp_phone parker = dial_until_bye("parker-41", "41", "*85", "");
    EXPECT_EQ(sipp_exit_code(parker.pid, 30), 0) << phone_text(parker) << log_text();
    EXPECT_EQ(count_in_log("Play audio_en/code_park_failed.wav"), 1) << log_text();
    // 701 is an orbit 43 may use but with nobody parked in it, so the failure comes from the empty
    // orbit and not from an unknown number.
    sipp_phone retriever = dial_until_bye("retriever-43", "43", "*86", "701");
    EXPECT_EQ(sipp_exit_code(retriever.pid, 30), 0) << phone_text(retriever) << log_text();
    EXPECT_EQ(count_in_log("Play audio_en/code_pickup_failed.wav"), 1) << log_text();
}

TEST_F(phone_codes, the_hot_desk_phone_shows_the_targets_messages_and_its_own_again_after)
{
    // The Call-ID is chosen here because release_call needs it later to address this subscription;
    // the process id keeps parallel runs apart.
    std::string watch_id = "watch-41-" + std::to_string(getpid()) + "@127.0.0.1";
    sipp_phone watcher = start_caller("watcher-41", "tests/calls/scenarios/uac_watcher.xml",
                                      {"-key", "target", "41", "-key", "event", "message-summary", "-key", "accept",
                                       "application/simple-message-summary", "-cid_str", watch_id});
    ASSERT_TRUE(wait_request(watcher, "NOTIFY", 20)) << phone_text(watcher) << log_text();
    // The first NOTIFY has arrived by now, so the search below starts behind it and sees what the
    // code caused.
    size_t before = received_requests(watcher, "NOTIFY").size();
    sipp_phone desk = dial_until_bye("desk-41", "41", "*70", "424242");
    EXPECT_EQ(sipp_exit_code(desk.pid, 60), 0) << phone_text(desk) << log_text();
    EXPECT_EQ(count_in_log("Play audio_en/bi_active.wav"), 1) << log_text();
    std::vector<std::string> seen = received_requests(watcher, "NOTIFY");
    bool of_42 = false;
    // Both texts must stand in one NOTIFY: the account shows whose messages are meant, the counts
    // show that 42's indicator was used.
    for (size_t i = before; i < seen.size(); i++)
        of_42 = of_42 || (seen[i].find("Message-Account: sip:42@localhost") != std::string::npos &&
                          seen[i].find("Voice-Message: 2/0 (0/0)") != std::string::npos);
    EXPECT_TRUE(of_42) << phone_text(watcher);

    before = seen.size();
    desk = dial_until_bye("desk-41b", "41", "*70", "424242");
    EXPECT_EQ(sipp_exit_code(desk.pid, 60), 0) << phone_text(desk) << log_text();
    EXPECT_EQ(count_in_log("Play audio_en/bi_inactive.wav"), 1) << log_text();
    seen = received_requests(watcher, "NOTIFY");
    bool own = false;
    // Starting at the new mark matters here: the NOTIFY from the start of the subscription could
    // also name 41 and would satisfy the check without the second dialling.
    for (size_t i = before; i < seen.size(); i++)
        own = own || seen[i].find("Message-Account: sip:41@localhost") != std::string::npos;
    EXPECT_TRUE(own) << phone_text(watcher);
    release_call(watcher, watch_id);
    EXPECT_EQ(sipp_exit_code(watcher.pid, 30), 0) << phone_text(watcher);
}

TEST_F(phone_codes, a_listener_admitted_by_its_list_hears_the_call)
{
    int port_43 = 0;
    int media_43 = loopback_udp_socket(port_43);
    ASSERT_GE(media_43, 0);
    sipp_phone phone_43 = start_phone("43", "phone-43", "tests/calls/scenarios/uas_answering_pcma.xml",
                                      {"-mi", "127.0.0.1", "-mp", std::to_string(free_media_port()), "-key",
                                       "rtp_port", std::to_string(port_43)});
    ASSERT_GT(phone_43.pid, 0);
    // 42 talks to 43 for ten seconds.
    sipp_phone caller_42 = dial("caller-42", "42", "43", "", 0, 10000);
    bool talking = false;
    // Waits up to 100 times 100 ms for the first datagram at 43. There has to be a call in
    // progress before 44 can listen to it.
    for (int i = 0; i < 100 && !talking; i++)
        talking = !udp_receive(media_43, 100).empty();
    // Closed before the ASSERT, so that the descriptor is released on failure as well.
    close(media_43);
    ASSERT_TRUE(talking) << phone_text(caller_42) << log_text();

    int port_44 = 0;
    int media_44 = loopback_udp_socket(port_44);
    ASSERT_GE(media_44, 0);
    int buffer = 1 << 20;
    setsockopt(media_44, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    std::string quiet = folder() + "/quiet-44.pcap";
    // Four seconds of silence from 44, so voice found at its socket cannot be its own.
    ASSERT_TRUE(key_stream_pcap::write_keys_then_media_pcap(quiet, "", 8, '\xd5', 4000, 4000,
                                                            [](int) { return std::string(); }));
    sipp_phone listener = start_caller("listener-44", "tests/distribution/scenarios/uac_call_playing.xml",
                                       {"-key", "caller", "44", "-key", "dialled", "*8342", "-key", "pcap", quiet,
                                        "-key", "rtp_port", std::to_string(port_44)});
    EXPECT_EQ(sipp_exit_code(listener.pid, 30), 0) << phone_text(listener) << log_text();
    // Read after the listener has ended, from what the enlarged buffer has kept.
    EXPECT_GT(speech_datagrams(media_44, voice), 25) << "42's speech at 44\n" << log_text();
    close(media_44);
    EXPECT_EQ(count_in_log("permission denied"), 0) << log_text();
    EXPECT_EQ(sipp_exit_code(caller_42.pid, 30), 0) << phone_text(caller_42);
}

}  // namespace phone_codes_daemon_test
