// SOAP database requests run in place, as the web connection thread runs
// them once a request is read: DBGet of four cells of an extension row, and
// DBSearch on one condition over adrbook tables of 1 000 and 100 000 rows,
// the first 20 of the rows that match one in ten, and the one row that
// matches (the condition's column has no value index, so the search walks
// the rows: the growth from one size to the other shows it). Rows live in memory only.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "accounts/http_session.h"
#include "apis/soap_dispatch.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/schema_load.h"

namespace {

// The schema's columns in an empty scratch directory.
struct soap_tables {
    soap_tables()
    {
        char name[] = "/tmp/pbx-soap-bench-XXXXXX";
        if (mkdtemp(name) == nullptr || chdir(name) != 0)
            abort();
        load_table_schema();
        // Rows in memory only: refilling the table between sizes removes no files.
        adrbook.persistent = false;
        extensions.set(7, column::first_name, "Ann", false, false);
        extensions.set(7, column::display_name, "Ann Lee", false, false);
        extensions.set(7, column::password, "secret", false, false);
        extensions.set(7, column::email_address, "ann@a.test", false, false);
    }
};

void ensure_tables()
{
    static soap_tables tables;
}

// adrbook with exactly rows 1 to count, every tenth with type "x", the
// middle one with type "z".
void fill_adrbook(int count)
{
    adrbook.clear();
    for (int i = 1; i <= count; i++) {
        adrbook.set(i, column::number, str(i, 0), false, false);
        adrbook.set(i, column::type, i == count / 2 ? "z" : i % 10 == 0 ? "x" : "y", false, false);
    }
}

void run(const str& body, benchmark::State& state)
{
    http_session none;
    for (auto _ : state) {
        int status = 200;
        str reason, reply;
        soap_http_request(none, true, body, status, reason, reply);
        benchmark::DoNotOptimize(reply);
    }
    state.counters["requests_per_second"] = benchmark::Counter((double)state.iterations(),
                                                                   benchmark::Counter::kIsRate);
}

void BM_soap_db_get(benchmark::State& state)
{
    ensure_tables();
    run("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><DBGet>"
        "<Table>extensions</Table><Index>7</Index><Column><Name>first_name</Name></Column><Column>"
        "<Name>display_name</Name></Column><Column><Name>password</Name></Column><Column><Name>email_address"
        "</Name></Column></DBGet></soap:Body></soap:Envelope>", state);
}
BENCHMARK(BM_soap_db_get);

void BM_soap_db_search(benchmark::State& state)
{
    ensure_tables();
    fill_adrbook((int)state.range(0));
    run("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><DBSearch>"
        "<Table>adrbook</Table><Max>20</Max><Column><Name>type</Name><Value>x</Value></Column></DBSearch>"
        "</soap:Body></soap:Envelope>", state);
}
BENCHMARK(BM_soap_db_search)->Arg(1000)->Arg(100000);

// One row matches and no Max: every row is looked at.
void BM_soap_db_search_one_match(benchmark::State& state)
{
    ensure_tables();
    fill_adrbook((int)state.range(0));
    run("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><DBSearch>"
        "<Table>adrbook</Table><Column><Name>type</Name><Value>z</Value></Column></DBSearch>"
        "</soap:Body></soap:Envelope>", state);
}
BENCHMARK(BM_soap_db_search_one_match)->Arg(1000)->Arg(100000);

}  // namespace
