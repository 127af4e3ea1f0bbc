// libFuzzer target: the transfer code over arbitrary REFER records, each on a
// fresh copy of three calls of one domain: 41 talking to 42, 41's second call
// to 43, and 44's call. The input is split at its first two NUL bytes into
// the Refer-To text, the User-Agent (an empty rest: "orva") and a choice of
// the REFER's leg. Whatever it holds, 44's call is never touched: only the
// transferor's own legs may be replaced. Logging stays off, and the commands
// queued for the core are dropped after each input.
#include <cstddef>
#include <cstdint>

#include "calls/transfers.h"
#include "corebus/corebus.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"

namespace {

void enter_scratch_directory()
{
    if (!fuzz_enter_scratch_directory("pbx-call-refer-fuzz"))
        return;
    load_table_schema();
    domains.set(1, "name", "localhost", false, false);
    domains.set(1, "code_park", "*8", false, false);
    trunks.set(1, "redirect", "true", false, false);
}

// The legs in row order: call object, port, SIP Call-ID, extension, trunk.
struct fixture_leg {
    const char* ref;
    const char* id;
    const char* cid;
    const char* ext;
    const char* trunk;
};

const fixture_leg fixture_legs[] = {
    {"1", "5", "c41a", "1", ""}, {"1", "6", "c42", "", ""},  {"2", "7", "c41b", "1", ""},
    {"2", "8", "c43", "3", "1"}, {"3", "9", "c44", "4", ""}, {"3", "10", "c45", "", "1"},
};

void make_calls()
{
    for (table* t : {&cobjs, &legs}) {
        t->clear();
        t->next_id = 1;
    }
    for (int call = 1; call <= 3; call++) {
        int row = cobjs.new_row(false);
        cobjs.set(row, "domain", "1", false, false);
        cobjs.set(row, "from", "<sip:41@localhost>", false, false);
        cobjs.set(row, "to", "<sip:43@localhost>", false, false);
        cobjs.set(row, "leg", str(2 * call - 1, 0), false, false);
    }
    for (const fixture_leg& l : fixture_legs) {
        int row = legs.new_row(false);
        legs.set(row, "ref", l.ref, false, false);
        legs.set(row, "id", l.id, false, false);
        legs.set(row, "cid", l.cid, false, false);
        legs.set(row, "ext", l.ext, false, false);
        legs.set(row, "trunk", l.trunk, false, false);
        legs.set(row, "state", "connected", false, false);
        legs.set(row, "cu", "3", false, false);
    }
}

// The next piece of the input up to a NUL byte (or its end).
str take_piece(const uint8_t*& p, const uint8_t* end)
{
    const uint8_t* start = p;
    while (p < end && *p != 0)
        p++;
    str piece(start, (int)(p - start));
    if (p < end)
        p++;
    return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_scratch_directory();
    make_calls();
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    dialog_refer_event e;
    e.refer_to = take_piece(p, end);
    e.user_agent = take_piece(p, end);
    if (e.user_agent.empty())
        e.user_agent = "orva";
    const char* const ports[] = {"5", "6", "7", "8", "10", "99", ""};
    e.call_id = p < end ? ports[*p % 7] : "5";
    dispatch_call_refer(e);
    bool untouched = legs.get(5, "ref") == str("3") && legs.get(5, "state") == str("connected");
    fuzz_check(untouched || e.call_id == str("10"));   // port 10 is a leg of 44's call itself
    srv_queue_mutex.lock();
    srv_queue.clear();
    srv_queue_mutex.unlock();
    return 0;
}
