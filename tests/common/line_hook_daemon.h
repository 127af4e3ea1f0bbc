// tests/common/line_hook_daemon.h -- the main of a test build of pbx with a
// line hook: pbx runs as usual, and every 10 ms a timer on the queue given
// (the HTTP worker's, where the web pages run with ctrl_run_mutex held, or
// the SIP thread's) answers the peers on 127.0.0.1 at the TCP port in the
// environment variable: one answer line, run(line), for each command line.
// Header only; each test daemon's main calls run_line_hook_daemon.
#pragma once

#include <string>

#include "frame/process.h"
#include "runtime/timeout.h"
#include "tests/common/line_peers.h"

using line_hook = std::string (*)(const std::string& line);

struct line_hook_daemon {
    const char* port_variable = nullptr;
    line_hook run = nullptr;
    timeout_queue* queue = nullptr;
    line_peers control;
    timeout poll_timer;
};

inline line_hook_daemon& the_line_hook_daemon()
{
    static line_hook_daemon daemon;
    return daemon;
}

inline void poll_line_hook_daemon()
{
    line_hook_daemon& d = the_line_hook_daemon();
    d.control.answer_lines(d.port_variable, d.run);
    d.poll_timer.set(d.queue, rtimestamp::from_ms(10), callback(poll_line_hook_daemon));
}

[[noreturn]] inline void run_line_hook_daemon(int argc, char** argv, const char* port_variable, line_hook run,
                                              timeout_queue* queue = &http_thread_queue)
{
    line_hook_daemon& d = the_line_hook_daemon();
    d.port_variable = port_variable;
    d.run = run;
    d.queue = queue;
    d.poll_timer.set(queue, rtimestamp(), callback(poll_line_hook_daemon));
    pbx_main(argc, argv);
}
