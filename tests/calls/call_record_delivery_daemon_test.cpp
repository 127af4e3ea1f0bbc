// From outside, the records of a call between two extensions reach the
// destinations of the domain: its `cdr_adr` names a python3 SOAP server and
// an nc listening for TCP lines. After 41's answered call to 42 each of the
// two legs is posted once (SOAPAction Trunk-CDR, a body xmllint accepts,
// the elements in their order) and sent as one line of the default format.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/calls/phones_daemon.h"
#include "tests/calls/record_receivers.h"

namespace call_record_delivery_daemon_test {

// The children of the record element in the order they may come.
const char* const record_elements[] = {
    "PrimaryCallID", "CallID",   "From",         "To",         "Direction",     "Type",          "AccountNumber",
    "RemoteParty",   "LocalParty", "TrunkName",  "TrunkID",    "Cost",          "CMC",           "Domain",
    "LocalTime",     "TimeStart", "RingDuration", "Extension", "TimeConnected", "DurationHHMMSS", "Duration",
    "TimeEnd",       "IPAdr",     "RecordLocation", "Quality",
};
// The children every record has.
const char* const always_elements[] = {"PrimaryCallID", "CallID",    "From",      "To",        "Direction", "Type",
                                       "RemoteParty",   "LocalParty", "TrunkName", "TrunkID",  "Domain",    "LocalTime",
                                       "TimeStart",     "TimeEnd"};

class call_record_delivery_daemon : public phones_daemon_test {
protected:
    record_receivers receivers;

    // The receivers listen before the daemon starts; the domain names both.
    void prepare_directory() override
    {
        phones_daemon_test::prepare_directory();
        std::string failure;
        ASSERT_TRUE(receivers.start(folder(), failure)) << failure;
        write_domain_rows(dir, 1, "localhost", {{"cdr_adr", receivers.cdr_adr}});
    }

    // The names of the record element's children, in order.
    static std::vector<std::string> children(const std::string& body)
    {
        std::vector<std::string> out;
        size_t open = body.find("<sns:CDR>");
        size_t close = body.find("</sns:CDR>");
        if (open == std::string::npos || close == std::string::npos)
            return out;
        std::string inner = body.substr(open + 9, close - open - 9);
        std::regex child("<([A-Za-z]+)>[^<]*</\\1>");
        for (std::sregex_iterator i(inner.begin(), inner.end(), child), end; i != end; ++i)
            out.push_back((*i)[1]);
        return out;
    }

    static std::string element(const std::string& body, const std::string& name)
    {
        std::smatch m;
        if (std::regex_search(body, m, std::regex("<" + name + ">([^<]*)</" + name + ">")))
            return m[1];
        return "";
    }
};

TEST_F(call_record_delivery_daemon, each_leg_of_an_answered_call_is_posted_and_sent_as_a_line)
{
    sipp_phone phone_42 = start_phone("42", "phone-42", "tests/calls/scenarios/uas_answering_callee.xml");
    ASSERT_GT(phone_42.pid, 0);
    start_sipp("tests/calls/scenarios/uac_extension_call_answered.xml");
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(phone_42.pid, 40), 0) << phone_text(phone_42) << log_text();

    std::set<std::string> extensions;
    for (int i = 1; i <= 2; i++) {
        std::string file, failure;
        ASSERT_TRUE(receivers.next_post(folder(), i, file, failure)) << failure << log_text();
        std::string body = slurp_file(file);
        std::vector<std::string> names = children(body);
        // In the order of the list, each at most once, the fixed ones all there.
        size_t at = 0;
        for (const std::string& n : names) {
            while (at < std::size(record_elements) && n != record_elements[at])
                at++;
            EXPECT_LT(at, std::size(record_elements)) << n << " out of order\n" << body;
            at++;
        }
        for (const char* name : always_elements)
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << "\n" << body;
        EXPECT_EQ(element(body, "Domain"), "localhost") << body;
        EXPECT_TRUE(std::regex_match(element(body, "TimeStart"), std::regex("[0-9]{14}"))) << body;
        EXPECT_TRUE(std::regex_match(element(body, "TimeEnd"), std::regex("[0-9]{14}"))) << body;
        // Both legs were answered.
        EXPECT_TRUE(std::regex_match(element(body, "TimeConnected"), std::regex("[0-9]{14}"))) << body;
        std::string seconds = element(body, "Duration");
        ASSERT_TRUE(std::regex_match(seconds, std::regex("[0-9]"))) << body;
        EXPECT_EQ(element(body, "DurationHHMMSS"), "0:00:0" + seconds) << body;
        extensions.insert(element(body, "Extension"));
    }
    EXPECT_EQ(extensions, (std::set<std::string>{"41@localhost", "42@localhost"}));

    // The lines: 14 digits of the time, the extension right-aligned in 5,
    // the remote user in 10, the talk seconds in 5, then CR LF.
    std::set<std::string> line_extensions;
    for (int i = 0; i < 2; i++) {
        std::string line = receivers.nc.read_line(20000);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, std::regex("[0-9]{14} {3}(4[12]) {8}4[12] {4}[0-9]\r"))) << line;
        line_extensions.insert(m[1]);
    }
    EXPECT_EQ(line_extensions, (std::set<std::string>{"41", "42"}));
}

}  // namespace call_record_delivery_daemon_test
