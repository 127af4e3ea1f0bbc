// tests/common/graph_daemon/graph_daemon_main.cpp -- usage_graph_daemon: the
// daemon with a test hook that writes the three day graphs as the web server
// will serve them (performance.bmp, calls.bmp, registrations.bmp). Built only
// with the tests; black-box tests start it like pbx.
//
// It listens on 127.0.0.1, on the TCP port in the environment variable
// PBX_GRAPH_DAEMON_PORT, and takes one command a line; each command gets one
// answer line:
//   graphs <folder>   -> "graphs <load_slot>": draw_performance_graph,
//                        draw_calls_graph of the empty key and
//                        draw_registrations_graph written to the three
//                        files in the folder ("error" when one fails)
//   usage             -> "usage <slot> <calls> <legs>": the slot of the
//                        empty key's call history written last, and its two
//                        values there
//   registrations     -> "registrations <slot> <bindings> <rows>": the same
//                        of the registration history
//   wrap              -> "wrap <slot>": the last sample of the day's last
//                        slot taken now, so the day wraps (and the
//                        performance report goes out as at midnight)
// Anything else gets "error".
//
// It runs on the HTTP worker with ctrl_run_mutex held, where the web server's
// downloads run: a timer polls the sockets every 10 ms.
#include <string>

#include "email/load_sampler.h"
#include "email/usage_graphs.h"
#include "frame/process.h"
#include "runtime/files.h"
#include "runtime/timeout.h"
#include "tests/common/line_hook_daemon.h"

namespace {


str str_of(const std::string& s)
{
    return str(s.data(), (int)s.size());
}

std::string last_values(const char* name, const trunk_usage& u)
{
    return std::string(name) + " " + std::to_string(u.last_slot) + " " + std::to_string(u.first[u.last_slot]) +
           " " + std::to_string(u.second[u.last_slot]);
}

std::string run(const std::string& line)
{
    if (line == "usage")
        return last_values("usage", call_usages[str()]);
    if (line == "registrations")
        return last_values("registrations", registration_usage);
    if (line == "wrap") {
        load_slot = usage_slots - 1;
        load_sample_index = load_samples_per_slot - 1;
        sample_load();
        return "wrap " + std::to_string(load_slot);
    }
    if (line.rfind("graphs ", 0) != 0)
        return "error";
    std::string folder = line.substr(7);
    str performance, calls, registrations;
    draw_performance_graph(performance);
    draw_calls_graph(calls, str());
    draw_registrations_graph(registrations);
    if (!write_file(performance, str_of(folder + "/performance.bmp")) ||
        !write_file(calls, str_of(folder + "/calls.bmp")) ||
        !write_file(registrations, str_of(folder + "/registrations.bmp")))
        return "error";
    return "graphs " + std::to_string(load_slot);
}

}  // namespace

int main(int argc, char** argv)
{
    run_line_hook_daemon(argc, argv, "PBX_GRAPH_DAEMON_PORT", run);
}
