// corebus/system_contact.h -- the Contact the core puts on requests it sends
// outside a dialog on the application's behalf.
// Owns:    nothing.
// Lock:    none.
// Runs on: the SIP worker, inside a command handler.
#pragma once

#include "sip/name_addr.h"

// "<sip:{x-pre-adr}:{x-pre-port};transport={x-pre-trans}>": the sending
// socket fills in its own address, port and transport when the request
// leaves, so the phone answers to the socket it is bound to.
name_addr system_contact();
