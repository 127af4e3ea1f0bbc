// frame/sip_stack_standin.cpp -- the stream connection object and the receive
// hooks of the SIP stack until sip/ provides them (see the header).
#include "frame/sip_stack_standin.h"

#include "net/stream_framing.h"

sip_stack_hooks sip_stack_calls = {};
std::map<str, sip_connection> sip_connections;
int sip_connection::objects = 0;

// The framer never accepts a message beyond this: the read loop closes a
// connection whose input grows past it.
static const int sip_stream_message_limit = 65536;

void receive_sip_packet(const str& socket, const str& message, const ip_adr& sender, const str& transport)
{
    if (sip_stack_calls.receive_sip_packet)
        sip_stack_calls.receive_sip_packet(socket, message, sender, transport);
}

void on_connection_refused(const str& transport, const ip_adr& peer)
{
    if (sip_stack_calls.on_connection_refused)
        sip_stack_calls.on_connection_refused(transport, peer);
}

sip_connection::sip_connection(const TCP& accepted, sip_transport t)
    : is_tls(t.is_tls()), connection(accepted), transport(t), idle_timeout(8)
{
    objects++;
}

sip_connection::~sip_connection()
{
    objects--;
}

void sip_connection::on_data(sip_connection& c, const str& bytes)
{
    c.input.append(bytes);
    for (;;) {
        int blanks = skip_blanks(c.input);
        if (blanks > 0) {
            c.input = c.input.substr(blanks);
            c.last_receive = rtimestamp::now();
        }
        if (c.input.empty())
            return;
        str message;
        // An unusable frame stays in the buffer: the read loop ends the
        // connection once it is too long or stale.
        if (cut_complete_message(c.input, true, sip_stream_message_limit, message) != frame_complete)
            return;
        c.input = c.input.substr(message.length());
        c.last_receive = rtimestamp::now();
        receive_sip_packet(c.key, message, c.connection.get_peer(), c.transport.name());
    }
}

bool sip_connection::send(const str& data)
{
    return connection.send(data);
}

int sip_connection_count()
{
    return (int)sip_connections.size();
}

int sip_connection_object_count()
{
    return sip_connection::objects;
}
