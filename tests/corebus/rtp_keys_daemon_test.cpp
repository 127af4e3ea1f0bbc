// Keys a leg hears in its received media, reported to the application by
// the running daemon: sipp plays dtmf_2833_5.pcap (RFC 4733 events on
// payload type 101) into one leg, the test sends a key "5" made by sox as
// mu-law into a leg whose peer has no telephone-event, and 1100 Hz into a
// leg that looks for fax. Each gives exactly one DialogDTMF.
#include <cstdlib>

#include "tests/corebus/media_commands_daemon_fixture.h"

namespace rtp_keys_daemon_test {

using namespace rtp_receive_fixture;

const char* const pcmu_callee = "tests/corebus/scenarios/media_bridge_uas.xml";

class rtp_keys : public media_commands_daemon_test {
protected:
    // Mu-law samples made by sox with the synth arguments.
    std::string sox_ulaw(const std::string& synth)
    {
        std::string file = top() + "/tone.ul";
        std::string command = "sox -n -r 8000 -c 1 -t ul '" + file + "' synth " + synth;
        EXPECT_EQ(system(command.c_str()), 0) << command;
        return slurp_file(file);
    }
    // The samples as PCMU RTP in 20-ms packets from the callee's socket to
    // the leg's port, at the pace of the clock.
    static void send_ulaw(media_callee& from, int to_port, const std::string& samples, int first_seq)
    {
        from.media.set(ip_adr(loopback(), to_port));
        for (size_t at = 0, n = 0; at + 160 <= samples.size(); at += 160, n++) {
            rtp_header h;
            h.seq = first_seq + (int)n;
            h.ts = 160u * (uint32_t)h.seq;
            h.ssrc = 0x6b657973u;
            from.media.send(rtp_packet(h, str(samples.data() + at, 160)));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The DialogDTMF events of the slot seen so far.
    std::vector<std::string> keys_of(const std::string& slot) const
    {
        return bus.lines_with("<sns:DialogDTMF><Call-ID>" + slot + "</Call-ID>");
    }
};

TEST_F(rtp_keys, each_key_in_the_media_is_reported_once)
{
    media_callee& events = add_pcap_callee("/usr/share/sip-tester/dtmf_2833_5.pcap", "events");
    media_callee& tones = add_callee(pcmu_callee, "tones");
    media_callee& fax = add_callee(pcmu_callee, "fax");
    const std::string analyse = "<AnalyseDTMF>true</AnalyseDTMF>";
    std::string slot_events = call("keys-events", events, analyse);
    ASSERT_FALSE(slot_events.empty()) << log_text() << events.messages();
    std::string slot_tones = call("keys-tones", tones, analyse);
    ASSERT_FALSE(slot_tones.empty()) << log_text() << tones.messages();
    std::string slot_fax = call("keys-fax", fax);
    ASSERT_FALSE(slot_fax.empty()) << log_text() << fax.messages();
    bus.send_command("<sns:FaxDetection>" + leg(slot_fax) + "<Fax>true</Fax></sns:FaxDetection>");

    // A key as two tones, with silence before and after it.
    std::string silence(1600, (char)0xFF);
    send_ulaw(tones, tones.pbx_media_port(), silence + sox_ulaw("0.1 sin 770 sin 1336") + silence, 1);
    // The calling tone of a fax machine.
    send_ulaw(fax, fax.pbx_media_port(), silence + sox_ulaw("0.6 sin 1100 vol 0.5") + silence, 1);

    ASSERT_NE(bus.wait_for("<sns:DialogDTMF><Call-ID>" + slot_events + "</Call-ID>", 10), "") << log_text();
    EXPECT_NE(bus.wait_for("<sns:DialogDTMF><Call-ID>" + slot_tones + "</Call-ID>", 5), "") << log_text();
    EXPECT_NE(bus.wait_for("<sns:DialogDTMF><Call-ID>" + slot_fax + "</Call-ID>", 5), "") << log_text();
    // Long enough for the capture's repeats and end packets to have come.
    bus.read_for(1500);
    const struct {
        const std::string& slot;
        const char* key;
    } cases[] = {{slot_events, "5"}, {slot_tones, "5"}, {slot_fax, "F"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        std::vector<std::string> keys = keys_of(c.slot);
        ASSERT_EQ(keys.size(), 1u) << log_text();
        EXPECT_NE(keys[0].find(std::string("<DTMF>") + c.key + "</DTMF>"), std::string::npos) << keys[0];
    }
    EXPECT_EQ(count_in_log("Received RFC4733 DTMF on codec 101"), 1) << log_text();
}

}
