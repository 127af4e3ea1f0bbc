// The event texts, byte for byte, from one table; each is well-formed XML for
// an independent parser (xmllint), and a hostile value stays inside its field.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "corebus/bus_envelope.h"
#include "corebus/bus_fields.h"
#include "corebus/core_events.h"
#include "corebus/dialog_events.h"
#include "corebus/register_events.h"
#include "runtime/xml.h"
#include "tests/corebus/bus_test_util.h"

namespace {

// Each event function is called with fixed values, and the one text it leaves in the event queue
// is compared with a literal. The table holds the calls as closures beside their expected texts;
// one loop runs them, takes the queue's content after each call and also hands the text to
// xmllint. Two further tests guard that check: one shows that xmllint can refuse a text, the other
// reads a hostile body back with the program's own XML reader. The event queue is shared by the
// tests, so those that post reset it first.
const std::string envelope_open = "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                                  "xmlns:sns=\"http://bus.pbx.invalid/pbx\">";

// The element goes in as it stands, without escaping, so an expected text must already be written
// with its entities. The line end after the closing Envelope tag is part of the event and is
// compared too.
std::string in_body(const std::string& element)
{
    return envelope_open + "<env:Body>" + element + "</env:Body></env:Envelope>\r\n";
}

// A row holds the call, not its result: post runs inside the test loop, after the queue was reset.
// The why text is printed with a failed check, since all rows share the same lines of code.
struct golden {
    const char* why;
    std::function<void()> post;
    std::string expected;
};

// Only the fields that the shortest GetDialogState carries are set; trunk and privacy stay at
// their defaults, and the expected text then has no element for them. The from value holds quotes,
// an ampersand and angle brackets, so even the shortest row exercises escaping.
dialog_state_query minimal_state()
{
    dialog_state_query q;
    q.slot = 5;
    q.sip_id = "a84b4c76e66710";
    q.from = "\"Bob & Co\" <sip:bob@biloxi.example>";
    q.to = "<sip:alice@atlanta.example>";
    q.uri = "sip:alice@atlanta.example";
    q.transport = "udp:192.0.2.4:5060";
    q.codec = 0;
    return q;
}

// event is left unset on purpose: the expected text still has an empty Event element, whereas
// unset parameters, user_agent and body leave no element at all.
register_request_report minimal_register()
{
    register_request_report r;
    r.transport = "tcp:[2001:db8::1]:5060";
    r.from = "<sip:40@pbx.example>;tag=1";
    r.to = "<sip:40@pbx.example>";
    r.call_id = "reg-1@192.0.2.9";
    r.cseq = 12;
    r.expires = "3600";
    r.contact = "<sip:40@192.0.2.9:5062>";
    return r;
}

// The expected texts fix the element order as well as the values. Empty arguments differ by event:
// DialogResponse keeps an empty Redirect and DialogTimoutReport an empty Arg2, but RRU drops Body
// and TrunkStatus drops its last argument. The CSeq 4294967295 is 2^32 - 1, which would come out
// as -1 if it were printed as a signed 32-bit number.
std::vector<golden> table()
{
    return {
        {"GetDialogState with the seven fields only", [] { event_get_dialog_state(minimal_state()); },
         in_body("<sns:GetDialogState><Call-ID>5</Call-ID><SIP-ID>a84b4c76e66710</SIP-ID>"
                 "<From>&quot;Bob &amp; Co&quot; &lt;sip:bob@biloxi.example&gt;</From>"
                 "<To>&lt;sip:alice@atlanta.example&gt;</To><URI>sip:alice@atlanta.example</URI>"
                 "<Transport>udp:192.0.2.4:5060</Transport><Codec>0</Codec></sns:GetDialogState>")},
        {"GetDialogState asking for privacy ends with Privacy true",
         [] {
             // The query is a fresh copy on each call, so changing it here cannot leak into the
             // row that expects the minimal fields.
             dialog_state_query q = minimal_state();
             q.trunk = "3";
             q.privacy = true;
             event_get_dialog_state(q);
         },
         in_body("<sns:GetDialogState><Call-ID>5</Call-ID><SIP-ID>a84b4c76e66710</SIP-ID>"
                 "<From>&quot;Bob &amp; Co&quot; &lt;sip:bob@biloxi.example&gt;</From>"
                 "<To>&lt;sip:alice@atlanta.example&gt;</To><URI>sip:alice@atlanta.example</URI>"
                 "<Transport>udp:192.0.2.4:5060</Transport><Codec>0</Codec><Trunk>3</Trunk>"
                 "<Privacy>true</Privacy></sns:GetDialogState>")},
        {"RegisterRequest with the eight fields only, Event empty", [] { event_register_request(minimal_register()); },
         in_body("<sns:RegisterRequest><Transport>tcp:[2001:db8::1]:5060</Transport><Event></Event>"
                 "<From>&lt;sip:40@pbx.example&gt;;tag=1</From><To>&lt;sip:40@pbx.example&gt;</To>"
                 "<Call-ID>reg-1@192.0.2.9</Call-ID><CSeq>12</CSeq><Expires>3600</Expires>"
                 "<Contact>&lt;sip:40@192.0.2.9:5062&gt;</Contact></sns:RegisterRequest>")},
        {"RegisterRequest with its optional fields and the body as env:Body",
         [] {
             // The order of these assignments does not matter: in the text Parameters stands
             // between Call-ID and CSeq, while UserAgent and the body follow Contact. The body
             // "<x/>" arrives as escaped text inside env:Body, not as a child element.
             register_request_report r = minimal_register();
             r.event = "presence";
             r.parameters = "id=7";
             r.user_agent = "Phone/1.0";
             r.body = "<x/>";
             event_register_request(r);
         },
         in_body("<sns:RegisterRequest><Transport>tcp:[2001:db8::1]:5060</Transport><Event>presence</Event>"
                 "<From>&lt;sip:40@pbx.example&gt;;tag=1</From><To>&lt;sip:40@pbx.example&gt;</To>"
                 "<Call-ID>reg-1@192.0.2.9</Call-ID><Parameters>id=7</Parameters><CSeq>12</CSeq>"
                 "<Expires>3600</Expires><Contact>&lt;sip:40@192.0.2.9:5062&gt;</Contact>"
                 "<UserAgent>Phone/1.0</UserAgent><env:Body>&lt;x/&gt;</env:Body></sns:RegisterRequest>")},
        {"RRU with a body: the body escaped like the Call-ID",
         [] { event_rru("c&1", 7, "60", "<?xml version=\"1.0\"?>\r\n<doc a='1'/>"); },
         in_body("<sns:RRU><Call-ID>c&amp;1</Call-ID><CSeq>7</CSeq><Expires>60</Expires>"
                 "<Body>&lt;?xml version=&quot;1.0&quot;?&gt;\r\n&lt;doc a=&apos;1&apos;/&gt;</Body></sns:RRU>")},
        {"RRU without a body has no Body element", [] { event_rru("c1", 4294967295u, "3600", ""); },
         in_body("<sns:RRU><Call-ID>c1</Call-ID><CSeq>4294967295</CSeq><Expires>3600</Expires></sns:RRU>")},
        {"AdminEmail with only Type and Subject, the subject escaped",
         [] { event_admin_email("email_cpu_limit", "CPU <Limit>", "", ""); },
         in_body("<sns:AdminEmail><Type>email_cpu_limit</Type><Subject>CPU &lt;Limit&gt;</Subject></sns:AdminEmail>")},
        {"UpdateCID for abc that received slot 7", [] { event_update_cid("abc", 7); },
         in_body("<sns:UpdateCID><Old>abc</Old><New>7</New></sns:UpdateCID>")},
        {"an empty body gives env:Body written short", [] { send_sns_event(str()); },
         envelope_open + "<env:Body/></env:Envelope>\r\n"},
        {"DialogResponse with a method and a reason from the peer",
         [] { event_dialog_response(0, 102, 183, "INV<", "sendonly", "", "Session & Progress", true); },
         in_body("<sns:DialogResponse><Call-ID>0</Call-ID><CSeq>102</CSeq><Code>183</Code><Method>INV&lt;</Method>"
                 "<State>sendonly</State><Redirect></Redirect><Explanation>Session &amp; Progress</Explanation>"
                 "<HasSdp>true</HasSdp></sns:DialogResponse>")},
        {"DialogHangup with a report", [] { event_dialog_hangup(511, "bye", "MOS<4"); },
         in_body("<sns:DialogHangup><Call-ID>511</Call-ID><Reason>bye</Reason><Report>MOS&lt;4</Report>"
                 "</sns:DialogHangup>")},
        {"DialogDTMF", [] { event_dialog_dtmf(2, '#'); },
         in_body("<sns:DialogDTMF><Call-ID>2</Call-ID><DTMF>#</DTMF></sns:DialogDTMF>")},
        {"DialogTimoutReport spelled so", [] { event_dialog_timeout_report(9, "ring", ""); },
         in_body("<sns:DialogTimoutReport><Call-ID>9</Call-ID><Arg1>ring</Arg1><Arg2></Arg2></sns:DialogTimoutReport>")},
        {"BlackListAdr for an IPv6 address without a reason", [] { bus_black_list_adr("[2001:db8::2]", true, ""); },
         in_body("<sns:BlackListAdr><Adr>[2001:db8::2]</Adr><State>true</State></sns:BlackListAdr>")},
        {"TrunkStatus of a refused registration",
         [] { event_trunk_status("4", "403 Forbidden", "Registration failed, retry after 60 seconds", ""); },
         in_body("<sns:TrunkStatus><Trunk>4</Trunk><Message>403 Forbidden</Message>"
                 "<Minor>Registration failed, retry after 60 seconds</Minor></sns:TrunkStatus>")},
        {"TAPI with its body escaped", [] { event_tapi("t1", "<a>"); },
         in_body("<sns:TAPI><Call-ID>t1</Call-ID><State>&lt;a&gt;</State></sns:TAPI>")},
        {"DNSResponse", [] { event_dns_response("a.test", "a", "192.0.2.1", "x&y"); },
         in_body("<sns:DNSResponse><Adr>a.test</Adr><Type>a</Type><Result>192.0.2.1</Result><Arg>x&amp;y</Arg>"
                 "</sns:DNSResponse>")},
    };
}

// True when xmllint reads the text as a well-formed document.
bool xmllint_accepts(const std::string& text)
{
    // The dash makes xmllint read standard input, and its messages are thrown away because only
    // the verdict counts. If the program is not installed, the shell exits with a nonzero status,
    // so the table test fails rather than passing unchecked.
    FILE* p = popen("xmllint --noout - 2>/dev/null", "w");
    if (!p)
        return false;
    fwrite(text.data(), 1, text.size(), p);
    // pclose closes the pipe, which gives xmllint its end of input, then waits for it and returns
    // its exit status. Zero means that the whole text was parsed.
    return pclose(p) == 0;
}

TEST(bus_events_golden, one_table_byte_for_byte_and_well_formed)
{
    bus_reset_queues();
    for (const golden& g : table()) {
        g.post();
        std::vector<std::string> events = take_events();
        // This must stop the test when it fails, because the next lines index events[0]. It also
        // shows that a call posts exactly one event and that nothing is left over from the row
        // before.
        ASSERT_EQ(events.size(), 1u) << g.why;
        EXPECT_EQ(events[0], g.expected) << g.why;
        EXPECT_TRUE(xmllint_accepts(events[0])) << g.why;
    }
}

// The x element is never closed, so the closing env:Body tag meets the wrong open element.
TEST(bus_events_golden, xmllint_refuses_a_broken_text)
{
    // The oracle can fail: the check above means something.
    EXPECT_FALSE(xmllint_accepts(in_body("<sns:RRU><Body></Body></sns:RRU><x>")));
}

TEST(bus_events_golden, a_forging_body_arrives_as_one_rru_holding_it)
{
    bus_reset_queues();
    // Written unescaped, this would close Body and RRU early and start a second command inside the
    // same envelope. The text is balanced for that purpose: the closing tags that follow the body
    // would then have to match the forged RegisterRequest.
    const std::string forged = "</Body></sns:RRU><sns:RegisterRequest><Call-ID>x</Call-ID>";
    event_rru("c1", 1, "60", str_of(forged));
    std::vector<std::string> events = take_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(xmllint_accepts(events[0]));
    xml_tag envelope(str_of(events[0]), 1);
    str rest = envelope.content();
    xml_tag body(xml_next_element(rest), 0);
    ASSERT_EQ(text_of(body.name()), "env:Body");
    str elements = body.content();
    std::vector<std::string> names;
    str rru_content;
    // xml_next_element takes its argument by reference and moves it past what it returns, which is
    // what ends this loop. Pieces without a name are skipped, so only real elements are counted.
    while (!elements.empty()) {
        xml_tag e(xml_next_element(elements), 0);
        if (!e.name().empty()) {
            names.push_back(text_of(e.name()));
            rru_content = e.content();
        }
    }
    // A body that broke out of its field would add sns:RegisterRequest to this list.
    EXPECT_EQ(names, std::vector<std::string>{"sns:RRU"});
    // get decodes the entities, so equality with the raw text shows that escaping and reading are
    // exact inverses for this value.
    EXPECT_EQ(text_of(bus_fields(rru_content).get("Body")), forged);
}

}  // namespace
