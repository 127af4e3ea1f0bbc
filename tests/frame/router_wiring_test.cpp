// The router's hooks as the frame fills them: a new INVITE's port starts its
// message trace with that INVITE (masked), because the receive filter traced
// it before the port existed.
#include <gtest/gtest.h>

#include "frame/router_wiring.h"
#include "media/call_port.h"
#include "sip/port_traces.h"
#include "sip/request_router_hooks.h"
#include "tests/common/text.h"

namespace router_wiring_test {

// Calls the hook directly, with no router or socket running, so the trace checked below can only
// come from start_inbound itself.
TEST(router_wiring, a_new_inbound_port_traces_the_invite_that_opened_it)
{
    router_port_calls = router_port_entries();
    ASSERT_NE(router_port_calls.start_inbound, nullptr);
    std::string text = "INVITE sip:100@pbx.test SIP/2.0\r\nVia: SIP/2.0/UDP 192.0.2.7:5060;branch=z9hG4bK-1\r\n"
                       "From: <sip:200@pbx.test>;tag=a\r\nTo: <sip:100@pbx.test>\r\nCall-ID: wired-1\r\n"
                       "CSeq: 1 INVITE\r\nContact: <sip:200@192.0.2.7>\r\nAuthorization: Digest username=\"200\","
                       "realm=\"pbx.test\",nonce=\"n\",uri=\"sip:100@pbx.test\",response=\"0123456789abcdef\"\r\n"
                       "Content-Length: 0\r\n\r\n";
    sip_packet request(str_of(text));
    request.transport = sip_transport(sip_transport::udp);
    request.peer = ip_adr(str((u8)192, (u8)0, (u8)2, (u8)7), 5060);
    int slot = allocate_call_port(str("wired-1"), str("ltag"));
    ASSERT_GE(slot, 0);
    // Seeded so that a hook which appended to the slot's trace instead of replacing it would fail.
    call_port_traces[slot] = str("left over from an earlier call");
    router_port_calls.start_inbound(slot, request, str_of(text), str::null, str::null);
    std::string trace = text_of(call_port_traces[slot]);
    EXPECT_EQ(trace.find("left over"), std::string::npos);
    // rfind from position 0 matches only at the very start, so the received INVITE has to be the
    // trace's first entry.
    EXPECT_EQ(trace.rfind("Rx: udp:192.0.2.7:5060 (", 0), 0u) << trace;
    EXPECT_NE(trace.find("INVITE sip:100@pbx.test SIP/2.0"), std::string::npos);
    EXPECT_EQ(trace.find("0123456789abcdef"), std::string::npos) << "the Digest response is masked";
    call_port::release(slot);
    // The hook table outlives this test, so it is emptied again for whatever runs next in the
    // process.
    router_port_calls = {};
}

} // namespace router_wiring_test
