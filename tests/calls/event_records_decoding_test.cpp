// Event records as the handlers fill them from an event's raw content:
// numbers, booleans, entities, repeated and unknown fields, defaults.
#include <gtest/gtest.h>

#include <string>

#include "calls/event_records.h"
#include "corebus/bus_envelope.h"
#include "runtime/xml.h"

namespace event_records_decoding_test {

// Also used by the event_records_reader_test namespace further down. For an empty str the data()
// pointer is not read.
std::string text(const str& s)
{
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

// Reads the content into a fresh record and returns its log form, so one string comparison covers
// the fields that form shows, including those the content never mentioned.
template <class record_t>
std::string decoded(const std::string& content)
{
    record_t r;
    read_event_record(str(content.data(), (int)content.size()), r);
    return text(event_record_text(r));
}

struct response_case {
    const char* why;
    const char* content;
    const char* expected;   // the record in its log form
};

TEST(event_records, dialog_response_fields_decode_by_the_value_rules)
{
    // Each expected text is the whole record, so a value landing in the wrong field fails as well.
    // Traced for the first case: " 486abc" loses its blank, the digits give 486, reading stops at
    // "a", and the other fields keep their defaults.
    const response_case cases[] = {
        {"a blank before the digits is skipped, letters after them end the number",
         "<Code> 486abc</Code>", "DialogResponse|Call-ID=|Code=486|Explanation=|CSeq=0|Method=|State=|Redirect=|HasSdp=false"},
        {"letters only read as 0", "<Code>abc</Code>",
         "DialogResponse|Call-ID=|Code=0|Explanation=|CSeq=0|Method=|State=|Redirect=|HasSdp=false"},
        {"a sign is read", "<Code>-7</Code>",
         "DialogResponse|Call-ID=|Code=-7|Explanation=|CSeq=0|Method=|State=|Redirect=|HasSdp=false"},
        {"HasSdp is true only for the exact word", "<HasSdp>True</HasSdp>",
         "DialogResponse|Call-ID=|Code=0|Explanation=|CSeq=0|Method=|State=|Redirect=|HasSdp=false"},
        {"HasSdp with a blank is not the word", "<HasSdp> true</HasSdp>",
         "DialogResponse|Call-ID=|Code=0|Explanation=|CSeq=0|Method=|State=|Redirect=|HasSdp=false"},
        {"HasSdp true", "<HasSdp>true</HasSdp>",
         "DialogResponse|Call-ID=|Code=0|Explanation=|CSeq=0|Method=|State=|Redirect=|HasSdp=true"},
        {"entities arrive decoded", "<Explanation>Busy &amp; &lt;away&gt; &quot;x&quot;</Explanation>",
         "DialogResponse|Call-ID=|Code=0|Explanation=Busy & <away> \"x\"|CSeq=0|Method=|State=|Redirect=|HasSdp=false"},
        {"of two Call-ID children the second wins", "<Call-ID>1</Call-ID><Call-ID>2</Call-ID>",
         "DialogResponse|Call-ID=2|Code=0|Explanation=|CSeq=0|Method=|State=|Redirect=|HasSdp=false"},
        {"CSeq reads the whole unsigned range", "<CSeq>4294967295</CSeq>",
         "DialogResponse|Call-ID=|Code=0|Explanation=|CSeq=4294967295|Method=|State=|Redirect=|HasSdp=false"},
        {"prefixes on field names are ignored", "<sns:Method>INVITE</sns:Method><a:State>early</a:State>",
         "DialogResponse|Call-ID=|Code=0|Explanation=|CSeq=0|Method=INVITE|State=early|Redirect=|HasSdp=false"},
        {"names compare case-sensitively, unknown names are skipped",
         "<code>200</code><Other>x</Other><Redirect>sip:a@b</Redirect>",
         "DialogResponse|Call-ID=|Code=0|Explanation=|CSeq=0|Method=|State=|Redirect=sip:a@b|HasSdp=false"},
    };
    // EXPECT lets the remaining cases run after a failure, and the case's own words name the rule
    // that broke.
    for (const response_case& c : cases)
        EXPECT_EQ(decoded<dialog_response_event>(c.content), c.expected) << c.why;
}

// With no child at all, each record holds its defaults: empty texts, zeros, false.
TEST(event_records, an_event_without_children_gives_the_defaults)
{
    EXPECT_EQ(decoded<dialog_policy_event>(""), "GetDialogPolicy|Call-ID=|From=|To=|Transport=|Trunk=");
    EXPECT_EQ(decoded<dialog_state_event>(""), "GetDialogState|Call-ID=|SIP-ID=|URI=|From=|To=|Trunk=|Replaces=|"
                                                "Codec=|Identity=|Id=|Transport=|Privacy=false");
    EXPECT_EQ(decoded<dialog_response_event>(""),
              "DialogResponse|Call-ID=|Code=0|Explanation=|CSeq=0|Method=|State=|Redirect=|HasSdp=false");
    EXPECT_EQ(decoded<dialog_hangup_event>(""), "DialogHangup|Call-ID=|Reason=|Report=");
    EXPECT_EQ(decoded<dialog_eof_event>(""), "DialogEOF|Call-ID=|File=");
    EXPECT_EQ(decoded<dialog_dtmf_event>(""), "DialogDTMF|Call-ID=|DTMF=");
    EXPECT_EQ(decoded<dialog_timeout_event>(""), "DialogTimoutReport|Call-ID=|Arg1=|Arg2=");
    EXPECT_EQ(decoded<dialog_hold_event>(""), "DialogHold|Call-ID=|State=");
    EXPECT_EQ(decoded<dialog_refer_event>(""), "DialogRefer|Call-ID=|ReferTo=|ReferredBy=|UserAgent=");
    // CSeq is a number and prints 0 when absent, while Expires is kept as text and prints nothing.
    EXPECT_EQ(decoded<register_request_event>(""),
              "RegisterRequest|Call-ID=|CSeq=0|From=|To=|Transport=|Expires=|Contact=|Event=|Instance=|WWW=|"
              "UserAgent=|Supported=|ProxyRequire=|Body=");
    EXPECT_EQ(decoded<register_policy_event>(""), "GetRegisterPolicy|Call-ID=|From=|To=|Transport=");
    // The same defaults are checked on the fields themselves, this time with a default-constructed
    // str as the content.
    dialog_response_event r;
    read_event_record(str(), r);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.cseq, 0u);
    EXPECT_FALSE(r.has_sdp);
    EXPECT_TRUE(r.call_id.empty());
}

// Each field is filled from its own element, as the core names them.
TEST(event_records, every_field_reads_its_element)
{
    // Nearly every element has a value of its own, so two swapped fields would show. The bracketed
    // IPv6 address checks that colons inside a value are left alone.
    EXPECT_EQ(decoded<dialog_state_event>(
                  "<Call-ID>5</Call-ID><SIP-ID>abc@h</SIP-ID><URI>sip:40@d</URI><From>&quot;A&quot; &lt;sip:a@d&gt;"
                  "</From><To>&lt;sip:40@d&gt;</To><Trunk>lo</Trunk><Replaces>r;to-tag=1</Replaces><Codec>8</Codec>"
                  "<Identity>sip:i@d</Identity><Id>reg@h</Id><Transport>udp:[::1]:5060</Transport>"
                  "<Privacy>true</Privacy>"),
              "GetDialogState|Call-ID=5|SIP-ID=abc@h|URI=sip:40@d|From=\"A\" <sip:a@d>|To=<sip:40@d>|Trunk=lo|"
              "Replaces=r;to-tag=1|Codec=8|Identity=sip:i@d|Id=reg@h|Transport=udp:[::1]:5060|Privacy=true");
    // The children arrive in reverse order; the log form still follows the record's order, so
    // fields are matched by name and not by position.
    EXPECT_EQ(decoded<dialog_timeout_event>("<Arg2>b</Arg2><Arg1>a</Arg1><Call-ID>3</Call-ID>"),
              "DialogTimoutReport|Call-ID=3|Arg1=a|Arg2=b");
    EXPECT_EQ(decoded<dialog_refer_event>("<ReferTo>sip:x@y</ReferTo><ReferredBy>sip:z@y</ReferredBy>"
                                          "<UserAgent>ua 1</UserAgent>"),
              "DialogRefer|Call-ID=|ReferTo=sip:x@y|ReferredBy=sip:z@y|UserAgent=ua 1");
}

// The phone's credentials never reach a log line in the clear; the record
// itself keeps them for the registration processing.
TEST(event_records, register_credentials_are_masked_in_the_log_form)
{
    // Only the log form hides the credentials, so the test looks at the same record twice: first
    // the field, then the text made from it.
    register_request_event r;
    read_event_record("<Call-ID>c@h</Call-ID><CSeq>2</CSeq><WWW>Digest username=\"40\", response=\"0123abcd\""
                      "</WWW><Expires>3600</Expires>",
                      r);
    // The field must hold the full header text, with the quotes intact, or the registration could
    // not use it.
    EXPECT_EQ(text(r.www), "Digest username=\"40\", response=\"0123abcd\"");
    std::string logged = text(event_record_text(r));
    EXPECT_EQ(logged.find("0123abcd"), std::string::npos) << logged;
    // The whole value is replaced, the user name included, and not just the response digest.
    EXPECT_NE(logged.find("|WWW=********|"), std::string::npos) << logged;
    EXPECT_NE(logged.find("|CSeq=2|"), std::string::npos) << logged;
    EXPECT_NE(logged.find("|Expires=3600|"), std::string::npos) << logged;
}

}  // namespace event_records_decoding_test

namespace event_records_reader_test {

// The reader the records had before they were read in place: each child cut
// by xml_next_element, parsed into an xml_tag, its local name and decoded
// text taken. Its children are written back in their plain form, which any
// reader reads alike, so the record of the plain form is the old result.
std::string plain_children(const std::string& content)
{
    str rest(content.data(), (int)content.size());
    std::string out;
    // The loop ends only when rest is empty, so it relies on xml_next_element taking what it
    // returns off the front of rest.
    while (!rest.empty()) {
        xml_tag child(xml_next_element(rest), 0);
        // Dropping the prefix here turns sns:Call-ID into Call-ID, the plain name under which the
        // field is found.
        str name = xml_local_name(child.name());
        // Without a local name there is no field to fill, and writing the child back would only
        // produce an empty tag, so it is left out.
        if (name.empty())
            continue;
        std::string n = event_records_decoding_test::text(name);
        // The text was decoded when it was taken, so it must be escaped again. For example
        // "&amp;lt;" decodes to "&lt;"; written back unescaped, the second reading would turn it
        // into "<".
        out += "<" + n + ">" + event_records_decoding_test::text(xml_escape(child.text())) + "</" + n + ">";
    }
    return out;
}

// Content whose children are nested, empty, self-closing, escaped, prefixed,
// broken or mixed with text: the record read in place equals the old
// reader's, for the two registration records the REGISTER path reads.
TEST(event_records, reading_in_place_gives_the_old_readers_records)
{
    // No expected records are listed: a case passes when the content and its plain form give the
    // same result. So 4294967296, one more than a 32-bit unsigned number can hold, has no stated
    // value here, only the demand that both readings agree on it. A new odd input can be added as
    // one more string.
    const char* cases[] = {
        "<Call-ID>a</Call-ID><From>&lt;sip:41@d&gt;</From><To>sip:41@d</To><Transport>udp:1.2.3.4:5</Transport>",
        "<Call-ID><x>nested</x></Call-ID><From><a><b>deep</b></a> tail</From>",
        "<Call-ID/><From></From><To />",
        "<Call-ID>1</Call-ID><Call-ID/>",
        "<sns:Call-ID>p</sns:Call-ID><a:b:From>q</a:b:From><:To>r</:To><Transport:>s</Transport:>",
        "text before<Call-ID>t</Call-ID> between <To>u</To> after",
        "  \r\n <Call-ID>  spaced  </Call-ID>\r\n",
        "<Call-ID>&amp;lt; &#65; &apos;&quot;&gt;&aquot;</Call-ID><From>&amp</From>",
        "<Call-ID a=\"1\" b='2'>attrs</Call-ID><From x=\"a>b\">quoted bracket</From>",
        "<Call-ID>unclosed<From>f</From>",
        "<Call-ID>x</Call-ID><From>no end",
        "</Call-ID><Call-ID>after a stray close</Call-ID>",
        "<?pi x?><!-- c --><Call-ID>after pi and comment</Call-ID><!-- <From>in comment</From> -->",
        "<Call-ID>a<!-- - -->b</Call-ID><To>c<?x?>d</To>",
        "<CSeq> 7x</CSeq><Expires>60</Expires><WWW>Digest a=\"&lt;\"</WWW><Body>&lt;x/&gt;</Body>",
        "<CSeq>4294967296</CSeq><CSeq/><Contact>&lt;sip:a@b;transport=tcp&gt;;expires=3</Contact>",
        "< Call-ID>sp</ Call-ID><Call-ID >sp2</Call-ID >",
        "<>empty name</><Event>e</Event>",
        "<Instance>&lt;urn:uuid:1&gt;</Instance><UserAgent>ua/1 (x)</UserAgent><Supported>path</Supported>",
        "<Supported>path, outbound</Supported><ProxyRequire>x</ProxyRequire>",
        "<",
        ">",
        "",
    };
    for (const char* c : cases) {
        std::string content = c;
        // Worked out once per case and used as the reference for all three comparisons: the
        // request record, the policy record and the separately read texts.
        std::string plain = plain_children(content);
        EXPECT_EQ(event_records_decoding_test::decoded<register_request_event>(content),
                  event_records_decoding_test::decoded<register_request_event>(plain))
            << content;
        // The policy record has only Call-ID, From, To and Transport, so children such as CSeq or
        // Contact, which fill fields of the request record, are unknown names here and must be
        // skipped in both forms.
        EXPECT_EQ(event_records_decoding_test::decoded<register_policy_event>(content),
                  event_records_decoding_test::decoded<register_policy_event>(plain))
            << content;
        // The texts read without a record (the refresh events and the call
        // events' pairs), from the untouched defaults.
        const str call_id_name = "Call-ID", to_name = "To";
        // Starting from "unset" instead of an empty text separates a child that is absent from one
        // that is present but empty; with empty starting values the two would look alike.
        str call_id = "unset", to = "unset";
        // Each pair joins an element name to the variable that receives its text, so the results
        // are read from call_id and to after the call.
        read_event_texts(str(content.data(), (int)content.size()), {{call_id_name, call_id}, {to_name, to}});
        // The reference record must start from the same "unset" values as the two variables, or a
        // case without a Call-ID or To child would differ for that reason alone.
        register_policy_event old;
        old.call_id = "unset";
        old.to = "unset";
        // Only call_id and to are compared afterwards; From and Transport are filled too but have
        // no counterpart among the pairs.
        read_event_record(str(plain.data(), (int)plain.size()), old);
        EXPECT_EQ(event_records_decoding_test::text(call_id), event_records_decoding_test::text(old.call_id))
            << content;
        EXPECT_EQ(event_records_decoding_test::text(to), event_records_decoding_test::text(old.to)) << content;
    }
}

}  // namespace event_records_reader_test
