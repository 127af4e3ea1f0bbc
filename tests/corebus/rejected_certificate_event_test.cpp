// ReportRejectedCertificate: the subject escaped, the kind, and the DER as
// Base64 lines of 72 between three-hyphen markers that decode back to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corebus/bus_fields.h"
#include "corebus/core_events.h"
#include "runtime/encoding.h"
#include "runtime/xml.h"
#include "tests/corebus/bus_test_util.h"

namespace {

// The inner text of the envelope's event element.
str event_content(const std::string& text, std::string& out_name)
{
    // Peels the layers from outside in: the envelope, its body, then the event, whose name goes
    // out through the parameter.
    xml_tag envelope(str_of(text), 1);
    str rest = envelope.content();
    xml_tag body(xml_next_element(rest), 0);
    str inner = body.content();
    xml_tag event(xml_next_element(inner), 0);
    out_name = text_of(event.name());
    return event.content();
}

TEST(rejected_certificate_event, subject_kind_and_pem_lines_decoding_to_the_der)
{
    // Events left by an earlier test would break the count of one below.
    bus_reset_queues();
    std::string der;
    // 37 is odd, so the bytes run through all 256 values, NUL included, before they repeat; text
    // handling that stops at NUL would fail.
    for (int i = 0; i < 700; i++)
        der.push_back((char)(i * 37 + 11));
    event_report_rejected_certificate("CN=<evil> & co", "rc", str_of(der));
    std::vector<std::string> events = take_events();
    ASSERT_EQ(events.size(), 1u);
    // Checked on the raw text, because parsing undoes the escaping.
    EXPECT_NE(events[0].find("<Subject>CN=&lt;evil&gt; &amp; co</Subject><Type>rc</Type><Certificate>---BEGIN"),
              std::string::npos);

    std::string name;
    bus_fields f(event_content(events[0], name));
    EXPECT_EQ(name, "sns:ReportRejectedCertificate");
    EXPECT_EQ(text_of(f.get("Subject")), "CN=<evil> & co");
    EXPECT_EQ(text_of(f.get("Type")), "rc");
    std::string pem = text_of(f.get("Certificate"));
    const std::string begin = "---BEGIN CERTIFICATE---\r\n", end = "\r\n---END CERTIFICATE---\r\n";
    ASSERT_EQ(pem.compare(0, begin.size(), begin), 0);
    // Must come before the next check: with a shorter text the subtraction there would wrap
    // around, or the two markers could overlap.
    ASSERT_GE(pem.size(), begin.size() + end.size());
    ASSERT_EQ(pem.compare(pem.size() - end.size(), end.size(), end), 0);
    std::string base64 = pem.substr(begin.size(), pem.size() - begin.size() - end.size());

    // Every line but the last holds 72 characters; 700 bytes make 936.
    std::vector<std::string> lines;
    size_t from = 0, at;
    while ((at = base64.find("\r\n", from)) != std::string::npos) {
        lines.push_back(base64.substr(from, at - from));
        from = at + 2;
    }
    lines.push_back(base64.substr(from));
    // 700 bytes are 234 groups of up to three, each giving 4 characters: 936, or exactly 13 lines
    // of 72. The last line is full too, and a break added after it would show as an empty 14th.
    ASSERT_EQ(lines.size(), 13u);
    for (size_t i = 0; i + 1 < lines.size(); i++)
        EXPECT_EQ(lines[i].size(), 72u) << i;
    EXPECT_EQ(lines.back().size(), 936u - 12 * 72);
    // The line breaks are still in the text, so the decoder has to skip them.
    EXPECT_EQ(text_of(base64_decode(str_of(base64))), der);
}

}  // namespace
