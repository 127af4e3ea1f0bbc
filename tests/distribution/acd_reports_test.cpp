// What an ACD queue tells others about a call, on the call model's tables:
// the ACDWelcome reports queued for the queue's outside application at each
// moment (waiting, connected, terminated, redirected, the timers' redirects,
// none for a key), every field escaped, and the mail to the answering agent
// (plain text or html, its subject, content type and Base64 body).
#include <map>
#include <string>
#include <vector>

#include "accounts/email_sender_hooks.h"
#include "accounts/email_template_hooks.h"
#include "calls/calls.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/acd.h"
#include "net/http_client.h"
#include "runtime/encoding.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "../ivr/ivr_fixture.h"
#include "tests/common/ivr_wiring.h"

namespace acd_reports_test {

// One mail as the code under test handed it over, converted to std::string for comparison. The
// body is kept in its transfer encoding, not decoded.
struct sent_mail {
    int domain;
    std::string to, subject, content_type, encoding, body;
};
// Shared by all tests here because record_mail, a free function, has no fixture to write to.
// SetUp, TearDown and each case of the mail test empty it.
std::vector<sent_mail> mails;

// Takes the place of the real sender and delivers nothing. It returns true for every mail, so no
// test here covers a failed send.
bool record_mail(int domain, const str& to, const str& subject, const str& content_type, const str& encoding,
                 const str& body)
{
    mails.push_back({domain, text_of(to), text_of(subject), text_of(content_type), text_of(encoding), text_of(body)});
    return true;
}

// "{ssi variable NAME}" replaced by the variable, as the email processor does.
str expand_variables(const str& text, std::map<str, str>& vars, const str&)
{
    // A marker whose name is not in vars stays in the text. Values go in unescaped, so the markup
    // characters of a From value reach the recorded mail as they are.
    std::string out = text_of(text);
    for (const auto& v : vars) {
        std::string marker = "{ssi variable " + text_of(v.first) + "}";
        for (size_t at = out.find(marker); at != std::string::npos; at = out.find(marker))
            out.replace(at, marker.size(), text_of(v.second));
    }
    return str(out.c_str());
}

// Drives the queue's script without a network: reports stay in web_requests and mails in the list
// above. The helpers build on each other: queue_settings, make_call, route, then answer, which
// needs the agent leg that routing created.
class acd_reports : public ivr_test {
protected:
    // The queue's account number, which make_call stores in the call's iu cell. Its settings are
    // in row 1 of acds, so queue_settings writes to row 1 and not row 17.
    static constexpr int queue = 17;
    int call = 0;
    // The caller's leg. agent_leg relies on it to tell the caller from a rung agent, as both refer
    // to the same call.
    int leg = 0;

    void SetUp() override
    {
        ivr_test::SetUp();
        add_account(queue, 1, "600", "acds", 1);
        rebuild_all_domain_indexes();
        wire_ivr_helpers();
        acd_script = acd_script_entries();
        set_setting_raw(setting_max_loop, str("10"));
        int row = registrations.new_row(false);
        set_row(registrations, row,
                {{"tuser", "11"}, {"fuser", "11"}, {"contact", "<sip:x@127.0.0.1:5090>"}, {"callid", "reg-123"},
                 {"domain", "1"}});
        web_requests.clear();
        mails.clear();
        // The hooks are global, so TearDown must put default ones back, or later tests would still
        // call the functions of this file.
        email_senders.send_domain_email = record_mail;
        email_templates.expand = expand_variables;
    }

    void TearDown() override
    {
        email_senders = email_sender_hooks{};
        email_templates = email_template_hooks{};
        web_requests.clear();
        acd_script = {};
        ivr_test::TearDown();
    }

    // Row 1 keeps its cells between the calls of one test, so the listed columns are blanked
    // first. Otherwise the night flag of one step would also divert the call of the next. A new
    // test that sets a further column and then changes the settings again needs that column in the
    // list.
    static void queue_settings(const row_cells& cells)
    {
        for (const char* column : {"agents", "all_agents", "algorithm", "flag", "night", "all_logged_out", "wavfile0",
                                   "key5", "wait_time", "wait_dest", "timeout", "redirect", "soap_welcome", "ecf",
                                   "ecc", "display"})
            acds.set(1, column, str(), false, false);
        set_row(acds, 1, cells);
    }

    void make_call()
    {
        call = cobjs.new_row(false);
        cobjs.set(call, column::type, "acd", false, false);
        cobjs.set(call, column::iu, decimal(queue), false, false);
        cobjs.set(call, column::domain, "1", false, false);
        cobjs.set(call, column::id, "call-1", false, false);
        // Quotes, angle brackets and an ampersand in one value let reports() check the escaping of
        // each, while the mail test expects the same value unescaped.
        cobjs.set(call, column::from, "\"A<&>\" <sip:4711@example.org>;tag=c1", false, false);
        cobjs.set(call, column::to, "<sip:600@example.org>", false, false);
        leg = new_leg(true, "41", "sip-41", "<sip:4711@example.org>", "<sip:600@example.org>", call, false);
        cobjs.set(call, column::leg, decimal(leg), false, false);
        // Clears what building the call left behind, so that later counts begin with routing.
        take_queued();
        forget_log();
    }

    // Each event gets a new acd object, here and in the tests, so nothing a later event needs may
    // be kept in the object itself.
    void route()
    {
        acd script(call);
        script.on_route();
    }

    // Returns the first leg of the call that is not the caller's, or 0 when the call's row is gone
    // or no agent was rung.
    int agent_leg() const
    {
        if (!cobjs.has_row(call))
            return 0;
        for (int l : legs.select_rows(column::ref, decimal(call), 1000, 0, false))
            if (l != leg) {
                // Gives the leg a known id, which answer() then reads back as the call id of the
                // response.
                legs.set(l, column::id, "agent-leg", false, false);
                return l;
            }
        return 0;
    }

    void answer()
    {
        int l = agent_leg();
        // A failed ASSERT leaves only this helper; the test that called it runs on.
        ASSERT_NE(l, 0);
        dialog_response_event r;
        r.call_id = legs.get(l, column::id);
        r.code = 200;
        acd script(call);
        script.on_connected(r);
    }

    // The Element of each queued report, from "<State>" on, and checks of
    // the request's form.
    static std::vector<std::string> reports()
    {
        // Hands over the reports queued since the last call and empties the queue, so each
        // comparison covers just the events in between.
        std::vector<std::string> out;
        for (const http_client_job& job : web_requests) {
            std::string body = text_of(job.body);
            EXPECT_EQ(text_of(job.method), "POST");
            EXPECT_EQ(text_of(job.host), "127.0.0.1:8099");
            EXPECT_EQ(text_of(job.path), "/acd");
            EXPECT_EQ(text_of(job.headers), "SOAPAction: IvrInput\r\nContent-Type: text/xml\r\n");
            // The match stops at the opening Duration tag because the value depends on the time
            // the test takes.
            EXPECT_NE(body.find("<sns:ACDWelcome><Queue>sip:600@example.org</Queue><Element><CallID>call-1</CallID>"
                                "<From>&quot;A&lt;&amp;&gt;&quot; &lt;sip:4711@example.org&gt;;tag=c1</From>"
                                "<To>&lt;sip:600@example.org&gt;</To><Duration>"),
                      std::string::npos)
                << body;
            size_t from = body.find("<State");
            size_t to = body.find("</Element>");
            // A body ending in "<State>waiting</State></Element>" gives "<State>waiting</State>".
            // If either mark is absent the whole body is returned, so the failed comparison shows
            // what was sent.
            out.push_back(from == std::string::npos || to == std::string::npos ? body : body.substr(from, to - from));
        }
        web_requests.clear();
        return out;
    }
    // Written as lines({...}), an expected list sits in parentheses, where its commas cannot split
    // the arguments of EXPECT_EQ.
    typedef std::vector<std::string> lines;
};

TEST_F(acd_reports, a_call_answered_and_hung_up_by_the_caller_gives_three_reports)
{
    queue_settings({{"agents", "123"}, {"soap_welcome", "http://127.0.0.1:8099/acd"}});
    make_call();
    route();
    EXPECT_EQ(reports(), lines({"<State>waiting</State>"}));
    answer();
    // Extension appears on connection, while Agent and Reason are added only when the call ends.
    EXPECT_EQ(reports(), lines({"<State>connected</State><Extension>123@example.org</Extension>"}));
    {
        acd script(call);
        script.on_hangup(true);
    }
    EXPECT_EQ(reports(), lines({"<State>terminated</State><Extension>123@example.org</Extension>"
                                "<Agent>123</Agent><Reason>normal</Reason>"}));
}

TEST_F(acd_reports, redirects_carry_their_reason_and_a_key_sends_none)
{
    set_row(srvflags, 1, {{"state", "true"}});
    queue_settings({{"flag", "night"}, {"night", "200"}, {"soap_welcome", "http://127.0.0.1:8099/acd"}});
    make_call();
    route();
    // Night service diverts the call before it has any state, hence the empty State element.
    EXPECT_EQ(reports(), lines({"<State></State><Reason>redirected</Reason>"}));
    cobjs.delete_row(call);

    queue_settings({{"agents", "200"}, {"wavfile0", "welcome"}, {"wait_dest", "123"}, {"key5", "123"},
                    {"soap_welcome", "http://127.0.0.1:8099/acd"}});
    make_call();
    route();
    {
        acd script(call);
        script.on_timeout("wait", "");
    }
    // With a welcome file set, routing queues no "waiting" report: the single entry comes from the
    // wait timer, and the state is still "init".
    EXPECT_EQ(reports(), lines({"<State>init</State><Reason>rw</Reason>"}));
    cobjs.delete_row(call);

    // The settings are unchanged, so key5 still leads to 123. The empty list covers both the
    // routing and the key press.
    make_call();
    route();
    {
        acd script(call);
        script.on_dtmf("5");
    }
    EXPECT_TRUE(reports().empty());
    cobjs.delete_row(call);

    queue_settings({{"agents", "123"}, {"timeout", "4"}, {"redirect", "200"}, {"jump", "1*"},
                    {"soap_welcome", "http://127.0.0.1:8099/acd"}});
    make_call();
    route();
    // Discards the "waiting" report of routing, leaving only the timer's report for the comparison
    // below.
    reports();
    {
        acd script(call);
        script.on_timeout("user", "");
    }
    EXPECT_EQ(reports(), lines({"<State>ringing</State><Reason>rr</Reason>"}));
}

TEST_F(acd_reports, without_an_address_nothing_is_sent_and_the_answer_is_only_logged)
{
    queue_settings({{"agents", "123"}});
    make_call();
    route();
    EXPECT_TRUE(web_requests.empty());
    // The response handler is called directly, since no request was queued that could be answered.
    acd_notify_response(str(), "127.0.0.1:8099", "/acd", 500, "oops", "text/plain");
    EXPECT_EQ(count_lines("ACD: Received http code 500"), 1);
}

TEST_F(acd_reports, the_agent_gets_a_mail_in_text_or_html)
{
    // Row 1 of extensions holds the settings of agent 123, whose address the mail must go to.
    set_row(extensions, 1, {{"email_address", "agent@example.org"}});
    // The subject is the display name, a colon and the caller's From, unless the html has a title
    // with text: "Take it" replaces it completely, an empty title does not.
    const struct {
        const char* what;
        const char* ecf;
        const char* ecc;
        int mails;
        const char* subject;
        const char* content_type;
        const char* body;
    } cases[] = {
        {"plain text", "true", "Call from {ssi variable from} for {ssi variable name}", 1,
         "Queue: \"A<&>\" <sip:4711@example.org>;tag=c1", "text/plain",
         "Call from \"A<&>\" <sip:4711@example.org>;tag=c1 for Queue"},
        {"html without a title", "true", "<html><head><title></title></head><body>x</body></html>", 1,
         "Queue: \"A<&>\" <sip:4711@example.org>;tag=c1", "text/html;charset=\"utf-8\"",
         "<html><head><title></title></head><body>x</body></html>"},
        {"html with a title", "true", "<html><head><title>Take it</title></head><body>x</body></html>", 1,
         "Take it", "text/html;charset=\"utf-8\"", "<html><head><title>Take it</title></head><body>x</body></html>"},
        {"not asked for", "false", "text", 0, "", "", ""},
        {"no text", "true", "", 0, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mails.clear();
        queue_settings({{"agents", "123"}, {"ecf", c.ecf}, {"ecc", c.ecc}, {"display", "Queue"}});
        make_call();
        route();
        answer();
        // Copied and cleaned up before the first ASSERT, which would leave the test at once.
        std::vector<sent_mail> sent = mails;
        // Legs name their call by row number. One left behind could pass for the agent of a later
        // call that gets the same number.
        for (int l : legs.select_rows(column::ref, decimal(call), 1000, 0, false))
            legs.delete_row(l);
        cobjs.delete_row(call);
        ASSERT_EQ((int)sent.size(), c.mails);
        if (c.mails == 0)
            continue;
        EXPECT_EQ(sent[0].domain, 1);
        EXPECT_EQ(sent[0].to, "agent@example.org");
        EXPECT_EQ(sent[0].subject, c.subject);
        EXPECT_EQ(sent[0].content_type, c.content_type);
        EXPECT_EQ(sent[0].encoding, "base64");
        // Compared in encoded form, so the layout base64_encode produces with this argument must
        // match as well as the text.
        EXPECT_EQ(sent[0].body, text_of(base64_encode(c.body, 18)));
    }
    // An agent without an address gets none.
    mails.clear();
    // Format and text are both set here, so the missing address is the only reason for no mail.
    set_row(extensions, 1, {{"email_address", ""}});
    queue_settings({{"agents", "123"}, {"ecf", "true"}, {"ecc", "x"}});
    make_call();
    route();
    answer();
    EXPECT_TRUE(mails.empty());
}

}  // namespace acd_reports_test
