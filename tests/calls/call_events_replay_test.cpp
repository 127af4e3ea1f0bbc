// The call events through dispatch_sns_event and their handlers, replayed by
// calls_bus_replay on legs and call objects set up by fixture steps: which
// leg each event finds, what it logs, what it sends to the core and what the
// dispatcher receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calls/command_builders.h"
#include "corebus/bus_envelope.h"
#include "tests/common/bus_line.h"
#include "tests/common/bus_replay.h"

namespace call_events_replay_test {

// Copies by length. For an empty str it passes a literal, so the constructor does not depend on
// what data() returns then.
std::string std_of(const str& s)
{
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

// Makes a replay step of an event body. Steps that start with "!" set or print rows instead, and
// both kinds run in the order of the list.
std::string event(const std::string& body)
{
    return std_of(bus_event_envelope(str(body.data(), (int)body.size())));
}

// The line calls_bus_replay prints for a command the handler queued.
std::string srv(const str& body)
{
    return "srv " + bus_line_escape(std_of(bus_command_envelope(body)));
}

// The line expected for each leg of a call that ends busy. It differs between legs only in the
// port.
std::string hangup_state(const char* port)
{
    return srv(set_dialog_state_body(port, str(), false, false, false, str(), false, 486, "Busy Here", str(), false));
}

// Ends each entry with a line break, so a failed comparison shows the two lists line by line, and
// order and count matter too.
std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

// Call object 1 with legs 1 (port 5) and 2 (port 6); leg 3 of call object 2
// was started by the application and has no port yet.
const std::vector<std::string> two_calls = {
    "!set\tcobjs\t1\ttype\tcaller", "!set\tlegs\t1\tref\t1", "!set\tlegs\t1\tid\t5",
    "!set\tlegs\t1\tcid\tsip-a",    "!set\tlegs\t2\tref\t1", "!set\tlegs\t2\tid\t6",
    "!set\tlegs\t2\tcid\tsip-b",    "!set\tcobjs\t2\ttype\tcaller", "!set\tlegs\t3\tref\t2",
    "!set\tlegs\t3\tcid\tabc",
};

// expected is the whole output in order: log lines, queued commands and the rows printed by
// "!rows" steps. A line too many fails the case as much as one missing.
struct replay_case {
    const char* why;
    std::vector<std::string> steps;   // after two_calls
    const char* args;
    std::vector<std::string> expected;
};

// Cases that expect nothing to change print the rows afterwards, since silence alone would not
// show that a wrong leg was touched. Leg 3 has no port, so it is the one an empty Call-ID could
// match by mistake.
TEST(call_events, one_table_of_replays)
{
    // In the first case UpdateCID looks up "abc" in cid and writes 17 into the id of leg 3. The
    // hang-up of port 17 then finds that leg, sends it 486 and removes it, and call object 2 goes
    // with its last leg. In the DialogEND case port 6 leads to leg 2 and on to call object 1, so
    // ports 5 and 6 both get 486 while leg 3 stays as it was. The arguments "1:5" and "1:4" differ
    // only in level, which shows that the Terminating line needs level 5.
    const replay_case cases[] = {
        {"UpdateCID names the leg of that Call-ID; DialogHangup of the new port then finds it and ends it",
         {event("<sns:UpdateCID><Old>abc</Old><New>17</New></sns:UpdateCID>"), "!rows\tlegs\tid\tcid",
          event("<sns:DialogHangup><Call-ID>17</Call-ID><Report>r</Report></sns:DialogHangup>"),
          "!rows\tlegs\tid", "!rows\tcobjs\ttype"},
         "--log 1:8",
         {"row legs 1 id=5 cid=sip-a", "row legs 2 id=6 cid=sip-b", "row legs 3 id=17 cid=abc", hangup_state("17"),
          "row legs 1 id=5", "row legs 2 id=6", "row cobjs 1 type=caller"}},
        {"UpdateCID of a Call-ID no leg has, or of an empty one, changes nothing",
         {event("<sns:UpdateCID><Old>zzz</Old><New>17</New></sns:UpdateCID>"),
          event("<sns:UpdateCID><Old></Old><New>18</New></sns:UpdateCID>"), "!rows\tlegs\tid"},
         "",
         {"row legs 1 id=5", "row legs 2 id=6", "row legs 3 id="}},
        {"DialogEND of a port no leg has does and logs nothing",
         {event("<sns:DialogEND><Call-ID>99</Call-ID></sns:DialogEND>"), "!rows\tlegs\tstate"},
         "",
         {"row legs 1 state=", "row legs 2 state=", "row legs 3 state="}},
        {"DialogEND without a port does not take the leg that has none",
         {event("<sns:DialogEND><Call-ID></Call-ID></sns:DialogEND>"), "!rows\tlegs\tstate"},
         "",
         {"row legs 1 state=", "row legs 2 state=", "row legs 3 state="}},
        {"DialogEND of a live call: the line, then 486 Busy Here to each of its legs",
         {event("<sns:DialogEND><Call-ID>6</Call-ID></sns:DialogEND>"), "!rows\tlegs\tstate\ttype"},
         "--log 1:5",
         {"log 5 Terminating call 6", hangup_state("5"), hangup_state("6"),
          "row legs 1 state=terminated type=caller", "row legs 2 state=terminated type=caller",
          "row legs 3 state= type="}},
        {"the Terminating line is category 1 at level 5",
         {event("<sns:DialogEND><Call-ID>6</Call-ID></sns:DialogEND>")},
         "--log 1:4",
         {hangup_state("5"), hangup_state("6")}},
        {"CMC of an unknown port changes no call object",
         {event("<sns:CMC><Call-ID>99</Call-ID><Cmc>77</Cmc></sns:CMC>"), "!rows\tcobjs\tcmc"},
         "",
         {"row cobjs 1 cmc=", "row cobjs 2 cmc="}},
        {"CMC of a port gives the code to the port's call",
         {event("<sns:CMC><Call-ID>6</Call-ID><Cmc>77</Cmc></sns:CMC>"), "!rows\tcobjs\tcmc"},
         "",
         {"row cobjs 1 cmc=77", "row cobjs 2 cmc="}},
        {"DialogRec logs the state for an unknown leg too",
         {event("<sns:DialogRec><Call-ID>99</Call-ID><State>on</State></sns:DialogRec>")},
         "--log 9:6",
         {"log 6 Turn recording on"}},
        {"DialogRec reaches its dispatcher, which stops the leg's recording",
         {event("<sns:DialogRec><Call-ID>5</Call-ID><State>off</State></sns:DialogRec>")},
         "--log 0:8",
         {srv(set_recording_body("5", "record", str(), true, false, 0))}},
        {"DialogResponse reaches the answer dispatcher: a 180 makes the leg alerting",
         {event("<sns:DialogResponse><Call-ID>5</Call-ID><Code>180</Code><HasSdp>true</HasSdp>"
                "</sns:DialogResponse>"),
          "!rows\tlegs\tstate"},
         "",
         {"row legs 1 state=alerting", "row legs 2 state=", "row legs 3 state="}},
        {"GetDialogState reaches the incoming calls: without accounts each caller is refused",
         {event("<sns:GetDialogState><Call-ID>8</Call-ID><Privacy>false</Privacy></sns:GetDialogState>")},
         "--log 0:5",
         {"log 5 Received incoming call without trunk information and user has not been found",
          srv(set_dialog_state_body("8", str(), false, false, false, str(), false, 404, "Not Found", str(),
                                    false))}},
    };
    for (const replay_case& c : cases) {
        // A copy, so each case starts from the same two calls and its own steps run after the
        // setup.
        std::vector<std::string> steps = two_calls;
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        // The reason text is printed on failure, because all cases share this one check.
        EXPECT_EQ(joined(bus_replay(steps, c.args)), joined(c.expected)) << c.why;
    }
}

// The dispatchers of a leg's events get the Call-ID decoded: the leg they
// look for is "4&2".
TEST(call_events, the_leg_dispatchers_look_for_the_decoded_call_id)
{
    // Each event takes its own dispatcher, and each dispatcher has its own "not found" line. The
    // names are matched as spelled here, DialogTimoutReport included.
    const char* names[] = {"DialogHangup", "DialogTimoutReport", "DialogHold"};
    std::vector<std::string> texts;
    // The ampersand has to be escaped inside the XML. A dispatcher that got the raw text would log
    // "4&amp;2" instead of "4&2".
    for (const char* n : names)
        texts.push_back(event(std::string("<sns:") + n + "><Call-ID>4&amp;2</Call-ID></sns:" + n + ">"));
    // No rows are set up, so each lookup fails and its log line reveals the id that was looked
    // for. Level 9 is high enough to let the hang-up line through, which is logged at 8 while the
    // other two are at 1.
    EXPECT_EQ(joined(bus_replay(texts, "--log 1:9")),
              joined({"log 8 Hangup: Call 4&2 not found", "log 1 Timeout: Call 4&2 not found",
                      "log 1 Hold: Call 4&2 not found"}));
}

}  // namespace call_events_replay_test
