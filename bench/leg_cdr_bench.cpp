// Recording an ending leg: write_leg_cdr of a leg with a trunk and an
// extension (a `cdrt` and a `cdre` row, each a row file written at once,
// each followed by the purge), delivered to one SOAP server and one TCP
// receiver (both queued for the web client thread, which does not run here),
// against a `cdrt` of 100 000 rows. Legs per second and CPU per leg, with the
// working directory on tmpfs (/dev/shm) and on the disk (/var/tmp); with
// outputs 1 the domain's list also holds a "file:" entry (one CSV line
// appended) and a "mailto" entry with two addresses (two spool files), and
// the leg carries a voice-quality report (the picture marked). Apart: the CPU
// of the CSV line, of the MIME body and of marking the picture alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "calls/calls.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "email/email_senders.h"
#include "net/http_client.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "trunkcalls/cdr_email.h"
#include "trunkcalls/cdr_file.h"
#include "trunkcalls/cdr_record.h"
#include "trunkcalls/quality_graph.h"
#include "trunkcalls/trunkcalls.h"

namespace {

const int kept_rows = 100000;
const char* const leg_report = "CallID:7\r\nLocalMetrics:\r\nQualityEst:MOSLQ=4.1 MOSCQ=4.0\r\n"
                               "RemoteMetrics:\r\nQualityEst:MOSLQ=4.1 MOSCQ=3.8\r\n";

// A domain with two accounts, a trunk and both destinations (with outputs
// also a file and two mail addresses).
void make_domain(bool outputs)
{
    int domain = domains.new_row(false);
    domains.set(domain, "name", "example.com", false, false);
    domains.set(domain, "cdr_adr",
                outputs ? "http://127.0.0.1:8080/cdr cdr:127.0.0.1:9000 file: mailto:a@b.test;c@d.test"
                        : "http://127.0.0.1:8080/cdr cdr:127.0.0.1:9000",
                false, false);
    for (const char* name : {"201", "202"}) {
        int alias = user_alias.new_row(false);
        int account = users.new_row(false);
        user_alias.set(alias, "name", name, false, false);
        user_alias.set(alias, "domain", str(domain, 0), false, false);
        users.set(account, "alias", str(alias, 0), false, false);
        users.set(account, "type", "extensions", false, false);
    }
    int trunk = trunks.new_row(false);
    trunks.set(trunk, "name", "carrier", false, false);
}

// Rows of the last hour, young enough for the purge to stop at the first.
void fill_trunk_records()
{
    str recent = walltime_now().to_text();
    for (int i = 0; i < kept_rows; i++) {
        int row = cdrt.new_row(false);
        cdrt.set(row, "s", recent, false, false);
        cdrt.set(row, "i", "1", false, false);
        cdrt.set(row, "d", "1", false, false);
        cdrt.set(row, "l", "201", false, false);
    }
}

int make_ending_leg(int& out_call, bool outputs)
{
    out_call = cobjs.new_row(false);
    cobjs.set(out_call, "id", "a84b4c76e66710@pc33.example", false, false);
    cobjs.set(out_call, "from", "\"Alice\" <sip:201@example.com>", false, false);
    cobjs.set(out_call, "to", "<sip:+4930123456@example.com>", false, false);
    cobjs.set(out_call, "domain", "1", false, false);
    cobjs.set(out_call, "ss", walltime_now().to_text(), false, false);
    int leg = new_leg(false, "7", make_call_id(), "<sip:201@example.com>", "<sip:+4930123456@example.com>",
                      out_call, false);
    legs.set(leg, "trunk", "1", false, false);
    legs.set(leg, "ext", "1", false, false);
    legs.set(leg, "connect", walltime_now().to_text(), false, false);
    legs.set(leg, "cr", "+4930123456", false, false);
    legs.set(leg, "cu", "1", false, false);
    legs.set(leg, "source", "192.0.2.7:5060", false, false);
    if (outputs)
        legs.set(leg, "stat", leg_report, false, false);
    return leg;
}

void BM_write_leg_cdr(benchmark::State& state)
{
    std::string base = state.range(0) == 0 ? "/dev/shm" : "/var/tmp";
    std::string pattern = base + "/leg_cdr_bench.XXXXXX";
    char old_dir[4096];
    if (!mkdtemp(pattern.data()) || !getcwd(old_dir, sizeof old_dir) || chdir(pattern.c_str()) != 0) {
        state.SkipWithError("no working directory");
        return;
    }
    load_settings();
    load_table_schema();
    add_cdr_columns();
    load_large_tables(nullptr);
    set_setting_raw(setting_cdr_keep, str("7d"));
    bool outputs = state.range(1) != 0;
    email_senders = email_sender_entries();
    set_setting_raw(setting_email_from, str("pbx@example.com"));
    set_setting_raw(setting_email_global, str("true"));
    make_domain(outputs);
    fill_trunk_records();
    for (auto _ : state) {
        state.PauseTiming();
        int call = 0;
        int leg = make_ending_leg(call, outputs);
        web_requests.clear();
        state.ResumeTiming();
        write_leg_cdr(call, leg);
        state.PauseTiming();
        legs.delete_row(leg);
        cobjs.delete_row(call);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["cdrt_rows"] = cdrt.row_count();
    state.counters["queued_jobs"] = (double)web_requests.size();
    web_requests.clear();
    // Emptied while still in the directory: an emptied table writes its
    // index file, which must not land where the program was started.
    for (table* t : {&cdrt, &cdre, &cdri, &cobjs, &legs, &domains, &users, &user_alias, &trunks})
        t->clear();
    if (chdir(old_dir) == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(pattern, ignored);
    }
}

// The parts of the outputs alone, on a record gathered once: the CSV line,
// the MIME body of the mail, the mark in the picture.
void BM_leg_cdr_output_parts(benchmark::State& state)
{
    // Emptying the tables at the end writes their index files: in a folder
    // of its own, not where the program was started.
    std::string pattern = "/dev/shm/leg_cdr_parts.XXXXXX";
    char old_dir[4096];
    if (!mkdtemp(pattern.data()) || !getcwd(old_dir, sizeof old_dir) || chdir(pattern.c_str()) != 0) {
        state.SkipWithError("no working directory");
        return;
    }
    load_settings();
    load_table_schema();
    add_cdr_columns();
    make_domain(true);
    int call = 0;
    int leg = make_ending_leg(call, true);
    cdr_record record;
    gather_cdr_record(call, leg, walltime_now(), record);
    unsigned now = (unsigned)(walltime_now().ms / 1000);
    for (auto _ : state) {
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(cdr_file_line(record));
        } else if (state.range(0) == 1) {
            str content_type;
            benchmark::DoNotOptimize(
                cdr_mime_body(trunk_cdr_email_text(record), str("text/plain"), record.stat, true, content_type));
        } else {
            record_call_quality(vq_report_mos(record.stat), now - 120, now, 1, true);
        }
    }
    state.SetItemsProcessed(state.iterations());
    for (table* t : {&cobjs, &legs, &domains, &users, &user_alias, &trunks})
        t->clear();
    if (chdir(old_dir) == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(pattern, ignored);
    }
}

}  // namespace

BENCHMARK(BM_write_leg_cdr)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->ArgNames({"disk", "outputs"})
    ->Unit(benchmark::kMicrosecond);
// part 0: the CSV line, 1: the MIME body, 2: the picture's mark.
BENCHMARK(BM_leg_cdr_output_parts)->DenseRange(0, 2)->ArgName("part")->Unit(benchmark::kMicrosecond);
