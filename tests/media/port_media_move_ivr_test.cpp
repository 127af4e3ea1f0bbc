// MoveIVR from port 5 to port 9: port 9 plays what port 5 played from the
// same place of the same file, takes its recordings, music on hold and
// conference, drops its own destinations, and the timers it takes over
// report and act on port 9, the ring timer included; port 5 is unchanged.
#include "media/call_port_controls.h"
#include "media/conference_mixer.h"
#include "media/leg_answers.h"
#include "media/port_media.h"
#include "tests/media/call_port_fixture.h"

namespace port_media_move_ivr_test {

inline std::vector<std::string> reports;

class port_media_move_ivr : public call_port_test {
protected:
    void SetUp() override
    {
        call_port_test::SetUp();
        reports.clear();
        call_port_events.dialog_timeout_report = [](int slot, const str& name, const str& arg) {
            reports.push_back(std::to_string(slot) + " " + text(name) + " " + text(arg));
        };
    }
    void TearDown() override
    {
        call_port_events.dialog_timeout_report = nullptr;
        call_port_test::TearDown();
        confmixs.clear();
    }
    static int dialog_at(int slot, const char* call_id)
    {
        call_port_cursor = slot;
        return open_dialog(call_id, "lt", "rt");
    }
    // The due time of an armed timer; zero when idle.
    static rtimestamp due_of(const timeout& t)
    {
        timeout_mutex.lock();
        rtimestamp due = t.queue ? t.position->first : rtimestamp();
        timeout_mutex.unlock();
        return due;
    }
};

TEST_F(port_media_move_ivr, port_9_takes_over_what_port_5_played_and_its_timers)
{
    ASSERT_EQ(dialog_at(5, "ivr-5"), 5);
    ASSERT_EQ(dialog_at(9, "ivr-9"), 9);
    ASSERT_EQ(dialog_at(20, "ivr-20"), 20);
    call_port& s = call_ports[5];
    call_port& t = call_ports[9];
    call_port_set_play_file(s, str("[space]20 prompt.wav"), false);
    s.play_loop = s.play_alert = s.report_dtmf = true;
    s.moh_volume = 32768;
    s.moh_delta = 64;
    s.moh_target = 65536;
    call_port_set_recording(s, str("r"), str("ivr.wav"), false, 60, false);
    call_port_set_conference(s, 4);
    call_port_set_dialog_timeout(s, str("menu"), str("x"), 60000);
    s.ring_timer.set(&sip_thread_queue, rtimestamp::from_seconds(90), callback(&call_port_cancel_timeout_proc, 5));
    call_port_add_rtp_destination(t, 20);
    ASSERT_TRUE(s.player.is_set());
    s.player.skip(500);

    call_port_move_ivr(t, s);

    EXPECT_EQ(t.play_text, s.play_text);
    EXPECT_EQ(t.play_list, (std::list<str>{str("prompt.wav")}));
    // The same reader: the same file at the same place.
    EXPECT_EQ(t.player.reader, s.player.reader);
    EXPECT_TRUE(t.play_loop && t.play_alert && t.report_dtmf);
    EXPECT_EQ(t.moh_volume, 32768);
    EXPECT_EQ(t.moh_delta, 64);
    EXPECT_EQ(t.moh_target, 65536);
    ASSERT_EQ(t.recordings.count(str("r")), 1u);
    EXPECT_EQ(t.recordings.at(str("r")).writer.writer, s.recordings.at(str("r")).writer.writer);
    EXPECT_EQ(t.conference, 4);
    EXPECT_EQ(confmixs.at(4).members.size(), 2u);
    EXPECT_TRUE(t.rtp_destinations.empty());
    EXPECT_LT(call_port::find_channel(call_ports[20], 9, channel_destination), 0);
    EXPECT_EQ(t.passthrough_mode, 0);

    // Port 5 keeps all of it.
    EXPECT_EQ(s.recordings.size(), 1u);
    EXPECT_EQ(s.conference, 4);
    ASSERT_EQ(s.dialog_timers.count(str("menu")), 1u);

    ASSERT_EQ(t.dialog_timers.count(str("menu")), 1u);
    EXPECT_EQ(due_of(t.dialog_timers.at(str("menu"))), due_of(s.dialog_timers.at(str("menu"))));
    EXPECT_EQ(t.dialog_timers.at(str("menu")).cb.a, str("9"));
    EXPECT_EQ(s.dialog_timers.at(str("menu")).cb.a, str("5"));
    EXPECT_EQ(due_of(t.ring_timer), due_of(s.ring_timer));
    EXPECT_EQ(t.ring_timer.cb.n, 9);
    EXPECT_EQ(s.ring_timer.cb.n, 5);

    // Fired (a copy runs, as the queue runs one), the copy reports port 9
    // and the original port 5.
    callback fire_t = t.dialog_timers.at(str("menu")).cb;
    callback fire_s = s.dialog_timers.at(str("menu")).cb;
    fire_t.invoke();
    fire_s.invoke();
    EXPECT_EQ(reports, (std::vector<std::string>{"9 menu x", "5 menu x"}));
}

}
