// media/call_port_listeners.cpp -- ports that receive a copy of a port's
// media: the listening port gets a listener channel fed by the source port.
#include "media/call_port_controls.h"
#include "standins/media.h"

static bool listener_slot_is_valid(int slot)
{
    return slot >= 0 && slot < call_port_slots;
}

void call_port_add_listener(call_port& port, int slot)
{
    if (!listener_slot_is_valid(slot))
        return;
    if (port.listeners.insert(slot).second && port.index >= 0)
        call_port::open_channel(call_ports[slot], port.index, channel_listener);
    call_port_update_passthrough(port);
}

void call_port_remove_listener(call_port& port, int slot)
{
    if (!listener_slot_is_valid(slot))
        return;
    if (port.listeners.erase(slot) && port.index >= 0)
        call_port::close_channel(call_ports[slot], port.index, channel_listener);
    call_port_update_passthrough(port);
}
