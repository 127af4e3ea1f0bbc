// From outside, 41 calls the IVR node 900 and types a few keys; the node's
// row decides what a match does without an outside application (no server
// runs, except for the mute row): route the result as a number or an
// address, hang up on "-", or run an action list (goto, set, dialplan, an
// unknown action, bye after goto). 42's phone shows whether the call went
// there; the rows and the log show what the actions did. Then an initial
// match on the caller's number, which routes before the node answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ivrnode_daemon.h"

namespace ivrnode_routing_daemon_test {

enum class ending { rings, bye, stays };

struct route_case {
    const char* name;
    row_cells node;
    const char* keys;
    ending end;
    std::vector<const char*> lines;   // each logged once
    const char* dnd;                   // 42's dnd after ("" when unchanged)
    const char* dial_plan;             // 42's dial_plan after
};

const route_case route_cases[] = {
    {"number", {{"match", "!^(4[0-9])T$!\\1!"}}, "42", ending::rings, {}, "", ""},
    {"address", {{"match", "!^1T$!42@localhost!"}}, "1", ending::rings, {}, "", ""},
    {"minus_hangs_up", {{"match", "!^1T$!-!"}}, "1", ending::bye, {}, "", ""},
    {"goto", {{"match", "!^1T$!1!"}, {"soap_uri", "ACTION:goto?dest=42"}}, "1", ending::rings, {}, "", ""},
    {"set", {{"match", "!^(42)T$!\\1!"}, {"soap_uri", "action:set?name=dnd&value=true"}}, "42", ending::stays,
     {}, "true", ""},
    {"set_for_nobody", {{"match", "!^([0-9]{2})T$!\\1!"}, {"soap_uri", "action:set?name=dnd&value=true"}}, "99",
     ending::stays, {"IVR Node: User 99 not found"}, "", ""},
    {"dial_plan", {{"match", "!^(42)T$!\\1!"}, {"soap_uri", "action:dialplan?plan=Night+Plan"}}, "42",
     ending::stays, {"IVR Node: Set dial plan for u 42 to Night Plan"}, "", "5"},
    {"unknown_action_then_bye", {{"match", "!^1T$!1!"}, {"soap_uri", "action:jump:bye"}}, "1", ending::bye,
     {"IVR Node: Unknown action jump"}, "", ""},
    {"bye_after_goto", {{"match", "!^1T$!1!"}, {"soap_uri", "action:goto?dest=42:bye"}}, "1", ending::rings,
     {"IVR Node: Skipped bye after goto"}, "", ""},
    {"unusable_address", {{"match", "!^1T$!1!"}, {"soap_uri", "ftp://127.0.0.1/ivr"}}, "1", ending::stays, {},
     "", ""},
};

class ivrnode_routing : public ivrnode_daemon_test, public ::testing::WithParamInterface<route_case> {
protected:
    row_cells node_cells() const override
    {
        row_cells cells = {{"wavfile", "$a/aa_incoming_options.wav $a/aa_receive_callback.wav"}, {"timeout", "2"}};
        cells.insert(cells.end(), GetParam().node.begin(), GetParam().node.end());
        return cells;
    }
};

TEST_P(ivrnode_routing, the_match_is_routed_or_runs_its_actions)
{
    const route_case& c = GetParam();
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone_folder);
    ASSERT_GT(phone, 0);
    call_node(c.keys, c.end == ending::bye, 6000);
    wait_keys(std::string(c.keys).size());
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    std::string phone_messages = sipp_messages(phone_folder);
    if (c.end == ending::rings) {
        EXPECT_EQ(sipp_exit_code(phone, 20), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
        EXPECT_NE(phone_messages.find("INVITE sip:42@"), std::string::npos) << phone_messages;
    } else {
        stop(phone);
        EXPECT_EQ(phone_messages.find("INVITE sip:42@"), std::string::npos) << phone_messages;
    }
    for (const char* line : c.lines)
        EXPECT_EQ(count_in_log(line), 1) << line << "\n" << log_text();
    EXPECT_EQ(count_in_log("HTTP address is empty"), std::string(c.name) == "unusable_address" ? 1 : 0)
        << log_text();
    EXPECT_EQ(row_cell("extensions", 42, "dnd"), c.dnd);
    EXPECT_EQ(row_cell("users", 42, "dial_plan"), c.dial_plan);
}

INSTANTIATE_TEST_SUITE_P(cases, ivrnode_routing, ::testing::ValuesIn(route_cases),
                         [](const ::testing::TestParamInfo<route_case>& info) { return info.param.name; });

// mute "false" and no timeout: the announcement goes on while 41 types 1
// (no stop), the list plays to its end, starts again and "E" is typed:
// "!E$!-!" posts an empty Output, and the server's destination rings 42. No
// input timer runs: its "T" would have posted 71 first.
class ivrnode_unmuted : public ivrnode_daemon_test {
protected:
    row_cells node_cells() const override
    {
        return {{"wavfile", "$a/bi_1.wav $a/bi_2.wav"},
                {"match", "!T$!71! !E$!-!"},
                {"mute", "false"},
                {"soap_uri", "http://$server/ivr"}};
    }
    std::vector<std::string> server_answers() const override { return {"200,0,dest=42"}; }
};

TEST_F(ivrnode_unmuted, the_list_repeats_and_its_end_types_e)
{
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone_folder);
    ASSERT_GT(phone, 0);
    call_node("1", false, 9000);
    wait_keys(1);
    std::string post = server->read_line(15000);
    EXPECT_EQ(post, "POST /ivr IvrInput text/xml " + dir + "/body-1.xml") << log_text();
    EXPECT_NE(slurp_file(dir + "/body-1.xml").find("<Output></Output>"), std::string::npos)
        << slurp_file(dir + "/body-1.xml");
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(phone, 20), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
    // Both prompts, then the first again.
    std::vector<std::string> lists = played();
    ASSERT_GE(lists.size(), 3u) << log_text();
    EXPECT_EQ(lists[0], "audio_en/bi_1.wav");
    EXPECT_EQ(lists[1], "audio_en/bi_2.wav");
    EXPECT_EQ(lists[2], "audio_en/bi_1.wav");
}

// match_from takes 41: the call goes to 42 before the node answers (no
// prompt), and match_to, which would take the call elsewhere, is not tried.
class ivrnode_initial_match : public ivrnode_daemon_test {
protected:
    row_cells node_cells() const override
    {
        return {{"wavfile", "$a/bi_1.wav"}, {"match_from", "!^(4)1$!\\12!"}, {"match_to", "!^900$!71!"}};
    }
};

TEST_F(ivrnode_initial_match, the_callers_number_routes_before_the_answer)
{
    // 42 rings half a second and answers; 41 then talks 2 s and hangs up.
    std::string phone_folder;
    std::string silence = folder() + "/silence.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(silence, "", 400, 1000));
    pid_t phone = start_registered_phone("tests/ivr/scenarios/uas_answering_callee_talking.xml", phone_folder,
                                         {"-key", "pcap", silence, "-mi", "127.0.0.1", "-mp",
                                          std::to_string(free_media_port()), "-d", "500"});
    ASSERT_GT(phone, 0);
    call_node("", false, 2000);
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(phone, 20), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
    EXPECT_NE(sipp_messages(phone_folder).find("INVITE sip:42@"), std::string::npos);
    EXPECT_EQ(count_in_log("IVR Node: Go to 42 because of initial match"), 1) << log_text();
    EXPECT_EQ(count_in_log("Go to 71"), 0) << log_text();
    // The node never answered: its prompt never played (the ringing of 42
    // plays the attendant's own).
    EXPECT_EQ(count_in_log("bi_1.wav"), 0) << log_text();
}

}  // namespace ivrnode_routing_daemon_test
