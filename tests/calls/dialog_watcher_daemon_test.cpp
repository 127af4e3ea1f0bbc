// From outside, a phone watching 42 while 43 calls 42: 41 subscribes to
// 42's dialog event and gets a document with no dialog, then the early
// dialog while 42's phone rings, the confirmed one with 43 as the remote
// party once it answers, and no dialog again after the BYE; the versions
// rise by one per NOTIFY. A watcher of 43, the caller, sees the call it
// placed as confirmed with 43 the initiator, and nothing after the BYE.
// A presence subscription during the call gets the
// two parties' display texts as its note. 43's display name (of its
// account, as the daemon names an extension's calls) holds XML's special
// characters; every body must be well-formed (xmllint).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/calls/phones_daemon.h"
#include "tests/common/command_output.h"

namespace dialog_watcher_daemon_test {

class dialog_watcher_daemon : public phones_daemon_test {
protected:
    // 43's display name holds XML's special characters: the daemon names
    // an extension's calls by its account.
    void prepare_directory() override
    {
        phones_daemon_test::prepare_directory();
        write_account_rows(dir, 43, 1, "extensions", "43", {{"display_name", "a\"<b"}});
    }

    // The NOTIFYs the watcher received so far.
    static std::vector<std::string> notifies(const sipp_phone& watcher)
    {
        return received_requests(watcher, "NOTIFY");
    }

    // Whether a NOTIFY the watcher received holds the text, waiting up to seconds.
    static bool wait_notify_with(const sipp_phone& watcher, const std::string& text, int seconds)
    {
        for (int i = 0; i < seconds * 10; i++) {
            for (const std::string& n : notifies(watcher))
                if (n.find(text) != std::string::npos)
                    return true;
            usleep(100000);
        }
        return false;
    }

    // What xmllint says about the body: "" when it is well-formed.
    std::string xmllint_errors(const std::string& body, int n) const
    {
        std::string file = folder() + "/body-" + std::to_string(n) + ".xml";
        write_text_file(file, body);
        return command_output("xmllint --noout '" + file + "' 2>&1 || echo failed");
    }

    // The text between the first open and the next close; "" when absent.
    static std::string between(const std::string& text, const std::string& open, const std::string& close)
    {
        size_t at = text.find(open);
        if (at == std::string::npos)
            return "";
        at += open.size();
        size_t end = text.find(close, at);
        return end == std::string::npos ? "" : text.substr(at, end - at);
    }
};

TEST_F(dialog_watcher_daemon, a_watcher_of_42_sees_43s_call_ring_connect_and_end)
{
    sipp_phone phone_42 = start_phone("42", "phone-42", "tests/calls/scenarios/uas_answering_callee.xml");
    ASSERT_GT(phone_42.pid, 0);
    std::string tail = std::to_string(getpid()) + "@127.0.0.1";
    sipp_phone watcher =
        start_caller("watcher-dialog", "tests/calls/scenarios/uac_watcher.xml",
                     {"-key", "target", "42", "-key", "event", "dialog", "-key", "accept",
                      "application/dialog-info+xml", "-cid_str", "watch-" + tail});
    ASSERT_TRUE(wait_request(watcher, "NOTIFY", 20)) << phone_text(watcher) << log_text();
    sipp_phone caller_watcher =
        start_caller("watcher-43", "tests/calls/scenarios/uac_watcher.xml",
                     {"-key", "target", "43", "-key", "event", "dialog", "-key", "accept",
                      "application/dialog-info+xml", "-cid_str", "watch43-" + tail});
    ASSERT_TRUE(wait_request(caller_watcher, "NOTIFY", 20)) << phone_text(caller_watcher) << log_text();

    std::string call_id = "call-" + tail;
    sipp_phone caller = start_caller("caller-43", "tests/calls/scenarios/uac_call_with_display.xml",
                                     {"-cid_str", call_id});
    ASSERT_TRUE(wait_notify_with(watcher, "<state>confirmed</state>", 20)) << phone_text(watcher) << log_text();
    sipp_phone presence =
        start_caller("watcher-presence", "tests/calls/scenarios/uac_watcher.xml",
                     {"-key", "target", "42", "-key", "event", "presence", "-key", "accept", "application/pidf+xml",
                      "-cid_str", "presence-" + tail});
    ASSERT_TRUE(wait_request(presence, "NOTIFY", 20)) << phone_text(presence) << log_text();
    release_call(caller, call_id);
    EXPECT_EQ(sipp_exit_code(caller.pid, 30), 0) << phone_text(caller) << log_text();
    EXPECT_EQ(sipp_exit_code(phone_42.pid, 30), 0) << phone_text(phone_42) << log_text();
    EXPECT_TRUE(wait_rows("legs", 0, 10)) << log_text();
    // The last document after the call has no dialog.
    for (int i = 0; i < 100; i++) {
        std::vector<std::string> seen = notifies(watcher);
        if (seen.size() >= 4 && sip_body_of(seen.back()).find("<dialog ") == std::string::npos)
            break;
        usleep(100000);
    }
    for (int i = 0; i < 100; i++) {
        std::vector<std::string> seen = notifies(caller_watcher);
        if (seen.size() >= 3 && sip_body_of(seen.back()).find("<dialog ") == std::string::npos)
            break;
        usleep(100000);
    }
    release_call(watcher, "watch-" + tail);
    release_call(caller_watcher, "watch43-" + tail);
    release_call(presence, "presence-" + tail);
    EXPECT_EQ(sipp_exit_code(watcher.pid, 30), 0) << phone_text(watcher);
    EXPECT_EQ(sipp_exit_code(presence.pid, 30), 0) << phone_text(presence);
    EXPECT_EQ(sipp_exit_code(caller_watcher.pid, 30), 0) << phone_text(caller_watcher);

    std::vector<std::string> documents = notifies(watcher);
    ASSERT_GE(documents.size(), 4u) << phone_text(watcher) << log_text();
    std::string head = "<?xml version=\"1.0\"?>\r\n<dialog-info xmlns=\"urn:ietf:params:xml:ns:dialog-info\" version=\"";
    std::string entity = "\" state=\"full\" entity=\"sip:42@localhost\">";
    int first_version = 0;
    bool early = false, confirmed = false;
    for (size_t i = 0; i < documents.size(); i++) {
        const std::string& n = documents[i];
        std::string body = sip_body_of(n);
        EXPECT_EQ(sip_header_of(n, "Event"), "dialog") << n;
        EXPECT_EQ(sip_header_of(n, "Content-Type"), "application/dialog-info+xml") << n;
        EXPECT_EQ(xmllint_errors(body, (int)i), "") << body;
        ASSERT_EQ(body.compare(0, head.size(), head), 0) << body;
        int version = std::stoi(body.substr(head.size()));
        if (i == 0)
            first_version = version;
        EXPECT_EQ(version, first_version + (int)i) << "one version more per NOTIFY\n" << body;
        EXPECT_NE(body.find(entity), std::string::npos) << body;
        // 42's phone rings: the early dialog, the caller as remote party.
        if (body.find("<dialog id=\"" + call_id + "\" call-id=\"" + call_id +
                      "\" direction=\"recipient\"><state>early</state>") != std::string::npos) {
            early = true;
            EXPECT_NE(body.find("<remote><identity display=\"a&quot;&lt;b\">sip:43@localhost</identity>"),
                      std::string::npos)
                << body;
        }
        // 42 answered: confirmed, 42 as recipient with 43 as the remote party.
        if (body.find("<state>confirmed</state>") != std::string::npos) {
            confirmed = true;
            EXPECT_NE(body.find("<dialog id=\"dummy\" call-id=\"" + call_id + "\" direction=\"recipient\">"),
                      std::string::npos)
                << body;
            EXPECT_NE(body.find("<remote><identity display=\"a&quot;&lt;b\">sip:43@localhost</identity>"),
                      std::string::npos)
                << body;
            EXPECT_NE(body.find("<local><identity"), std::string::npos) << body;
            EXPECT_LT(body.find("<remote>"), body.find("<local>")) << body;
        }
    }
    EXPECT_TRUE(early) << "no early dialog\n" << phone_text(watcher);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(sip_body_of(documents.front()).find("<dialog "), std::string::npos) << "before the call";
    EXPECT_EQ(sip_body_of(documents.back()).find("<dialog "), std::string::npos) << "after the BYE";

    // The caller's watcher: 43 placed the call, so while 42 rings it shows
    // as confirmed with 43 the initiator, 43 local and 42 remote. The answer
    // changes nothing of 43's lamp (the state stays "on"), so no document
    // follows until the BYE empties it.
    std::vector<std::string> caller_documents = notifies(caller_watcher);
    ASSERT_GE(caller_documents.size(), 3u) << phone_text(caller_watcher) << log_text();
    int placing = 0;
    for (size_t i = 0; i < caller_documents.size(); i++) {
        std::string body = sip_body_of(caller_documents[i]);
        EXPECT_EQ(xmllint_errors(body, 200 + (int)i), "") << body;
        EXPECT_NE(body.find("\" state=\"full\" entity=\"sip:43@localhost\">"), std::string::npos) << body;
        if (body.find("<dialog ") == std::string::npos)
            continue;
        placing++;
        EXPECT_NE(body.find("<dialog id=\"dummy\" call-id=\"" + call_id +
                            "\" direction=\"initiator\"><state>confirmed</state><local><identity "
                            "display=\"a&quot;&lt;b\">sip:43@localhost</identity>"),
                  std::string::npos)
            << body;
        EXPECT_NE(body.find("<remote><identity display=\"\">sip:42@localhost</identity>"), std::string::npos)
            << body;
    }
    EXPECT_EQ(placing, 1) << phone_text(caller_watcher);
    EXPECT_EQ(sip_body_of(caller_documents.front()).find("<dialog "), std::string::npos) << "before the call";
    EXPECT_EQ(sip_body_of(caller_documents.back()).find("<dialog "), std::string::npos) << "after the BYE";

    // The presence document during the call: open, with both parties' displays.
    std::vector<std::string> pidf = notifies(presence);
    ASSERT_FALSE(pidf.empty());
    std::string body = sip_body_of(pidf[0]);
    EXPECT_EQ(sip_header_of(pidf[0], "Event"), "presence") << pidf[0];
    EXPECT_EQ(sip_header_of(pidf[0], "Content-Type"), "application/pidf+xml") << pidf[0];
    EXPECT_EQ(xmllint_errors(body, 100), "") << body;
    EXPECT_NE(body.find("<basic>open</basic>"), std::string::npos) << body;
    // The display texts of the two parties (43's escaped), joined by "/".
    std::string note = between(body, "<dm:note>", "</dm:note>");
    EXPECT_TRUE(std::regex_match(note, std::regex("a&quot;&lt;b[^/]*/[^/]*42[^/]*"))) << body;
}

}  // namespace dialog_watcher_daemon_test
