// A record written back as event content reads back as the same record,
// markup characters, numbers and booleans included.
#include <gtest/gtest.h>

#include <string>

#include "calls/event_records.h"

namespace event_record_content_test {

std::string text(const str& s)
{
    // An empty str gives an empty string without its data() being read, so the result does not
    // depend on what data() returns then.
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

// The record read from content, then written back and read again: both log
// forms, which must be equal.
template <class record_t>
void round_trip(const std::string& content, std::string& out_first, std::string& out_again)
{
    // Two separate records are filled, so a field that the written content loses falls back to its
    // default in the second and makes the two log forms differ. A field lost already in the first
    // reading is missing from both, which is why some cases also search the first form for a
    // value.
    record_t first;
    read_event_record(str(content.data(), (int)content.size()), first);
    record_t again;
    read_event_record(event_record_content(first), again);
    out_first = text(event_record_text(first));
    out_again = text(event_record_text(again));
}

TEST(event_record_content, every_dialog_record_reads_back_unchanged)
{
    // Holds all five predefined XML entities. Decoded it is <sip:a&b@c>;tag="x', the text the From
    // check below looks for.
    const std::string markup = "&lt;sip:a&amp;b@c&gt;;tag=&quot;x&apos;";
    std::string first, again;
    round_trip<dialog_policy_event>("<Call-ID>1</Call-ID><From>" + markup + "</From><Trunk>lo</Trunk>", first, again);
    EXPECT_EQ(first, again);
    EXPECT_NE(first.find("|From=<sip:a&b@c>;tag=\"x'|"), std::string::npos) << first;
    round_trip<dialog_state_event>("<Call-ID>2</Call-ID><To>" + markup + "</To><Privacy>true</Privacy>", first,
                                   again);
    EXPECT_EQ(first, again);
    EXPECT_NE(first.find("|Privacy=true"), std::string::npos) << first;
    // A negative code and 4294967295, the largest 32-bit unsigned value, would change if the
    // writer dropped the sign or wrote CSeq as a signed number.
    round_trip<dialog_response_event>("<Code>-486</Code><CSeq>4294967295</CSeq><HasSdp>true</HasSdp>", first, again);
    EXPECT_EQ(first, again);
    EXPECT_NE(first.find("|Code=-486|"), std::string::npos) << first;
    // The line break inside the value has to survive both the writing and the second reading.
    round_trip<dialog_hangup_event>("<Report>a\r\nb</Report>", first, again);
    EXPECT_EQ(first, again);
    round_trip<dialog_eof_event>("<File>" + markup + "</File>", first, again);
    EXPECT_EQ(first, again);
    round_trip<dialog_dtmf_event>("<DTMF>#</DTMF>", first, again);
    EXPECT_EQ(first, again);
    round_trip<dialog_timeout_event>("<Arg1>ring</Arg1><Arg2>" + markup + "</Arg2>", first, again);
    EXPECT_EQ(first, again);
    round_trip<dialog_hold_event>("<State>hold</State>", first, again);
    EXPECT_EQ(first, again);
    round_trip<dialog_refer_event>("<ReferTo>" + markup + "</ReferTo><UserAgent>u</UserAgent>", first, again);
    EXPECT_EQ(first, again);
}

TEST(event_record_content, the_content_names_every_field_in_declared_order)
{
    // Report is left unset on purpose: the content must still name it, as an empty element, and
    // the "<" in Reason must come out as an entity.
    dialog_hangup_event e;
    e.call_id = "7";
    e.reason = "a<b";
    EXPECT_EQ(text(event_record_content(e)), "<Call-ID>7</Call-ID><Reason>a&lt;b</Reason><Report></Report>");
}

}  // namespace event_record_content_test
