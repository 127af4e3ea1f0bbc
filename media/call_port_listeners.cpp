// media/call_port_listeners.cpp -- ports that receive a copy of a port's
// media: the listening port gets a listener channel fed by the source port,
// and the source leaves pass-through while anyone listens.
#include "media/call_port_controls.h"
#include "runtime/lock_check.h"

static bool listener_slot_is_valid(int slot)
{
    return slot >= 0 && slot < call_port_slots;
}

void call_port_add_listener(call_port& port, int slot)
{
    expect_srv_run_mutex();
    if (!listener_slot_is_valid(slot) || port.listeners.count(slot))
        return;
    if (port.index >= 0)
        call_port::open_channel(call_ports[slot], port.index, channel_listener);
    port.listeners.insert(slot);
    call_port::update_passthrough(port);
}

void call_port_remove_listener(call_port& port, int slot)
{
    expect_srv_run_mutex();
    if (!listener_slot_is_valid(slot) || !port.listeners.count(slot))
        return;
    if (port.index >= 0)
        call_port::close_channel(call_ports[slot], port.index, channel_listener);
    port.listeners.erase(slot);
    call_port::update_passthrough(port);
}
