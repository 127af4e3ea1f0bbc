// libFuzzer target: the CSTA request handlers over arbitrary request
// content, on a scratch working directory with two domains, three extensions
// and a registered phone. Byte 0 picks the request name (one past the table:
// an unknown name), byte 1 how the connection stands (bit 0: a session
// started on it first, bit 1: a trusted peer) and, in bits 2 to 4, the
// change that the monitors then hear of (a feature column, or a leg state of
// 201's leg, whose parties are the content); the rest is the element's
// content. Every answer and every event frame is a run of whole frames (two
// zero bytes, their length, the request's invoke id or "9999" for events and
// the device list, an XML declaration), and no stored password ever appears
// in one unless the input itself holds it. The call control requests find a
// connected call of 201 (leg bus name "17") with 200 ("18"), rebuilt for
// each input; a refusal leaves it as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "accounts/alias_index.h"
#include "accounts/csta_event_hooks.h"
#include "apis/csta_call_events.h"
#include "apis/csta_feature_events.h"
#include "apis/csta_monitors.h"
#include "apis/csta_requests.h"
#include "apis/csta_sessions.h"
#include "corebus/corebus.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_fields.h"
#include "net/access_list.h"
#include "web/connection_events.h"
#include "web/http_request.h"

namespace {

const char* const request_names[] = {
    "StartApplicationSession", "StopApplicationSession", "ResetApplicationSessionTimer",
    "GetSwitchingFunctionCaps", "GetLogicalDeviceInformation", "GetCSTAFeatures", "SnapshotDevice",
    "GetSwitchingFunctionDevices", "MonitorStart", "MonitorStop", "AlternateCall", "AnswerCall",
    "ClearConnection", "ConsultationCall", "DeflectCall", "GenerateDigits", "HoldCall", "MakeCall",
    "ReconnectCall", "RetrieveCall", "SingleStepTransferCall", "TransferCall", "GetMessageWaitingIndicator",
    "SetMessageWaitingIndicator", "GetDoNotDisturb", "SetDoNotDisturb", "GetForwarding", "SetForwarding",
    "DirectedPickupCall", "FooBar",
};
const int name_count = (int)(sizeof request_names / sizeof request_names[0]);

// What the monitors hear of after the request: a column change of 201, or
// (a leading "leg:") a state of 201's leg.
const char* const changes[] = {"cfa", "cfb", "cfn", "cfn_timeout", "dnd", "REGISTER", "leg:ringback", "leg:terminated"};

const str header("\0\0\0\x08" "0001", 8);
const str login_content("<applicationInfo><applicationSpecificInfo><SessionLoginInfo><userName>201</userName>"
                "<password>fuzz-secret</password><domain>dom.test</domain></SessionLoginInfo>"
                "</applicationSpecificInfo></applicationInfo>");

std::string scratch;

void remove_scratch_directory()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

void enter_scratch_directory()
{
    if (!scratch.empty())
        return;
    char name[] = "/tmp/pbx-csta-requests-fuzz-XXXXXX";
    fuzz_check(mkdtemp(name) != nullptr && chdir(name) == 0);
    scratch = name;
    atexit(remove_scratch_directory);
    load_table_schema();
    fuzz_set_cells(domains, 1, {{"name", "other.test"}});
    fuzz_set_cells(domain_alias, 1, {{"domain", "1"}, {"name", "other.test"}});
    fuzz_set_cells(domains, 2, {{"name", "dom.test"}});
    fuzz_set_cells(domain_alias, 2, {{"domain", "2"}, {"name", "dom.test"}});
    const char* accounts[][3] = {{"1", "2", "201"}, {"2", "2", "200"}, {"3", "1", "301"}};
    for (auto& a : accounts) {
        fuzz_set_cells(users, atoi(a[0]), {{"alias", a[0]}, {"domain", a[1]}, {"type", "extensions"}, {"id", a[0]}});
        fuzz_set_cells(user_alias, atoi(a[0]), {{"user", a[0]}, {"domain", a[1]}, {"name", a[2]}});
        fuzz_set_cells(extensions, atoi(a[0]), {{"web_pass", "fuzz-secret"}, {"password", "fuzz-secret"}});
    }
    fuzz_set_cells(registrations, 1, {{"tuser", "1"}, {"fuser", "1"}, {"instance", "<urn:uuid:1>"},
                                      {"user_agent", "orva phone"}});
    rebuild_all_domain_indexes();
    csta_event_calls = csta_event_entries();
}

// Whole frames, each with the expected invoke id and a declaration first.
void check_frames(const str& reply, bool secret_in_input)
{
    fuzz_check(secret_in_input || reply.find(str("fuzz-secret")) < 0);
    for (int at = 0; at < reply.length();) {
        fuzz_check(reply.length() - at >= 8 && reply.at(at) == 0 && reply.at(at + 1) == 0);
        int length = reply.at(at + 2) * 256 + reply.at(at + 3);
        fuzz_check(length >= 8 && at + length <= reply.length());
        str id = reply.substr(at + 4, 4);
        fuzz_check(id == "0001" || id == "9999");
        fuzz_check(reply.substr(at + 8, 19) == "<?xml version=\"1.0\"");
        at += length;
    }
}

// The call of 201 and 200, both legs connected: call object 1, legs 1 and 2
// (the tables start empty, numbered from 1, and make rows only on request).
void make_call()
{
    fuzz_check(cobjs.new_row(false) == 1 && legs.new_row(false) == 1 && legs.new_row(false) == 2);
    fuzz_set_cells(cobjs, 1, {{"state", "connected"}, {"leg", "1"}, {"from", "<sip:201@dom.test>"},
                              {"to", "<sip:200@dom.test>"}});
    fuzz_set_cells(legs, 1, {{"ext", "1"}, {"id", "17"}, {"ref", "1"}, {"state", "connected"}, {"inbound", "true"}});
    fuzz_set_cells(legs, 2, {{"ext", "2"}, {"id", "18"}, {"ref", "1"}, {"state", "connected"}});
}

// A refusal changed nothing: both legs still there and connected. (A
// consultation whose new call cannot start has held the call already.)
void check_call_untouched(const str& reply)
{
    if (reply.find(str("<CSTAErrorCode ")) < 0 || reply.find(str("invalidDeviceState")) >= 0)
        return;
    for (int leg = 1; leg <= 2; leg++)
        fuzz_check(legs.get(leg, column::state) == str("connected") && legs.get(leg, column::ref) == str("1"));
}

// Each input starts without calls and with no commands waiting for the core.
void remove_calls()
{
    cobjs.clear();
    legs.clear();
    srv_queue_mutex.lock();
    srv_queue.clear();
    srv_queue_mutex.unlock();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_scratch_directory();
    static tcp_listener none;
    static http_request request(none);
    if (size < 2)
        return 0;
    access_list_reset();
    if (request.connection.conn != nullptr)
        request.connection.conn->peer.adr = data[1] & 2 ? str("\x7f\x00\x00\x01", 4) : str("\x0a\x00\x00\x01", 4);
    request.close_after_sending = false;
    request.csta_session = str();
    if (data[1] & 1) {
        str started = csta_request(request, "StartApplicationSession", header, login_content);
        fuzz_check(started.find(str("StartApplicationSessionPosResponse")) > 0);
    }
    // The features as at the start: a value one input stored is not echoed by the next.
    for (int account = 1; account <= 3; account++)
        fuzz_set_cells(extensions, account, {{"cfa", ""}, {"cfb", ""}, {"cfn", ""}, {"dnd", ""}, {"vm_indicator", ""}});
    str name = request_names[data[0] % name_count];
    str content((const char*)data + 2, (int)size - 2);
    bool secret_in_input = content.find(str("fuzz-secret")) >= 0;
    make_call();
    str reply = name == "FooBar" ? csta_error_reply(header, content) : csta_request(request, name, header, content);
    check_frames(reply, secret_in_input);
    check_call_untouched(reply);
    remove_calls();
    str change = changes[(data[1] >> 2) & 7];
    if (change.left(4) == "leg:") {
        fuzz_set_cells(legs, 1, {{"ext", "1"}, {"id", "17"}, {"inbound", "true"}});
        legs.set(1, column::from, content, false, false);
        legs.set(1, column::to, content.substr(content.length() / 2), false, false);
        csta_notify_leg_state(1, str(), change.substr(4), str("normal"));
        legs.delete_row(1);
    } else {
        csta_notify_feature(1, change, content.left(40));
    }
    // The events of a monitor started on this connection.
    if (request.csta_session.length() > 0)
        check_frames(take_connection_events(request.event_queue()), secret_in_input);
    // Each input starts without sessions and monitors; kept, they would also
    // look like a leak to the fuzzer's leak check after every input that adds one.
    csta_clear_monitors();
    csta_clear_sessions();
    return 0;
}
