// Provisioning files expanded per CPU-second: a 200-line XML template of
// account, network and button values whose address-book loop walks 50
// entries, and the same with 500 entries (phones that boot together all fetch
// their files at once). The tables are an extension of one domain in memory.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <vector>

#include "db/schema.h"
#include "db/schema_load.h"
#include "provisioning/template_processor.h"

namespace {

// Builds one account with its domain, buttons and address book as table rows, then times the
// expansion of one generated template against them. template_tables does its work once per
// process, while address_book rebuilds its rows on each call, so the two arguments differ only in
// the number of entries. Template and variables are made before the timed loop, which covers the
// expansion and the release of its result.
void set_cells(table& t, int row, std::initializer_list<std::pair<const char*, const char*>> cells)
{
    for (auto& cell : cells)
        t.set(row, cell.first, cell.second, false, false);
}

// The library may call the benchmark function several times while it settles the iteration count,
// so the flag keeps the schema and rows from being set up again.
void template_tables()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    char scratch[] = "/tmp/pbx-pnp-template-XXXXXX";
    if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0)
        abort();
    load_table_schema();
    set_cells(domains, 1, {{"name", "example.org"}, {"mb_prefix", "*97"}, {"prov_user", "admin"}});
    set_cells(users, 1, {{"alias", "1"}, {"domain", "1"}, {"type", "extensions"}, {"id", "1"}});
    set_cells(user_alias, 1, {{"user", "1"}, {"domain", "1"}, {"name", "201"}});
    set_cells(extensions, 1, {{"password", "secret&1"}, {"web_pass", "web"}, {"first_name", "Ann"},
                              {"display_name", "Lee"}, {"buddies", "202 203 204"}, {"profile", "1"}});
    set_cells(button_lists, 1, {{"domain", "1"}});
    // The pointer from str(key, 0).c_str() stays valid because the temporary lives until the
    // set_cells call ends.
    for (int key = 1; key <= 10; key++)
        set_cells(buttons, key, {{"profile", "1"}, {"number", str(key, 0).c_str()}, {"type", "line"}});
    set_cells(pnp_parms, 1, {{"name", "server"}, {"value", "{ip-adr}"}});
}

// The address book of the account: count entries of its own.
void address_book(int count)
{
    // Rows of an earlier, larger book would otherwise remain beyond count.
    adrbook.clear();
    for (int i = 1; i <= count; i++) {
        // Entry 7 gets the number +49301000007 and the speed value *7.
        str number = str::format("+49301%06d", format_arg(i));
        set_cells(adrbook, i, {{"domain", "1"}, {"user", "1"}, {"first", "First"}, {"name", "Name"}});
        adrbook.set(i, "number", number, false, false);
        adrbook.set(i, "speed", "*" + str(i, 0), false, false);
    }
}

str two_hundred_lines()
{
    str t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings>\n";
    const char* const lines[] = {
        "<user_name idx=\"1\">{account}</user_name>",      "<user_pass idx=\"1\">{password}</user_pass>",
        "<user_host idx=\"1\">{domain}</user_host>",       "<user_realname idx=\"1\">{display-name}</user_realname>",
        "<user_outbound idx=\"1\">{outbound-proxy}</user_outbound>", "<server>{parameter server}</server>",
        "<mwi idx=\"1\">{mwicallback}</mwi>",              "<hash>{webhash}</hash>",
        "<buddy>{buddy 2}</buddy>",                        "<setting_server>{http-url}</setting_server>",
    };
    // Each of the ten lines comes 19 times; with 2 lines before, 3 for the address book, 5 keys
    // and the closing tag the text has 201 lines.
    for (int i = 0; i < 190; i++)
        t.append(str(lines[i % 10]) + "\n");
    t.append("<tbook>\n{adrbook-start}<item name=\"{adrbook-name}\" number=\"{adrbook-number}\" "
             "speed=\"{adrbook-speed}\"/>\n{adrbook-end}</tbook>\n");
    for (int key = 1; key <= 5; key++)
        t.append(str::format("<fkey idx=\"%d\">{enum_button %d none line=line}</fkey>\n", key, key));
    t.append("</settings>\n");
    return t;
}

void BM_pnp_template(benchmark::State& state)
{
    template_tables();
    address_book((int)state.range(0));
    str text = two_hundred_lines();
    std::vector<int> ids = {1};
    std::map<str, str> variables = {{str("ip"), str((u8)127, (u8)0, (u8)0, (u8)1)}, {str("mac"), str("0004F2000001")}};
    size_t bytes = 0;
    for (auto _ : state) {
        str out = expand_pnp_template(text, str("phone.xml"), str("xml"), ids, variables, 1);
        bytes = (size_t)out.length();
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = (double)bytes;
    // One item is one expanded file, and with the default CPU clock the reported rate is files per
    // CPU-second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_pnp_template)->Arg(50)->Arg(500);

}  // namespace
