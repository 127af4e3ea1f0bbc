// The registration commands read their fields the one way: Found only in
// lower case, Code 200 and Expires 0 when missing, CSeq unsigned, and a realm,
// user name or explanation that could add a SIP header line refuses the
// whole command; what they pass on reaches the store's hooks unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corebus/registration_commands.h"
#include "tests/common/log_capture.h"
#include "tests/common/text.h"

namespace registration_commands_test {

// The recorders are free functions with no fixture to write to, so they share this list with the
// test body. It outlives each case and has to be emptied before the next one.
std::vector<std::string> calls;

// Flattens all arguments into one string, so a table row can state the whole expected call as a
// single literal. An empty field leaves nothing after its equals sign, which is how a missing
// element shows in the comparison.
void record_policy(const str& call_id, bool found, const str& trusted, const str& realm, const str& username,
                   const str& password, bool challenge_refresh)
{
    calls.push_back("policy " + text_of(call_id) + " found=" + (found ? "1" : "0") + " trusted=" +
                    text_of(trusted) + " realm=" + text_of(realm) + " user=" + text_of(username) + " password=" +
                    text_of(password) + " refresh=" + (challenge_refresh ? "1" : "0"));
}

// The unsigned parameter matters for the text: 4294967295 is printed as it stands, where a signed
// 32-bit value would come out as -1.
void record_answer(const str& call_id, unsigned cseq, int code, const str& explanation, int expires)
{
    calls.push_back("answer " + text_of(call_id) + " cseq=" + std::to_string(cseq) + " code=" +
                    std::to_string(code) + " explanation=" + text_of(explanation) + " expires=" +
                    std::to_string(expires));
}

void record_password(const str& call_id, const str& password)
{
    calls.push_back("password " + text_of(call_id) + " " + text_of(password));
}

struct command_case {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* why;
    void (*handler)(const str&);
    // The command's inner elements alone, without the element that names the command.
    const char* content;
    const char* call;       // what reaches the hooks, "" for nothing
    const char* log_line;   // a line that must be logged, or null
};

class registration_commands : public ::testing::TestWithParam<command_case> {
protected:
    void SetUp() override
    {
        calls.clear();
        // Capture has to run before the handler does, or a refusal's log line would be missed.
        log_capture_start();
        set_log_category(8, true);
        registration_command_calls = {record_policy, record_answer, record_password, nullptr};
    }
    // Takes the recorders out again, so that later tests in the same program don't add to this
    // list.
    void TearDown() override { registration_command_calls = {}; }
};

TEST_P(registration_commands, fields_reach_the_store_as_read)
{
    const command_case& c = GetParam();
    c.handler(str(c.content));
    std::vector<std::string> expected;
    // With an empty call the expected list stays empty, so the comparison proves that no hook ran.
    // Comparing whole lists also catches a hook that is called twice.
    if (*c.call)
        expected.push_back(c.call);
    EXPECT_EQ(calls, expected);
    // Null means the log is not checked, not that it has to be empty.
    if (c.log_line) {
        EXPECT_TRUE(log_capture_has(c.log_line));
    }
}

// The rows pair a full command with a sparse one to show both the reading and the defaults. The
// password p&amp;q must arrive decoded as p&q, and a lone line feed is refused just as CR LF is.
INSTANTIATE_TEST_SUITE_P(
    cases, registration_commands,
    ::testing::Values(
        command_case{"policy_found", soap_set_register_policy,
                     "<CallID>a@b</CallID><Found>true</Found><Trusted>10.0.0.0/8</Trusted><Realm>r</Realm>"
                     "<Username>u</Username><Password>p&amp;q</Password><ChallengeRefresh>true</ChallengeRefresh>",
                     "policy a@b found=1 trusted=10.0.0.0/8 realm=r user=u password=p&q refresh=1", nullptr},
        command_case{"found_in_capitals_is_not_found", soap_set_register_policy,
                     "<CallID>a@b</CallID><Found>TRUE</Found>",
                     "policy a@b found=0 trusted= realm= user= password= refresh=0", nullptr},
        command_case{"realm_with_a_line_break_is_refused", soap_set_register_policy,
                     "<CallID>a@b</CallID><Found>true</Found><Realm>r\r\nX: y</Realm>", "",
                     "SetRegisterPolicy refused: Realm holds a line break or NUL"},
        command_case{"response_defaults", soap_register_response, "<CallID>a@b</CallID>",
                     "answer a@b cseq=0 code=200 explanation= expires=0", nullptr},
        command_case{"response_fields", soap_register_response,
                     "<CallID>a@b</CallID><CSeq>4294967295</CSeq><Code>403</Code>"
                     "<Explanation>No</Explanation><Expires>60</Expires>",
                     "answer a@b cseq=4294967295 code=403 explanation=No expires=60", nullptr},
        command_case{"explanation_with_a_line_break_is_refused", soap_register_response,
                     "<CallID>a@b</CallID><Code>403</Code><Explanation>No\nX: y</Explanation>", "",
                     "RegisterResponse refused: Explanation holds a line break or NUL"},
        command_case{"password", soap_set_password, "<ID>a@b</ID><Password>s</Password>", "password a@b s",
                     nullptr}),
    [](const ::testing::TestParamInfo<command_case>& info) { return std::string(info.param.why); });

} // namespace registration_commands_test
