// The conference mixer: what each member hears, the queue and the level gate
// of each member, announcements, the clock, and who feeds the mix.
#include <gtest/gtest.h>

#include <vector>

#include "media/call_port.h"
#include "media/conference_mixer.h"
#include "tests/media/moh_fixture.h"

namespace conference_mixer_test_ns {

// The conference blocks queued for a port so far, oldest first; the queue is
// emptied.
std::vector<str> take_heard(int slot)
{
    // Copies the ring of the port's conference channel from head to tail without waiting for a
    // sender. A port that has no such channel yields an empty vector, just like one with nothing
    // queued.
    std::vector<str> out;
    call_port& port = call_ports[slot];
    int i = call_port::find_channel(port, slot, channel_conference);
    if (i < 0)
        return out;
    media_channel& ch = port.channels[i];
    for (int at = ch.head; at != ch.tail; at = media_channel::ring_next(at))
        out.push_back(ch.payload[at]);
    // Emptying the ring makes the next call return only blocks mixed after this one, which the
    // tick-by-tick tests rely on.
    ch.empty_ring();
    return out;
}

}  // namespace conference_mixer_test_ns
using namespace conference_mixer_test_ns;

// The tests work on the global call_ports and confmixs, so whatever a test binds there has to be
// undone before the next one runs.
class conference_mixer_test : public moh_fixture {
protected:
    void TearDown() override
    {
        confmixs.clear();
        // These are the slots the tests join to mixers; a channel left bound would be found by
        // find_channel in a later test.
        for (int slot : {3, 4, 5, 7, 9})
            for (media_channel& ch : call_ports[slot].channels)
                ch.reset();
        // Only slots 7 and 9 join through confmix_set_conference, which also records the
        // conference number in the port, and only slot 7 has its mute and moderator flags changed.
        for (int slot : {7, 9}) {
            call_ports[slot].conference = 0;
            call_ports[slot].muted = call_ports[slot].moderator = false;
        }
        moh_fixture::TearDown();
    }
    // Returns the mixer of that id and creates it on first use, so a second call with the same id
    // does not replace the members.
    confmix& mixer(int id) { return confmixs.try_emplace(id, id).first->second; }
};

TEST_F(conference_mixer_test, each_member_hears_the_others_and_the_announcement)
{
    ASSERT_TRUE(write_level_file("hello.wav", 1000, 800));
    struct mix_case {
        std::vector<int> voices;    // per member (slots 3, 4, 5); -1: nothing queued
        bool announcement;          // a file of level 1000 is playing
        std::vector<int> heard;
        const char* why;
    };
    // Each member hears the sum of all voices but his own, plus the announcement. Last row: slot 3
    // hears 500 + 1000 = 1500, slot 4, who sends nothing, hears 300 + 500 + 1000 = 1800, and slot
    // 5 hears 300 + 1000 = 1300. Sums beyond 16 bits are clipped, not wrapped.
    const mix_case cases[] = {
        {{20000, 20000, 0}, false, {20000, 20000, 32767}, "the silent third hears 40000 clipped"},
        {{20000, 20000, -1}, false, {20000, 20000, 32767}, "a member with nothing queued still hears the mix"},
        {{-20000, -20000, -1}, false, {-20000, -20000, -32768}, "clipped below as well"},
        {{7000}, true, {1000}, "alone: only the announcement, never his own voice"},
        {{7000}, false, {0}, "alone without an announcement: silence"},
        {{300, -1, 500}, true, {1500, 1800, 1300}, "the announcement is mixed with the voices"},
    };
    for (const mix_case& c : cases) {
        confmix& m = mixer(1);
        for (size_t i = 0; i < c.voices.size(); i++)
            m.add_member(3 + (int)i);
        // The test serves the audio file work itself, before the mix, so that the first mixed
        // block already carries the announcement.
        if (c.announcement) {
            m.add_announcement("hello.wav");
            audio_io_serve();
        }
        // A voice of -1 queues nothing, while 0 queues a block of silence; both members must still
        // get exactly one block from the mix.
        for (size_t i = 0; i < c.voices.size(); i++)
            if (c.voices[i] != -1)
                m.member_audio(3 + (int)i, moh_level_block((int16_t)c.voices[i], 80));
        m.mix_block();
        for (size_t i = 0; i < c.voices.size(); i++) {
            std::vector<str> heard = take_heard(3 + (int)i);
            ASSERT_EQ(heard.size(), 1u) << c.why;
            EXPECT_TRUE(heard[0] == moh_level_block((int16_t)c.heard[i], 80))
                << c.why << ": member " << i << " hears " << moh_sample_at(heard[0], 0);
        }
        // Leaving must also unbind the conference channel of the port, which the next check looks
        // up.
        for (size_t i = 0; i < c.voices.size(); i++)
            m.remove_member(3 + (int)i);
        EXPECT_EQ(call_port::find_channel(call_ports[3], 3, channel_conference), -1);
        confmixs.clear();
    }
}

TEST_F(conference_mixer_test, at_most_six_blocks_wait_per_member)
{
    confmix& m = mixer(2);
    m.add_member(3);
    m.add_member(4);
    // Seven blocks of rising level, 1000 to 7000, show which one is lost: the queue refuses the
    // newest and keeps the oldest six.
    for (int i = 1; i <= 7; i++)
        m.member_audio(3, moh_level_block((int16_t)(1000 * i), 80));
    EXPECT_EQ(m.members[3].queued(), 6);
    // Slot 4 sends nothing, so it hears slot 3 alone. Eight mixes drain the six queued blocks in
    // order and then give two blocks of silence.
    for (int i = 0; i < 8; i++)
        m.mix_block();
    std::vector<str> heard = take_heard(4);
    ASSERT_EQ(heard.size(), 8u);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(moh_sample_at(heard[i], 0), 1000 * (i + 1));
    EXPECT_TRUE(heard[6] == moh_level_block(0, 80)) << "the 7th block was dropped";

    m.member_audio(3, str());
    m.member_audio(9, moh_level_block(1000, 80));
    EXPECT_EQ(m.members[3].queued(), 0) << "empty blocks and strangers are ignored";
    EXPECT_EQ(m.members.count(9), 0u);

    // A reset must drop both the queued audio and the measured level, so both are made nonzero
    // first.
    m.member_audio(3, moh_level_block(1000, 80));
    m.members[3].speech_level = 900;
    m.reset_member(3);
    EXPECT_EQ(m.members[3].queued(), 0);
    EXPECT_EQ(m.members[3].speech_level, 0);
}

TEST_F(conference_mixer_test, the_gate_leaves_out_a_member_much_weaker_than_what_he_hears)
{
    // The first three numbers are the state of the member before the block, peak is the level of
    // the block itself, and threshold_after is what the gate leaves behind.
    struct gate_case {
        int speech, heard, threshold, peak;
        bool accepted;
        int threshold_after;
        const char* why;
    };
    // First row: 5000 is above 4 * 1024 = 4096, so the threshold becomes 1024 * 256 / 255 = 1028,
    // rounded down. Second row: 500 is below half of the 4000 he hears, so the block is left out.
    // In the fifth row 2500 is above that half of 2000 and is kept.
    const gate_case cases[] = {
        {5000, 0, 1024, 5000, true, 1028, "speech above four thresholds raises it by 256/255"},
        {0, 4000, 1024, 500, false, 1024, "weak under loud: left out, the threshold stays at 1024"},
        {0, 4000, 2048, 500, false, 2047, "left out, and the threshold creeps down"},
        {0, 1000, 1024, 500, true, 1024, "what he hears is quiet: kept"},
        {0, 4000, 1024, 2500, true, 1024, "louder than half of what he hears: kept"},
        {1200, 0, 1024, 1200, true, 1024, "above the threshold but not four times: kept, unchanged"},
    };
    for (const gate_case& c : cases) {
        confmix_member m;
        m.speech_level = c.speech;
        m.heard_level = c.heard;
        m.threshold = c.threshold;
        // One call both decides on the block and adapts the threshold, so the two results are
        // checked together.
        EXPECT_EQ(confmix_gate(m, moh_level_block((int16_t)c.peak, 80)), c.accepted) << c.why;
        EXPECT_EQ(m.threshold, c.threshold_after) << c.why;
    }
    // The level of a block is its largest sample, not its largest magnitude.
    EXPECT_EQ(block_peak(moh_level_block(-30000, 80)), 0);

    // In the mixer: a member whose echo is all he sends stays out of the mix.
    confmix& m = mixer(3);
    m.add_member(3);
    m.add_member(4);
    // The heard level is set by hand in place of a loud mix. A block of 500 is then far below half
    // of 4000, and member_audio must drop it before it reaches the queue.
    m.members[4].heard_level = 4000;
    m.member_audio(4, moh_level_block(500, 80));
    EXPECT_EQ(m.members[4].queued(), 0);
}

TEST_F(conference_mixer_test, announcements_play_one_after_the_other)
{
    ASSERT_TRUE(write_level_file("a.wav", 1000, 160));
    ASSERT_TRUE(write_level_file("b.wav", 2000, 80));
    ASSERT_TRUE(write_level_file("c.wav", 3000, 80));
    confmix& m = mixer(4);
    m.add_member(3);
    // The first name opens at once and the rest waits in pending, separated by spaces; a later
    // call appends to that text and does not interrupt the file being played.
    m.add_announcement("a.wav b.wav");
    EXPECT_TRUE(m.announcement.is_set());
    EXPECT_TRUE(m.pending == "b.wav");
    m.add_announcement("c.wav");
    EXPECT_TRUE(m.pending == "b.wav c.wav");

    std::vector<int> levels;
    // Serving comes before mixing in each round, so a file opened in one round can be heard in the
    // next. a.wav has 160 samples, two blocks of 80, and the others one block each.
    for (int i = 0; i < 8; i++) {
        audio_io_serve();
        m.mix_block();
        levels.push_back(moh_sample_at(take_heard(3).at(0), 0));
    }
    // Each file ends with a block of nothing, in which the next one opens.
    EXPECT_EQ(levels, (std::vector<int>{1000, 1000, 0, 2000, 0, 3000, 0, 0}));
    EXPECT_FALSE(m.announcement.is_set());
    EXPECT_TRUE(m.pending.empty());
}

TEST_F(conference_mixer_test, ticks_stay_on_a_twenty_ms_grid_and_a_stall_is_not_made_up)
{
    confmix& m = mixer(5);
    rtimestamp t = after_start(0);
    // With the grid at 0, scheduling at 5 gives 0 + 20 = 20, not 25: the tick is counted from the
    // grid, so late wakeups do not add up.
    m.next_tick = t;
    m.schedule(after_start(5));
    EXPECT_TRUE(m.next_tick == after_start(20));
    ASSERT_EQ(m.timer.queue, &rtp_thread_queue);
    EXPECT_TRUE(m.timer.position->first == after_start(20));

    // The grid would give 40, which is long past at 120. The tick moves to the present instead,
    // and the next one follows from there: 120 + 20 = 140.
    m.schedule(after_start(120));
    EXPECT_TRUE(m.next_tick == after_start(120)) << "a stall of 100 ms: the next tick at once";
    m.schedule(after_start(125));
    EXPECT_TRUE(m.next_tick == after_start(140));

    m.next_tick = rtimestamp();
    m.schedule(after_start(200));
    EXPECT_TRUE(m.next_tick == after_start(210)) << "the first tick of an unset grid comes 10 ms on";

    // The clock runs from the first member to the last.
    confmix& other = mixer(6);
    other.add_member(3);
    // A set queue pointer means the timer is armed; it must stay so while any member is left and
    // become null with the last one.
    EXPECT_EQ(other.timer.queue, &rtp_thread_queue);
    other.add_member(4);
    other.add_member(4);
    EXPECT_EQ(call_ports[4].channels[1].source, -1) << "joining twice binds one channel";
    other.remove_member(3);
    EXPECT_EQ(other.timer.queue, &rtp_thread_queue);
    other.remove_member(4);
    EXPECT_EQ(other.timer.queue, nullptr);
    other.add_member(600);
    EXPECT_TRUE(other.members.empty()) << "slots outside 0..511 are ignored";
}

TEST_F(conference_mixer_test, muted_ports_and_muted_conferences_feed_nothing)
{
    // The first port to join creates mixer 8 and the second joins the same one, hence one mixer
    // with two members.
    confmix_set_conference(7, 8);
    confmix_set_conference(9, 8);
    ASSERT_EQ(confmix_count(), 1);
    confmix& m = confmixs.at(8);
    ASSERT_EQ(m.members.size(), 2u);
    EXPECT_GE(call_port::find_channel(call_ports[7], 7, channel_conference), 0);

    struct feed_case {
        bool port_muted, moderator, conference_muted;
        int queued;
        const char* why;
    };
    // Muting a port wins over its moderator role, while muting the conference spares moderators.
    const feed_case cases[] = {
        {false, false, false, 2, "320 bytes are two blocks; a rest of 40 is dropped"},
        {true, false, false, 0, "a muted port"},
        {true, true, false, 0, "a muted moderator"},
        {false, false, true, 0, "a muted conference hears only moderators"},
        {false, true, true, 2, "the moderator of a muted conference"},
    };
    for (const feed_case& c : cases) {
        call_ports[7].muted = c.port_muted;
        call_ports[7].moderator = c.moderator;
        m.muted = c.conference_muted;
        // Without the reset, blocks accepted in one row would still be queued and counted in the
        // next.
        m.reset_member(7);
        // 180 samples of two bytes are 360 bytes: two blocks of 160 and a rest of 40.
        confmix_port_audio(7, moh_level_block(5000, 180));
        EXPECT_EQ(m.members[7].queued(), c.queued) << c.why;
    }

    confmix_set_conference(7, 0);
    EXPECT_EQ(call_ports[7].conference, 0);
    EXPECT_EQ(call_port::find_channel(call_ports[7], 7, channel_conference), -1);
    EXPECT_EQ(confmix_count(), 1);
    confmix_set_conference(9, 0);
    EXPECT_EQ(confmix_count(), 0) << "the mixer goes with its last member";
}

TEST_F(conference_mixer_test, a_released_port_leaves_its_conference)
{
    confmix_set_conference(7, 8);
    confmix_set_conference(9, 8);
    // Clearing a port has to take it out of the mixer as well, since the slot can be given to
    // another dialog that never joined.
    call_port::clear(call_ports[9]);
    ASSERT_EQ(confmix_count(), 1);
    EXPECT_EQ(confmixs.at(8).members.count(9), 0u) << "the mixer no longer mixes for the free slot";
    call_port::clear(call_ports[7]);
    EXPECT_EQ(confmix_count(), 0);
}
