// dispatch_sns_event through calls_bus_replay: which texts reach which
// handler, in which order, and which are dropped with or without a line.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "calls/command_builders.h"
#include "corebus/bus_envelope.h"
#include "tests/common/bus_replay.h"

namespace sns_dispatch_replay_test {

std::string core_envelope(const std::string& body)
{
    str e = bus_event_envelope(str(body.data(), (int)body.size()));
    return std::string(e.data(), (size_t)e.length());
}

// A command as the application's bus end posts it, escaped as the replay prints it.
std::string command_envelope(const str& body)
{
    str e = bus_command_envelope(body);
    return bus_line_escape(std::string(e.data(), (size_t)e.length()));
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

// The events of one leg of a call, which the call model's dispatchers take.
bool leg_dispatched(const std::string& name)
{
    return name == "DialogResponse" || name == "DialogHangup" || name == "DialogDTMF" ||
           name == "DialogTimoutReport" || name == "DialogHold";
}

const std::string ns = "xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:sns=\"urn:x\"";

struct dispatch_case {
    const char* why;
    std::vector<std::string> texts;
    const char* args;
    std::vector<std::string> expected;
};

TEST(sns_dispatch, one_table_of_texts)
{
    const dispatch_case cases[] = {
        {"two events in one Body run in document order, each with its record",
         {core_envelope("<sns:DialogHold><Call-ID>3</Call-ID><State>inactive</State></sns:DialogHold>"
                        "<sns:DialogHangup><Call-ID>4</Call-ID><Reason>bye</Reason></sns:DialogHangup>")},
         "--log 1:8",
         {"log 1 Hold: Call 3 not found", "log 8 Hangup: Call 4 not found"}},
        {"two Body elements both run",
         {"<env:Envelope " + ns + "><env:Body><sns:DialogEOF><Call-ID>1</Call-ID></sns:DialogEOF></env:Body>"
          "<env:Body><sns:DialogHold><Call-ID>2</Call-ID></sns:DialogHold></env:Body></env:Envelope>\r\n"},
         "--log 1:9",
         {"log 8 EOF: Call 1 not found", "log 1 Hold: Call 2 not found"}},
        {"other prefixes, or none, are accepted everywhere",
         {"<s:Envelope xmlns:s=\"urn:s\"><s:Body><x:DialogHangup><y:Call-ID>7</y:Call-ID></x:DialogHangup>"
          "</s:Body></s:Envelope>",
          "<Envelope><Body><DialogEOF><Call-ID>a</Call-ID></DialogEOF></Body></Envelope>"},
         "--log 1:9",
         {"log 8 Hangup: Call 7 not found", "log 8 EOF: Call a not found"}},
        {"a Header is skipped, events in it included",
         {"<env:Envelope " + ns + "><env:Header><sns:DialogHangup><Call-ID>1</Call-ID></sns:DialogHangup>"
          "</env:Header><env:Body><sns:DialogHold><Call-ID>1</Call-ID></sns:DialogHold></env:Body>"
          "</env:Envelope>\r\n"},
         "--log 1:9",
         {"log 1 Hold: Call 1 not found"}},
        {"a declaration before the envelope is skipped",
         {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + core_envelope("<sns:DialogEOF><Call-ID>4</Call-ID></sns:DialogEOF>")},
         "--log 1:8",
         {"log 8 EOF: Call 4 not found"}},
        {"an event name in the wrong case is dropped without a line",
         {core_envelope("<sns:dialogresponse><Call-ID>1</Call-ID><Code>200</Code></sns:dialogresponse>")},
         "",
         {}},
        {"unknown events and an envelope without Body are dropped without a line",
         {core_envelope("<sns:NoSuchEvent/>"), "<env:Envelope " + ns + "/>",
          "<env:Envelope " + ns + "><env:Header/></env:Envelope>"},
         "",
         {}},
        {"a root that is not an envelope is logged with its full name",
         {"<x/>", "<sns:Reset><CallID>1</CallID></sns:Reset>"},
         "--log 9:5",
         {"log 5 SOAP: Unrecognized type x, expect envelope",
          "log 5 SOAP: Unrecognized type sns:Reset, expect envelope"}},
        {"an empty text logs the same line with an empty name",
         {""},
         "--log 9:5",
         {"log 5 SOAP: Unrecognized type , expect envelope"}},
        {"so does a text without an element",
         {"hello"},
         "--log 9:5",
         {"log 5 SOAP: Unrecognized type , expect envelope"}},
        {"the line is category 9 at level 5: not at level 4",
         {"<x/>"},
         "--log 9:4",
         {}},
        {"the line is category 9 at level 5: not in another category",
         {"<x/>"},
         "--log 8:9",
         {}},
    };
    for (const dispatch_case& c : cases)
        EXPECT_EQ(joined(bus_replay(c.texts, c.args)), joined(c.expected)) << c.why;
}

// Every event of the vocabulary reaches its handler, named as the core writes
// it: a registration handler, the dialog policy or the incoming calls
// answer (without accounts: not found) or, for a Call-ID without a row, do
// nothing; of the trunk and system events RequestPassword answers (no
// account: the Index alone, here empty) and the others find nothing to act
// on; the dispatchers of a leg's hang-up, keys, hold, timers, end of playback
// and recording log that no leg has the Call-ID, and its responses are
// dropped without a line. DialogEND, CMC and UpdateCID act on the legs
// themselves and hand nothing on (call_events_replay_test shows what they
// do); DialogRefer reaches the transfers, which hand nothing on either
// (call_transfer_test). No event reaches the tap any more.
TEST(sns_dispatch, every_event_of_the_vocabulary_has_its_handler)
{
    const char* names[] = {"RRU", "RegisterRequest", "GetRegisterPolicy", "RegisterExpires", "BlackListAdr",
                           "GetDialogPolicy", "GetDialogState", "DialogResponse", "DialogHangup", "DialogEOF",
                           "DialogDTMF", "DialogTimoutReport", "DialogHold", "DialogRec", "DialogRefer",
                           "TrunkStatus", "AdminEmail", "FileWritten", "TAPI", "Message", "DNSResponse",
                           "RequestPassword", "ReportRejectedCertificate"};
    const std::set<std::string> untapped = {"RRU", "RegisterExpires", "RegisterRequest", "GetRegisterPolicy",
                                            "BlackListAdr", "TrunkStatus", "AdminEmail", "FileWritten", "TAPI",
                                            "Message", "DNSResponse", "RequestPassword",
                                            "ReportRejectedCertificate"};
    std::vector<std::string> texts;
    std::vector<std::string> tapped;
    for (const char* n : names) {
        std::string name = n;
        texts.push_back(core_envelope("<sns:" + name + "><Call-ID>9</Call-ID></sns:" + name + ">"));
        if (!untapped.count(name) && name != "GetDialogPolicy" && name != "GetDialogState" && name != "DialogRefer" &&
            !leg_dispatched(name) && name != "DialogEOF" && name != "DialogRec")
            tapped.push_back(name);
    }
    std::vector<std::string> answers, events;
    for (const std::string& line : bus_replay(texts, "--log 9:9")) {
        if (line.rfind("srv ", 0) == 0)
            answers.push_back(line);
        else if (line.rfind("event ", 0) == 0)
            events.push_back(line);
    }
    EXPECT_EQ(joined(answers),
              joined({"srv " + command_envelope(register_response_body("9", 0, 404, "Not Found", 0)),
                      "srv " + command_envelope(set_register_policy_body(false, "9", str(), str(), str(), str(),
                                                                         str())),
                      "srv " + command_envelope(set_dialog_policy_body(false, false, "9", str(), str(), str(),
                                                                       str(), str())),
                      "srv " + command_envelope(set_dialog_state_body("9", str(), false, false, false, str(), false,
                                                                      404, "Not Found", str(), false)),
                      "srv " + command_envelope(send_password_body(str(), str(), str()))}));
    ASSERT_EQ(events.size(), tapped.size()) << joined(events);
    for (size_t i = 0; i < events.size(); i++)
        EXPECT_EQ(events[i].rfind("event " + tapped[i] + " <Call-ID>9</Call-ID>", 0), 0u) << events[i];

    std::vector<std::string> leg_texts;
    for (const char* n : names)
        if (leg_dispatched(n))
            leg_texts.push_back(core_envelope(std::string("<sns:") + n + "><Call-ID>9</Call-ID></sns:" + n + ">"));
    EXPECT_EQ(joined(bus_replay(leg_texts, "--log 1:9")),
              joined({"log 8 Hangup: Call 9 not found", "log 1 Timeout: Call 9 not found",
                      "log 1 Hold: Call 9 not found"}));
    EXPECT_EQ(joined(bus_replay(leg_texts, "--log 2:9")), joined({"log 1 DTMF: Call 9 not found"}));

    // The end of playback and the recording have their real dispatchers,
    // which log a leg they do not find.
    EXPECT_EQ(joined(bus_replay({texts[9], texts[13]}, "--log 1:8")),
              joined({"log 8 EOF: Call 9 not found", "log 1 Record: Call 9 not found"}));
}

}  // namespace sns_dispatch_replay_test
