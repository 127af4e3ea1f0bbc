// DialogRec and DialogEOF through the application's end of the bus, replayed
// by calls_bus_replay on a conference call with the recording script and an
// attendant call with the real one: recording on demand into the extension's mailbox, and the
// end of a playback handed to the script that the leg's place in its call
// chooses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calls/command_builders.h"
#include "tests/common/bus_replay.h"

namespace call_media_events_replay_test {

// SetRecording "record" as the dispatcher sends it (Duration: the setting
// max_rec_duration as a fresh working directory has it).
std::string record(const char* port, const char* file)
{
    return bus_replay_srv(set_recording_body(port, "record", file, true, false, *file ? 3600 : 0));
}

std::string rec(const char* port, const char* state)
{
    return bus_replay_event(std::string("<sns:DialogRec><Call-ID>") + port + "</Call-ID><State>" + state +
                            "</State></sns:DialogRec>");
}

std::string eof(const char* port)
{
    return bus_replay_event(std::string("<sns:DialogEOF><Call-ID>") + port +
                            "</Call-ID><File>x.wav</File></sns:DialogEOF>");
}

// Conference call 1: primary leg 1 (port 5) of extension account 3, leg 2
// (port 6) a trunk leg. Attendant call 2: primary leg 3 (port 7), leg 4 (port
// 8) whose symbol sends it to voicemail at the end of its playback, leg 5
// (port 9).
const std::vector<std::string> two_calls = {
    "!set\tcobjs\t1\ttype\tconference", "!set\tcobjs\t1\tleg\t1",
    "!set\tcobjs\t1\tfrom\t<sip:40@d>", "!set\tcobjs\t1\tto\t<sip:41@d>",
    "!set\tlegs\t1\tref\t1",            "!set\tlegs\t1\tid\t5",
    "!set\tlegs\t1\text\t3",            "!set\tlegs\t2\tref\t1",
    "!set\tlegs\t2\tid\t6",             "!set\tlegs\t2\ttrunk\t1",
    "!set\tcobjs\t2\ttype\tattendant",  "!set\tcobjs\t2\tleg\t3",
    "!set\tlegs\t3\tref\t2",            "!set\tlegs\t3\tid\t7",
    "!set\tlegs\t4\tref\t2",            "!set\tlegs\t4\tid\t8",
    "!set\tlegs\t4\tsymbol\tdeposit mailbox 41", "!set\tlegs\t5\tref\t2",
    "!set\tlegs\t5\tid\t9",
};

// The screening question as the called party hears it (the prompts of the
// fresh working directory's language).
const char* const screening_question =
    "audio_en/aa_incoming_anonymous.wav recordings/anonymous1.wav audio_en/aa_trying_to_reach.wav "
    "audio_en/aa_incoming_options.wav space50";

std::string busy(const char* port)
{
    return bus_replay_srv(set_dialog_state_body(port, str(), false, false, false, str(), false, 486, "Busy Here",
                                                str(), false));
}

struct replay_case {
    const char* why;
    std::vector<std::string> steps;   // after two_calls
    const char* args;
    std::vector<std::string> expected;
};

TEST(call_media_events, one_table_of_replays)
{
    const replay_case cases[] = {
        {"recording on a trunk leg without extension records nothing",
         {rec("6", "on"), "!rows\tmessages\tuser"},
         "--log 1:9",
         {}},
        {"recording on an extension's leg records into a new message of its mailbox",
         {rec("5", "on"), "!rows\tmessages\tuser\tfrom\tto\tfilename\tnew\ttype"},
         "--log 1:9",
         {record("5", "recordings/msg1.wav"),
          "row messages 1 user=3 from=<sip:40@d> to=<sip:41@d> filename=recordings/msg1.wav new=true type=rec"}},
        {"recording off stops it with an empty file",
         {rec("5", "off")},
         "--log 1:9",
         {record("5", "")}},
        {"another state does nothing",
         {rec("5", "On"), rec("5", ""), "!rows\tmessages\tuser"},
         "--log 1:9",
         {}},
        {"an unknown leg is logged, category 1 at level 1",
         {rec("99", "on")},
         "--log 1:1",
         {"log 1 Record: Call 99 not found"}},
        {"the end of a playback on the primary leg runs the script's on_eof",
         {eof("5")},
         "--log 0:8",
         {"log 8 Recorded call: conference::on_eof"}},
        {"on another leg of a conference it does nothing",
         {eof("6")},
         "--log 0:8",
         {}},
        {"on another leg of an attendant call it runs on_leg_eof: the called party who hears the screening "
         "question hears it again",
         {"!set\tcobjs\t2\tis\task4", "!set\tcobjs\t2\ti2\trecordings/anonymous1.wav", eof("9")},
         "--log 0:8",
         {bus_replay_srv(set_dialog_state_body("9", screening_question, false, true, false, str(), true, 200, "Ok",
                                               str(), false))}},
        {"a leg bound for voicemail gives its script a mailbox timeout instead: the other legs end and the "
         "call goes to the mailbox",
         {eof("8")},
         "--log 0:8",
         {"log 8 Recorded call: mailbox::on_route",
          bus_replay_srv(clear_dialog_timeout_body("7")), busy("8"), busy("9")}},
        {"an unknown leg is logged, category 1 at level 8",
         {eof("99")},
         "--log 1:8",
         {"log 8 EOF: Call 99 not found"}},
        {"not at level 7",
         {eof("99")},
         "--log 1:7",
         {}},
    };
    for (const replay_case& c : cases) {
        std::vector<std::string> steps = two_calls;
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        EXPECT_EQ(bus_replay_joined(bus_replay(steps, c.args)), bus_replay_joined(c.expected)) << c.why;
    }
}

}  // namespace call_media_events_replay_test
