// media/media_clock.cpp -- the process-wide media clock (see media_clock.h).
#include "media/media_clock.h"

#include "media/call_port.h"

rtimestamp media_clock_time;
timeout media_clock_timer;

static const int media_clock_step_ms = 10;
// Late by more than this, the clock gives up the missed steps.
static const int media_clock_catch_up_ms = 40;

static void media_clock_arm(const rtimestamp& due)
{
    media_clock_timer.set_at(&rtp_thread_queue, due, callback(call_port::next_rtp_batch));
}

// Steps every active port; false when none is active.
static bool media_clock_step_ports()
{
    bool active = false;
    for (const auto& entry : call_port_map) {
        int slot = entry.second;
        if (slot < 0 || slot >= call_port_slots)
            continue;
        call_port& cp = call_ports[slot];
        if (!cp.clock_active || cp.passthrough_mode != 0)
            continue;
        active = true;
        cp.clock_ms += media_clock_step_ms;
        if (cp.clock_ms >= cp.packet_ms) {
            cp.clock_ms = 0;
            call_port::send_step(cp);
        }
    }
    return active;
}

void media_clock_tick(const rtimestamp& now)
{
    if (!media_clock_step_ports()) {
        media_clock_time = rtimestamp();
        media_clock_timer.cancel();
        return;
    }
    rtimestamp step = rtimestamp::from_ms(media_clock_step_ms);
    if (media_clock_time.is_zero()) {
        media_clock_time = rtimestamp(now.ns + step.ns);
        media_clock_arm(media_clock_time);
        return;
    }
    media_clock_time += step;
    if (!(media_clock_time < now)) {
        media_clock_arm(media_clock_time);
        return;
    }
    if (now.ns - media_clock_time.ns > rtimestamp::from_ms(media_clock_catch_up_ms).ns)
        media_clock_time = rtimestamp(now.ns + step.ns);
    media_clock_arm(now);
}

bool media_clock_running()
{
    return timer_is_armed(media_clock_timer);
}

void call_port::next_rtp_batch()
{
    media_clock_tick(rtimestamp::now());
}

void call_port::start_media_clock()
{
    if (media_clock_running())
        return;
    media_clock_time = rtimestamp(rtimestamp::now().ns + rtimestamp::from_ms(media_clock_step_ms).ns);
    media_clock_arm(media_clock_time);
}
