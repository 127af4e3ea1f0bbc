// calls/transfers.h -- what a REFER from a phone means for the call objects:
// a blind transfer sends the transferred party to the new destination (or
// parks it when the destination starts with the domain's park code), an
// attended transfer (a Refer-To with Replaces) joins the transferred party
// with the party of the transferor's second call and ends the transferor's
// legs.
// Owns:    nothing; changes `legs` and `cobjs` rows and orders the core.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the HTTP worker (bus events) and the SOAP request handler, which
//          fills the same record with an empty User-Agent.
#pragma once

#include "calls/event_records.h"

// Acts on one REFER; every effect is a command to the core or a change of
// the call rows. Only phones whose User-Agent begins with "orva" (any case)
// may transfer, and records marked accepted; the call of any other is hung up. The leg named by Replaces
// must be one of the transferor's own (the same extension), else the
// transferor's call is hung up. A blind transfer first checks that the
// transferred party can be routed (the transferor has an extension, or its
// trunk may redirect and the party has a charged account); otherwise both
// legs stay as they are.
void dispatch_call_refer(const dialog_refer_event& event);
