// libFuzzer target: the LDAP server's input and the TAPI actions and line
// events over arbitrary bytes, on a scratch working directory with one
// domain, two extensions (one with a mobile number), address-book rows, an
// x-tapi subscription of the first and a tagged leg. Byte 0 picks the entry
// (LDAP input unbound, LDAP input bound, a TAPI request, a line event of the
// leg with the rest as its tag). LDAP answers are whole messages and never
// carry the web password; nothing grows from one input to the next.
#include <cstddef>
#include <cstdint>

#include "accounts/alias_index.h"
#include "apis/ber.h"
#include "apis/ldap_server.h"
#include "apis/tapi_actions.h"
#include "apis/tapi_line_events.h"
#include "corebus/corebus.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_fields.h"
#include "fuzz/fuzz_scratch.h"

namespace {

void set_call()
{
    fuzz_set_cells(cobjs, 1, {{"type", "caller"}, {"domain", "1"}, {"leg", "1"}});
    fuzz_set_cells(legs, 1, {{"ref", "1"}, {"id", "77"}, {"state", "connected"}, {"tapi", "1 3"}});
}

void enter_scratch_directory()
{
    if (!fuzz_enter_scratch_directory("pbx-ldap-tapi-fuzz"))
        return;
    load_table_schema();
    fuzz_set_cells(domains, 1, {{"name", "localhost"}});
    fuzz_set_cells(domain_alias, 1, {{"domain", "1"}, {"name", "localhost"}});
    fuzz_set_cells(users, 1, {{"alias", "1"}, {"domain", "1"}, {"type", "extensions"}, {"id", "1"}});
    fuzz_set_cells(users, 2, {{"alias", "2"}, {"domain", "1"}, {"type", "extensions"}, {"id", "2"}});
    fuzz_set_cells(user_alias, 1, {{"user", "1"}, {"domain", "1"}, {"name", "41"}});
    fuzz_set_cells(user_alias, 2, {{"user", "2"}, {"domain", "1"}, {"name", "42"}});
    fuzz_set_cells(extensions, 1, {{"web_pass", "fuzz-secret"}, {"first_name", "Jo"}, {"display_name", "Doe"},
                              {"cell_dis", "0171 0172"}});
    fuzz_set_cells(extensions, 2, {{"web_pass", "fuzz-secret"}, {"first_name", "Al"}});
    fuzz_set_cells(adrbook, 1, {{"domain", "1"}, {"user", "1"}, {"first", "Jonas"}, {"display_number", "1"}});
    fuzz_set_cells(adrbook, 2, {{"domain", "1"}, {"name", "Adams"}, {"display_number", "2"}});
    fuzz_set_cells(registrations, 1, {{"callid", "t1"}, {"fuser", "1"}, {"tuser", "1"}, {"event", "x-tapi"},
                                 {"contact", "<sip:41@127.0.0.1:5099>"}});
    rebuild_all_domain_indexes();
    set_call();
}

// Every answer is one whole SEQUENCE after the other.
void check_replies(const str& replies)
{
    fuzz_check(replies.find(str("fuzz-secret")) < 0);
    for (int at = 0; at < replies.length();) {
        ber_element e;
        fuzz_check(ber_read_element(replies, at, replies.length(), e) && e.tag == 0x30);
        at = e.end;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_scratch_directory();
    if (size == 0)
        return 0;
    str content(data + 1, (int)size - 1);
    int mode = data[0] % 4;
    if (mode < 2) {
        ldap_connection connection;
        connection.account = mode;
        str input = content;
        ldap_process_input(input, connection);
        fuzz_check(input.length() <= content.length());
        check_replies(connection.replies);
    } else if (mode == 2) {
        process_tapi_request(1, content);
    } else {
        tapi_notify_call_state(1, content);
    }
    // The call a request started or ended, and the commands for the core,
    // go with the input.
    srv_queue_mutex.lock();
    srv_queue.clear();
    srv_queue_mutex.unlock();
    legs.clear();
    cobjs.clear();
    set_call();
    return 0;
}
