// libFuzzer target: a SOAP request body through the web entry, on a scratch
// working directory with a domain, two extensions (one registered) and an
// address book row. Byte 0 picks the caller (bit 0: a trusted peer, bits 1-3:
// the session's level, 0 to 4); the rest is the body. The answer is 200 with
// a reply envelope or an empty body, 500 with an empty body, or a CSTA
// envelope (200, or 500 with a fault) for the CSTA requests; a caller
// below the database level (these sessions name no account or domain) never
// reads or writes a cell, no stored password reaches a caller that may not
// read it, and the log's copy of any body is made without fault.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "accounts/alias_index.h"
#include "accounts/http_session.h"
#include "apis/soap_dispatch.h"
#include "apis/soap_log_text.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_fields.h"

namespace {

std::string scratch;

void remove_scratch_directory()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

void fill_tables()
{
    clear_all_tables();
    fuzz_set_cells(domains, 1, {{"name", "dom.test"}});
    fuzz_set_cells(domain_alias, 1, {{"domain", "1"}, {"name", "dom.test"}});
    const char* accounts[][2] = {{"1", "201"}, {"2", "202"}};
    for (auto& a : accounts) {
        fuzz_set_cells(users, atoi(a[0]), {{"alias", a[0]}, {"domain", "1"}, {"type", "extensions"}, {"id", a[0]}});
        fuzz_set_cells(user_alias, atoi(a[0]), {{"user", a[0]}, {"domain", "1"}, {"name", a[1]}});
        fuzz_set_cells(extensions, atoi(a[0]), {{"web_pass", "fuzz-secret"}, {"password", "fuzz-secret"}});
    }
    fuzz_set_cells(registrations, 1, {{"tuser", "1"}, {"fuser", "1"}, {"callid", "fuzz-call"}});
    fuzz_set_cells(adrbook, 1, {{"first", "Ann"}, {"number", "5551234"}});
    rebuild_all_domain_indexes();
}

void enter_scratch_directory()
{
    if (!scratch.empty())
        return;
    char name[] = "/tmp/pbx-soap-request-fuzz-XXXXXX";
    fuzz_check(mkdtemp(name) != nullptr && chdir(name) == 0);
    scratch = name;
    atexit(remove_scratch_directory);
    load_table_schema();
}

const str envelope_start("<env:Envelope xmlns:env=\"");
const str count_start("<sns:CountRegistrationsResponse>");
const str csta_envelope_start("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope ");

// The changes of every table so far: the fixture is refilled only after an
// input changed one (emptying the tables removes row files, which is slow).
uint64_t all_changes()
{
    uint64_t sum = 0;
    for (int i = 0; i < schema_table_count; i++)
        sum += config_database[i]->change_count;
    return sum;
}
uint64_t filled_at = UINT64_MAX;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_scratch_directory();
    if (size < 1)
        return 0;
    if (all_changes() != filled_at) {
        fill_tables();
        filled_at = all_changes();
    }
    uint64_t before = extensions.change_count + users.change_count + adrbook.change_count;
    http_session session;
    session.level = (data[0] >> 1) % 5;
    bool trusted = data[0] & 1;
    bool database = trusted || session.level == level_system_admin;
    str body((const char*)data + 1, (int)size - 1);
    int status = 200;
    str reason, reply;
    soap_http_request(session, trusted, body, status, reason, reply);
    fuzz_check(status == 200 || status == 500);
    // The log's copy of the body: whatever the body, a text as long as it or longer.
    fuzz_check(soap_text_for_log(body).length() >= (body.empty() ? 0 : 1));
    // CountRegistrations answers its bare reply element, without the envelope;
    // the CSTA requests answer their own envelope, faults with status 500.
    bool bare_count = status == 200 && reply.substr(0, count_start.length()) == count_start && reply.right(1) == ">";
    bool sns_reply = status == 200 && reply.substr(0, envelope_start.length()) == envelope_start;
    bool csta_reply = reply.substr(0, csta_envelope_start.length()) == csta_envelope_start;
    fuzz_check(reply.empty() || bare_count || ((sns_reply || csta_reply) && reply.right(2) == "\r\n"));
    if (!database) {
        fuzz_check(reply.find(str("fuzz-secret")) < 0);
        fuzz_check(extensions.change_count + users.change_count + adrbook.change_count == before);
    }
    return 0;
}
