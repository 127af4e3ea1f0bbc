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

namespace attendant_replay_test {

// Extension 5 rung through trunk 1 (leg 2, placed from the dial-plan entry
// at preference 10) while leg 3 still rings; trunk 1 fails over on 5xx to
// the entry at preference 20, trunk 3.
const std::vector<std::string> trunk_leg_call = {
    "!set\tdomains\t1\tname\tlocalhost",    "!set\tdomains\t1\tdefault_dialplan\t1",
    "!set\tusers\t5\tdomain\t1",             "!set\tusers\t5\ttype\textensions",
    "!set\tusers\t5\tid\t5",                 "!set\ttrunks\t1\tname\tprov",
    "!set\ttrunks\t1\tdomain\t1",            "!set\ttrunks\t3\tname\tsecond",
    "!set\ttrunks\t3\tdomain\t1",            "!set\tdial_plan\t1\tname\tOut",
    "!set\tdial_plan\t1\tdomain\t1",         "!set\tdial_plan_entry\t1\tid\t1",
    "!set\tdial_plan_entry\t1\tpreference\t10", "!set\tdial_plan_entry\t1\ttrunk\t1",
    "!set\tdial_plan_entry\t1\tpattern\t0*", "!set\tdial_plan_entry\t1\treplacement\t0*",
    "!set\tdial_plan_entry\t2\tid\t1",       "!set\tdial_plan_entry\t2\tpreference\t20",
    "!set\tdial_plan_entry\t2\ttrunk\t3",    "!set\tdial_plan_entry\t2\tpattern\t0*",
    "!set\tdial_plan_entry\t2\treplacement\t0*",
    "!set\tcobjs\t1\ttype\tattendant",       "!set\tcobjs\t1\tleg\t1",
    "!set\tcobjs\t1\tdomain\t1",             "!set\tcobjs\t1\tis\tringing",
    "!set\tcobjs\t1\ti1\t5",                 "!set\tlegs\t1\tref\t1",
    "!set\tlegs\t1\tid\t7",                  "!set\tlegs\t2\tref\t1",
    "!set\tlegs\t2\tid\t8",                  "!set\tlegs\t2\ttrunk\t1",
    "!set\tlegs\t2\tprio\t10",               "!set\tlegs\t2\tnumber\t0401234567",
    "!set\tlegs\t3\tref\t1",                 "!set\tlegs\t3\tid\t9",
};

// The StartDialog commands among the replay's output.
std::vector<std::string> start_dialogs(const std::vector<std::string>& out)
{
    std::vector<std::string> found;
    for (const std::string& line : out)
        if (line.find("<sns:StartDialog>") != std::string::npos)
            found.push_back(line);
    return found;
}

TEST(attendant_replay, a_called_trunk_leg_fails_over_by_its_trunks_rule)
{
    struct failover_case {
        const char* rule;
        int code;
        bool fails_over;
    } cases[] = {{"only_5xx", 503, true}, {"only_5xx", 486, false}, {"never", 503, false}};
    for (const failover_case& c : cases) {
        std::vector<std::string> steps = trunk_leg_call;
        steps.push_back(std::string("!set\ttrunks\t1\tfailover\t") + c.rule);
        steps.push_back(bus_replay_event("<sns:DialogResponse><Call-ID>8</Call-ID><Code>" + std::to_string(c.code) +
                                         "</Code></sns:DialogResponse>"));
        steps.push_back("!rows\tlegs\ttrunk\text");
        std::vector<std::string> out = bus_replay(steps, "--log 3:9");
        std::vector<std::string> started = start_dialogs(out);
        std::string why = std::string(c.rule) + " " + std::to_string(c.code) + "\n" + bus_replay_joined(out);
        if (!c.fails_over) {
            EXPECT_TRUE(started.empty()) << why;
            continue;
        }
        ASSERT_EQ(started.size(), 1u) << why;
        // The new leg goes out through the next entry's trunk for extension 5.
        EXPECT_NE(started[0].find("<Trunk>3</Trunk>"), std::string::npos) << why;
        bool new_leg = false;
        for (const std::string& line : out)
            new_leg = new_leg || (line.rfind("row legs 4 ", 0) == 0 && line.find("trunk=3") != std::string::npos &&
                                  line.find("ext=5") != std::string::npos);
        EXPECT_TRUE(new_leg) << why;
    }
}

}  // namespace attendant_replay_test
