// corebus/system_contact.cpp -- the Contact of the system itself (see the header).
#include "corebus/system_contact.h"

#include "runtime/protocol_words.h"
#include "sip/sip_uri.h"

name_addr system_contact()
{
    sip_uri contact;
    contact.set_scheme(c_sip);
    contact.set_host(str("{x-pre-adr}"));
    contact.set_port(str("{x-pre-port}"));
    contact.set_param(c_transport, str("{x-pre-trans}"));
    return name_addr(contact);
}
