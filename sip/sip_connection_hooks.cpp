// sip/sip_connection_hooks.cpp -- the table the frame fills (see the header).
#include "sip/sip_connection_hooks.h"

sip_connection_hooks sip_connection_calls = {};
