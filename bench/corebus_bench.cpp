// The core's end of the bus: commands drained and events posted per second on
// one core; dispatching a StartDialog envelope against libxml2 parsing the
// same text; originations through one drain (the pause after each StartDialog
// caps them at 200 a second); and how long another job of sip_thread_queue
// waits behind 100 StartDialog texts (the pause is a timer, so not 500 ms).
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "corebus/bus_envelope.h"
#include "corebus/command_dispatch.h"
#include "corebus/corebus.h"
#include "corebus/dialog_events.h"
#include "runtime/timeout.h"
#include "tests/common/queue_worker.h"

namespace {

struct locks_on {
    locks_on() { mutexes_disabled = false; }
} const switch_locks_on;

const str set_dialog_state = bus_command_envelope(
    "<sns:SetDialogState><CallID>17</CallID><StateCode>180</StateCode><StateReason>Ringing</StateReason>"
    "<PlayFile>ringback.wav</PlayFile></sns:SetDialogState>");

const std::string start_dialog_text = std::string(
    "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:sns=\"http://bus.pbx.invalid/pbx\">"
    "<env:Body><sns:StartDialog><CallID>a84b4c76e66710@pc33.example</CallID>"
    "<From>&quot;Alice&quot; &lt;sip:alice@atlanta.example&gt;;tag=1928301774</From>"
    "<To>&lt;sip:bob@biloxi.example&gt;</To><URI>sip:bob@192.0.2.4:5060</URI>"
    "<OutboundProxy></OutboundProxy><Trunk>3</Trunk><Codec>0 8 18</Codec><AnalyseDTMF>true</AnalyseDTMF>"
    "<Ring180>true</Ring180><MediaDestination></MediaDestination></sns:StartDialog></env:Body></env:Envelope>\r\n");

// Runs the drain as the SIP worker would, without waiting out a pause after
// a StartDialog (so a run after one takes at least one more text).
void drain_now()
{
    srv_drain_pause_clear();
    srv_run_mutex.lock();
    anvil_soap();
    srv_run_mutex.unlock();
    srv_queue_timer.cancel();
}

void BM_bus_commands_drained(benchmark::State& state)
{
    const int batch = 1000;
    for (auto _ : state) {
        for (int i = 0; i < batch; i++)
            queue_srv_message(set_dialog_state);
        drain_now();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}

void BM_bus_events_posted(benchmark::State& state)
{
    const int batch = 1000;
    for (auto _ : state) {
        for (int i = 0; i < batch; i++)
            event_dialog_response(17, 102, 180, "INVITE", "sendrecv", "", "Ringing", false);
        ctrl_queue_drain([](const str&) {});
    }
    state.SetItemsProcessed(state.iterations() * batch);
}

void BM_bus_dispatch_start_dialog(benchmark::State& state)
{
    str text(start_dialog_text.data(), (int)start_dialog_text.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(dispatch_sns_command(text));
    state.SetItemsProcessed(state.iterations());
}

// libxml2 parses the same text into a tree and finds the command element.
void BM_bus_dispatch_start_dialog_peer(benchmark::State& state)
{
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(start_dialog_text.data(), (int)start_dialog_text.size(), "bus.xml", nullptr,
                                      XML_PARSE_NONET);
        xmlNodePtr body = xmlDocGetRootElement(doc)->children;
        benchmark::DoNotOptimize(body->children->name);
        xmlFreeDoc(doc);
    }
    state.SetItemsProcessed(state.iterations());
}

// The SIP worker drains 20 StartDialog texts queued at once, the pause after
// each one included.
void BM_bus_originations_through_one_drain(benchmark::State& state)
{
    const int batch = 20;
    str text(start_dialog_text.data(), (int)start_dialog_text.size());
    queue_worker worker(sip_thread_queue, srv_run_mutex);
    for (auto _ : state) {
        for (int i = 0; i < batch; i++)
            queue_srv_message(text);
        while (srv_queue_length() > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    state.SetItemsProcessed(state.iterations() * batch);
}

std::atomic<bool> job_ran{false};

// Time from arming a job on sip_thread_queue behind 100 StartDialog texts to
// its run, with the SIP worker serving the queue.
void BM_bus_job_wait_behind_100_start_dialogs(benchmark::State& state)
{
    std::optional<queue_worker> worker;
    worker.emplace(sip_thread_queue, srv_run_mutex);
    str text(start_dialog_text.data(), (int)start_dialog_text.size());
    timeout job;
    for (auto _ : state) {
        job_ran = false;
        srv_run_mutex.lock();   // all 100 queued before the drain starts
        for (int i = 0; i < 100; i++)
            queue_srv_message(text);
        auto start = std::chrono::steady_clock::now();
        job.set(&sip_thread_queue, rtimestamp(), callback(+[] { job_ran = true; }));
        srv_run_mutex.unlock();
        while (!job_ran)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    worker.reset();
    while (srv_queue_length() > 0)
        drain_now();
}

BENCHMARK(BM_bus_commands_drained);
BENCHMARK(BM_bus_events_posted);
BENCHMARK(BM_bus_dispatch_start_dialog);
BENCHMARK(BM_bus_dispatch_start_dialog_peer);
BENCHMARK(BM_bus_originations_through_one_drain)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_bus_job_wait_behind_100_start_dialogs)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
