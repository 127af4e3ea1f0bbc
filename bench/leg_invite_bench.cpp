// Call legs: an INVITE built by the leg (capability headers, identity, route
// set, Contact), finished by the shared request step, stamped and routed by
// the transaction layer and printed for its destination, per iteration. The
// wire hook of the transaction layer takes the place of the socket.
#include <benchmark/benchmark.h>

#include "codecs/codec_table.h"
#include "media/leg_requests.h"
#include "media/leg_routing.h"
#include "settings/settings.h"
#include "sip/pending_packets.h"
#include "sip/transactions.h"

namespace {

int leg_invite_printed_bytes = 0;

bool leg_invite_print(int, pending_packet& record, const str&)
{
    str text = record.message.print(record.destination, record.transport);
    leg_invite_printed_bytes = text.length();
    return true;
}

void BM_leg_invite(benchmark::State& state)
{
    for (int id = 0; id < setting_count; id++)
        if (id != setting_codec_preference)
            set_setting_raw(id, str(setting_catalogue_entry(id).default_value));
    build_codec_table(str("0 8 9 18 2 3"));
    sip_wire_test_seam.send = leg_invite_print;
    str call_id("bench-leg");
    int slot = allocate_call_port(call_id, str("ltag"));
    call_port& cp = call_ports[slot];
    call_port::apply_dialog_settings(cp, call_id);
    cp.local_party.set(str("\"Alice\" <sip:2001@pbx.example>;tag=ltag"));
    cp.remote_party.set(str("<sip:3001@192.0.2.10>"));
    cp.identity = str("\"Reception\" <sip:+4930123@carrier.example>");
    cp.auth_user = str("2001");
    call_port_set_trunk(cp, str());
    std::vector<name_addr> target = {name_addr(str("<sip:3001@192.0.2.10:5060>"))};
    call_port_set_route_from_registration(cp, target, str(), str());
    int n = 0;
    for (auto _ : state) {
        call_port_send_invite(cp);
        if (++n % 1024 == 0) {
            state.PauseTiming();
            pending_packets_clear();
            pending_packet_callids.clear();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = leg_invite_printed_bytes;
    sip_wire_test_seam.send = nullptr;
    pending_packets_clear();
    pending_packet_callids.clear();
    call_port::release(slot);
}
BENCHMARK(BM_leg_invite);

} // namespace
