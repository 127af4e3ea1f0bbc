// libFuzzer target: STUN datagrams as a SIP UDP socket receives them. Parsing
// must stay inside the datagram; encoding what was parsed must parse back to
// the same type, id and attributes (attribute 8 is never encoded).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "net/stun_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    str datagram(data, (int)size);
    stun_message m(datagram);
    fuzz_check(m.transaction_id.length() <= datagram.length());
    int total = 0;
    for (const str& a : m.attributes)
        total += a.length();
    fuzz_check(total <= datagram.length());
    str address;
    int port = -1;
    if (stun_extract_address(m.attribute(1), address, port))
        fuzz_check(address.length() == 4 && port >= 0 && port < 65536);

    m.attribute(8).clear();
    bool encodable = m.transaction_id.length() > 0 && total + 4 * stun_attribute_slots < 65536;
    if (encodable) {
        stun_message back(m.encode());
        fuzz_check(back.type == m.type && back.transaction_id == m.transaction_id);
        for (int t = 1; t <= stun_attribute_slots; t++)
            fuzz_check(back.attribute(t) == m.attribute(t));
    }
    return 0;
}
