// frame/process_globals.cpp -- the objects of the process frame that exist
// before main runs, defined in one unit so that they are built in this order:
// the web listeners, start_time, ctrl_queue, the three mutexes, the hand-over
// semaphore and the keep-alive timer. They live until the process ends.
#include "frame/main_loop.h"
#include "frame/process.h"
#include "frame/threads.h"

std::list<http_listener> http_listeners;
rtimestamp start_time;
std::list<str> ctrl_queue;
mutex ctrl_queue_mutex;
mutex ctrl_run_mutex;
mutex srv_run_mutex;
semaphore http_handover;
timeout keep_alive_job;

const char* const pbx_version = "2026-0.1.0.9";

// system_ipv4 and system_ipv6 are net's (net/ip_families.cpp).
bool daemon_mode = true;
bool check_ports = true;
bool flash_operation = false;
str http_override_dir = "html/";
