// The application's side of a REGISTER: process_register_request for a new
// binding of one of 1 000 extensions, with the row saved (`save_registration`
// "true": its file written and flushed with the others of a short window) and
// kept in memory only, measured in the same run. And the memory of 20 000
// `registrations` rows as the processing writes them, with the table's
// indexes and with none, so the report shows what the indexes cost; and the
// memory of 20 000 bindings of the core's registration store.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "accounts/alias_index.h"
#include "bench/bench_blocks.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "registrar/register_event_seam.h"
#include "registrar/register_handling.h"
#include "registrar/registration_answer_hooks.h"
#include "registrar/registration_processing.h"
#include "runtime/str.h"
#include "runtime/str_block.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/pending_packets.h"
#include "sip/transactions.h"

namespace {

const int extension_count = 1000;

int granted = 0;

void count_answer(const str&, unsigned, int code, const str&, int)
{
    if (code == 200)
        granted++;
}

// One domain with the extensions 1000..1999 in a scratch directory.
struct registration_tables {
    registration_tables()
    {
        char name[] = "/tmp/pbx-registration-bench-XXXXXX";
        if (!mkdtemp(name) || chdir(name) != 0)
            abort();
        load_table_schema();
        domains.set(1, "name", "localhost", false, false);
        domain_alias.set(1, "domain", "1", false, false);
        domain_alias.set(1, "name", "localhost", false, false);
        for (int i = 1; i <= extension_count; i++) {
            str id(i, 0);
            users.set(i, "alias", id, false, false);
            users.set(i, "domain", "1", false, false);
            users.set(i, "type", "extensions", false, false);
            users.set(i, "id", id, false, false);
            user_alias.set(i, "user", id, false, false);
            user_alias.set(i, "domain", "1", false, false);
            user_alias.set(i, "name", str(999 + i, 0), false, false);
        }
        rebuild_all_domain_indexes();
        registration_answer_calls.register_response = count_answer;
        set_setting_raw(setting_max_regs, "1000000");
    }
};

registration_tables& tables()
{
    static registration_tables t;
    return t;
}

register_request_event binding(int n)
{
    int extension = 1000 + n % extension_count;
    register_request_event e;
    e.call_id = str::format("bench-%d", n);
    e.cseq = 1;
    e.from = str::format("<sip:%d@localhost>;tag=%d", extension, n);
    e.to = str::format("<sip:%d@localhost>", extension);
    e.contact = str::format("<sip:%d@10.%d.%d.%d:5060>", extension, (n >> 16) & 255, (n >> 8) & 255, n & 255);
    e.transport = str::format("udp:10.%d.%d.%d:5060", (n >> 16) & 255, (n >> 8) & 255, n & 255);
    e.expires = "3600";
    e.user_agent = "bench/1";
    return e;
}

// Arg 1: rows saved; arg 0: in memory only.
void BM_register_request_row(benchmark::State& state)
{
    tables();
    set_setting_raw(setting_save_registration, state.range(0) ? "true" : "false");
    registrations.clear();
    granted = 0;
    int n = 0;
    for (auto _ : state) {
        process_register_request(binding(n++));
        if (registrations.row_count() >= 20000) {
            state.PauseTiming();
            registrations.clear();
            state.ResumeTiming();
        }
    }
    if (granted != n)
        state.SkipWithError("a binding was refused");
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_register_request_row)->Arg(0)->Arg(1);

// Bytes per row for 20 000 rows; arg 1: with the table's indexes, arg 0:
// with none (run last: the indexes stay dropped).
void BM_registration_row_memory(benchmark::State& state)
{
    tables();
    set_setting_raw(setting_save_registration, "false");
    for (auto _ : state) {
        state.PauseTiming();
        registrations.clear();
        if (!state.range(0))
            registrations.indexes.clear();
        double text_before = block_bytes_in_use();
        double heap_before = (double)mallinfo2().uordblks;
        state.ResumeTiming();
        for (int n = 0; n < 20000; n++)
            process_register_request(binding(n));
        state.PauseTiming();
        // Every byte is the block allocator's; the split: the rows' map nodes,
        // their cell arrays, each index's nodes and the rows' places in them
        // (their pools' chunks, counted as index bytes), the rest the cells' texts.
        double total = (block_bytes_in_use() - text_before) / 20000.0;
        double rows = (double)registrations.row_nodes.chunk_bytes() / 20000.0;
        double cells = (double)registrations.cell_arrays.chunk_bytes() / 20000.0;
        double positions = (double)registrations.position_arrays.chunk_bytes() / 20000.0;
        double indexes = positions;
        for (auto& c : registrations.columns) {
            auto index = registrations.indexes.find(c.second);
            if (index == registrations.indexes.end())
                continue;
            double bytes = (double)index->second.node_bytes() / 20000.0;
            state.counters["index_" + std::string(c.first.data(), (size_t)c.first.length())] = bytes;
            indexes += bytes;
        }
        state.counters["bytes_per_row"] = total;
        state.counters["row_node_bytes"] = rows;
        state.counters["cell_array_bytes"] = cells;
        state.counters["index_bytes"] = indexes;
        state.counters["position_array_bytes"] = positions;
        state.counters["text_bytes"] = total - rows - cells - indexes;
        state.counters["heap_bytes_per_row"] = ((double)mallinfo2().uordblks - heap_before) / 20000.0;
        registrations.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_registration_row_memory)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

bool drop_packet(int, pending_packet&, const str&)
{
    return true;
}
void no_policy_question(const str&, const str&, const str&, const str&) {}
void no_report(const register_request_report&) {}
void no_refresh(const str&, unsigned, const str&, const str&) {}
void no_expiry(const str&) {}

// One binding through the core's own REGISTER handling: the request, the
// policy (no password: no challenge) and the application's 200.
void core_binding(int n)
{
    int user = 100000 + n;
    str call_id = str::format("core-%d-bench@10.%d.%d.%d", n, (n >> 16) & 255, (n >> 8) & 255, n & 255);
    str address = str::format("10.%d.%d.%d", (n >> 16) & 255, (n >> 8) & 255, n & 255);
    str text = str::format("REGISTER sip:localhost SIP/2.0\r\nVia: SIP/2.0/UDP %s:5060;branch=z9hG4bK-%d;rport\r\n"
                           "From: <sip:%d@localhost>;tag=%d\r\nTo: <sip:%d@localhost>\r\nCall-ID: %s\r\n"
                           "CSeq: 1 REGISTER\r\nContact: <sip:%d@%s:5060>\r\nUser-Agent: bench/1\r\n"
                           "Expires: 3600\r\nContent-Length: 0\r\n\r\n",
                           address, n, user, n, user, call_id, user, address);
    sip_packet request(text);
    request.peer = ip_adr(string_to_ip(address), 5060);
    request.transport = sip_transport(sip_transport::udp);
    request.socket = str("udp:1");
    registration_receive(request, true);
    registration_set_policy(call_id, true, str::null, str("localhost"), str(user, 0), str::null, false);
    registration_answer(call_id, 1, 200, str::null, 3600);
}

// Bytes per binding of the core's store for 20 000 bindings: with the
// transactions' records of the answers (kept 32 s after the last send), and
// without them (what a binding keeps for its life), split into the record's
// node, its source index entry and the rest (its texts, route entries, timer).
void BM_core_registration_memory(benchmark::State& state)
{
    set_setting_raw(setting_allow_empty_passwords, "true");
    sip_wire_test_seam.send = drop_packet;
    register_event_test_seam = {no_policy_question, no_report, no_refresh, no_expiry};
    const int count = 20000;
    for (auto _ : state) {
        state.PauseTiming();
        registration_store_clear();
        pending_packets.clear();
        pending_packet_callids.clear();
        double before = block_bytes_in_use();
        state.ResumeTiming();
        for (int n = 0; n < count; n++)
            core_binding(n);
        state.PauseTiming();
        if (reg_in_count() != count)
            state.SkipWithError("a binding was not kept");
        double with_transactions = (block_bytes_in_use() - before) / count;
        pending_packets.clear();
        pending_packet_callids.clear();
        double binding = (block_bytes_in_use() - before) / count;
        double records = (double)registration_store_node_bytes(true) / count;
        double index = (double)registration_store_node_bytes(false) / count;
        state.counters["bytes_with_transactions"] = with_transactions;
        state.counters["bytes_per_binding"] = binding;
        state.counters["record_node_bytes"] = records;
        state.counters["source_index_bytes"] = index;
        state.counters["other_bytes"] = binding - records - index;
        registration_store_clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_core_registration_memory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
