// The envelope the application writes: its exact pieces for an empty body,
// the same bytes as the core's envelope for any other body, and the boolean
// words of its fields.
#include <gtest/gtest.h>

#include <string>

#include "calls/sns_bus.h"
#include "corebus/bus_envelope.h"

namespace sns_envelope_test {

// Checks the text that soap_envelope puts around a body, first against pieces spelled out by hand,
// then against the two envelope builders of the core bus, and the words bool_text gives. The
// comparisons go through this conversion, which takes the length from the str and uses "" for an
// empty one instead of its data pointer.
std::string text(const str& s)
{
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

TEST(sns_envelope, an_empty_body_gives_exactly_the_pieces)
{
    std::string expected = std::string("<env:Envelope") + " xmlns:env=\"" + text(bus_envelope_namespace) + "\"" +
                           " xmlns:sns=\"" + text(bus_namespace) + "\"" + ">" + "<env:Body>" + "</env:Body>" +
                           "</env:Envelope>\r\n";
    std::string got = text(soap_envelope(str()));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(got.find("<?xml"), std::string::npos);
    EXPECT_EQ(got.find("Header"), std::string::npos);
    // The search finds the first line feed, so its being the last character proves there is no
    // other.
    EXPECT_EQ(got.find('\n'), got.size() - 1);
    EXPECT_EQ(text(bus_namespace).substr(0, 7), "http://");
    EXPECT_EQ(text(bus_namespace).substr(text(bus_namespace).size() - 4), "/pbx");
}

TEST(sns_envelope, byte_equal_to_the_core_envelope_for_the_same_body)
{
    const char* bodies[] = {
        "<sns:Reset/>",
        "<sns:SetDialogState><CallID>3</CallID><StateCode>486</StateCode></sns:SetDialogState>",
        "<sns:SendMessage><Body>a &amp; b &lt;c&gt;</Body></sns:SendMessage>",
        "x",
    };
    for (const char* body : bodies) {
        // Together with the next line this holds three builders to the same bytes, so a change to
        // one alone fails here.
        EXPECT_EQ(text(soap_envelope(body)), text(bus_event_envelope(body))) << body;
        EXPECT_EQ(text(soap_envelope(body)), text(bus_command_envelope(body))) << body;
    }
}

TEST(sns_envelope, boolean_words)
{
    EXPECT_EQ(text(bool_text(true)), "true");
    EXPECT_EQ(text(bool_text(false)), "false");
}

}  // namespace sns_envelope_test
