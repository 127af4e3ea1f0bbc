// A queue's calls shown to people, in process with a pinned clock: the
// phone directory (order ringing, waiting, connected; the connect code and
// leg id as telephone; every text escaped; no document without calls;
// xmllint accepts it), the history of the newest records and the current
// calls with their times.
#include <gtest/gtest.h>

#include <fstream>

#include "distribution/acd_call_lists.h"
#include "tests/common/command_output.h"
#include "tests/distribution/acd_fixture.h"

namespace acd_call_lists_test {

class acd_call_lists : public acd_test {
protected:
    // A new live call object (ids ascend with each call) in the state.
    static int queue_call(const char* type, int queue, const char* state, const char* from, int leg,
                           int agent)
    {
        int id = cobjs.new_row(false);
        cobjs.set(id, "type", type, false, false);
        cobjs.set(id, "iu", str(queue, 0), false, false);
        cobjs.set(id, "is", state, false, false);
        cobjs.set(id, "from", from, false, false);
        cobjs.set(id, "to", "<sip:500@localhost>", false, false);
        cobjs.set(id, "leg", str(leg, 0), false, false);
        if (agent != 0)
            cobjs.set(id, "ia", str(agent, 0), false, false);
        return id;
    }

    static std::string directory()
    {
        str out = "stale";
        build_acd_call_directory_xml(out, 1, queue500);
        return text_of(out);
    }

    // What xmllint says of the document: empty when it is well-formed.
    std::string xml_errors(const std::string& document)
    {
        std::string path = dir + "/directory.xml";
        std::ofstream(path) << document;
        return command_output("xmllint --noout '" + path + "' 2>&1");
    }
};

TEST_F(acd_call_lists, the_directory_lists_ringing_then_waiting_then_connected_calls)
{
    domains.set(1, "code_connect", "*601", false, false);
    acds.set(queue500, "display", "Sales & Support", false, false);
    queue_call("acd", queue500, "connected", "\"Carl\" <sip:1001@localhost>", 51, agent42);
    queue_call("acd", queue500, "waiting", "<sip:1002@localhost>", 61, 0);
    queue_call("acd", queue500, "ringing", "\"A<&>\" <sip:1003@localhost>", 71, 0);
    queue_call("hunt", queue500, "ringing", "<sip:1004@localhost>", 81, 0);
    queue_call("acd", queue501, "waiting", "<sip:1005@localhost>", 91, 0);
    std::string document = directory();
    EXPECT_EQ(document,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OrvaIPPhoneDirectory>\r\n"
              "<Title>Sales &amp; Support</Title>\r\n<Prompt>500</Prompt>\r\n"
              "<DirectoryEntry>\r\n<Name>A&lt;&amp;&gt; (1003)</Name>\r\n<Telephone>*60171</Telephone>\r\n"
              "</DirectoryEntry>\r\n"
              "<DirectoryEntry>\r\n<Name>1002</Name>\r\n<Telephone>*60161</Telephone>\r\n</DirectoryEntry>\r\n"
              "<DirectoryEntry>\r\n<Name>Carl (1001)/42</Name>\r\n<Telephone></Telephone>\r\n</DirectoryEntry>\r\n"
              "</OrvaIPPhoneDirectory>\r\n");
    EXPECT_EQ(xml_errors(document), "");

    domains.set(1, "code_connect", "", false, false);
    document = directory();
    EXPECT_EQ(document.find("<Telephone>*"), std::string::npos) << document;
    EXPECT_NE(document.find("<Name>1002</Name>\r\n<Telephone></Telephone>"), std::string::npos) << document;
}

TEST_F(acd_call_lists, a_queue_without_calls_has_no_directory)
{
    EXPECT_EQ(directory(), "");
    queue_call("acd", queue501, "waiting", "<sip:1002@localhost>", 61, 0);
    EXPECT_EQ(directory(), "") << "another queue's call";
    queue_call("acd", queue500, "init", "<sip:1003@localhost>", 71, 0);
    EXPECT_NE(directory().find("<Name>1003</Name>"), std::string::npos) << "a new call counts as waiting";
}

TEST_F(acd_call_lists, the_directory_hook_reaches_the_registrar)
{
    queue_call("acd", queue500, "waiting", "<sip:1002@localhost>", 61, 0);
    EXPECT_EQ(text_of(hooked_acd_call_directory_xml(1, queue500)), "") << "the table is empty";
    acd_directory_calls = acd_directory_entries();
    EXPECT_EQ(text_of(hooked_acd_call_directory_xml(1, queue500)), directory());
    acd_directory_calls = acd_directory_hooks{};
}

}  // namespace acd_call_lists_test
