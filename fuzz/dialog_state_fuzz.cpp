// libFuzzer target: arbitrary new incoming dialogs (GetDialogState) into the
// real incoming-call handling, then arbitrary responses and hang-ups on the
// legs that exist afterwards, each input on a fresh copy of a small call
// table: 41 talking to 42, 43 holding a trunk call, 42 ringing for 44.
// The input is split at '|' into From, To, request URI, trunk, Replaces,
// Identity and the privacy flag; each further pair of bytes is one event:
// its kind (a response code or a hang-up) and the leg it names.
// A dialog the handling refuses leaves no row behind; nothing crashes and
// nothing leaks (libFuzzer's leak check runs on every input). Logging stays
// off, and the commands queued for the core are dropped after each input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "accounts/alias_index.h"
#include "calls/calls.h"
#include "calls/event_records.h"
#include "calls/incoming_calls.h"
#include "calls/leg_event_dispatch.h"
#include "corebus/corebus.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_fields.h"
#include "fuzz/fuzz_scratch.h"
#include "ivr/ivr_services.h"
#include "trunkcalls/trunkcalls.h"

namespace {

void extension(int id, const char* name)
{
    str n(id, 0);
    fuzz_set_cells(users, id, {{"domain", "1"}, {"type", "extensions"}});
    users.set(id, "alias", n, false, false);
    users.set(id, "id", n, false, false);
    fuzz_set_cells(user_alias, id, {{"domain", "1"}, {"name", name}});
    user_alias.set(id, "user", n, false, false);
    extensions.set(id, "codecs", "0 8", false, false);
}

// Domain localhost with 41 to 44 (42 has a live binding; 41's phone calls
// as the hot desk 44), the auto attendant 60, trunk 3 that maps +4930
// numbers and trunk 4 that may redirect; the call model runs with the
// attendant helpers and the call records as the daemon wires them.
void enter_scratch_directory()
{
    if (!fuzz_enter_scratch_directory("pbx-dialog-state-fuzz"))
        return;
    load_table_schema();
    load_large_tables(nullptr);
    fuzz_set_cells(domains, 1,
              {{"name", "localhost"}, {"country_code", "49"}, {"area_code", "30"}, {"e911", "112"},
               {"code_cfr", "*80"}, {"code_park", "*8"}});
    fuzz_set_cells(domain_alias, 1, {{"domain", "1"}, {"name", "localhost"}});
    extension(41, "41");
    extension(42, "42");
    extension(43, "43");
    extension(44, "44");
    extensions.set(44, "cfr", "41", false, false);
    fuzz_set_cells(users, 60, {{"domain", "1"}, {"type", "attendants"}, {"alias", "60"}, {"id", "60"}});
    fuzz_set_cells(user_alias, 60, {{"domain", "1"}, {"name", "60"}, {"user", "60"}});
    fuzz_set_cells(trunks, 3,
              {{"name", "Carrier"}, {"domain", "1"}, {"codecs", "0"}, {"dial_extension", "!^\\+4930(.*)$!\\1!t!40"}});
    fuzz_set_cells(trunks, 4, {{"name", "Bare"}, {"domain", "1"}, {"redirect", "true"}});
    fuzz_set_cells(colines, 1, {{"trunk", "3"}, {"user", "41"}});
    fuzz_set_cells(registrations, 1,
              {{"tuser", "42"}, {"fuser", "42"}, {"contact", "<sip:42@127.0.0.1:5090>"}, {"callid", "reg-42"},
               {"domain", "1"}});
    rebuild_all_domain_indexes();
    call_record_calls = call_record_entries();
    ivr_calls = ivr_call_entries();
    attendant_script = attendant_script_entries();
    service_flag_queries = service_flag_query_entries();
    service_flag_script = service_flag_script_entries();
}

// The legs in row order: call object, port, SIP Call-ID, extension, trunk, state.
struct fixture_leg {
    const char* ref;
    const char* id;
    const char* cid;
    const char* ext;
    const char* trunk;
    const char* state;
};

const fixture_leg fixture_legs[] = {
    {"1", "5", "c41", "41", "", "connected"}, {"1", "6", "c42", "42", "", "connected"},
    {"2", "7", "c43", "43", "", "holding"},   {"2", "8", "c3", "", "3", "onhold"},
    {"3", "9", "c44", "44", "", "ringback"},  {"3", "", "c42b", "42", "", "alerting"},
};

void make_calls()
{
    for (table* t : {&cobjs, &legs, &cdrt, &cdre, &cdri}) {
        t->clear();
        t->next_id = 1;
    }
    const char* const types[] = {"attendant", "extcall", "attendant"};
    for (int call = 1; call <= 3; call++) {
        int row = cobjs.new_row(false);
        fuzz_set_cells(cobjs, row, {{"domain", "1"}, {"from", "<sip:41@localhost>"}, {"to", "<sip:42@localhost>"}});
        cobjs.set(row, "type", types[call - 1], false, false);
        cobjs.set(row, "leg", str(2 * call - 1, 0), false, false);
    }
    for (const fixture_leg& l : fixture_legs) {
        int row = legs.new_row(false);
        fuzz_set_cells(legs, row,
                  {{"ref", l.ref}, {"id", l.id}, {"cid", l.cid}, {"ext", l.ext}, {"cu", l.ext}, {"trunk", l.trunk},
                   {"state", l.state}});
    }
}

const char* const trunk_choices[] = {"", "lo", "3", "4", "99"};

// The port of the leg the byte picks among the legs there are now; a leg the
// core has not named yet gets a port, as the core's UpdateCID would give it.
str pick_leg_port(uint8_t choice)
{
    std::vector<int> rows;
    for (int row = legs.first_row_id(); row > 0; row = legs.next_row_id(row))
        rows.push_back(row);
    if (rows.empty())
        return str("77");
    int row = rows[choice % rows.size()];
    if (legs.get(row, "id").empty())
        legs.set(row, "id", str(100 + row, 0), false, false);
    return legs.get(row, "id");
}

const int32_t response_codes[] = {100, 180, 183, 200, 302, 404, 486, 487, 603, 0};

void run_event(uint8_t kind, uint8_t choice)
{
    str port = pick_leg_port(choice);
    int pick = kind % 12;
    if (pick < 10) {
        dialog_response_event response;
        response.call_id = port;
        response.code = response_codes[pick];
        response.explanation = "x";
        response.method = "INVITE";
        response.has_sdp = (kind & 0x80) != 0;
        dispatch_call_connect(response);
        return;
    }
    dialog_hangup_event hangup;
    hangup.call_id = port;
    hangup.reason = pick == 10 ? "bye" : "cancel";
    dispatch_call_hangup(hangup);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_scratch_directory();
    make_calls();
    fuzz_field_reader in{(const char*)data, (const char*)data + size};
    dialog_state_event e;
    e.call_id = "50";
    e.sip_id = "new-call";
    e.from = in.next();
    e.to = in.next();
    e.uri = in.next();
    e.trunk = trunk_choices[in.number(5)];
    e.replaces = in.next();
    e.identity = in.next();
    e.privacy = !in.next().empty();
    e.transport = "udp:127.0.0.1:5070";
    int call_objects = cobjs.row_count();
    int leg_rows = legs.row_count();
    bool routed = dispatch_incoming_call(e);
    // A refusal answers the dialog and leaves the tables as they were.
    if (!routed && e.replaces.empty())
        fuzz_check(cobjs.row_count() == call_objects && legs.row_count() == leg_rows);
    const uint8_t* p = (const uint8_t*)in.p;
    const uint8_t* end = data + size;
    for (int events = 0; p + 1 < end && events < 16; p += 2, events++)
        run_event(p[0], p[1]);
    srv_queue_mutex.lock();
    srv_queue.clear();
    srv_queue_mutex.unlock();
    return 0;
}
