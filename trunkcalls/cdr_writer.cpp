// trunkcalls/cdr_writer.cpp -- the record of an ending leg: the quality
// graph, the `cdrt` and `cdre` rows, then the domain's destinations.
#include "accounts/account_fields.h"
#include "calls/call_record_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "trunkcalls/cdr_delivery.h"
#include "trunkcalls/cdr_email.h"
#include "trunkcalls/cdr_record.h"
#include "trunkcalls/quality_graph.h"
#include "trunkcalls/trunkcalls.h"
#include "runtime/lock_check.h"

namespace {

const str word_missed = "missed";
const str word_true = "true";
const str type_dialled = "d";
const str type_missed = "m";
const str type_received = "r";

struct record_cell {
    const char* column;
    str cdr_record::*field;
};

// The cells of a `cdrt` row that come straight from the record, in order;
// `i` (the trunk id) and `rec` are set apart.
const record_cell trunk_cells[] = {
    {"cid", &cdr_record::primary_call_id}, {"f", &cdr_record::from},  {"t", &cdr_record::to},
    {"o", &cdr_record::direction_word},    {"r", &cdr_record::remote}, {"l", &cdr_record::local_party},
    {"u", &cdr_record::cost},              {"d", &cdr_record::domain}, {"s", &cdr_record::start},
    {"c", &cdr_record::connect},           {"e", &cdr_record::end},    {"p", &cdr_record::source},
    {"vq", &cdr_record::stat},             {"cmc", &cdr_record::cmc},  {"y", &cdr_record::type},
    {"x", &cdr_record::taken_by},
};

// The same for `cdre`; `ct` and `rec` are set apart.
const record_cell extension_cells[] = {
    {"cid", &cdr_record::primary_call_id}, {"i", &cdr_record::primary_call_id}, {"f", &cdr_record::from},
    {"t", &cdr_record::to},                {"o", &cdr_record::direction_word},  {"u", &cdr_record::ext},
    {"r", &cdr_record::leg_to},            {"d", &cdr_record::domain},          {"s", &cdr_record::start},
    {"c", &cdr_record::connect},           {"e", &cdr_record::end},             {"p", &cdr_record::source},
    {"vq", &cdr_record::stat},             {"cmc", &cdr_record::cmc},           {"y", &cdr_record::type},
};

template <int count>
int write_record_row(table& records, const record_cell (&cells)[count], const cdr_record& record, const char* extra,
                     const str& extra_value)
{
    int row = records.new_row(false);
    if (row == 0)
        return 0;
    for (const record_cell& c : cells)
        records.set(row, c.column, record.*c.field, false, false);
    records.set(row, extra, extra_value, false, false);
    if (!record.rec.empty())
        records.set(row, column::rec, record.rec, false, false);
    records.write_row(row, true);
    return row;
}

void write_trunk_record(const cdr_record& record, const walltime& now)
{
    write_record_row(cdrt, trunk_cells, record, "i", str(record.trunk_id, 0));
    purge_old_cdrs(setting_cdr_keep, now, cdrt, column::s);
}

// An extension leg is recorded when it was answered, or as the one missed
// record of a call whose legs rang the extension: the legs of one call find
// the first record by the primary Call-ID and the same From text.
void write_extension_record(const cdr_record& record, const walltime& now)
{
    int earlier = cdre.find_row(column::i, record.primary_call_id);
    bool recorded = earlier != 0 && cdre.get(earlier, column::f) == record.from;
    // A missed call is one that rang the extension: a leg sent to it.
    bool missed = !recorded && record.tr == word_missed && !record.inbound;
    if (!missed && record.connect.empty())
        return;
    const str& call_type = record.inbound ? type_dialled : missed ? type_missed : type_received;
    int row = write_record_row(cdre, extension_cells, record, "ct", call_type);
    purge_old_cdrs(setting_cdr_keep, now, cdre, column::s);
    if (row != 0 && get_extension_field(record.extension_id, column::email_all) == word_true)
        send_cdr_email(row);
}

}  // namespace

void write_leg_cdr(int call_object, int leg)
{
    expect_ctrl_run_mutex();
    walltime now = walltime_now();
    cdr_record record;
    gather_cdr_record(call_object, leg, now, record);
    // Ten times the score; a report without one gives 127, which stays out
    // of the graph.
    int mos = vq_report_mos(record.stat);
    if (mos >= 1 && mos <= 50)
        record_call_quality(mos, cdr_seconds(record.start), cdr_seconds(record.end), record.domain_id,
                            record.trunk_id != 0);
    if (record.trunk_id != 0)
        write_trunk_record(record, now);
    if (record.extension_id != 0)
        write_extension_record(record, now);
    str destinations = domains.get(record.domain_id, column::cdr_adr);
    bool domain_list = !destinations.empty();
    if (!domain_list)
        destinations = get_setting(setting_soap_cdr_adr);
    deliver_cdr(record, destinations, domain_list);
}

call_record_hooks call_record_entries()
{
    return call_record_hooks{write_leg_cdr, purge_old_cdrs};
}

cdr_email_hooks cdr_email_entries()
{
    return cdr_email_hooks{send_cdr_email};
}
