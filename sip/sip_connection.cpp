// sip/sip_connection.cpp -- the stream connection object and its map.
#include "sip/sip_connection.h"

#include "standins/sip_router.h"

std::map<str, sip_connection> sip_connections;
int sip_connection::objects = 0;

sip_connection::sip_connection(const TCP& accepted, sip_transport t)
    : is_tls(t.is_tls()), connection(accepted), transport(t), idle_timeout(8),
      framer(sip_stream_message_limit, true), messages(0)
{
    objects++;
}

sip_connection::~sip_connection()
{
    objects--;
}

bool sip_connection::on_data(sip_connection& c, const str& bytes)
{
    message_framer_push(c.framer, bytes);
    // The key and peer are copied: the receiver may close the connection.
    str key = c.key;
    ip_adr peer = c.connection.get_peer();
    str transport = c.transport.name();
    for (;;) {
        int before = c.framer.buffer.length();
        str message;
        int result = message_framer_next(c.framer, message);
        if (result == frame_bad)
            return false;
        if (c.framer.buffer.length() < before)
            c.last_receive = rtimestamp::now();
        if (result != frame_complete)
            return true;
        c.messages++;
        receive_sip_packet(key, message, peer, transport);
        auto again = sip_connections.find(key);
        if (again == sip_connections.end() || &again->second != &c)
            return true;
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

bool sip_connection_local_address(const str& name, ip_adr& out)
{
    auto found = sip_connections.find(name);
    if (found == sip_connections.end())
        return false;
    out = found->second.connection.get_local();
    return true;
}
