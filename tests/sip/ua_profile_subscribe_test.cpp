// A phone's ua-profile SUBSCRIBE: the first plug-and-play definition that
// matches the announced vendor, model and version gives 200 with Expires 0
// and one NOTIFY to the phone's Contact carrying the expanded profile URL;
// no match, or not exactly one Contact, gives 404 "Unsupported User-Agent".
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "net/web_listeners.h"
#include "sip/pending_packets.h"
#include "sip/ua_profile.h"
#include "tests/common/fake_provisioning.h"
#include "tests/common/log_capture.h"
#include "tests/common/ports.h"
#include "tests/common/text.h"
#include "tests/sip/sip_ports_util.h"
#include "tests/sip/sip_test_util.h"

namespace ua_profile_subscribe_test {

// A fixed port in place of the real lookup, so that a URL with {tftp-port} has a known expansion,
// ending in 6969.
int fake_tftp_port()
{
    return 6969;
}

// Each test fills the fake provisioning table with define, builds a phone's request with subscribe
// and passes it to the handler with offer. The answers travel over real loopback UDP to the phone
// socket, where received collects them: two messages mean 200 and NOTIFY, one means a refusal.
class ua_profile_subscribe : public ::testing::Test {
protected:
    int phone = -1;
    int phone_port = 0;

    void SetUp() override
    {
        log_capture_start();
        pending_packets_clear();
        pending_packet_callids.clear();
        fake_provisioning::remove();
        fake_provisioning::install();
        ua_profile_calls.tftp_port = fake_tftp_port;
        // Our SIP ports have to be open before a test offers a request, because the 200 and the
        // NOTIFY are sent from them.
        open_sip_ports_on("127.0.0.1:" + std::to_string(free_sip_port()), std::to_string(free_sip_port()),
                          std::to_string(free_sip_port()));
        phone = loopback_udp_socket(phone_port);
        ASSERT_GE(phone, 0);
    }
    void TearDown() override
    {
        // The provisioning fake and the TFTP hook are process-wide, so both are taken out again,
        // or later tests in the same binary would still see them.
        fake_provisioning::remove();
        ua_profile_calls.tftp_port = nullptr;
        pending_packets_clear();
        pending_packet_callids.clear();
        close(phone);
    }
    // The name is the key of the table: it decides the order in which definitions are tried, and
    // defining a name again replaces its entry. Vendor, model and version are expressions to match
    // against the Event parameters, not plain values.
    static void define(const char* name, const char* vendor, const char* model, const char* version,
                       const char* url, const char* content_type = "application/url")
    {
        pnp_entry e;
        e.pnp_vendor = str(vendor);
        e.pnp_model = str(model);
        e.pnp_version = str(version);
        e.pnp_url = str(url);
        e.pnp_content_type = str(content_type);
        fake_provisioning::entries()[str(name)] = e;
    }
    // The SUBSCRIBE as the router hands it over: parsed, from the phone's
    // socket, To tagged by the router.
    sip_packet subscribe(const std::string& event, const std::string& user = "MAC:000413A1B2C3",
                         int contacts = 1) const
    {
        std::string p = std::to_string(phone_port);
        std::string contact = "Contact: <sip:" + user + "@127.0.0.1:" + p + ">\r\n";
        std::string text = "SUBSCRIBE sip:" + user + "@pbx.test SIP/2.0\r\n"
                           "Via: SIP/2.0/UDP 127.0.0.1:" + p + ";branch=z9hG4bK-ua1\r\n"
                           "From: <sip:" + user + "@pbx.test>;tag=phone1\r\n"
                           "To: <sip:" + user + "@pbx.test>;tag=pbx1\r\n"
                           "Call-ID: ua-1@phone\r\nCSeq: 1 SUBSCRIBE\r\n" +
                           (contacts >= 1 ? contact : "") + (contacts >= 2 ? contact : "") +
                           "Event: " + event + "\r\nExpires: 3600\r\nContent-Length: 0\r\n\r\n";
        sip_packet r{str_of(text)};
        r.peer = ip_adr(str(127, 0, 0, 1), phone_port);
        r.transport = sip_transport(sip_transport::udp);
        return r;
    }
    // The source is separate from request.peer so that a test can change the address the handler
    // sees without moving the phone's socket. The Event header is looked up under its full name
    // and its compact form "o".
    void offer(const sip_packet& request, const ip_adr& source)
    {
        handle_ua_profile_subscribe(request, request.get_header(str("Event"), str("o")), source);
    }
    void offer(const sip_packet& request) { offer(request, request.peer); }
    std::vector<std::string> received()
    {
        std::vector<std::string> out;
        // The first message may take a second, each later one 200 ms. The loop ends at the first
        // silence, so the size of the result also proves that nothing more came.
        for (std::string m = udp_receive(phone, 1000); !m.empty(); m = udp_receive(phone, 200))
            out.push_back(m);
        return out;
    }
    static std::string first_line(const std::string& m) { return m.substr(0, m.find("\r\n")); }
};

// The vendor is in capitals while the definitions say "oem", so a match also shows that case is
// ignored.
const char* const oem_event = "ua-profile;profile-type=device;vendor=OEM;model=X1;version=2.1";

TEST_F(ua_profile_subscribe, a_matching_phone_gets_200_with_expires_0_then_the_notify_to_its_contact)
{
    // This one comes first by name but asks for another vendor, so its URL in the NOTIFY would
    // mean that matching was skipped.
    define("a-other", "acme", "", "", "http://wrong/");
    define("b-oem", "oem", "", "", "http://{ip-adr}:{http-port}/{path}/{mac}-{vendor}-{model}-{tftp-port}",
           "application/url");
    offer(subscribe(oem_event));
    std::vector<std::string> got = received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(first_line(got[0]), "SIP/2.0 200 Ok");
    EXPECT_EQ(head_value(got[0], "Expires: "), "0");
    EXPECT_EQ(first_line(got[1]), "NOTIFY sip:MAC:000413A1B2C3@127.0.0.1:" + std::to_string(phone_port) + " SIP/2.0");
    EXPECT_EQ(head_value(got[1], "Subscription-State: "), "terminated;reason=noresource");
    EXPECT_EQ(head_value(got[1], "Event: "), "ua-profile");
    EXPECT_EQ(head_value(got[1], "Content-Type: "), "application/url");
    EXPECT_EQ(head_value(got[1], "Call-ID: "), "ua-1@phone");
    // The NOTIFY runs from us to the phone, so the tags change sides: our To tag of the SUBSCRIBE
    // is now in From, and the phone's From tag is in To.
    EXPECT_NE(head_value(got[1], "From: ").find("tag=pbx1"), std::string::npos);
    EXPECT_NE(head_value(got[1], "To: ").find("tag=phone1"), std::string::npos);
    str http_port;
    get_own_web_port(http_port, false, str(127, 0, 0, 1));
    // {vendor} expands to the announced "OEM", not to the definition's expression "oem", and
    // {path} becomes "prov".
    EXPECT_EQ(body_of(got[1]), "http://127.0.0.1:" + text_of(http_port) + "/prov/000413A1B2C3-OEM-X1-6969");
}

struct choice_row {
    const char* why;
    const char* event;
    const char* chosen;     // the definition's URL; "" for the refusal
};

// For vendor OEM, model X1, version 2.1 the walk passes a (empty vendor expression), b (acme), c
// (wants X2) and d (wants a version starting with "1."), and stops at e. Version 1.5 stops at d
// already. Without an announced vendor b wins, so a missing parameter does not rule a definition
// out, while an empty vendor expression does.
TEST_F(ua_profile_subscribe, the_first_matching_definition_in_name_order_is_chosen)
{
    define("a-empty-vendor", "", "", "", "a");
    define("b-acme", "acme", "", "", "b");
    define("c-oem-x2", "oem", "^X2$", "", "c");
    define("d-oem-old", "oem", "X1", "^1\\.", "d");
    define("e-oem", "oem", "", "", "e");
    const choice_row rows[] = {
        {"vendor, model, version", oem_event, "e"},
        {"no vendor: the first with a vendor expression", "ua-profile;model=X1", "b"},
        {"the version selects", "ua-profile;vendor=oem;model=X1;version=1.5", "d"},
        {"quoted, other case", "ua-profile;VENDOR=\"Oem\";model=x2", "c"},
        {"no definition for the vendor", "ua-profile;vendor=other", ""},
    };
    for (const choice_row& r : rows) {
        SCOPED_TRACE(r.why);
        offer(subscribe(r.event));
        std::vector<std::string> got = received();
        ASSERT_FALSE(got.empty());
        if (*r.chosen) {
            ASSERT_EQ(got.size(), 2u);
            // Each definition's URL is a single letter without variables, so the body names the
            // chosen definition directly.
            EXPECT_EQ(body_of(got[1]), r.chosen);
        } else {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(first_line(got[0]), "SIP/2.0 404 Unsupported User-Agent");
        }
    }
}

TEST_F(ua_profile_subscribe, not_exactly_one_contact_or_no_definition_is_refused)
{
    // This definition matches oem_event, so in the loop the number of Contacts alone causes the
    // refusal.
    define("oem", "oem", "", "", "url");
    for (int contacts : {0, 2}) {
        SCOPED_TRACE(contacts);
        offer(subscribe(oem_event, "MAC:000413A1B2C3", contacts));
        std::vector<std::string> got = received();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(first_line(got[0]), "SIP/2.0 404 Unsupported User-Agent");
    }
    // Now the request has its one Contact, and the empty table is the only reason left to refuse
    // it.
    fake_provisioning::entries().clear();
    offer(subscribe(oem_event));
    std::vector<std::string> got = received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(first_line(got[0]), "SIP/2.0 404 Unsupported User-Agent");
}

struct variable_row {
    const char* why;
    const char* user;
    const char* source;     // the phone's address as the router saw it
    const char* url;
    std::string expected;
};

// Each row expands one variable. "MAC:x000413A1B2C3" has 13 characters after the colon, of which
// the last 12 are kept, while the four of "MAC:0004" stay whole. The square brackets around {mac}
// in the second row make an empty expansion visible as "[]".
TEST_F(ua_profile_subscribe, variables_of_the_profile_url)
{
    str http_port, https_port;
    get_own_web_port(http_port, false, str(127, 0, 0, 1));
    get_own_web_port(https_port, true, str(127, 0, 0, 1));
    const std::string https_url = "https://127.0.0.1:" + text_of(https_port) + "/prov";
    // The same URL with each colon written as %3A and each slash as %2F, fit to be an argument
    // inside another URL.
    std::string encoded = "https%3A%2F%2F127.0.0.1%3A" + text_of(https_port) + "%2Fprov";
    const variable_row rows[] = {
        {"the MAC is the last 12 characters", "MAC:x000413A1B2C3", "127.0.0.1", "{mac}", "000413A1B2C3"},
        {"a user without a colon has no MAC", "000413A1B2C3", "127.0.0.1", "[{mac}]", "[]"},
        {"a short MAC stays as it is", "MAC:0004", "127.0.0.1", "{mac}", "0004"},
        {"the HTTPS URL", "MAC:1", "127.0.0.1", "{https-url}", https_url},
        {"the HTTPS URL encoded", "MAC:1", "127.0.0.1", "{https-arg}", encoded},
        {"an IPv6 phone gets the address in brackets", "MAC:1", "::1", "{ip-adr}", "[::1]"},
    };
    define("oem", "oem", "", "", "");
    for (const variable_row& r : rows) {
        SCOPED_TRACE(r.why);
        // Only the URL of the existing entry changes; its vendor expression stays, so every row
        // still matches.
        fake_provisioning::entries()[str("oem")].pnp_url = str(r.url);
        sip_packet request = subscribe(oem_event, r.user);
        offer(request, ip_adr(string_to_ip(str(r.source)), phone_port));
        std::vector<std::string> got = received();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(body_of(got[1]), r.expected);
    }
}

} // namespace ua_profile_subscribe_test
