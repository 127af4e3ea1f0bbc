// corebus/reset_command.cpp -- Reset (see the header).
#include "corebus/reset_command.h"

#include <sys/socket.h>

#include <vector>

#include "corebus/registration_commands.h"
#include "corebus/trunk.h"
#include "media/call_port.h"
#include "media/conference_mixer.h"
#include "net/access_list.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "sip/dialog_cseqs.h"
#include "sip/pending_packets.h"
#include "sip/sip_connection.h"

namespace {

void reset_registrations()
{
    if (registration_command_calls.clear)
        registration_command_calls.clear();
}

// Ascending slot order; a slot the map names twice is ended once.
void reset_call_ports()
{
    std::vector<bool> busy(call_port_slots, false);
    for (const auto& [call_id, slot] : call_port_map)
        if (slot >= 0 && slot < call_port_slots)
            busy[slot] = true;
    for (int slot = 0; slot < call_port_slots; slot++) {
        if (!busy[slot])
            continue;
        call_port::hangup(slot, hangup_reason_bye);
        call_port::release(slot);
    }
    call_port_map.clear();
}

// Accepted connections linger with a zero time-out, where a close throws away
// what the kernel still holds. Here the last requests of the calls just ended
// may be in it: the connection pushes what it has queued to the kernel, drops
// that linger, and shuts down, so the kernel sends the bytes and then the
// FIN. The shutdown also wakes the connection's reader, which finds its entry
// gone and ends. Output the kernel refused at once (a peer that stopped
// reading) is not waited for.
void close_connection_gracefully(sip_connection& c)
{
    c.tcp.send(str());
    int fd = c.tcp.descriptor();
    if (fd < 0)
        return;
    if (c.tcp.has_pending_output() && log_enabled(1, 5))
        log_message(1, 5, str::format("Reset: output to %s dropped, the peer does not read", c.name), str::null);
    linger graceful = {0, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &graceful, sizeof graceful);
    shutdown(fd, SHUT_RDWR);
}

void reset_connections()
{
    for (auto& [name, c] : sip_connections)
        close_connection_gracefully(c);
    sip_connections.clear();
}

// As DeleteTrunk does for one trunk: a late response to an old REGISTER must
// not reach a trunk set up again under the same name.
void reset_trunks()
{
    for (auto& [name, t] : srvtrunks)
        if (!t.call_id.empty())
            remove_dialog_cseq(t.call_id, t.from_tag);
    trunk::index_hash.clear();
    trunk::index_callid.clear();
    srvtrunks.clear();
    access_list_clear_exempt();
}

}  // namespace

void soap_reset(const str&)
{
    expect_srv_run_mutex();
    if (log_enabled(9, 5))
        log_message(9, 5, str("Reset: emptying the server core"), str::null);
    reset_registrations();
    reset_call_ports();
    reset_connections();
    // Releasing the ports may have bound or unbound registrations: empty again.
    reset_registrations();
    confmixs.clear();
    // The requests just sent end here too: they are not retransmitted.
    pending_packets_clear();
    reset_trunks();
}
