// libFuzzer target: arbitrary provisioning templates expanded for an
// extension with buttons, paging groups, an address book and parameters
// whose values come from the input too (so they may call each other). The
// first input byte picks the encoding and the ids; the rest up to a zero byte
// is the template, what follows it the value of parameter "a". Nothing may
// crash or recurse without bound, and with the encoding "xml" no value may
// bring a "<" into a text whose template and parameter have none.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "db/schema.h"
#include "db/schema_load.h"
#include "fuzz/fuzz_call_tables.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"
#include "provisioning/template_processor.h"

namespace {

void enter_scratch_directory()
{
    if (!fuzz_enter_scratch_directory("pbx-pnp-template-fuzz"))
        return;
    load_table_schema();
    fuzz_set_cells(domains, 1, {{"name", "localhost"}, {"mb_prefix", "*97"}, {"dp", "a"}});
    fuzz_account(1, "extensions", "41");
    fuzz_set_cells(extensions, 1, {{"password", "p&<w>"}, {"buddies", "42 43"}, {"profile", "1"},
                                   {"display_name", "\"A\" <b>"}});
    fuzz_set_cells(button_lists, 1, {{"domain", "1"}});
    fuzz_set_cells(buttons, 1, {{"profile", "1"}, {"number", "1"}, {"type", "line"}});
    fuzz_set_cells(users, 2, {{"domain", "1"}, {"type", "hoots"}, {"id", "1"}});
    fuzz_set_cells(hoots, 1, {{"mode", "multicast"}, {"ip", "239.0.0.1:5000"}, {"ext", "4*"}});
    fuzz_set_cells(adrbook, 1, {{"domain", "1"}, {"user", "1"}, {"first", "<A>"}, {"speed", "*1"}});
    fuzz_set_cells(adrbook, 2, {{"domain", "1"}, {"user", ""}, {"name", "B&"}});
    fuzz_set_cells(pnp_parms, 1, {{"name", "b"}, {"value", "{parameter a}{account}"}});
}

int count_of(const str& text, char c)
{
    int n = 0;
    for (int i = 0; i < text.length(); i++)
        n += text.at(i) == c;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_scratch_directory();
    if (size == 0)
        return 0;
    const char* text = reinterpret_cast<const char*>(data) + 1;
    size_t rest = size - 1, split = 0;
    while (split < rest && text[split] != 0)
        split++;
    str body(text, (int)split);
    str value = split < rest ? str(text + split + 1, (int)(rest - split - 1)) : str();
    pnp_parms.set(2, "name", "a", false, false);
    pnp_parms.set(2, "value", value, false, false);
    bool xml = data[0] & 1;
    std::vector<int> ids;
    if (data[0] & 2)
        ids = {1, 1};
    std::map<str, str> variables = {{str("ip"), str((u8)127, (u8)0, (u8)0, (u8)1)}, {str("q"), str("\"<x>")}};
    str out = expand_pnp_template(body, str("fuzz.cfg"), xml ? str("xml") : str(), ids, variables, 1);
    // Every "<" of the output comes from the template or the parameter's text
    // (also percent-encoded, as a raw button mapping): the values (the
    // password, names and the query hold some) are escaped.
    if (xml && count_of(body, '<') + count_of(body, '%') + count_of(value, '<') + count_of(value, '%') == 0)
        fuzz_check(count_of(out, '<') == 0);
    return 0;
}
