// net/sip_transport.cpp -- transport names.
#include "net/sip_transport.h"

#include "runtime/protocol_words.h"

// Converts transport words to numeric values and back. Letter case is ignored on the way in; an
// unmatched word stays none, for which name() gives str::null.
sip_transport::sip_transport(const str& name) : value(none)
{
    if (name.equals_nocase(c_udp))
        value = udp;
    else if (name.equals_nocase(c_tcp))
        value = tcp;
    else if (name.equals_nocase(c_tls))
        value = tls;
}

str sip_transport::name() const
{
    switch (value) {
    case udp:
        return c_udp;
    case tcp:
        return c_tcp;
    case tls:
        return c_tls;
    }
    return str::null;
}

str sip_default_port(const str& transport_word)
{
    // Built on the first call and reused by later ones.
    static const str sip_port("5060"), sips_port("5061");
    return transport_word == c_tls ? sips_port : sip_port;
}
