// CSTA call events in process, as the call model sends them: one leg state
// change of a monitored extension among 10, 100 and 1 000 monitored
// extensions of one domain, each monitor with a session on a connection of
// its own. Per change: the monitor lookup (a scan of the registry), the
// parties, the event body, its frame, the post to the connection's queue and
// the connection thread's take of it. The daemon's sockets, TLS and the
// clients are not in it.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "accounts/alias_index.h"
#include "apis/csta_call_events.h"
#include "apis/csta_monitors.h"
#include "apis/csta_sessions.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "web/connection_events.h"

namespace {

// The monitored extensions 1000.. of "dom.test", one leg each, one session
// and one connection queue each.
struct fanout {
    std::vector<int> legs_of;
    std::vector<connection_events*> queues;

    explicit fanout(int count)
    {
        char name[] = "/tmp/pbx-csta-fanout-bench-XXXXXX";
        if (mkdtemp(name) == nullptr || chdir(name) != 0)
            abort();
        load_table_schema();
        domains.set(1, column::name, "dom.test", false, false);
        domain_alias.set(1, column::domain, "1", false, false);
        domain_alias.set(1, column::name, "dom.test", false, false);
        for (int i = 0; i < count; i++) {
            int id = i + 1;
            str number(1000 + i, 0);
            users.set(id, column::alias, str(id, 0), false, false);
            users.set(id, column::domain, "1", false, false);
            users.set(id, column::type, "extensions", false, false);
            users.set(id, column::id, str(id, 0), false, false);
            user_alias.set(id, column::user, str(id, 0), false, false);
            user_alias.set(id, column::domain, "1", false, false);
            user_alias.set(id, column::name, number, false, false);
            extensions.set(id, column::dnd, "false", false, false);
            uint64_t serial = new_connection_serial();
            queues.push_back(open_connection_events(serial));
            str session = str::format("session%d", id);
            csta_sessions[session].connection = serial;
            csta_monitors[id * 7 + 1] = csta_monitor{str::format("%s@dom.test", number), session, 1};
            int leg = legs.new_row(false);
            legs.set(leg, column::ext, str(id, 0), false, false);
            legs.set(leg, column::id, str(40000 + i, 0), false, false);
            legs.set(leg, column::from, "\"Caller\" <sip:+12125550100@dom.test>;tag=1", false, false);
            legs.set(leg, column::to, str::format("<sip:%s@dom.test>", number), false, false);
            legs.set(leg, column::inbound, "true", false, false);
            legs_of.push_back(leg);
        }
        rebuild_all_domain_indexes();
    }
};

void BM_csta_event_one_leg_change(benchmark::State& state)
{
    int extensions = (int)state.range(0);
    static fanout* tables = nullptr;
    if (tables == nullptr || (int)tables->legs_of.size() != extensions) {
        csta_clear_monitors();
        csta_clear_sessions();
        tables = new fanout(extensions);
    }
    size_t frames = 0;
    int i = 0;
    for (auto _ : state) {
        int which = (i++ * 7919) % extensions;
        csta_notify_leg_state(tables->legs_of[which], str(), str("connected"), str("normal"));
        frames += take_connection_events(tables->queues[which]).length() > 0;
    }
    state.counters["frames"] = benchmark::Counter((double)frames, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_csta_event_one_leg_change)->Arg(10)->Arg(100)->Arg(1000);
