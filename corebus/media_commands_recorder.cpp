// corebus/media_commands_recorder.cpp -- SetRecording to a SIP URI: the core
// calls the recorder with a new leg that listens to the recorded leg.
#include "corebus/media_commands.h"
#include "media/call_port_controls.h"
#include "media/leg_start.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "sip/sip_packet.h"

static const int recorder_call_id_length = 24;

// The party as the recorded leg's messages name it: for a call that came in,
// its To is our own party; for one we placed, the remote one.
static const name_addr& recorder_to_of(const call_port& port)
{
    return port.inbound ? port.local_party : port.remote_party;
}

static const name_addr& recorder_from_of(const call_port& port)
{
    return port.inbound ? port.remote_party : port.local_party;
}

// The URI and display name of a party, without its tag.
static str recorder_party_text(const name_addr& party)
{
    name_addr out(party.uri());
    if (!party.display_name().empty())
        out.set_display_name(party.display_name());
    return out.print();
}

void media_commands_start_recorder(int recorded_slot, const str& uri)
{
    expect_srv_run_mutex();
    call_port& recorded = call_ports[recorded_slot];
    outbound_leg_request r;
    r.call_id = random_string(recorder_call_id_length);
    const name_addr& to = recorder_to_of(recorded);
    r.from = recorder_party_text(to);
    r.local_tag = to.tag().empty() ? str(random_int(), 1) : to.tag();
    r.to = recorder_party_text(recorder_from_of(recorded));
    split_name_addr_list(r.targets, uri);
    int slot = call_port_start_outbound_leg(r);
    if (slot < 0) {
        if (log_enabled(0, 5))
            log_message(0, 5, str::format("Cannot allocate Call-ID %s", r.call_id), str::null);
        return;
    }
    // The recorder hears what the recorded leg receives from its peer.
    call_port_add_listener(recorded, slot);
}
