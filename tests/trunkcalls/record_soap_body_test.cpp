// The SOAP request of a record: its children and their order for answered
// and unanswered legs, the times, the durations, and texts from outside
// that arrive escaped; xmllint and python3's xml.etree read the envelope.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "calls/sns_bus.h"
#include "cdr_fixture.h"
#include "db/column_names.h"
#include "trunkcalls/cdr_delivery.h"

namespace record_soap_body_test {

// Builds one answered trunk leg under a pinned clock, turns it into record XML and checks the
// result in two ways. Each test first changes the call row, the leg row or the clock and only then
// calls body(), because the record is gathered from them at that moment. children() and element()
// work on the raw text, where escapes are still visible. run_on_envelope() wraps the same text in
// the envelope and hands it to outside tools, which test that it is well-formed and undo the
// escapes.
class record_soap_body : public cdr_test {
protected:
    int call = 0;
    int leg = 0;

    void SetUp() override
    {
        cdr_test::SetUp();
        call = make_call("prim-1", "\"A<&>\" <sip:+4930123@carrier.example>", "<sip:202@example.com>");
        cobjs.set(call, column::iu, decimal(ext_202), false, false);
        leg = make_leg(call, true, "leg-1", 0, 2);
        legs.set(leg, column::trunk, decimal(trunk), false, false);
        legs.set(leg, column::ext, decimal(ext_202), false, false);
        legs.set(leg, column::cr, "+4930123", false, false);
        legs.set(leg, column::type, "trunk", false, false);
        // The clock now stands 5.4 s after the start and the answer is at 2 s, so body() ends the
        // segment in second 5 with 3 s of talk.
        at(5400);
    }

    std::string body()
    {
        cdr_record record;
        gather_cdr_record(call, leg, walltime_now(), record);
        return text_of(cdr_soap_body(record));
    }

    // Opening tags in document order. Closing tags fail on the slash and the sns:CDR wrapper on
    // its colon, so neither is listed; a tag made of letters that slipped unescaped out of a value
    // would show up as an extra child.
    static std::vector<std::string> children(const std::string& xml)
    {
        std::vector<std::string> out;
        std::regex open("<([A-Za-z]+)>");
        for (auto it = std::sregex_iterator(xml.begin(), xml.end(), open); it != std::sregex_iterator(); ++it)
            out.push_back((*it)[1]);
        return out;
    }

    // The text between the first opening and closing tag, with its escapes left in place. "(none)"
    // tells a missing element from an empty one.
    static std::string element(const std::string& xml, const std::string& name)
    {
        size_t from = xml.find("<" + name + ">");
        size_t to = xml.find("</" + name + ">");
        if (from == std::string::npos || to == std::string::npos)
            return "(none)";
        // Steps over the name and its two angle brackets: 6 characters for "Cost".
        from += name.size() + 2;
        return xml.substr(from, to - from);
    }

    // Runs a command on the envelope of the body written to a file; its
    // exit status and standard output.
    int run_on_envelope(const std::string& xml, const std::string& command, std::string& out)
    {
        put("envelope.xml", text_of(soap_envelope(str(xml.c_str()))));
        // Error output goes into the same file, so a failed check can print the tool's own
        // message.
        std::string full = command + " envelope.xml > tool.out 2>&1";
        int rc = system(full.c_str());
        out = slurp("tool.out");
        return rc;
    }
};

TEST_F(record_soap_body, an_answered_leg_has_every_child_in_order)
{
    // 1500 ms of ringing is rounded to the 2 s expected in RingDuration, not cut to 1.
    cobjs.set(call, column::dr, "1500", false, false);
    cobjs.set(call, column::cmc, "77", false, false);
    legs.set(leg, column::cc, "0.12", false, false);
    legs.set(leg, column::source, "192.0.2.7:5060", false, false);
    legs.set(leg, column::rec, "r/1.wav", false, false);
    legs.set(leg, column::stat, "MOS=4.1", false, false);
    std::string xml = body();
    EXPECT_EQ(children(xml),
              (std::vector<std::string>{"PrimaryCallID", "CallID", "From", "To", "Direction", "Type",
                                        "AccountNumber", "RemoteParty", "LocalParty", "TrunkName", "TrunkID",
                                        "Cost", "CMC", "Domain", "LocalTime", "TimeStart", "RingDuration",
                                        "Extension", "TimeConnected", "DurationHHMMSS", "Duration", "TimeEnd",
                                        "IPAdr", "RecordLocation", "Quality"}));
    // Searching backwards from position 0 can match only at the very start, so this also pins the
    // wrapper that children() skips.
    EXPECT_EQ(xml.rfind("<sns:CDR><PrimaryCallID>prim-1</PrimaryCallID><CallID>leg-1</CallID>", 0), 0u) << xml;
    EXPECT_EQ(element(xml, "Direction"), "I");
    EXPECT_EQ(element(xml, "AccountNumber"), "202@example.com");
    EXPECT_EQ(element(xml, "Extension"), "202@example.com");
    EXPECT_EQ(element(xml, "TrunkName"), "Carrier A&amp;B");
    EXPECT_EQ(element(xml, "TrunkID"), std::to_string(trunk));
    EXPECT_EQ(element(xml, "Domain"), "example.com");
    EXPECT_EQ(element(xml, "RingDuration"), "2");
    EXPECT_EQ(element(xml, "TimeStart"), "20261213233000");
    // The same moment as TimeStart, given two hours ahead in the domain's zone, which moves it to
    // the next day.
    EXPECT_EQ(element(xml, "LocalTime"), "20261214013000");
    EXPECT_EQ(element(xml, "TimeConnected"), "20261213233002");
    EXPECT_EQ(element(xml, "TimeEnd"), "20261213233005");
    EXPECT_EQ(element(xml, "DurationHHMMSS"), "0:00:03");
    EXPECT_EQ(element(xml, "Duration"), "3");
    std::string out;
    EXPECT_EQ(run_on_envelope(xml, "xmllint --noout", out), 0) << out;
}

TEST_F(record_soap_body, an_unanswered_leg_has_no_answer_children)
{
    // Without an answer time the connect and duration children drop out, while TimeEnd stays.
    // Cost, CMC, RingDuration, IPAdr, RecordLocation and Quality are absent because SetUp leaves
    // their columns unset.
    legs.set(leg, column::connect, str(), false, false);
    legs.set(leg, column::ext, str(), false, false);
    cobjs.set(call, column::iu, str(), false, false);
    std::string xml = body();
    EXPECT_EQ(children(xml), (std::vector<std::string>{"PrimaryCallID", "CallID", "From", "To", "Direction", "Type",
                                                       "RemoteParty", "LocalParty", "TrunkName", "TrunkID",
                                                       "Domain", "LocalTime", "TimeStart", "TimeEnd"}));
}

// A long talk: hours unpadded, minutes and seconds in two digits.
TEST_F(record_soap_body, durations_past_an_hour)
{
    // at() counts from the start of the call, not from the 5.4 s of SetUp, so the 2 s before the
    // answer are added: 12 * 3600 + 60 + 1 = 43261.
    at(2000 + 43261000);   // 12 h 1 min 1 s after the answer at 2 s
    std::string xml = body();
    EXPECT_EQ(element(xml, "DurationHHMMSS"), "12:01:01");
    EXPECT_EQ(element(xml, "Duration"), "43261");
}

// A caller's display name and a quality report that try to close their
// elements arrive as text: python3's parser reads them back unchanged.
TEST_F(record_soap_body, texts_from_outside_arrive_escaped)
{
    legs.set(leg, column::stat, "</Quality><x>", false, false);
    legs.set(leg, column::source, "1.2.3.4</IPAdr><y>", false, false);
    std::string xml = body();
    std::string out;
    // Unescaped, these values would break the nesting of the tags and xmllint would fail here,
    // before the parser runs.
    ASSERT_EQ(run_on_envelope(xml, "xmllint --noout", out), 0) << out;
    // The script reaches the record by position, as the first child of the root's first child, and
    // so needs no namespace names.
    put("read.py", "import sys, xml.etree.ElementTree as E\n"
                   "cdr = E.parse(sys.argv[1]).getroot()[0][0]\n"
                   "for name in ('From', 'Quality', 'IPAdr'):\n"
                   "    sys.stdout.write(name + '=' + cdr.find(name).text + '\\n')\n");
    ASSERT_EQ(run_on_envelope(xml, "/usr/bin/python3 read.py", out), 0) << out;
    EXPECT_EQ(out, "From=\"A<&>\" <sip:+4930123@carrier.example>\nQuality=</Quality><x>\nIPAdr=1.2.3.4</IPAdr><y>\n");
}

}  // namespace record_soap_body_test
