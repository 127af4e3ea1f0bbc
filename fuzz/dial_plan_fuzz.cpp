// libFuzzer target: dialled destinations through the dial plan, and caller
// texts through the address book. The input's first byte picks the start
// preference and the CO line; the rest is the destination user part and, after
// a NUL, a From text. Every route found is one of the plan's kinds, and an
// evaluation always ends.
#include <cstddef>
#include <cstdint>

#include "accounts/caller_identity.h"
#include "accounts/dial_plans.h"
#include "db/schema.h"
#include "fuzz/fuzz_check.h"
#include "sip/sip_uri.h"
#include "tests/accounts/dial_plan_memory_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dial_plan_memory_tables();
    if (size == 0)
        return 0;
    int start = (data[0] & 0x1f) == 0 ? dial_plan_first_preference : (data[0] & 0x1f) * 10;
    int coline = (data[0] & 0x20) ? 1 : 0;
    size_t split = 1;
    while (split < size && data[split] != 0)
        split++;
    str user((const char*)data + 1, (int)(split - 1));
    sip_uri destination("sip", user, "example.org", str());
    dial_plan_route r = evaluate_dial_plan(1, destination, coline, start, 0);
    if (!r.destination.empty()) {
        fuzz_check(r.preference > start || (r.trunk_id == 0 && !r.loopback));
        fuzz_check(!r.loopback || r.trunk_id == 0);
    }
    get_dial_plan_cmc(1, destination.get_text(), coline);
    if (split < size) {
        str from((const char*)data + split + 1, (int)(size - split - 1));
        str cmc;
        lookup_address_book(from, 1, 1, cmc);
    }
    return 0;
}
