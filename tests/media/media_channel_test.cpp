// The receive rings of a port and its listen ring.
#include "tests/media/call_port_fixture.h"

namespace media_channel_test {

struct frame {
    uint32_t ts;
    const char* payload;
};

struct ring_case {
    const char* label;
    std::vector<frame> queued;
    std::vector<std::string> read_back;     // payloads from head to tail
};

class media_channels : public call_port_test {
protected:
    call_port port;
    static const int source = 3;

    // Walks the slots from head until the index meets tail and copies each payload without taking
    // it, so a test can still check counts and slots. Equal indices give an empty list.
    std::vector<std::string> ring_payloads(int channel)
    {
        const media_channel& ch = port.channels[channel];
        std::vector<std::string> out;
        for (int i = ch.head; i != ch.tail; i = media_channel::ring_next(i))
            out.push_back(text(ch.payload[i]));
        return out;
    }
};

TEST_F(media_channels, frames_are_read_in_timestamp_order)
{
    std::vector<frame> sixteen;
    std::vector<std::string> fifteen;
    // Timestamps run from 160 to 2560 in steps of 160. The sixteenth name, f15, is left out of the
    // expected list because the ring holds fifteen frames.
    for (int i = 0; i < 16; i++) {
        static const char* names[] = {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7",
                                      "f8", "f9", "f10", "f11", "f12", "f13", "f14", "f15"};
        sixteen.push_back({(uint32_t)(160 * (i + 1)), names[i]});
        if (i < 15)
            fifteen.push_back(names[i]);
    }
    // In the wrap case 0xFFFFFFFF - 95 is 0xFFFFFFA0, and adding 160 gives 64 in 32 bits, so
    // "after" is one step later although its number is smaller; a plain comparison would swap the
    // two.
    const ring_case cases[] = {
        {"out of order", {{160, "a"}, {320, "c"}, {240, "b"}}, {"a", "b", "c"}},
        {"across the 32-bit wrap", {{0xFFFFFFFFu - 95, "before"}, {64, "after"}}, {"before", "after"}},
        {"equal timestamps: the later call first", {{400, "first"}, {400, "second"}}, {"second", "first"}},
        {"a sixteenth frame is dropped", sixteen, fifteen},
    };
    for (const ring_case& c : cases) {
        // The cases share one port, so both channels are freed first; open_channel then takes
        // channel 0, the one the checks below read.
        port.channels[0].reset();
        port.channels[1].reset();
        call_port::open_channel(port, source, channel_destination);
        for (const frame& f : c.queued)
            call_port::queue_frame(port, source, channel_destination, (uint32_t)codec_ulaw, f.ts, str(f.payload));
        EXPECT_EQ(ring_payloads(0), c.read_back) << c.label;
        EXPECT_EQ(port.channels[0].count(), (int)c.read_back.size()) << c.label;
    }
}

TEST_F(media_channels, a_third_stream_gets_no_channel)
{
    call_port::open_channel(port, 1, channel_destination);
    call_port::open_channel(port, 2, channel_listener);
    call_port::queue_frame(port, 1, channel_destination, 0, 80, str("x"));
    call_port::open_channel(port, 4, channel_destination);
    EXPECT_EQ(port.channels[0].source, 1);
    EXPECT_EQ(port.channels[0].count(), 1);
    EXPECT_EQ(port.channels[1].source, 2);
    EXPECT_EQ(port.channels[1].kind, channel_listener);
    EXPECT_EQ(call_port::find_channel(port, 4, channel_destination), -1);
    // The same source under another kind is another channel.
    EXPECT_EQ(call_port::find_channel(port, 1, channel_listener), -1);
    // A frame for a stream without a channel is dropped, so the total stays at the one frame
    // queued for source 1.
    call_port::queue_frame(port, 4, channel_destination, 0, 80, str("lost"));
    EXPECT_EQ(port.channels[0].count() + port.channels[1].count(), 1);
    call_port::close_channel(port, 1, channel_destination);
    EXPECT_EQ(port.channels[0].source, -1);
    EXPECT_EQ(port.channels[0].count(), 0);
}

// append_frame is given no timestamp: it stamps "b" 80 after the frame before it, 1000 + 80 =
// 1080. The key event then replaces both waiting frames, lands in slot 0 with its own timestamp,
// and has the argument 'E' added as a third payload byte.
TEST_F(media_channels, appended_frames_and_key_events)
{
    call_port::open_channel(port, source, channel_conference);
    call_port::queue_frame(port, source, channel_conference, 0, 1000, str("a"));
    call_port::append_frame(port, source, channel_conference, 0, str("b"));
    const media_channel& ch = port.channels[0];
    EXPECT_EQ(ch.ts[1], 1080u);
    call_port::queue_dtmf_event(port, source, channel_conference, 2000, str("\x05\x0a", 2), 'E');
    EXPECT_EQ(ring_payloads(0), std::vector<std::string>{std::string("\x05\x0a") + "E"});
    EXPECT_EQ(ch.codec[0], (uint32_t)codec_dtmf);
    EXPECT_EQ(ch.ts[0], 2000u);
}

TEST_F(media_channels, listen_ring_takes_fifteen_and_gives_nothing_when_empty)
{
    EXPECT_TRUE(call_port::take_listen_block(port).empty());
    // Taking from an empty ring must not move either index; a read index that ran past the write
    // index would make the ring look filled.
    EXPECT_EQ(port.listen_read, 0);
    EXPECT_EQ(port.listen_write, 0);
    for (int i = 0; i < 16; i++)
        call_port::queue_listen_block(port, str(std::to_string(i).c_str()));
    // Of sixteen blocks fifteen stay, and the first one out is "0", so a full ring keeps its
    // oldest block instead of overwriting it.
    EXPECT_EQ(call_port::listen_count(port), 15);
    EXPECT_EQ(text(call_port::take_listen_block(port)), "0");
    EXPECT_EQ(call_port::listen_count(port), 14);
}

}
