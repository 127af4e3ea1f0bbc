// libFuzzer target: the nine trunk and system event handlers over arbitrary
// event content, on a scratch working directory with one domain, two
// extensions (one an administrator), their registrations and a trunk. The
// first byte picks the handler. A password may leave only in a SendPassword,
// and the rejected certificates never pass their bound.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "accounts/alias_index.h"
#include "calls/system_events.h"
#include "corebus/corebus.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"
#include "settings/settings.h"

namespace {

void set_cells(table& t, int row, std::initializer_list<std::pair<const char*, const char*>> cells)
{
    for (auto& cell : cells)
        t.set(row, cell.first, cell.second, false, false);
}

void enter_scratch_directory()
{
    if (!fuzz_enter_scratch_directory("pbx-system-events-fuzz"))
        return;
    load_table_schema();
    set_cells(domains, 1, {{"name", "localhost"}});
    set_cells(domain_alias, 1, {{"domain", "1"}, {"name", "localhost"}});
    set_cells(users, 1, {{"alias", "1"}, {"domain", "1"}, {"type", "extensions"}, {"id", "1"}});
    set_cells(users, 2, {{"alias", "2"}, {"domain", "1"}, {"type", "extensions"}, {"id", "2"}});
    set_cells(user_alias, 1, {{"user", "1"}, {"domain", "1"}, {"name", "41"}});
    set_cells(user_alias, 2, {{"user", "2"}, {"domain", "1"}, {"name", "42"}});
    set_cells(extensions, 1, {{"password", "fuzz-secret"}});
    set_cells(extensions, 2, {{"password", "fuzz-secret"}, {"admin", "true"}});
    set_cells(registrations, 1, {{"callid", "r1"}, {"fuser", "1"}, {"tuser", "1"}});
    set_cells(registrations, 2, {{"callid", "r2"}, {"fuser", "2"}, {"tuser", "2"}});
    set_cells(trunks, 1, {{"name", "t"}, {"send_email", "all"}});
    set_setting_raw(setting_message_management, "true");
    rebuild_all_domain_indexes();
}

// The password may reach a command only in a SendPassword, unless the event
// itself carried the same text (a message body, say), which then goes on as
// the event's own content.
void check_commands(bool input_has_secret)
{
    srv_queue_mutex.lock();
    for (const str& text : srv_queue)
        fuzz_check(input_has_secret || text.find(str("fuzz-secret")) < 0 ||
                   text.find(str("<sns:SendPassword>")) >= 0);
    srv_queue.clear();
    srv_queue_mutex.unlock();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_scratch_directory();
    if (size == 0)
        return 0;
    str content(data + 1, (int)size - 1);
    void (*const handlers[])(const str&) = {
        soap_black_list_adr, soap_trunk_status, soap_admin_email,         soap_file_written,
        soap_tapi,           soap_message,      soap_dns_response,        soap_request_password,
        soap_report_rejected_certificate,
    };
    handlers[data[0] % 9](content);
    check_commands(content.find(str("fuzz-secret")) >= 0);
    int rejected = certificates.count_rows("type", "rc") + certificates.count_rows("type", "rs");
    fuzz_check(rejected <= 1000);
    // Keep the tables from growing over a long run.
    if (accesslist.row_count() > 100)
        accesslist.clear();
    if (certificates.row_count() > 1100)
        certificates.clear();
    return 0;
}
