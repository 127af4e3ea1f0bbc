// frame/server_core_standin.cpp -- stand-in for the server-core loops (the RTP
// thread's run_anvil_rtp and the SIP thread's run_anvil_sip), the web client
// thread and the housekeeping thread, until their units land (the server-core
// loops, the HTTP client thread, housekeeping). Each loop here only waits on a
// semaphore that nothing posts; the SIP thread first opens the SIP ports
// (sip/sip_ports.cpp), as its loop does before its first select. The DNS
// sockets are the resolver's; they move there with it.
// Owns:    dns_port4, dns_port6 (SIP thread).
#include "frame/neighbour_services.h"
#include "frame/process.h"

UDP dns_port4;
UDP dns_port6;

void run_anvil_rtp()
{
    standin_thread_wait("run_anvil_rtp");
}

void run_anvil_sip()
{
    srv_run_mutex.lock();
    open_sip_udp_ports();
    srv_run_mutex.unlock();
    standin_thread_wait("run_anvil_sip");
}

void run_web_client()
{
    standin_thread_wait("run_web_client");
}

void run_housekeeping()
{
    standin_thread_wait("run_housekeeping");
}

// No download is started: the web client is not built.
void http_client_get(const str&)
{
    standin_called("http_client_get");
}
