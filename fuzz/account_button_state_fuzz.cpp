// libFuzzer target: arbitrary call tables (call objects with any state,
// type, script state, segment start, parties, primary leg and script
// account; legs with any call object, extension, state, direction, party and
// trunk; a CO line held by any leg or seized at any time) read into the key
// state of every account type in both forms, and into the rules of the key
// kinds that read the call tables. Nothing may crash, and every lamp state
// must be one of the words a phone knows.
#include <cstddef>
#include <cstdint>

#include "accounts/alias_index.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "fuzz/fuzz_call_tables.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"
#include "registrar/button_kinds.h"
#include "registrar/button_state.h"

namespace {

void enter_scratch_directory()
{
    if (!fuzz_enter_scratch_directory("pbx-account-button-state-fuzz"))
        return;
    load_table_schema();
    fuzz_set_cells(domains, 1, {{"name", "localhost"}, {"code_connect", "*77"}, {"code_seize", "*5"}});
    fuzz_set_cells(domain_alias, 1, {{"domain", "1"}, {"name", "localhost"}});
    fuzz_account(1, "extensions", "41");
    fuzz_account(2, "extensions", "42");
    fuzz_account(3, "colines", "line");
    fuzz_account(4, "srvflags", "flag");
    fuzz_account(5, "acds", "queue");
    fuzz_account(6, "hunts", "sales");
    fuzz_account(7, "orbits", "7");
    fuzz_account(8, "nonsense", "odd");
    fuzz_set_cells(button_lists, 1, {{"domain", "1"}});
    fuzz_set_cells(buttons, 1, {{"profile", "1"}, {"user", "3"}});
    rebuild_all_domain_indexes();
}

const char* const states[] = {"idle", "alerting", "ringback", "connected", "onhold", "holding", "", "other"};
const char* const types[] = {"acd", "extcall", "hunt", "", "attendant", "orbit"};
const char* const script_states[] = {"ringing", "next", "connected", "waiting", "init", "", "calling"};

bool known_lamp(const str& lamp)
{
    const char* const words[] = {"", "on", "off", "hold", "pickup", "park"};
    for (const char* w : words)
        if (lamp == w)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_scratch_directory();
    cobjs.clear();
    legs.clear();
    fuzz_field_reader in{(const char*)data, (const char*)data + size};
    int call_objects = 1 + in.number(6);
    for (int i = 0; i < call_objects && in.more(); i++) {
        int row = cobjs.new_row(false);
        cobjs.set(row, "state", states[in.number(8)], false, false);
        cobjs.set(row, "type", types[in.number(6)], false, false);
        cobjs.set(row, "is", script_states[in.number(7)], false, false);
        cobjs.set(row, "iu", str(in.number(10), 0), false, false);
        cobjs.set(row, "leg", str(in.number(9), 0), false, false);
        cobjs.set(row, "ss", in.next(), false, false);
        cobjs.set(row, "from", in.next(), false, false);
        cobjs.set(row, "to", in.next(), false, false);
    }
    while (in.more() && legs.row_count() < 8) {
        int row = legs.new_row(false);
        legs.set(row, "ref", str(in.number(8), 0), false, false);
        legs.set(row, "ext", str(in.number(4), 0), false, false);
        legs.set(row, "state", states[in.number(8)], false, false);
        legs.set(row, "inbound", in.number(2) ? "true" : "false", false, false);
        legs.set(row, "to", in.next(), false, false);
        legs.set(row, "from", in.next(), false, false);
        legs.set(row, "trunk", in.number(2) ? "1" : "", false, false);
    }
    colines.set(1, "leg", str(in.number(10), 0), false, false);
    colines.set(1, "user", str(in.number(3), 0), false, false);
    colines.set(1, "ts", in.next(), false, false);
    extensions.set(1, "vm_indicator", in.next(), false, false);
    extensions.set(1, "cfa", in.next(), false, false);
    for (int account_id = 0; account_id <= 9; account_id++) {
        for (int long_form = 0; long_form < 2; long_form++) {
            button_state state;
            account_button_state(account_id, state, long_form != 0);
            fuzz_check(known_lamp(state.c));
        }
        button_state kinds;
        cell_button_state(account_id, kinds);
        mwi_button_state(account_id, kinds);
        park_button_state(account_id, kinds);
        fuzz_check(known_lamp(kinds.c));
    }
    button_state line;
    shared_line_button_state(1, line);
    fuzz_check(known_lamp(line.c));
    return 0;
}
