// corebus/reset_command.h -- Reset: the application empties the whole server
// core when it restarts in process (after a configuration restore).
// Owns:    nothing; it empties the registration store (through its hook), the call ports,
//          sip_connections, confmixs, pending_packets and srvtrunks with their
//          indexes and REGISTER CSeq counters.
// Lock:    srv_run_mutex, held by the caller (the command dispatcher) for the
//          whole reset, so no core thread sees the containers half empty.
// Runs on: the SIP worker.
#pragma once

#include "runtime/str.h"

// The raw inner text of the command (ignored). Every leg is hung up (final
// response, CANCEL or BYE as its state asks) and released, which reports
// DialogEND; each stream connection is shut down after the kernel took what
// it had queued, so a BYE written to it reaches the peer before the FIN,
// without waiting under srv_run_mutex. Nothing is answered.
void soap_reset(const str& content);
