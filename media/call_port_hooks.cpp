// media/call_port_hooks.cpp -- the table of bus events of the call ports.
#include "media/call_port_hooks.h"

call_port_event_hooks call_port_events = {};
