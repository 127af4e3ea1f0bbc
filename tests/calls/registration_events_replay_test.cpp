// The four registration events through the application's end of the bus, on
// a fixture of accounts: the policy, the binding's answer, a refresh that
// carries a feature request, and the expiry, each seen in what comes out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corebus/bus_envelope.h"
#include "tests/common/bus_replay.h"
#include "tests/common/row_files.h"
#include "tests/common/scratch_directory.h"

namespace registration_events_replay_test {

// Wraps an event body in the envelope of the bus. The length goes along in both directions, so the
// text is not cut at a zero byte.
std::string event_envelope(const std::string& body)
{
    str e = bus_event_envelope(str(body.data(), (int)body.size()));
    return std::string(e.data(), (size_t)e.length());
}

// The lines printed that hold the part.
int lines_with(const std::vector<std::string>& lines, const std::string& part)
{
    // Counts lines, not occurrences: a line that holds the part twice counts once.
    int n = 0;
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos)
            n++;
    return n;
}

// All five events go through one run of the replay program, so their order matters. The later ones
// carry only a Call-ID: the change of f1 and the expiry of b1 find their account and contact
// through what the earlier requests left behind.
TEST(registration_events_replay, each_event_reaches_the_registration_processing)
{
    scratch_directory dir;
    write_text_file(dir.path + "/pbx.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<pbx-config></pbx-config>");
    write_domain_rows(dir.path, 1, "localhost");
    // The log_register of 5 is the level at which the registration's log line is expected below.
    write_account_rows(dir.path, 1, 1, "extensions", "41", {{"password", "pw41"}, {"log_register", "5"}});
    // The addresses are escaped because they are the text of XML elements; a bare < would open a
    // new element.
    const std::string who = "<From>&lt;sip:41@localhost&gt;;tag=1</From><To>&lt;sip:41@localhost&gt;</To>";
    std::vector<std::string> texts = {
        event_envelope("<sns:GetRegisterPolicy><Call-ID>b1</Call-ID>" + who + "</sns:GetRegisterPolicy>"),
        event_envelope("<sns:RegisterRequest><Call-ID>b1</Call-ID><CSeq>2</CSeq>" + who +
                       "<Expires>60</Expires><Contact>&lt;sip:41@127.0.0.1:5070&gt;</Contact>"
                       "<Transport>udp:127.0.0.1:5070</Transport></sns:RegisterRequest>"),
        event_envelope("<sns:RegisterRequest><Call-ID>f1</Call-ID><CSeq>1</CSeq>" + who +
                       "<Expires>60</Expires><Event>as-feature-event</Event><UserAgent>orva-test</UserAgent>"
                       "<Contact>&lt;sip:41@127.0.0.1:5070&gt;</Contact></sns:RegisterRequest>"),
        event_envelope("<sns:RRU><Call-ID>f1</Call-ID><Expires>60</Expires><CSeq>2</CSeq><Body>"
                       "&lt;SetDoNotDisturb&gt;&lt;doNotDisturbOn&gt;true&lt;/doNotDisturbOn&gt;"
                       "&lt;/SetDoNotDisturb&gt;</Body></sns:RRU>"),
        event_envelope("<sns:RegisterExpires><Call-ID>b1</Call-ID></sns:RegisterExpires>"),
    };
    std::vector<std::string> out = bus_replay(texts, "--dir " + dir.path);
    // The whole output goes into each failure text, since a wrong count alone does not tell which
    // event went astray.
    std::string all;
    for (const std::string& l : out)
        all += l + "\n";
    EXPECT_EQ(lines_with(out, "<Found>true</Found>"), 1) << all;
    EXPECT_EQ(lines_with(out, "<Username>41</Username>"), 1) << all;
    // Each RegisterRequest gets its own 200, told apart by Call-ID and CSeq.
    EXPECT_EQ(lines_with(out, "<CallID>b1</CallID><CSeq>2</CSeq><Code>200</Code>"), 1) << all;
    EXPECT_EQ(lines_with(out, "<CallID>f1</CallID><CSeq>1</CSeq><Code>200</Code>"), 1) << all;
    EXPECT_EQ(lines_with(out, "<sns:SendNotify><CallID>f1</CallID><Event>as-feature-event</Event>"), 2)
        << "the first notification, then the changed do-not-disturb\n" << all;
    // Of the two notifications, one is multipart and the other a single DoNotDisturbEvent
    // document.
    EXPECT_EQ(lines_with(out, "<Type>multipart/mixed;boundary=&quot;b-"), 1) << all;
    // The \\r\\n stands for the characters backslash r backslash n, as the replay prints line
    // breaks escaped to keep each command on one line.
    EXPECT_EQ(lines_with(out, "<Type>application/x-as-feature-event+xml</Type><Body>&lt;?xml version=&quot;1.0&quot; "
                              "encoding=&quot;UTF-8&quot;?&gt;\\r\\n&lt;DoNotDisturbEvent"),
              1)
        << all;
    EXPECT_EQ(lines_with(out, "&lt;doNotDisturbOn&gt;true&lt;/doNotDisturbOn&gt;"), 1) << all;
    // The change must also reach the account's row file on disk, not just the notification.
    EXPECT_NE(slurp_file(dir.path + "/extensions/1.xml").find("<dnd>true</dnd>"), std::string::npos);
    // One such line although two RegisterRequests came in.
    EXPECT_EQ(lines_with(out, "log 5 Registration for account"), 1) << all;
    // The expiry event names no contact; the one logged here was stored from the request of b1.
    EXPECT_EQ(lines_with(out, "expired, removing contact <sip:41@127.0.0.1:5070>"), 1) << all;
    // The output includes the log lines as well, so a password written to the log would raise the
    // count.
    EXPECT_EQ(lines_with(out, "pw41"), 1) << "the password only in the policy's answer\n" << all;
}

}  // namespace registration_events_replay_test
