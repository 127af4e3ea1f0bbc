// A phone's feature requests in the body of its feature-event subscription.
#include <gtest/gtest.h>

#include "accounts/account_fields.h"
#include "registrar/feature_event_requests.h"
#include "tests/registrar/registration_fixture.h"

namespace feature_event_requests_test {

// Runs request bodies through apply_feature_event_request for extension row 1 and checks which of
// five columns they change. A case sets the five columns to "old" first, so "old" afterwards means
// untouched and an empty text means cleared. Unknown types, other elements, plain text and an
// empty body must leave the five as they were.
struct feature_case {
    const char* why;
    std::string body;
    const char* column;     // the one column the body changes, "" for none
    const char* value;
    const char* timeout;    // `cfn_timeout` after it
};

const char* const csta = " xmlns=\"http://www.ecma-international.org/standards/ecma-323/csta/ed3\"";

std::string csta_request(const std::string& name, const std::string& children)
{
    // The namespace goes into the start tag only; the children are pasted in as they are, so they
    // must already be valid XML.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + name + csta + ">" + children + "</" + name + ">";
}

class feature_requests : public registration_test {};

TEST_F(feature_requests, each_body_changes_the_columns_the_table_says)
{
    // The agent state stands after the closed SetDoNotDisturb, so this body has two top-level
    // elements; the first must still take effect.
    std::string both = csta_request("SetDoNotDisturb", "<device>41</device><doNotDisturbOn>true</doNotDisturbOn>") +
                       "<SetAgentState><requestedAgentState>loggedOn</requestedAgentState></SetAgentState>";
    std::string forwarding = csta_request("SetForwarding", "<forwardingType>forwardNoAns</forwardingType>"
                                                      "<activateForward>true</activateForward>"
                                                      "<forwardDN>123</forwardDN><ringCount>4</ringCount>");
    // Another prefix, another namespace URI and an upper-case TRUE: the request must be recognised
    // all the same.
    std::string prefixed = "<csta:SetForwarding xmlns:csta=\"urn:x\"><csta:forwardingType>forwardImmediate"
                           "</csta:forwardingType><csta:activateForward>TRUE</csta:activateForward>"
                           "<csta:forwardDN>55</csta:forwardDN></csta:SetForwarding>";
    const feature_case cases[] = {
        {"no answer with rings", forwarding, "cfn", "123", "20"},
        {"busy switched off", csta_request("SetForwarding", "<forwardingType>forwardBusy</forwardingType>"
                                                       "<activateForward>false</activateForward>"),
         "cfb", "", ""},
        {"prefixed names", prefixed, "cfa", "55", ""},
        {"do-not-disturb beside an agent state", both, "dnd", "true", ""},
        {"an unknown type", csta_request("SetForwarding", "<forwardingType>forwardAll</forwardingType>"
                                                     "<activateForward>true</activateForward>"),
         "", "", ""},
        {"no request element", csta_request("GetForwarding", "<forwardDN>9</forwardDN>"), "", "", ""},
        {"not XML", "SetForwarding forwardNoAns 123", "", "", ""},
        {"empty", "", "", "", ""},
    };
    const char* columns[] = {"cfa", "cfb", "cfn", "cfn_timeout", "dnd"};
    for (const feature_case& c : cases) {
        // Resetting here keeps one case's changes from passing as the next one's.
        for (const char* column : columns)
            extensions.set(1, column, "old", false, false);
        apply_feature_event_request(1, str(c.body.data(), (int)c.body.size()));
        for (const char* column : columns) {
            std::string expected = "old";
            if (std::string(column) == c.column)
                expected = c.value;
            // A forwardNoAns request changes a second column, which c.column cannot name:
            // ringCount 4 at five seconds a ring stores "20".
            if (std::string(column) == "cfn_timeout" && c.timeout[0])
                expected = c.timeout;
            EXPECT_EQ(registration_fixture::text(get_extension_field(1, column)), expected) << c.why << ": " << column;
        }
    }
}

}  // namespace feature_event_requests_test
