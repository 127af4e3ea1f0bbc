// The dialog policy on a fixture of accounts and trunks: each GetDialogPolicy
// through the application's end of the bus, and the one SetDialogPolicy it
// answers, field by field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corebus/bus_envelope.h"
#include "tests/common/bus_replay.h"
#include "tests/common/row_files.h"
#include "tests/common/scratch_directory.h"

namespace dialog_policy_table_test {

// Builds the event handed to the bus. The from text is pasted into the XML as it stands, so a
// caller must already have escaped it, as "&lt;sip:41@localhost&gt;" is; a bare "<" would be read
// as markup.
std::string policy_event(const std::string& from, const std::string& trunk)
{
    // Call-ID is fixed at 7, and the expected answers below repeat it as their CallID. A change
    // here must be made in all three of them.
    std::string body = "<sns:GetDialogPolicy><Call-ID>7</Call-ID><From>" + from +
                       "</From><To>&lt;sip:42@localhost&gt;</To><Transport>udp:127.0.0.1:5070</Transport><Trunk>" +
                       trunk + "</Trunk></sns:GetDialogPolicy>";
    str e = bus_event_envelope(str(body.data(), (int)body.size()));
    return std::string(e.data(), (size_t)e.length());
}

// The body of the one command queued: the text between the envelope's Body
// tags of the "srv" lines.
std::vector<std::string> commands_of(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        // rfind with start 0 can match only at the beginning, so this is a prefix test; the log
        // lines of the same replay are skipped here.
        if (l.rfind("srv ", 0) != 0)
            continue;
        size_t open = l.find("<sns:SetDialogPolicy>");
        // The closing tag is 22 characters long, which is the number added to close below so that
        // the cut text includes the tag. A line without both tags is kept whole, so an unexpected
        // command still counts and shows up in the comparison.
        size_t close = l.find("</sns:SetDialogPolicy>");
        if (open != std::string::npos && close != std::string::npos)
            out.push_back(l.substr(open, close + 22 - open));
        else
            out.push_back(l);
    }
    return out;
}

class dialog_policy_table : public testing::Test {
protected:
    scratch_directory dir;

    void SetUp() override
    {
        // The configuration and the rows are written before each test body, since every replay is
        // pointed at this directory by its --dir option.
        write_text_file(dir.path + "/pbx.xml",
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<pbx-config></pbx-config>");
        write_domain_rows(dir.path, 1, "localhost");
        // Both values come back in challenge_41: auth_adr as Trusted and password as Password.
        write_account_rows(dir.path, 41, 1, "extensions", "41", {{"password", "pw41"}, {"auth_adr", "10.0.0.0/8"}});
        write_account_rows(dir.path, 50, 1, "hunts", "50");
        // The three trunks differ only in what decides the answer for extension 41: without aadr
        // it is challenged, with aadr it is not found, and with aadr and redirect the call is the
        // trunk's.
        write_row_file(dir.path, "trunks", 3, {{"name", "plain"}, {"domain", "1"}});
        // This aadr is the same address as in the Transport that policy_event puts into each
        // event.
        write_row_file(dir.path, "trunks", 4, {{"name", "by address"}, {"domain", "1"}, {"aadr", "127.0.0.1"}});
        write_row_file(dir.path, "trunks", 5,
                       {{"name", "trusted"}, {"domain", "1"}, {"aadr", "127.0.0.1"}, {"redirect", "true"}});
    }

    // The answer to one event, and the log lines of category 3.
    std::vector<std::string> answer(const std::string& from, const std::string& trunk, std::string& out_log)
    {
        // Each call replays a single event against the fixture's rows, so no case depends on the
        // one before it.
        std::vector<std::string> lines = bus_replay({policy_event(from, trunk)}, "--dir " + dir.path + " --log 3:7");
        for (const std::string& l : lines)
            if (l.rfind("log ", 0) == 0)
                out_log += l + "\n";
        // The log lines were appended to out_log without clearing it, so the caller passes an
        // empty string for each event.
        return commands_of(lines);
    }
};

const std::string challenge_41 =
    "<sns:SetDialogPolicy><CallID>7</CallID><Found>true</Found><Trusted>10.0.0.0/8</Trusted>"
    "<Realm>localhost</Realm><Username>41</Username><Password>pw41</Password><ChallengeRefresh></ChallengeRefresh>"
    "<Trunk>false</Trunk></sns:SetDialogPolicy>";
// A trunk call is found but carries no realm, user name or password; those elements are still
// present, only empty.
const std::string trunk_call =
    "<sns:SetDialogPolicy><CallID>7</CallID><Found>true</Found><Trusted></Trusted><Realm></Realm>"
    "<Username></Username><Password></Password><ChallengeRefresh></ChallengeRefresh><Trunk>true</Trunk>"
    "</sns:SetDialogPolicy>";
// The negative answer ends after Found: the other elements are left out, not sent empty.
const std::string not_found = "<sns:SetDialogPolicy><CallID>7</CallID><Found>false</Found></sns:SetDialogPolicy>";

TEST_F(dialog_policy_table, each_caller_gets_one_answer)
{
    struct policy_case {
        const char* why;
        std::string from;
        std::string trunk;
        std::string answer;
        std::string log;   // a line that must be logged, or empty
    };
    const std::string ext41 = "&lt;sip:41@localhost&gt;;tag=a";
    const policy_case cases[] = {
        {"an unknown caller without a trunk is not found", "&lt;sip:99@localhost&gt;;tag=a", "", not_found, ""},
        {"an unknown caller over a trunk is the trunk's call", "&lt;sip:99@localhost&gt;;tag=a", "3", trunk_call,
         ""},
        {"an unknown caller on the loopback trunk is a trunk call", "&lt;sip:99@elsewhere&gt;;tag=a", "lo",
         trunk_call, ""},
        {"a known caller on the loopback trunk is not challenged", ext41, "lo", trunk_call,
         "log 7 No authentication of user because call comes from loopback trunk"},
        {"an extension without a trunk is challenged", ext41, "", challenge_41, ""},
        {"an extension over a trunk without aadr is challenged as the extension", ext41, "3", challenge_41, ""},
        {"an extension over a trunk with aadr, not trusted: the account is dropped", ext41, "4", not_found, ""},
        {"an extension over a trusted trunk with aadr is the trunk's call", ext41, "5", trunk_call,
         "log 7 No authentication of user because call comes from trusted trunk"},
        {"a hunt group is no caller", "&lt;sip:50@localhost&gt;;tag=a", "", not_found, ""},
        {"the realm is the From host in lower case", "&lt;sip:41@LocalHost&gt;;tag=a", "", challenge_41, ""},
    };
    // For example, 41 over trunk "5" must give trunk_call and the "trusted trunk" line, while 41
    // over "4" must give not_found and no such line.
    for (const policy_case& c : cases) {
        std::string log;
        std::vector<std::string> got = answer(c.from, c.trunk, log);
        // This has to be an ASSERT, because got[0] below would read past an empty vector. It also
        // fails when an event is answered twice.
        ASSERT_EQ(got.size(), 1u) << c.why;
        EXPECT_EQ(got[0], c.answer) << c.why;
        // An empty log column is a check too: no "No authentication" line may appear, so a
        // challenge cannot pass while the log claims it was skipped.
        if (!c.log.empty()) {
            EXPECT_NE(log.find(c.log), std::string::npos) << c.why << "\n" << log;
        } else {
            EXPECT_EQ(log.find("No authentication"), std::string::npos) << c.why << "\n" << log;
        }
    }
}

}  // namespace dialog_policy_table_test
