// libFuzzer target: the application's four registration handlers over
// arbitrary event content, on a scratch working directory with one domain
// and two extensions. The first byte picks the handler; a fifth choice sends
// the rest as the body of an accepted feature-event subscription, so the
// feature request reader sees arbitrary text too. Every answer must carry a
// code of the refusal table or 200, and no password may reach an answer's
// explanation.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "accounts/alias_index.h"
#include "calls/registration_events.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "fuzz/fuzz_check.h"
#include "registrar/registration_answer_hooks.h"
#include "runtime/xml.h"

namespace {

std::string scratch;

void remove_scratch_directory()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

void check_answer(const str&, unsigned, int code, const str& explanation, int expires)
{
    fuzz_check(code == 200 || code == 403 || code == 404 || code == 489);
    fuzz_check(explanation.find(str("fuzz-secret")) < 0);
    fuzz_check(expires >= 0);
}

void check_policy(bool, const str&, const str&, const str&, const str&, const str&, const str&)
{
}

void check_password(const str&, const str&)
{
}

void set_cells(table& t, int row, std::initializer_list<std::pair<const char*, const char*>> cells)
{
    for (auto& cell : cells)
        t.set(row, cell.first, cell.second, false, false);
}

void enter_scratch_directory()
{
    if (!scratch.empty())
        return;
    char name[] = "/tmp/pbx-registration-handlers-fuzz-XXXXXX";
    fuzz_check(mkdtemp(name) != nullptr && chdir(name) == 0);
    scratch = name;
    atexit(remove_scratch_directory);
    load_table_schema();
    set_cells(domains, 1, {{"name", "localhost"}, {"code_park", "*8"}});
    set_cells(domain_alias, 1, {{"domain", "1"}, {"name", "localhost"}});
    set_cells(users, 1, {{"alias", "1"}, {"domain", "1"}, {"type", "extensions"}, {"id", "1"}});
    set_cells(users, 2, {{"alias", "2"}, {"domain", "1"}, {"type", "extensions"}, {"id", "2"}});
    set_cells(user_alias, 1, {{"user", "1"}, {"domain", "1"}, {"name", "41"}});
    set_cells(user_alias, 2, {{"user", "2"}, {"domain", "1"}, {"name", "42"}});
    set_cells(extensions, 1, {{"password", "fuzz-secret"}});
    set_cells(extensions, 2, {{"password", "fuzz-secret"}, {"admin", "true"}});
    rebuild_all_domain_indexes();
    registration_answer_calls = {check_answer, check_policy, check_password};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_scratch_directory();
    if (size == 0)
        return 0;
    str content(data + 1, (int)size - 1);
    switch (data[0] % 5) {
    case 0:
        soap_register_request(content);
        break;
    case 1:
        soap_get_register_policy(content);
        break;
    case 2:
        soap_rru(content);
        break;
    case 3:
        soap_register_expires(content);
        break;
    default:
        soap_register_request(str("<Call-ID>f</Call-ID><From>sip:41@localhost</From><To>sip:41@localhost</To>"
                                  "<Expires>60</Expires><UserAgent>orva</UserAgent><Event>as-feature-event</Event>"
                                  "<Contact>sip:41@127.0.0.1</Contact><Body>") +
                              xml_escape(content) + "</Body>");
        break;
    }
    // Keep the tables from growing over a long run.
    if (registrations.row_count() > 100) {
        registrations.clear();
        regidx.clear();
    }
    return 0;
}
