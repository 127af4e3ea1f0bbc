// corebus/trunk_keepalive.cpp -- the small packets that keep a registered
// trunk's flow open through address translation, and how often they go.
#include "corebus/trunk.h"

#include "net/stun_message.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "sip/sip_socket_send.h"
#include "sip/sip_uri.h"

static const str param_keepalive = "keepalive";
static const str param_interval = "interval";
static const str kind_stun = "stun";
static const str kind_crlf = "crlf";
static const int mode_stun = 2;
static const int mode_crlf = 3;
// Defaults when the proxy names a kind without an interval; a stream flow
// stays open longer in middle boxes than a UDP mapping does.
static const int udp_default_seconds = 20;
static const int stream_default_seconds = 60;
// A stream flow with no keep-alive of its own still gets CRLFs this often.
static const int stream_fallback_seconds = 30;

static void arm_keep_alive(trunk& t)
{
    t.keepalive_timer.set(&sip_thread_queue, rtimestamp::from_seconds(t.keepalive_interval),
                          callback(&trunk::send_keep_alive, t.name));
}

void trunk::configure_keepalive()
{
    sip_uri proxy(outbound_proxy);
    str kind = proxy.get_param(param_keepalive);
    bool stream = flow_transport.is_stream();
    if (kind.equals_nocase(kind_stun) || kind.equals_nocase(kind_crlf)) {
        keepalive_mode = kind.equals_nocase(kind_stun) ? mode_stun : mode_crlf;
        keepalive_interval = proxy.get_param(param_interval).to_int();
        if (keepalive_interval == 0)
            keepalive_interval = stream ? stream_default_seconds : udp_default_seconds;
    } else if (keepalive_interval == 0 && stream) {
        keepalive_mode = mode_crlf;
        keepalive_interval = stream_fallback_seconds;
    }
    if (keepalive_interval > 0 && keepalive_mode != 0 && keepalive_timer.queue == nullptr)
        arm_keep_alive(*this);
}

static str keep_alive_packet(int mode)
{
    if (mode == mode_stun)
        return stun_trunk_binding_request();
    if (mode == mode_crlf)
        return str("\r\n");
    return str('\0', 4);
}

void trunk::send_keep_alive(const str& name)
{
    expect_srv_run_mutex();
    trunk* t = trunk_find(name);
    if (!t)
        return;
    if (t->flow_connection.empty()) {
        if (log_enabled(1, 7))
            log_message(1, 7, str::format("Cannot send keep alive on trunk %s because socket is not clear",
                        t->trunk_name), str::null);
    } else {
        send_on_sip_socket(t->flow_connection, t->flow_address, keep_alive_packet(t->keepalive_mode),
                           t->flow_transport);
    }
    if (t->keepalive_interval > 0 && t->keepalive_mode != 0)
        arm_keep_alive(*t);
}
