// The attendant's answers to events replayed through the application's end
// of the bus (calls_bus_replay): an attendant call with the caller's leg 1
// (port 7) and a called leg 2 (port 8). Timers of unknown names and keys of
// more than one character on a called leg are only logged; the end of the
// "restore" prompt ends the call busy and asks for the host's restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calls/command_builders.h"
#include "tests/common/bus_replay.h"

namespace attendant_replay_test {

const std::vector<std::string> attendant_call = {
    "!set\tcobjs\t1\ttype\tattendant", "!set\tcobjs\t1\tleg\t1",  "!set\tcobjs\t1\tdomain\t1",
    "!set\tlegs\t1\tref\t1",           "!set\tlegs\t1\tid\t7",     "!set\tlegs\t2\tref\t1",
    "!set\tlegs\t2\tid\t8",
};

std::string busy(const char* port)
{
    return bus_replay_srv(set_dialog_state_body(port, str(), false, false, false, str(), false, 486, "Busy Here",
                                                str(), false));
}

struct replay_case {
    const char* why;
    std::vector<std::string> steps;   // after attendant_call
    const char* args;
    std::vector<std::string> expected;
};

TEST(attendant_replay, one_table_of_replays)
{
    const replay_case cases[] = {
        {"a timer of no attendant name is only logged",
         {"!set\tcobjs\t1\tis\tnoise",
          bus_replay_event("<sns:DialogTimoutReport><Call-ID>7</Call-ID><Arg1>bogus</Arg1><Arg2>x</Arg2>"
                           "</sns:DialogTimoutReport>")},
         "--log 3:9",
         {"log 8 Attendant: Timeout (bogus)"}},
        {"two keys at once from the called party are logged and ignored",
         {"!set\tcobjs\t1\tis\task4",
          bus_replay_event("<sns:DialogDTMF><Call-ID>8</Call-ID><DTMF>12</DTMF></sns:DialogDTMF>")},
         "--log 3:9",
         {"log 0 Attendant: Received unknown DTMF 12"}},
        {"the end of the restore prompt ends the call busy, then asks for the host's restart",
         {"!set\tcobjs\t1\tis\trestore",
          bus_replay_event("<sns:DialogEOF><Call-ID>7</Call-ID><File>x.wav</File></sns:DialogEOF>")},
         "--log 3:9",
         // The replay prints the commands queued for the core after the event.
         {"host reboot", busy("7"), busy("8")}},
    };
    for (const replay_case& c : cases) {
        std::vector<std::string> steps = attendant_call;
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        EXPECT_EQ(bus_replay_joined(bus_replay(steps, c.args)), bus_replay_joined(c.expected)) << c.why;
    }
}

}  // namespace attendant_replay_test
