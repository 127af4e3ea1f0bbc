// frame/server_core_standin.cpp -- stand-in for the server-core loops (the RTP
// thread's run_anvil_rtp and the SIP thread's run_anvil_sip), the SIP ports,
// the web client thread and the housekeeping thread, until their units land
// (the server-core loops, sip/, the HTTP client thread, housekeeping). Each
// loop here only waits on a semaphore that nothing posts. The DNS sockets are
// the resolver's; they move there with it.
// Owns:    dns_port4, dns_port6 (SIP thread).
#include "frame/neighbour_services.h"

UDP dns_port4;
UDP dns_port6;

void run_anvil_rtp()
{
    standin_thread_wait("run_anvil_rtp");
}

void run_anvil_sip()
{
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

void open_sip_udp_ports()
{
    standin_called("open_sip_udp_ports");
}

// No download is started: the web client is not built.
void http_client_get(const str&)
{
    standin_called("http_client_get");
}
