// The fan-out of one leg change to the phone keys (update_account_blf): a
// domain profile of 40 keys, each the busy lamp of one of the first 40
// extensions, used by 100 extensions with two phones each that take button
// lists. The call of extension 1 flips between ringing and answered, so its
// key changes at every publication. Per change: the bus commands the
// application posts to the core (SendMessage), the SIP MESSAGEs they ask for
// (one per registration each command names), the bus bytes, and the CPU of
// the whole publication (no dialog watchers exist here, so the button lists
// are all the publication sends).
#include <benchmark/benchmark.h>

#include "accounts/alias_index.h"
#include "bench/bench_call_rows.h"
#include "corebus/corebus.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "registrar/presence_publishing.h"
#include "settings/settings.h"

namespace {

const int extension_count = 100;
const int key_count = 40;
const int phones_per_extension = 2;

// Extensions 1..100 (names 101..200) on profile 1, two current buttons
// registrations each; profile 1 watches extensions 1..40; extension 1 in a
// ringing call from 2.
void make_domain()
{
    set_bench_cells(domains, 1, {{"name", "localhost"}});
    set_bench_cells(domain_alias, 1, {{"domain", "1"}, {"name", "localhost"}});
    for (int i = 1; i <= extension_count; i++) {
        str id(i, 0);
        users.set(i, "alias", id, false, false);
        set_bench_cells(users, i, {{"domain", "1"}, {"type", "extensions"}});
        users.set(i, "id", id, false, false);
        user_alias.set(i, "user", id, false, false);
        user_alias.set(i, "domain", "1", false, false);
        user_alias.set(i, "name", str(100 + i, 0), false, false);
        extensions.set(i, "profile", "1", false, false);
        extensions.set(i, "first_name", str::format("Name %d", i), false, false);
        for (int p = 0; p < phones_per_extension; p++) {
            int row = registrations.new_row(false);
            registrations.set(row, "tuser", id, false, false);
            registrations.set(row, "fuser", id, false, false);
            registrations.set(row, "domain", "1", false, false);
            registrations.set(row, "buttons", "true", false, false);
            registrations.set(row, "callid", str::format("reg-%d-%d@phone", i, p), false, false);
            registrations.set(row, "contact", str::format("sip:%d@192.0.2.%d:%d", 100 + i, p + 1, 5060 + i),
                              false, false);
        }
    }
    rebuild_all_domain_indexes();
    set_bench_cells(button_lists, 1, {{"domain", "1"}, {"name", "colleagues"}});
    for (int k = 1; k <= key_count; k++) {
        buttons.set(k, "profile", "1", false, false);
        buttons.set(k, "number", str(k, 0), false, false);
        buttons.set(k, "type", "extension", false, false);
        buttons.set(k, "user", str(k, 0), false, false);
        buttons.set(k, "parameter", str(100 + k, 0), false, false);
    }
    make_two_leg_call(2, 1, "\"Name 2\" <sip:102@localhost>;tag=1", "\"Name 1\" <sip:101@localhost>");
}

struct bus_take {
    int64_t commands = 0;
    int64_t messages = 0;
    int64_t bytes = 0;
};

int count_of(const str& text, const str& word)
{
    int n = 0;
    str rest = text;
    for (int at = rest.find(word); at >= 0; at = rest.find(word)) {
        rest = rest.substr(at + word.length());
        n++;
    }
    return n;
}

// Empties the command queue the publication filled, counting what it held.
void take_commands(bus_take& take)
{
    srv_queue_mutex.lock();
    for (const str& text : srv_queue) {
        if (text.find(str("SendMessage")) < 0)
            continue;
        take.commands++;
        take.messages += count_of(text, str("<ID>"));
        take.bytes += text.length();
    }
    srv_queue.clear();
    srv_queue_mutex.unlock();
}

void BM_button_fanout_one_leg_change(benchmark::State& state)
{
    bench_directory directory("button_fanout_bench");
    if (!directory.entered) {
        state.SkipWithError("no working directory");
        return;
    }
    load_settings();
    load_table_schema();
    make_domain();
    int call = cobjs.first_row_id();
    bus_take take;
    int64_t flips = 0;
    for (auto _ : state) {
        cobjs.set(call, "state", (flips++ & 1) ? "connected" : "alerting", false, false);
        update_account_blf(1, 0);
        state.PauseTiming();
        take_commands(take);
        state.ResumeTiming();
    }
    double n = (double)state.iterations();
    state.SetItemsProcessed(state.iterations());
    state.counters["send_commands_per_change"] = (double)take.commands / n;
    state.counters["messages_per_change"] = (double)take.messages / n;
    state.counters["bus_bytes_per_change"] = (double)take.bytes / n;
    state.counters["phones"] = extension_count * phones_per_extension;
}

}  // namespace

BENCHMARK(BM_button_fanout_one_leg_change)->Unit(benchmark::kMillisecond);
