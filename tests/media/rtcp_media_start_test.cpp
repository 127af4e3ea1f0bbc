// Starting a port's media starts the media clock when it stands: the first
// round runs at once (the port's clock_ms moves on by one tick) and arms the
// clock; while the clock runs, a start leaves the rounds to it. A port whose
// media already started still restarts a stopped clock.
#include "media/media_clock.h"
#include "runtime/mutex.h"
#include "runtime/timeout.h"
#include "tests/media/rtcp_fixture.h"

namespace rtcp_media_start_test {

class rtcp_media_start : public rtcp_port_test {
protected:
    void TearDown() override
    {
        rtcp_port_test::TearDown();
        stop_media_clock();
    }
    // With no active port left the clock stops at its next round; the test
    // plays the RTP thread until it has.
    static void stop_media_clock()
    {
        semaphore own;
        for (int turn = 0; turn < 100 && media_clock_running(); turn++)
            serve_timeout_queue_turn(rtp_thread_queue, srv_run_mutex, own);
        rtp_thread_queue.settle_posts();
    }
};

TEST_F(rtcp_media_start, a_stopped_clock_runs_its_first_round_at_once)
{
    stop_media_clock();
    ASSERT_FALSE(media_clock_running());
    call_port& cp = port();
    cp.packet_ms = 20;
    call_port_schedule_rtcp_update(cp);
    EXPECT_TRUE(cp.clock_active);
    EXPECT_EQ(cp.clock_ms, 10) << "one round of the clock ran";
    EXPECT_TRUE(media_clock_running());

    // The clock runs: a second port's start waits for its rounds.
    int other = open_dialog("rtcp-other", "lo", "ro");
    ASSERT_GE(other, 0);
    call_ports[other].packet_ms = 20;
    call_port_schedule_rtcp_update(call_ports[other]);
    EXPECT_TRUE(call_ports[other].clock_active);
    EXPECT_EQ(call_ports[other].clock_ms, 0);
    EXPECT_EQ(cp.clock_ms, 10);
}

// A port that offers SDES keys its send direction afresh at the start; the
// session keys wait for its first packet (none, if the peer takes no key).
TEST_F(rtcp_media_start, the_start_keys_the_send_direction_for_a_later_derivation)
{
    call_port& cp = port();
    cp.tx_key = str("0123456789abcdef0123456789abcd");
    cp.srtp[1].reset();
    call_port_schedule_rtcp_update(cp);
    EXPECT_TRUE(cp.srtp[1].keyed);
    EXPECT_TRUE(cp.srtp[1].derive_pending);
    EXPECT_TRUE(cp.srtp[1].master_key == cp.tx_key.left(16));
    EXPECT_TRUE(cp.srtp[1].master_salt == cp.tx_key.substr(16, 14));
    EXPECT_TRUE(cp.srtp[1].ssrc == cp.ssrc);
    EXPECT_TRUE(cp.srtp[1].rtcp.derived_key.empty());
    cp.tx_key.clear();
}

TEST_F(rtcp_media_start, a_started_port_restarts_a_stopped_clock)
{
    stop_media_clock();
    call_port& cp = port();
    cp.packet_ms = 30;
    cp.clock_active = true;     // media started, and the clock has stopped since
    cp.clock_ms = 0;
    call_port_schedule_rtcp_update(cp);
    EXPECT_EQ(cp.clock_ms, 10);
    EXPECT_TRUE(media_clock_running());
    EXPECT_FALSE(timer_is_armed(cp.rtcp_timer)) << "its media start is not repeated";
}

} // namespace rtcp_media_start_test
