// The media mode of bridged ports: plain RTP pass-through while nothing on a
// port needs its audio decoded and exactly one channel feeds it, media-aware
// otherwise; each change logged once with the Call-ID. A bad slot in the set
// of destinations changes nothing, and "false" in allow_pass_through keeps
// the mode as it is.
#include <algorithm>

#include "codecs/audio_io.h"
#include "media/conference_mixer.h"
#include "media/port_media.h"
#include "tests/media/call_port_fixture.h"

namespace port_media_mode_test {

class port_media_mode : public call_port_test {
protected:
    // Slots in call_ports, not references, so a test can release both legs and store the slots of
    // new ones here.
    int a = -1, b = -1;

    void SetUp() override
    {
        call_port_test::SetUp();
        a = open_dialog("mode-a", "la", "ra");
        b = open_dialog("mode-b", "lb", "rb");
    }
    void TearDown() override
    {
        call_port_test::TearDown();
        // The files opened and recorded were only queued for the audio thread.
        audio_io_reset();
    }
    // Connecting a to b opens the channel on b, and the reverse. Both connects therefore come
    // before the first update: if a were updated before b was connected to it, no channel would
    // feed a yet and it would not qualify for pass-through.
    void bridge()
    {
        call_port_connect_ports(call_ports[a], {b});
        call_port_connect_ports(call_ports[b], {a});
        call_port::update_passthrough(call_ports[a]);
        call_port::update_passthrough(call_ports[b]);
    }
    // Counts whole lines that are equal to the text, so a test can tell one logged change from a
    // repeated one.
    static int count_lines(const std::string& line)
    {
        std::vector<std::string> lines = log_capture_lines();
        return (int)std::count(lines.begin(), lines.end(), line);
    }
};

TEST_F(port_media_mode, a_bridged_pair_passes_through_and_a_recording_makes_one_side_media_aware)
{
    bridge();
    EXPECT_EQ(call_ports[a].rtp_destinations, std::set<int>{b});
    EXPECT_EQ(call_ports[b].rtp_destinations, std::set<int>{a});
    // The result is an index, so 0 means found in the first place; a negative value means there is
    // no such channel.
    EXPECT_EQ(call_port::find_channel(call_ports[b], a, channel_destination), 0);
    EXPECT_EQ(call_port::find_channel(call_ports[a], b, channel_destination), 0);
    EXPECT_EQ(call_ports[a].passthrough_mode, 1);
    EXPECT_EQ(call_ports[b].passthrough_mode, 1);
    EXPECT_EQ(count_lines("mode-a: RTP pass-through mode"), 1);
    EXPECT_EQ(count_lines("mode-b: RTP pass-through mode"), 1);

    call_port_set_recording(call_ports[a], str("r1"), str("rec-a.wav"), false, 60, false);
    // A second recording while the mode is already 0 changes nothing, which is why the media-aware
    // line is still counted once below.
    call_port_set_recording(call_ports[a], str("r2"), str("rec-a2.wav"), false, 60, false);
    EXPECT_EQ(call_ports[a].passthrough_mode, 0);
    EXPECT_EQ(call_ports[b].passthrough_mode, 1);
    EXPECT_EQ(count_lines("mode-a: Media-aware pass-through mode"), 1);

    // An empty file name ends the recording of that name. With r1 gone r2 still needs the audio,
    // so the mode returns to 1 only after the second call.
    call_port_set_recording(call_ports[a], str("r1"), str(), false, 60, false);
    EXPECT_EQ(call_ports[a].passthrough_mode, 0);
    call_port_set_recording(call_ports[a], str("r2"), str(), false, 60, false);
    EXPECT_TRUE(call_ports[a].recordings.empty());
    EXPECT_EQ(call_ports[a].passthrough_mode, 1);
    // One line from the bridging and one from the end of the last recording.
    EXPECT_EQ(count_lines("mode-a: RTP pass-through mode"), 2);
}

// What keeps a bridged port media-aware, one thing at a time.
struct mode_row {
    const char* why;
    // A plain function pointer, which the lambdas of the table convert to because they capture
    // nothing. The second argument is the slot of the other leg, needed only by the row that
    // closes its channel.
    void (*change)(call_port& port, int other);
};

const mode_row mode_rows[] = {
    {"a file plays", [](call_port& p, int) { call_port_set_play_file(p, str("hello.wav"), false); }},
    {"music on hold", [](call_port& p, int) { call_port_set_moh_file(p, str("moh.wav")); }},
    {"a listener", [](call_port& p, int) { p.listeners.insert(300); }},
    {"on hold", [](call_port& p, int) { p.on_hold = true; }},
    {"a conference", [](call_port& p, int) { call_port_set_conference(p, 7); }},
    {"two destinations", [](call_port& p, int) { call_port_add_rtp_destination(p, 301); }},
    {"no channel bound", [](call_port& p, int other) { call_port::close_channel(p, other, channel_destination); }},
    {"two channels bound", [](call_port& p, int) { call_port::open_channel(p, 302, channel_listener); }},
};

TEST_F(port_media_mode, each_thing_that_needs_the_audio_keeps_the_port_media_aware)
{
    for (const mode_row& r : mode_rows) {
        SCOPED_TRACE(r.why);
        bridge();
        // Without this check a row could pass merely because the bridge had never reached
        // pass-through.
        ASSERT_EQ(call_ports[a].passthrough_mode, 1);
        r.change(call_ports[a], b);
        // Some rows only write a field, such as on_hold or listeners, so the mode has to be worked
        // out again explicitly.
        call_port::update_passthrough(call_ports[a]);
        EXPECT_EQ(call_ports[a].passthrough_mode, 0);
        // Fresh legs for each row, so that one change cannot keep the next row's port media-aware.
        call_port::release(a);
        call_port::release(b);
        a = open_dialog("mode-a", "la", "ra");
        b = open_dialog("mode-b", "lb", "rb");
    }
}

TEST_F(port_media_mode, allow_pass_through_false_leaves_the_mode_alone)
{
    set_setting_raw(setting_allow_pass_through, str("false"));
    bridge();
    EXPECT_EQ(call_ports[a].passthrough_mode, 0);
    // Set by hand, so the recording has a mode to lower. Together with the 0 above this shows that
    // the setting blocks the change in both directions.
    call_ports[a].passthrough_mode = 1;
    call_port_set_recording(call_ports[a], str("r1"), str("rec-a.wav"), false, 60, false);
    EXPECT_EQ(call_ports[a].passthrough_mode, 1);
    EXPECT_EQ(count_lines("mode-a: Media-aware pass-through mode"), 0);
    EXPECT_EQ(count_lines("mode-a: RTP pass-through mode"), 0);
}

TEST_F(port_media_mode, a_slot_out_of_range_changes_nothing)
{
    bridge();
    int c = open_dialog("mode-c", "lc", "rc");
    // The set holds a good slot and a bad one. It is refused as a whole: c gets no channel
    // although it is valid, and the old link to b stays.
    call_port_connect_ports(call_ports[a], {c, 512});
    EXPECT_TRUE(log_capture_has("Attempt to send to port 512 failed"));
    EXPECT_EQ(call_ports[a].rtp_destinations, std::set<int>{b});
    EXPECT_LT(call_port::find_channel(call_ports[c], a, channel_destination), 0);
    EXPECT_EQ(call_port::find_channel(call_ports[b], a, channel_destination), 0);

    // A valid set replaces the old one: the channel on b is closed and one on c is opened.
    call_port_connect_ports(call_ports[a], {c});
    EXPECT_EQ(call_ports[a].rtp_destinations, std::set<int>{c});
    EXPECT_LT(call_port::find_channel(call_ports[b], a, channel_destination), 0);
    EXPECT_EQ(call_port::find_channel(call_ports[c], a, channel_destination), 0);
}

}

namespace port_media_mode_test {

// The other leg of a bridge ends: nothing feeds the port any more, so its
// pass-through ends with the bridge.
TEST_F(port_media_mode, the_end_of_the_other_leg_ends_the_pass_through)
{
    bridge();
    ASSERT_EQ(call_ports[a].passthrough_mode, 1);
    // The test makes no update call for port a here, so the release itself must unlink it and work
    // out its mode again.
    call_port::release(b);
    EXPECT_TRUE(call_ports[a].rtp_destinations.empty());
    EXPECT_EQ(call_ports[a].passthrough_mode, 0);
    EXPECT_EQ(count_lines("mode-a: Media-aware pass-through mode"), 1);
}

}
