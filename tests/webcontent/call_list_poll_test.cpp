// The call-list poll and the instant-message poll: who sees which calls, the
// XML they get (trunk names, call order, escaping), the answer through the
// router with its token, and a message text that cannot add elements.
#include <chrono>
#include <thread>

#include "../web/web_connection_fixture.h"
#include "../common/text.h"
#include "../common/xmllint_output.h"
#include "accounts/http_session.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/long_poll_waiters.h"
#include "web/web_hooks.h"
#include "webcontent/active_call_list.h"
#include "webcontent/ajax_router.h"
#include "webcontent/call_list_poll.h"

namespace call_list_poll_test {

// The expected id lists below, such as "7 12 20", rest on the rows of SetUp: calls 7 and 12 in
// domain 1, call 20 in domain 2, trunks 1 and 2 named a and b.
class call_list_poll : public web_connection_test {
protected:
    void SetUp() override
    {
        web_connection_test::SetUp();
        // Requests reach ajax_route through this hook. TearDown clears it so that it does not stay
        // set for a later test.
        web_hooks.ajax = ajax_route;
        add_call(7, "1", "<sip:201@a.test>", "<sip:202@a.test>", "talking");
        add_call(12, "1", "<sip:203@a.test>", "<sip:204@a.test>", "ringing");
        // The display name carries markup, so a list that forgot to escape a party would show a
        // literal script element.
        add_call(20, "2", "\"<script>x</script>\" <sip:301@b.test>", "<sip:302@b.test>", "talking");
        trunks.set(1, column::name, "a", false, false);
        trunks.set(2, column::name, "b", false, false);
        // Call 7 gets legs with trunk 1, no trunk and trunk 2, which must read "a/b" with the
        // empty one skipped. The single leg of call 12 has no trunk.
        add_leg(1, 7, "1");
        add_leg(2, 7, "");
        add_leg(3, 7, "2");
        add_leg(4, 12, "");
    }

    void TearDown() override
    {
        web_hooks.ajax = nullptr;
        web_connection_test::TearDown();
    }

    // Creates a row under a chosen id by setting next_id just before new_row. An existing row is
    // left alone, so the add functions can also overwrite cells.
    static void ensure_row(table& t, int id)
    {
        if (t.has_row(id))
            return;
        int saved = t.next_id;
        t.next_id = id;
        t.new_row(false);
        // The counter ends above both its old value and the new id, so later rows cannot collide:
        // from 8, adding id 12 leaves 13, while from 21, adding id 7 leaves 21.
        t.next_id = saved > id + 1 ? saved : id + 1;
    }

    static void add_call(int id, const char* domain, const char* from, const char* to, const char* state)
    {
        ensure_row(cobjs, id);
        cobjs.set(id, column::domain, domain, false, false);
        cobjs.set(id, column::from, from, false, false);
        cobjs.set(id, column::to, to, false, false);
        cobjs.set(id, column::state, state, false, false);
        cobjs.set(id, column::ss, "1700000000.250", false, false);
    }

    static void add_leg(int id, int call, const char* trunk)
    {
        ensure_row(legs, id);
        legs.set(id, column::ref, str(call, 0), false, false);
        legs.set(id, column::trunk, trunk, false, false);
    }

    // The call ids of a list, in the order written.
    static std::string indexes(const std::string& xml)
    {
        std::string out;
        // The 7 is the length of the opening tag. For "<Index>7</Index>" at 0 the closing tag is
        // at 8, so 8 - 0 - 7 = 1 character is copied. Searching on from at + 1 keeps the same tag
        // from being found twice.
        for (size_t at = xml.find("<Index>"); at != std::string::npos; at = xml.find("<Index>", at + 1))
            out += (out.empty() ? "" : " ") + xml.substr(at + 7, xml.find("</Index>", at) - at - 7);
        return out;
    }

    // The answer of the router to the session's GET, the lock held as on a
    // connection thread (the poll lets it go while it waits).
    std::string poll(const std::string& session, const std::string& query)
    {
        // The flag changes before the lock and again after the unlock, so that both run under the
        // same setting.
        mutexes_disabled = false;
        ctrl_run_mutex.lock();
        std::string answer = exchange("GET /ajax.htm?" + query + " HTTP/1.1\r\nHost: a.test\r\nCookie: session=" +
                                      session + "\r\n\r\n");
        ctrl_run_mutex.unlock();
        mutexes_disabled = true;
        return answer;
    }

    static std::string body_of(const std::string& answer)
    {
        // The first blank line ends the headers. Without one the result is empty, which fails the
        // comparisons of the callers.
        size_t at = answer.find("\r\n\r\n");
        return at == std::string::npos ? std::string() : answer.substr(at + 4);
    }
};

TEST_F(call_list_poll, each_level_sees_the_calls_it_may)
{
    // Only the exact flag "true" narrows a system administrator to the viewer's domain; "yes"
    // counts like no flag. A domain administrator is held to the own domain either way and sees
    // nothing when it is empty.
    struct level_case {
        int level;
        const char* domain;
        const char* flag;
        const char* calls;
    } cases[] = {
        {level_system_admin, "1", "", "7 12 20"},
        {level_system_admin, "1", "true", "7 12"},
        {level_system_admin, "2", "true", "20"},
        {level_system_admin, "1", "yes", "7 12 20"},
        {level_domain_admin, "1", "", "7 12"},
        {level_domain_admin, "2", "true", "20"},
        {level_domain_admin, "", "", ""},
        {level_user, "1", "true", ""},
        {level_console, "1", "", ""},
        {level_none, "1", "", ""},
    };
    for (const level_case& c : cases) {
        str out;
        call_list_for_viewer(out, call_list_viewer{c.level, c.domain}, c.flag);
        EXPECT_EQ(indexes(text_of(out)), c.calls) << c.level << " " << c.domain << " " << c.flag;
        // An empty id list could also come from missing output, so these cases check that the
        // empty Calls element is still written.
        if (*c.calls == 0)
            EXPECT_EQ(text_of(out), "<Calls></Calls>") << c.level;
    }
}

TEST_F(call_list_poll, the_xml_names_trunks_escapes_parties_and_keeps_the_call_order)
{
    str out;
    // With false the domain "1" does not filter: call 20 of domain 2 is listed too.
    ajax_call_list_xml(out, false, "1");
    std::string xml = text_of(out);
    EXPECT_EQ(indexes(xml), "7 12 20");
    size_t seven = xml.find("<Index>7</Index>");
    EXPECT_EQ(xml.substr(seven, xml.find("</Call>", seven) - seven),
              "<Index>7</Index><Gain></Gain><Trunk>a/b</Trunk>");
    size_t twelve = xml.find("<Index>12</Index>");
    EXPECT_EQ(xml.substr(twelve, xml.find("</Call>", twelve) - twelve), "<Index>12</Index><Gain></Gain>")
        << "no trunk leg, no Trunk element";
    EXPECT_EQ(xml.find("<script>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("&#60;script&#62;x&#60;/script&#62;"), std::string::npos) << xml;
    EXPECT_EQ(xmllint_output(dir, xml, "--noout"), "exit=0");
}

TEST_F(call_list_poll, the_rows_link_the_page_and_escape_the_parties)
{
    str out;
    emit_call_list(out, true, "dom_calls.htm", "2");
    std::string rows = text_of(out);
    EXPECT_NE(rows.find("<a href=\"dom_calls.htm?delete_call=20\"><img src=\"img/delete.gif\"></a>"),
              std::string::npos)
        << rows;
    EXPECT_EQ(rows.find("<script>"), std::string::npos) << rows;
    EXPECT_NE(rows.find("&#60;script&#62;x"), std::string::npos) << rows;
    str all;
    emit_call_list(all, false, "reg_calls.htm", "");
    std::string text = text_of(all);
    // As text "12" would sort before "7", so this tells numeric order from text order. The closing
    // quote keeps "7" from matching a longer id.
    EXPECT_LT(text.find("delete_call=7\""), text.find("delete_call=12\"")) << "ascending call id, not text order";
}

TEST_F(call_list_poll, the_router_answers_the_token_and_the_sessions_calls)
{
    struct router_case {
        int level;
        const char* query;
        const char* calls;
    } cases[] = {
        {level_system_admin, "action=call_list&token=stale", "7 12 20"},
        {level_domain_admin, "action=call_list&token=stale", "7 12"},
        {level_user, "action=call_list&token=stale&domain=true", ""},
    };
    for (const router_case& c : cases) {
        std::string session = add_session(c.level, "1");
        std::string answer = poll(session, c.query);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(answer.rfind("HTTP/1.1 200 Ok\r\nContent-Type: text/xml\r\n", 0), 0u) << answer;
        std::string body = body_of(answer);
        // The body must open with the current token, not with the "stale" one that the query sent.
        EXPECT_EQ(body.rfind("<?xml version=\"1.0\"?>\r\n<ResultSet><Token>" + text_of(call_state_token()) +
                                 "</Token><Calls>",
                             0),
                  0u)
            << body;
        EXPECT_EQ(indexes(body), c.calls) << c.level;
        EXPECT_EQ(xmllint_output(dir, body, "--noout"), "exit=0") << body;
        connect_client();
    }
}

TEST_F(call_list_poll, a_message_arrives_as_text_inside_its_element)
{
    std::string session = add_session(level_user, "1");
    // This id ties the session to account 7, the one deliver_im addresses below.
    session_of(session).variables["id"] = "7";
    str text;
    // The sender holds back until the poll is listed as a waiter, looking every 2 ms for up to
    // 5000 rounds, about 10 seconds. A message sent earlier would find nobody waiting.
    std::thread sender([&] {
        for (int i = 0; i < 5000 && im_waiter_count() == 0; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // poll holds this mutex until its wait lets it go, so the delivery can only run while the
        // request is waiting.
        ctrl_run_mutex.lock();
        deliver_im(7, "</IM><x>&");
        ctrl_run_mutex.unlock();
    });
    std::string answer = poll(session, "action=wait_for_im");
    sender.join();
    std::string body = body_of(answer);
    EXPECT_EQ(body, "<?xml version=\"1.0\"?>\r\n<ResultSet><IM>&lt;/IM&gt;&lt;x&gt;&amp;</IM></ResultSet>\r\n");
    // Reading the element back with a parser gives the original text, so the markup in the message
    // stayed text.
    EXPECT_EQ(xmllint_output(dir, body, "--xpath 'string(//IM)'"), "</IM><x>&exit=0");
}

TEST_F(call_list_poll, a_session_without_an_account_waits_for_no_message)
{
    std::string session = add_session(level_user, "1");
    // The session has no "id" variable and no thread sends anything, so the answer must come by
    // itself, with an empty body.
    std::string answer = poll(session, "action=wait_for_im");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 Ok\r\nContent-Type: text/xml\r\nContent-Length: 0\r\n\r\n", 0), 0u)
        << answer;
}

}  // namespace call_list_poll_test
