// tests/common/sip_router_daemon/sip_router_daemon_main.cpp --
// sip_router_daemon: the daemon with two test accounts, for the tests that
// talk to its request router from outside. Built only with the tests;
// started like pbx. It plays the application's registration answers in
// process (tests/common/registration_answers.h) for two accounts:
// - "alice", password "alice-secret", realm "pbx.test", any source;
// - "bob", password "bob-secret", realm "pbx.test", only from 192.0.2.0/24,
//   so that a request from loopback is refused.
// The CPU load the router sees is the number in the file "test-cpu-load" of
// the working directory (0 without it). The administrator mails and the
// out-of-dialog messages it raises are also written to the log as
// "test event AdminEmail <subject>" and "test event Message <Id>" before they
// go to the bus.
// The plug-and-play definitions are the lines of the environment variable
// PBX_TEST_PNP, each "name<TAB>vendor<TAB>model<TAB>version<TAB>url<TAB>
// content type".
// sip_router_daemon_ports is the same daemon whose call ports take the
// requests of their dialogs: an INVITE is answered 180 "Ringing" (the port
// stays), an ACK not at all, anything else 200 "Ok"; each is logged as
// "test port <slot> <method> trunk=<trunk>". In sip_router_daemon the ports
// refuse every request but an ACK with 501 "Not Supported" and the port of an
// INVITE goes again at once, so that its tests see the router and the
// transactions alone, without a policy or state question that nobody answers.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "corebus/core_events.h"
#include "frame/process.h"
#include "media/call_port.h"
#include "runtime/log.h"
#include "sip/request_router_hooks.h"
#include "sip/sip_words.h"
#include "sip/transactions.h"
#include "provisioning/provisioning_definitions.h"
#include "tests/common/registration_answers.h"

namespace {

int test_cpu_load()
{
    FILE* f = fopen("test-cpu-load", "r");
    int load = 0;
    if (f) {
        if (fscanf(f, "%d", &load) != 1)
            load = 0;
        fclose(f);
    }
    return load;
}

void test_admin_email(const str& type, const str& subject, const str& body, const str& attachment)
{
    if (log_enabled(0, 1))
        log_message(0, 1, str::format("test event AdminEmail %s", subject), str::null);
    event_admin_email(type, subject, body, attachment);
}

void test_message(const str& from, const str& to, const str& type, const str& body, const str& subject,
                  const str& id)
{
    if (log_enabled(0, 1))
        log_message(0, 1, str::format("test event Message Id=%s", id), str::null);
    event_message(from, to, type, body, subject, id);
}

// The fields of one line, empty ones kept (str::field merges separators).
std::vector<str> tab_fields(const std::string& line)
{
    std::vector<str> out(1);
    for (char c : line) {
        if (c == '\t')
            out.emplace_back();
        else
            out.back().append(c);
    }
    return out;
}

void load_test_pnp_entries()
{
    const char* text = getenv("PBX_TEST_PNP");
    std::string rest = text ? text : "";
    provisioning_definitions next = *current_definitions();
    size_t at = 0;
    while (at < rest.size()) {
        size_t end = rest.find('\n', at);
        std::vector<str> f = tab_fields(rest.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? rest.size() : end + 1;
        if (f.size() != 6)
            continue;
        pnp_entry e;
        e.pnp_vendor = f[1];
        e.pnp_model = f[2];
        e.pnp_version = f[3];
        e.pnp_url = f[4];
        e.pnp_content_type = f[5];
        next.pnp_entries[f[0]] = e;
    }
    install_definitions(next);
}

[[maybe_unused]] void test_process_request(int slot, sip_packet& request)
{
    if (log_enabled(0, 1))
        log_message(0, 1, str::format("test port %d %s trunk=%s", slot, request.method, call_ports[slot].trunk_name),
                    str::null);
    if (request.method == m_ack)
        return;
    if (request.method == m_invite)
        send_packet(sip_packet(180, str("Ringing"), request));
    else
        send_packet(sip_packet(200, str("Ok"), request));
}

[[maybe_unused]] void refusing_process_request(int slot, sip_packet& request)
{
    if (request.method != m_ack)
        send_packet(sip_packet(501, str("Not Supported"), request));
    if (request.method == m_invite)
        call_port::release(slot);
}

} // namespace

int main(int argc, char** argv)
{
    // No other thread runs yet: the tables are filled without the lock.
    digest_credentials alice;
    alice.realm = str("pbx.test");
    alice.username = str("alice");
    alice.password = str("alice-secret");
    registration_answers_add(alice);
    digest_credentials bob = alice;
    bob.username = str("bob");
    bob.password = str("bob-secret");
    bob.trusted = str("192.0.2.0/24");
    registration_answers_add(bob);
    load_test_pnp_entries();
    router_load_calls.current_load = test_cpu_load;
    router_event_calls.admin_email = test_admin_email;
    router_event_calls.message = test_message;
#ifdef SIP_ROUTER_DAEMON_PORTS
    router_port_calls.process_request = test_process_request;
#else
    router_port_calls.process_request = refusing_process_request;
#endif
    pbx_main(argc, argv);
}
