// A file played to a port: on an answered call whose peer has sent no RTP
// it waits until 51 packets went out, before an answer it starts at once;
// the end of the list sends DialogEOF with the play text, a looping list
// starts again. The files are silence names, which need no file thread.
#include "tests/media/rtp_send_fixture.h"

namespace rtp_send_playback_test {

inline std::vector<std::string> eof_events;
inline void rtp_send_playback_on_eof(int slot, const str& file)
{
    eof_events.push_back(std::to_string(slot) + " " + std::string(file.data(), (size_t)file.length()));
}

class rtp_send_playback : public rtp_send_test {
protected:
    void SetUp() override
    {
        rtp_send_test::SetUp();
        eof_events.clear();
        call_port_events.dialog_eof = rtp_send_playback_on_eof;
    }
    void TearDown() override
    {
        call_port_events.dialog_eof = nullptr;
        rtp_send_test::TearDown();
    }
    // What starting playback sets: the first file open, the rest listed.
    void play(const char* text, bool loop)
    {
        call_port& cp = port();
        cp.play_text = str(text);
        cp.play_list.clear();
        str rest = cp.play_text;
        for (int i = 0; !rest.field(i, ' ').empty(); i++)
            cp.play_list.push_back(rest.field(i, ' '));
        cp.player.open(cp.play_list.front(), false);
        cp.play_list.pop_front();
        cp.play_loop = loop;
        cp.play_alert = true;
    }
    // Steps until the first DialogEOF; the packet it came in, 0 when none
    // came within limit packets.
    int packet_of_first_eof(int limit)
    {
        for (int i = 1; i <= limit; i++) {
            steps(1);
            if (!eof_events.empty())
                return i;
        }
        return 0;
    }
};

struct playback_case {
    int state_code;
    const char* files;
    int eof_packet;
    const char* why;
};

TEST_F(rtp_send_playback, the_file_waits_for_51_packets_on_an_answered_call_without_rtp)
{
    const playback_case cases[] = {
        // 50 blocks of 10 ms; the 52nd packet's first block lets the file go.
        {200, "space5", 77, "answered, no RTP from the peer: 51 packets first"},
        {180, "space5", 26, "before the answer: at once"},
        {180, "space1 space2", 16, "a list plays its files one after the other"},
    };
    for (const playback_case& c : cases) {
        SCOPED_TRACE(c.why);
        eof_events.clear();
        call_port& cp = port();
        cp.state_code = c.state_code;
        cp.rtp_received = false;
        cp.tx_packets = 0;
        play(c.files, false);
        EXPECT_EQ(packet_of_first_eof(200), c.eof_packet);
        ASSERT_EQ(eof_events.size(), 1u);
        EXPECT_EQ(eof_events[0], std::to_string(slot) + " " + c.files);
        EXPECT_TRUE(cp.play_text.empty());
        EXPECT_TRUE(cp.player.empty());
        take((int)cp.tx_packets);
    }
}

TEST_F(rtp_send_playback, peer_rtp_lets_the_file_start_at_once_and_a_loop_plays_again)
{
    call_port& cp = port();
    cp.state_code = 200;
    cp.rtp_received = true;
    play("space1", true);
    steps(30);   // 60 blocks: six times through the 10-block file
    EXPECT_EQ(eof_events.size(), 5u);
    EXPECT_EQ(cp.play_text, str("space1"));
    EXPECT_TRUE(cp.player.is_set());
}

TEST_F(rtp_send_playback, a_file_that_failed_reports_its_end_once)
{
    call_port& cp = port();
    cp.play_text = str("missing.wav");
    cp.play_alert = true;
    cp.play_failed = true;
    steps(3);
    ASSERT_EQ(eof_events.size(), 1u);
    EXPECT_EQ(eof_events[0], std::to_string(slot) + " missing.wav");
    EXPECT_FALSE(cp.play_failed);
}

}  // namespace rtp_send_playback_test
