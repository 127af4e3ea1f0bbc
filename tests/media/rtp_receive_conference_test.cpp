// A conference member's received RTP reaches its mixer as decoded 10-ms
// blocks; a telephone-event feeds none, and its end drops what was queued; a
// muted member feeds nothing.
#include "media/conference_mixer.h"
#include "tests/media/rtp_receive_fixture.h"

using namespace rtp_receive_fixture;

namespace rtp_receive_conference_test {

class rtp_receive_conference : public rtp_receive_test {
protected:
    const int conference = 7;

    void SetUp() override
    {
        rtp_receive_test::SetUp();
        confmix_set_conference(slot, conference);
        port().conference = conference;
        ASSERT_EQ(confmixs.count(conference), 1u);
        // A loud member passes the mixer's level gate.
        loud = str();
        for (int i = 0; i < 160; i++)
            loud.append((char)(i % 2 ? 0x80 : 0x00));
    }
    void TearDown() override
    {
        confmix_set_conference(slot, 0);
        rtp_receive_test::TearDown();
    }
    int queued() { return confmixs.at(conference).members.at(slot).queued(); }
    str loud;
};

TEST_F(rtp_receive_conference, voice_is_queued_as_decoded_blocks_and_an_event_end_drops_it)
{
    rtp_header h;
    receive(h, loud);
    EXPECT_EQ(queued(), 2);
    const confmix_member& member = confmixs.at(conference).members.at(slot);
    EXPECT_EQ(member.ring[member.read_index].length(), 160);
    h.payload_type = 101;
    h.seq++;
    h.ts += 160;
    receive(h, str((u8)5, (u8)10, (u8)0, (u8)160));
    EXPECT_EQ(port().rx_event_pt, 101);
    EXPECT_EQ(queued(), 2);
    h.seq++;
    receive(h, str((u8)5, (u8)0x8a, (u8)1, (u8)64));
    EXPECT_EQ(queued(), 0);
}

TEST_F(rtp_receive_conference, muted_member_feeds_nothing)
{
    port().muted = true;
    rtp_header h;
    receive(h, loud);
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(port().rx_packets, 1u);
}

}
