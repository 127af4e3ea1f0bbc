// The feature event documents of an extension and the NOTIFYs that carry
// them: one event alone, several as one multipart/mixed body with a fresh
// boundary, ring counts, escaped targets, and nothing for other accounts.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "registrar/feature_events.h"
#include "db/column_names.h"
#include "tests/registrar/button_fixture.h"

namespace feature_events_test {

// Sends feature events for an account and compares the captured NOTIFYs with documents built here
// by hand. The columns of the extension supply the state, the flags of send_feature_event choose
// the events, and take_sent hands over what went out. One chosen event travels as a bare XML
// document, while two or more become parts of a multipart body whose random boundary has to be
// read from the content type before the body can be compared.
const std::string csta = "http://www.ecma-international.org/standards/ecma-323/csta/ed3";

// The target is inserted unescaped, so callers pass it as it should appear in the XML. Empty rings
// leave out the ringCount element altogether, whereas "0" keeps it.
std::string forwarding(const std::string& type, const std::string& status, const std::string& target,
                       const std::string& rings = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ForwardingEvent xmlns=\"" + csta +
           "\">\r\n<device>41@localhost</device>\r\n<forwardingType>" + type +
           "</forwardingType>\r\n<forwardStatus>" + status + "</forwardStatus>\r\n<forwardTo>" + target +
           "</forwardTo>\r\n" + (rings.empty() ? "" : "<ringCount>" + rings + "</ringCount>\r\n") +
           "</ForwardingEvent>\r\n";
}

std::string do_not_disturb(const std::string& on)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DoNotDisturbEvent xmlns=\"" + csta +
           "\">\r\n<device>41@localhost</device>\r\n<doNotDisturbOn>" + on +
           "</doNotDisturbOn>\r\n</DoNotDisturbEvent>\r\n";
}

class feature_events : public button_test {};

TEST_F(feature_events, one_event_goes_alone_as_its_document)
{
    int row = subscription(1, "as-feature-event");
    ext(1, column::dnd, "true");
    // The four flags stand for do-not-disturb, immediate, busy and no-answer forwarding, in that
    // order. The last argument is a subscription row; with 0 the event still reaches the
    // subscription made above.
    send_feature_event(1, true, false, false, false, 0);
    auto sent = take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].call_id, "sub-" + std::to_string(row));
    EXPECT_EQ(sent[0].event, "as-feature-event");
    EXPECT_EQ(sent[0].content_type, "application/x-as-feature-event+xml");
    EXPECT_EQ(sent[0].body, do_not_disturb("true"));
    EXPECT_EQ(xml_errors(sent[0].body), "");
    ext(1, column::cfb, "55");
    send_feature_event(1, false, false, true, false, row);
    sent = take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, forwarding("forwardBusy", "true", "55"));
}

TEST_F(feature_events, all_four_events_are_the_parts_of_one_multipart_body)
{
    int row = subscription(1, "as-feature-event");
    // Markup characters in the target show whether it is escaped: it must arrive as
    // &lt;x&gt;&amp;.
    ext(1, column::cfa, "<x>&");
    ext(1, column::cfn, "42");
    ext(1, column::cfn_timeout, "20");
    send_feature_event(1, true, true, true, true, row);
    auto sent = take_sent();
    ASSERT_EQ(sent.size(), 1u);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(sent[0].content_type, m, std::regex("multipart/mixed;boundary=\"(b-[0-9a-z]{26})\"")))
        << sent[0].content_type;
    std::string b = m[1].str();
    std::string part_head = "--" + b + "\r\nContent-Type: application/x-as-feature-event+xml\r\n\r\n";
    // The parts come in the order of the flags. cfb was not set, so busy forwarding reports false
    // with an empty target; the timeout of 20 seconds becomes 4 rings.
    std::string parts[] = {do_not_disturb("false"), forwarding("forwardImmediate", "true", "&lt;x&gt;&amp;"),
                           forwarding("forwardBusy", "false", ""), forwarding("forwardNoAns", "true", "42", "4")};
    std::string expected = "This is a multi-part message in MIME format.\r\n\r\n";
    for (const std::string& part : parts) {
        // A document already ends in CR LF; the one added here belongs to the delimiter that
        // follows.
        expected += part_head + part + "\r\n";
        EXPECT_EQ(xml_errors(part), "") << part;
    }
    expected += "--" + b + "--\r\n";
    EXPECT_EQ(sent[0].body, expected);

    send_feature_event(1, true, true, false, false, row);
    std::smatch again;
    std::string second = take_sent().at(0).content_type;
    ASSERT_TRUE(std::regex_match(second, again, std::regex("multipart/mixed;boundary=\"(b-[0-9a-z]{26})\"")));
    EXPECT_NE(again[1].str(), b) << "a fresh boundary per body";
}

TEST_F(feature_events, every_multipart_body_draws_a_fresh_boundary_over_the_whole_alphabet)
{
    int row = subscription(1, "as-feature-event");
    const std::regex form("multipart/mixed;boundary=\"b-([0-9a-z]{26})\"");
    std::set<std::string> boundaries;
    std::set<char> characters;
    // 200 bodies of 26 characters give each of the 36 characters about 144 expected draws, so a
    // missing one points to the source and not to chance.
    const int bodies = 200;
    for (int n = 0; n < bodies; n++) {
        // Two events are the fewest that produce a multipart body, and so a boundary.
        send_feature_event(1, true, false, true, false, row);
        auto sent = take_sent();
        ASSERT_EQ(sent.size(), 1u);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(sent[0].content_type, m, form)) << sent[0].content_type;
        std::string drawn = m[1].str();
        // The closing delimiter must carry the boundary announced in the header, or a phone could
        // not find the end of the parts.
        EXPECT_NE(sent[0].body.find("\r\n--b-" + drawn + "--\r\n"), std::string::npos);
        boundaries.insert(drawn);
        characters.insert(drawn.begin(), drawn.end());
    }
    EXPECT_EQ(boundaries.size(), (size_t)bodies);
    // 5 200 draws: a source that leaves out letters (hexadecimal, say) or
    // repeats itself shows here.
    EXPECT_EQ(characters.size(), 36u);
}

TEST_F(feature_events, ring_counts_are_five_second_rings_to_the_nearest)
{
    int row = subscription(1, "as-feature-event");
    struct ring_case {
        const char* timeout;
        // Seconds divided by five and rounded: 12 gives 2.4 and so 2, 13 gives 2.6 and so 3, 2
        // gives 0, 3 gives 1. An empty or non-numeric timeout counts as 0.
        const char* rings;
    } cases[] = {{"20", "4"}, {"12", "2"}, {"0", "0"}, {"", "0"}, {"x", "0"}, {"13", "3"}, {"2", "0"}, {"3", "1"}};
    for (const ring_case& c : cases) {
        ext(1, column::cfn_timeout, c.timeout);
        send_feature_event(1, false, false, false, true, row);
        auto sent = take_sent();
        ASSERT_EQ(sent.size(), 1u);
        // cfn stays unset, so the status is false and the target empty, yet the ring count is
        // still reported.
        EXPECT_EQ(sent[0].body, forwarding("forwardNoAns", "false", "", c.rings)) << c.timeout;
    }
}

TEST_F(feature_events, only_extensions_have_feature_events)
{
    int row = subscription(4, "as-feature-event");
    // Account 4 does have a subscription, so silence here comes from the kind of account and not
    // from a lack of subscribers.
    send_feature_event(4, true, true, true, true, row);
    send_feature_event(0, true, true, true, true, 0);
    send_feature_event(77, true, false, false, false, 0);
    EXPECT_TRUE(take_sent().empty());
}

}  // namespace feature_events_test
