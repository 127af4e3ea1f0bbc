// The router hands a response of a port's dialog to the port in place (the
// port may change it, as it does the code of a redirect it follows) and ends
// the port by the code the port left: a failed INVITE or a final answer to
// BYE releases it, a redirect the port followed (299) or anything else
// leaves it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sip/request_router.h"
#include "sip/request_router_hooks.h"
#include "sip/sip_packet.h"
#include "tests/common/text.h"

namespace request_router_responses_test {

const int slot = 9;
const sip_packet* handed = nullptr;
std::vector<int> released;

void take_response(int, sip_packet& response)
{
    handed = &response;
    if (response.code >= 300 && response.code < 400)
        response.code = 299;
}

void note_release(int s)
{
    released.push_back(s);
}

sip_packet response_of(const char* method, int code, const char* reason)
{
    name_addr from, to;
    from.set(str("<sip:pbx@127.0.0.1>"));
    from.set_tag(str("ours"));
    to.set(str("<sip:peer@127.0.0.1>"));
    sip_packet request{str(method), from, to, str("router-responses"), str::null};
    request.cseq = 3;
    request.vias.push_back(str("SIP/2.0/UDP 127.0.0.1:5060;branch=z9hG4bK-ours"));
    sip_packet response(code, str(reason), request);
    response.port_index = slot;
    return response;
}

TEST(request_router_responses, the_port_takes_the_response_in_place_and_the_release_goes_by_the_code_it_left)
{
    struct row {
        const char* method;
        int code;
        const char* reason;
        int code_after;     // as the port left it
        bool released;
    };
    const row rows[] = {
        {"INVITE", 302, "Moved Temporarily", 299, false},
        {"INVITE", 486, "Busy Here", 486, true},
        {"INVITE", 180, "Ringing", 180, false},
        {"INVITE", 200, "OK", 200, false},
        {"BYE", 200, "OK", 200, true},
    };
    router_port_calls = {};
    router_port_calls.on_response = &take_response;
    router_port_calls.release = &note_release;
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.method << " " << r.code);
        handed = nullptr;
        released.clear();
        sip_packet response = response_of(r.method, r.code, r.reason);
        ASSERT_EQ(text_of(response.cseq_method), r.method);
        travel_backward(response);
        EXPECT_EQ(handed, &response);
        EXPECT_EQ(response.code, r.code_after);
        EXPECT_EQ(released, r.released ? std::vector<int>{slot} : std::vector<int>{});
    }
    router_port_calls = {};
}

} // namespace request_router_responses_test
