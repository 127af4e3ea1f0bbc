// media/call_port_dialog_timers.cpp -- the named timers the application sets
// on a leg; each fires once and reports its name and argument on the bus.
#include "media/call_port_controls.h"
#include "media/call_port_hooks.h"
#include "runtime/lock_check.h"

static bool dialog_timer_slot_is_valid(int slot)
{
    return slot >= 0 && slot < call_port_slots;
}

void call_port_set_dialog_timeout(call_port& port, const str& name, const str& arg, int ms)
{
    expect_srv_run_mutex();
    // The slot travels as text: a callback carries either one number or texts.
    port.dialog_timers[name].set(&sip_thread_queue, rtimestamp::from_ms(ms),
                                 callback(&call_port_dialog_timer_fired, str(port.index, 1), name, arg));
}

void call_port_clear_dialog_timeout(call_port& port, const str& name)
{
    expect_srv_run_mutex();
    // Erasing the entry destroys the timer, which takes it off its queue.
    port.dialog_timers.erase(name);
}

void call_port_clear_dialog_timeouts(call_port& port)
{
    expect_srv_run_mutex();
    port.dialog_timers.clear();
}

void call_port_dialog_timer_fired(const str& slot_text, const str& name, const str& arg)
{
    expect_srv_run_mutex();
    int slot = slot_text.to_int();
    if (!dialog_timer_slot_is_valid(slot))
        return;
    call_port& cp = call_ports[slot];
    // Releasing a port clears its timers, so a firing timer belongs to the
    // port as it is now; the checks guard against a slot freed meanwhile.
    if (cp.index != slot || cp.dialog_timers.find(name) == cp.dialog_timers.end())
        return;
    cp.dialog_timers.erase(name);
    if (call_port_events.dialog_timeout_report)
        call_port_events.dialog_timeout_report(slot, name, arg);
}
