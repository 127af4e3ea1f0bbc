// libFuzzer target: arbitrary call tables (call objects with any state,
// type, parties and script account; legs with any call object, extension and
// Call-ID; a CO line held by any leg) read into the dialog snapshot of every
// account type, rendered as dialog elements and presence notes. Every
// document must be well-formed XML (libxml2, an independent parser, linked
// into this program only).
#include <unistd.h>

#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "accounts/alias_index.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "fuzz/fuzz_call_tables.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_fields.h"
#include "fuzz/fuzz_scratch.h"
#include "registrar/dialog_info_body.h"
#include "registrar/dialog_snapshots.h"
#include "registrar/presence_publishing.h"

namespace {

void enter_scratch_directory()
{
    // The target calls this for every input, but the tables are filled only when the helper
    // returns true; the accounts then stay for later inputs.
    if (!fuzz_enter_scratch_directory("pbx-dialog-snapshot-fuzz"))
        return;
    load_table_schema();
    fuzz_set_cells(domains, 1, {{"name", "localhost"}});
    fuzz_set_cells(domain_alias, 1, {{"domain", "1"}, {"name", "localhost"}});
    fuzz_account(1, "extensions", "41");
    fuzz_account(2, "extensions", "42");
    fuzz_account(3, "colines", "line");
    fuzz_account(4, "srvflags", "flag");
    fuzz_account(5, "acds", "queue");
    fuzz_account(6, "hunts", "sales");
    // A type that is none of the real ones, so the collector also meets an account it cannot
    // classify.
    fuzz_account(7, "nonsense", "odd");
    // fuzz_account gives both 41 and 42 details row 1, so this one row sets dnd for both.
    fuzz_set_cells(extensions, 1, {{"dnd", "true"}});
    // The index is built from the alias rows, so this comes after the last account.
    rebuild_all_domain_indexes();
    xmlInitParser();
}

// The empty and unknown states are deliberate. The bounds 8 and 5 passed to in.number below must
// match these two arrays: a larger bound could read past the end, a smaller one leaves entries
// untested.
const char* const states[] = {"idle", "alerting", "ringback", "connected", "onhold", "holding", "", "other"};
const char* const types[] = {"acd", "extcall", "hunt", "", "attendant"};

bool well_formed(const str& document)
{
    // Without the recover option a malformed document yields null. The flags bar network access
    // and keep parser messages out of the fuzzer's output.
    xmlDocPtr doc = xmlReadMemory(document.data(), document.length(), "fuzz.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr)
        return false;
    // The tree belongs to the caller; keeping it would leak on each document.
    xmlFreeDoc(doc);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_scratch_directory();
    cobjs.clear();
    legs.clear();
    fuzz_field_reader in{(const char*)data, (const char*)data + size};
    int call_objects = 1 + in.number(4);
    // The input may run out before the chosen count is reached; an empty input makes no call
    // object.
    for (int i = 0; i < call_objects && in.more(); i++) {
        int row = cobjs.new_row(false);
        cobjs.set(row, "state", states[in.number(8)], false, false);
        cobjs.set(row, "type", types[in.number(5)], false, false);
        cobjs.set(row, "iu", str(in.number(8), 0), false, false);
        cobjs.set(row, "is", in.number(2) ? "connected" : "", false, false);
        cobjs.set(row, "leg", str(in.number(6), 0), false, false);
        // The order of the reads from in is the input format, so moving one changes what saved
        // inputs mean.
        cobjs.set(row, "from", in.next(), false, false);
        cobjs.set(row, "to", in.next(), false, false);
    }
    // Six legs at most, however long the input is.
    while (in.more() && legs.row_count() < 6) {
        int row = legs.new_row(false);
        legs.set(row, "ref", str(in.number(6), 0), false, false);
        legs.set(row, "ext", str(in.number(4), 0), false, false);
        legs.set(row, "cid", in.next(), false, false);
    }
    // Row 1 is overwritten rather than cleared, so no leg number survives from the previous input.
    colines.set(1, "leg", str(in.number(7), 0), false, false);
    srvflags.set(1, "state", in.number(2) ? "true" : "false", false, false);
    // Account 8 was never set up, which covers an id without a users row.
    for (int account_id = 1; account_id <= 8; account_id++) {
        dialog_snapshot snapshot;
        collect_account_dialogs(snapshot, account_id);
        str inner;
        // The elements share one document, so a single badly escaped value in any dialog fails the
        // check; an empty snapshot must still give a parsable document.
        for (const account_dialog& d : snapshot)
            inner += dialog_xml(d);
        fuzz_check(well_formed(make_dialog_info(1, str("sip:x@localhost"), inner)));
        fuzz_check(well_formed(presence_document(snapshot, account_id)));
    }
    return 0;
}
