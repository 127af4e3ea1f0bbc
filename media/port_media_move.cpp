// media/port_media_move.cpp -- call_port_move_ivr: a caller's media state
// handed from one port to another, as when an IVR continues on a new leg.
#include "media/port_media.h"
#include "runtime/lock_check.h"

// After a copy the timer still calls back with the source's slot; the
// target's timers must report and act on the target. The callback is
// changed under the timer lock, since a firing copies it under that lock.
static void move_repoint_text(timeout& timer, int slot)
{
    timeout_mutex.lock();
    timer.cb.a = str(slot, 1);
    timeout_mutex.unlock();
}

static void move_repoint_number(timeout& timer, int slot)
{
    timeout_mutex.lock();
    timer.cb.n = slot;
    timeout_mutex.unlock();
}

static void move_drop_destinations(call_port& target)
{
    for (int slot : target.rtp_destinations)
        if (slot >= 0 && slot < call_port_slots)
            call_port::close_channel(call_ports[slot], target.index, channel_destination);
    target.rtp_destinations.clear();
    call_port::update_peer(target);
}

void call_port_move_ivr(call_port& target, const call_port& source)
{
    expect_srv_run_mutex();
    if (&target == &source)
        return;
    target.play_text = source.play_text;
    target.play_list = source.play_list;
    // The reader is shared: the target goes on from the same place in the file.
    target.player = source.player;
    target.play_loop = source.play_loop;
    target.play_alert = source.play_alert;
    target.play_failed = source.play_failed;
    target.report_dtmf = source.report_dtmf;
    target.moh = source.moh;
    target.moh_volume = source.moh_volume;
    target.moh_delta = source.moh_delta;
    target.moh_target = source.moh_target;
    target.moh_file = source.moh_file;
    target.recordings = source.recordings;
    move_drop_destinations(target);
    call_port_set_conference(target, source.conference);
    target.dialog_timers = source.dialog_timers;
    for (auto& [name, timer] : target.dialog_timers)
        move_repoint_text(timer, target.index);
    target.ring_timer = source.ring_timer;
    move_repoint_number(target.ring_timer, target.index);
    call_port::update_passthrough(target);
}
