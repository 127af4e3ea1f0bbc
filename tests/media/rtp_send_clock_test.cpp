// The media clock: a port sends once per packet size on the 10-ms ticks, a
// port in pass-through is skipped, the clock stops without active ports, a
// port that turns active or leaves pass-through while the clock runs for
// another is stepped from the next tick, one turned off or freed no more, and
// a tick that comes late catches up a little but gives up a long stall
// instead of sending the missed steps in a burst.
#include "tests/media/rtp_send_fixture.h"

namespace rtp_send_clock_test {

class rtp_send_clock : public rtp_send_test {
protected:
    // Ticks the clock n times, 10 ms apart; the port sends silence on each
    // of its steps (no channel: nothing is held back).
    void ticks(int n)
    {
        for (int i = 0; i < n; i++) {
            clock += rtimestamp::from_ms(10);
            media_clock_tick(clock);
        }
    }
};

struct packet_size_case {
    int packet_ms;
    int ticks;
    uint32_t packets;
    int payload_bytes;
};

TEST_F(rtp_send_clock, a_port_sends_once_per_packet_size)
{
    const packet_size_case cases[] = {
        {10, 12, 12, 80},
        {20, 12, 6, 160},   // every second tick
        {30, 12, 4, 240},   // every third tick
        {40, 12, 3, 320},
    };
    for (const packet_size_case& c : cases) {
        SCOPED_TRACE(c.packet_ms);
        call_port& cp = port();
        cp.packet_ms = c.packet_ms;
        cp.clock_ms = 0;
        cp.clock_active = true;
        uint32_t before = cp.tx_packets;
        uint32_t ts_before = cp.tx_ts;
        ticks(c.ticks);
        EXPECT_EQ(cp.tx_packets - before, c.packets);
        EXPECT_EQ(cp.tx_ts - ts_before, c.packets * 8u * (uint32_t)c.packet_ms);
        std::vector<rtp_send_fixture::sent_packet> got = take((int)c.packets);
        ASSERT_EQ(got.size(), c.packets);
        for (const rtp_send_fixture::sent_packet& p : got)
            EXPECT_EQ(p.payload.length(), c.payload_bytes);
        EXPECT_FALSE(more_waiting());
    }
}

TEST_F(rtp_send_clock, ports_in_pass_through_or_inactive_do_not_step_and_the_clock_stops)
{
    call_port& cp = port();
    cp.clock_active = true;
    cp.passthrough_mode = 1;
    ticks(4);
    EXPECT_EQ(cp.tx_packets, 0u);
    EXPECT_FALSE(media_clock_running());
    EXPECT_TRUE(media_clock_time.is_zero());

    cp.passthrough_mode = 0;
    ticks(1);
    EXPECT_TRUE(media_clock_running());
    EXPECT_EQ(media_clock_time.ns, clock.ns + rtimestamp::from_ms(10).ns);
    cp.clock_active = false;
    ticks(1);
    EXPECT_FALSE(media_clock_running());
    EXPECT_TRUE(media_clock_time.is_zero());
}

// Runs the ticks a timer queue would run by the time now: each tick at now,
// as long as the clock's timer is due; at most 20.
static int rtp_send_clock_ticks_due(const rtimestamp& now)
{
    int n = 0;
    while (n < 20 && media_clock_running() && !(now < media_clock_timer.position->first)) {
        media_clock_tick(now);
        n++;
    }
    return n;
}

TEST_F(rtp_send_clock, a_late_tick_catches_up_and_a_long_stall_restarts_the_schedule)
{
    call_port& cp = port();
    cp.clock_active = true;
    cp.packet_ms = 10;
    ticks(1);
    ASSERT_TRUE(media_clock_running());
    rtimestamp due = media_clock_time;

    // 30 ms late: the schedule keeps its times; the missed ticks run at once.
    rtimestamp late = rtimestamp(due.ns + rtimestamp::from_ms(30).ns);
    int caught_up = rtp_send_clock_ticks_due(late);
    EXPECT_EQ(caught_up, 4);
    EXPECT_EQ(media_clock_time.ns, due.ns + rtimestamp::from_ms(40).ns);

    // A 100-ms stall: no burst of ten; the schedule starts again from now.
    due = media_clock_time;
    rtimestamp stalled = rtimestamp(due.ns + rtimestamp::from_ms(100).ns);
    uint32_t before = cp.tx_packets;
    int after_stall = rtp_send_clock_ticks_due(stalled);
    EXPECT_LE(after_stall, 2);
    EXPECT_LE(cp.tx_packets - before, 2u);
    EXPECT_GT(media_clock_time.ns, stalled.ns);
    EXPECT_LE(media_clock_time.ns, stalled.ns + rtimestamp::from_ms(20).ns);
}

TEST_F(rtp_send_clock, starting_the_clock_arms_it_once)
{
    call_port::start_media_clock();
    ASSERT_TRUE(media_clock_running());
    rtimestamp first = media_clock_time;
    EXPECT_FALSE(first.is_zero());
    call_port::start_media_clock();
    EXPECT_EQ(media_clock_time.ns, first.ns);
}

// The clock runs for the port; the other port changes between two ticks and
// is stepped (its clock_ms moves) exactly while it is active.
TEST_F(rtp_send_clock, a_port_changed_while_the_clock_runs_is_stepped_from_the_next_tick)
{
    struct change_case {
        const char* name;
        bool active_before;
        int passthrough_before;
        void (*change)(call_port& other);
        bool stepped;
    };
    const change_case cases[] = {
        {"turned active", false, 0, [](call_port& o) { o.clock_active = true; }, true},
        {"left pass-through", true, 1, [](call_port& o) { o.passthrough_mode = 0; }, true},
        {"turned off", true, 0, [](call_port& o) { o.clock_active = false; }, false},
        {"entered pass-through", true, 0, [](call_port& o) { o.passthrough_mode = 1; }, false},
    };
    call_port& cp = port();
    cp.clock_active = true;
    ticks(1);
    ASSERT_TRUE(media_clock_running());
    call_port& other = call_ports[source];
    other.packet_ms = 40;
    for (const change_case& c : cases) {
        SCOPED_TRACE(c.name);
        other.clock_active = c.active_before;
        other.passthrough_mode = c.passthrough_before;
        ticks(1);
        other.clock_ms = 0;
        c.change(other);
        ticks(1);
        EXPECT_EQ(other.clock_ms, c.stepped ? 10 : 0);
        EXPECT_TRUE(media_clock_running());
    }
    // Freed with its flag on, a port is stepped no more.
    other.clock_active = true;
    other.passthrough_mode = 0;
    ticks(1);
    other.clock_ms = 0;
    call_port::release(source);
    source = -1;
    other.clock_active = true;
    other.passthrough_mode = 0;
    ticks(2);
    EXPECT_EQ(other.clock_ms, 0);
}

}  // namespace rtp_send_clock_test
