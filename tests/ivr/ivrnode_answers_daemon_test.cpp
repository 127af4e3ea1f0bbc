// From outside, 41 calls the IVR node 900 (two prompts, match
// "!^([0-9]{3})T$!\1!", timeout 2, soap_uri the python3 server's /ivr) and
// types 1, 2, 3. The node answers with its first prompt, the first key stops
// it, and 2 s after the last key one POST reaches the server: SOAPAction
// IvrInput, text/xml, a body xmllint accepts, IVRInput's elements in their
// order without white space. Each row of the table is one answer of the
// server: a destination rings 42's phone; 404, no answer at all (the server
// gone), a body that is no envelope or names no destination end the call
// with the daemon's BYE.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "ivrnode_daemon.h"

namespace ivrnode_answers_daemon_test {

struct answer_case {
    const char* name;
    const char* answer;     // the server's answer; "" when the server is stopped before the call
    bool rings;             // 42's phone gets the INVITE, else the daemon sends BYE
    const char* line;       // logged once
    const char* not_line;   // never logged
};

const answer_case answer_cases[] = {
    {"destination", "200,0,dest=42", true, "Received response code 200 with destination 42",
     "IVR Node: Received http code"},
    {"not_found", "404,0,none", false, "IVR Node: Received http code 404", "Received response code"},
    {"no_answer", "", false, "IVR Node: Received http code 0", "Received response code"},
    // The trace line names no destination.
    {"no_envelope", "200,0,html", false, "Received response code 200 with destination", "destination 2"},
    {"no_destination", "200,0,nodest", false, "Received response code 200 with destination", "destination x"},
};

// 1.9 s long: still playing at the first key, ended well before the POST
// had it not been stopped.
const char* const first_prompt = "audio_en/ex_enter_customer_id.wav";

class ivrnode_answers : public ivrnode_daemon_test, public ::testing::WithParamInterface<answer_case> {
protected:
    row_cells node_cells() const override
    {
        return {{"wavfile", "$a/ex_enter_customer_id.wav $a/aa_receive_callback.wav"},
                {"match", "!^([0-9]{3})T$!\\1!"},
                {"timeout", "2"},
                {"soap_uri", "http://$server/ivr"}};
    }
    std::vector<std::string> server_answers() const override
    {
        // The stopped server still gives the node its address.
        return {*GetParam().answer ? GetParam().answer : "500,0,none"};
    }
};

TEST_P(ivrnode_answers, the_input_is_posted_and_the_answer_routes_or_ends_the_call)
{
    const answer_case& c = GetParam();
    if (!*c.answer)
        server.reset();
    std::string phone_folder;
    pid_t phone = -1;
    if (c.rings) {
        phone = start_registered_phone("tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone_folder);
        ASSERT_GT(phone, 0);
    }
    call_node("123", !c.rings, c.rings ? 7000 : 0);
    auto last_key = wait_keys(3);

    if (server) {
        std::string post = server->read_line(15000);
        double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - last_key).count();
        EXPECT_NEAR(waited, 2.0, 0.3) << "the input timer's T completes the input";
        std::string file = dir + "/body-1.xml";
        EXPECT_EQ(post, "POST /ivr IvrInput text/xml " + file);
        std::string lint = dir + "/lint.txt";
        EXPECT_EQ(system(("xmllint --noout '" + file + "' > '" + lint + "' 2>&1").c_str()), 0) << slurp_file(lint);
        std::string xml = slurp_file(file);
        std::regex input("<sns:IVRInput><CallID>[0-9]+</CallID><Output>123</Output><From>[^<]*sip:41@"
                         "[^<]*</From><To>[^<]*sip:900@[^<]*</To><IpAdr>[^<]*127\\.0\\.0\\.1:[0-9]+</IpAdr>"
                         "</sns:IVRInput>");
        EXPECT_TRUE(std::regex_search(xml, input)) << xml;
        EXPECT_FALSE(std::regex_search(xml, std::regex(">\\s+<"))) << xml;
        EXPECT_EQ(server->read_line(15000), "ANSWERED 1");
    }

    EXPECT_EQ(sipp_result(), 0) << failure_text();
    if (c.rings) {
        EXPECT_EQ(sipp_exit_code(phone, 20), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
        EXPECT_NE(sipp_messages(phone_folder).find("INVITE sip:42@"), std::string::npos);
    }
    EXPECT_EQ(count_in_log(c.line), 1) << log_text();
    EXPECT_EQ(count_in_log(c.not_line), 0) << log_text();
    if (!c.rings) {
        EXPECT_EQ(count_in_log("IVR Node: Received http code"), *c.line == 'I' ? 1 : 0) << log_text();
    }
    // The first prompt answered the call; the first key stopped it, so the
    // second one never played.
    std::vector<std::string> lists = played();
    ASSERT_FALSE(lists.empty()) << log_text();
    EXPECT_EQ(lists[0], first_prompt);
    EXPECT_EQ(count_in_log("aa_receive_callback.wav"), 0) << log_text();
    if (server) {
        EXPECT_EQ(server->read_line(500), "") << "one POST only";
    }
}

INSTANTIATE_TEST_SUITE_P(cases, ivrnode_answers, ::testing::ValuesIn(answer_cases),
                         [](const ::testing::TestParamInfo<answer_case>& info) { return info.param.name; });

}  // namespace ivrnode_answers_daemon_test
