// media/media_clock.cpp -- the process-wide media clock (see media_clock.h).
#include "media/media_clock.h"

#include <vector>

#include "media/call_port.h"
#include "media/rtp_send.h"

rtimestamp media_clock_time;
timeout media_clock_timer;
bool media_clock_ports_changed = false;

static const int media_clock_step_ms = 10;
// Late by more than this, the clock gives up the missed steps.
static const int media_clock_catch_up_ms = 40;
// The ports are found again at least this often (in steps), for a port taken
// out of call_port_map with its flag still on.
static const int media_clock_find_steps = 100;

// The slots whose clock_active was on when last found, in call_port_map's
// order; one whose flag went off leaves at the next step.
static std::vector<int> clock_ports;
static int steps_since_found = 0;

static void media_clock_find_ports()
{
    clock_ports.clear();
    for (const auto& entry : call_port_map) {
        int slot = entry.second;
        if (slot >= 0 && slot < call_port_slots && call_ports[slot].clock_active)
            clock_ports.push_back(slot);
    }
    media_clock_ports_changed = false;
    steps_since_found = 0;
}

static void media_clock_arm(const rtimestamp& due)
{
    media_clock_timer.set_at(&rtp_thread_queue, due, callback(call_port::next_rtp_batch));
}

// Whether the step of now sends a packet of the port: read ahead, so the
// port's send fields can be asked for before its turn.
static bool media_clock_sends_now(const call_port& cp)
{
    return cp.passthrough_mode == 0 && cp.clock_ms + media_clock_step_ms >= cp.packet_ms;
}

// The lines of the ports further down the list, a stage per distance: the
// walk's fields eight ports ahead, a sending port's fields six ahead, what
// those point to four ahead, its frames' bytes two ahead (512 ports' fields
// do not stay in the cache from one step to the next).
static void media_clock_prefetch(size_t i)
{
    size_t n = clock_ports.size();
    if (i + 8 < n)
        call_port_prefetch_clock(call_ports[clock_ports[i + 8]]);
    if (i + 6 < n && media_clock_sends_now(call_ports[clock_ports[i + 6]]))
        call_port_prefetch_step(call_ports[clock_ports[i + 6]]);
    if (i + 4 < n && media_clock_sends_now(call_ports[clock_ports[i + 4]]))
        call_port_prefetch_step_links(call_ports[clock_ports[i + 4]]);
    if (i + 2 < n && media_clock_sends_now(call_ports[clock_ports[i + 2]]))
        call_port_prefetch_step_frames(call_ports[clock_ports[i + 2]]);
}

// Steps every active port; false when none is active. The ports are those
// found before (not a walk over call_port_map each step): found again when a
// port's flag turned on, when the clock starts, and now and then.
static bool media_clock_step_ports()
{
    if (media_clock_ports_changed || media_clock_time.is_zero() || ++steps_since_found >= media_clock_find_steps)
        media_clock_find_ports();
    bool active = false;
    size_t kept = 0;
    for (size_t i = 0; i < clock_ports.size(); i++) {
        media_clock_prefetch(i);
        int slot = clock_ports[i];
        call_port& cp = call_ports[slot];
        if (!cp.clock_active || call_port::is_free(cp))
            continue;
        clock_ports[kept++] = slot;
        if (cp.passthrough_mode != 0)
            continue;
        active = true;
        cp.clock_ms += media_clock_step_ms;
        if (cp.clock_ms >= cp.packet_ms) {
            cp.clock_ms = 0;
            call_port::send_step(cp);
        }
    }
    clock_ports.resize(kept);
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
    // A port may have turned active (leaving pass-through, say).
    media_clock_ports_changed = true;
    if (media_clock_running())
        return;
    media_clock_time = rtimestamp(rtimestamp::now().ns + rtimestamp::from_ms(media_clock_step_ms).ns);
    media_clock_arm(media_clock_time);
}
