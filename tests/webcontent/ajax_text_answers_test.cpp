// The text editor's loaders, the dial-plan test and the queue answers as the
// router serves them on a real web connection: who gets what, and the 404 of
// a queue page without a queue.
#include "../common/text.h"
#include "../web/web_connection_fixture.h"
#include "builtin/dictionary.h"
#include "web/web_hooks.h"
#include "webcontent/ajax_router.h"

namespace ajax_text_answers_test {

// Sends the text, queue and dial-plan actions over a web connection and checks what the router
// takes from the session before it answers. Level, queue and domain come from the session and not
// from the query, so the tests vary the session and keep the query the same. SetUp installs the
// router as the AJAX hook and loads a one-line dictionary; TearDown clears the hook, which is
// process-wide.
class ajax_text_answers : public web_connection_test {
protected:
    void SetUp() override
    {
        web_connection_test::SetUp();
        web_hooks.ajax = ajax_route;
        write_text("html/dict.txt", "group\titem\ten\tde\r\np.htm\ttitle\tTitle\tTitel <&>\r\n");
        load_dictionary();
    }

    void TearDown() override
    {
        web_hooks.ajax = nullptr;
        web_connection_test::TearDown();
    }

    // Connects anew for each request, since the tests switch between sessions.
    std::string get(const std::string& session, const std::string& query)
    {
        connect_client();
        return exchange("GET /ajax.htm?" + query + " HTTP/1.1\r\nHost: a.test\r\nCookie: session=" + session +
                        "\r\n\r\n");
    }

    // The marker separates an answer without a header end from one whose body is empty, which some
    // tests expect.
    static std::string body_of(const std::string& answer)
    {
        size_t at = answer.find("\r\n\r\n");
        return at == std::string::npos ? "(no body)" : answer.substr(at + 4);
    }
};

TEST_F(ajax_text_answers, texts_load_for_the_system_administrator_only)
{
    std::string admin = add_session(0);
    std::string answer = get(admin, "action=load_translation&page=p.htm&lang=de");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    EXPECT_NE(answer.find("Content-Type: text/xml"), std::string::npos) << answer;
    EXPECT_EQ(body_of(answer),
              "<?xml version=\"1.0\"?>\r\n<resultSet><content>title: Titel &lt;&amp;&gt;\r\n</content></resultSet>\r\n");
    // A level 1 session gets an empty body where level 0 gets the texts; even level 0 gets just
    // the bare envelope for a template of domain 2.
    std::string domain_admin = add_session(1, "1");
    EXPECT_EQ(body_of(get(domain_admin, "action=load_translation&page=p.htm&lang=de")), "");
    EXPECT_EQ(body_of(get(admin, "action=load_template&page=p.htm&domain=2")),
              "<?xml version=\"1.0\"?>\r\n<resultSet></resultSet>\r\n");
}

TEST_F(ajax_text_answers, queue_answers_need_the_sessions_queue)
{
    std::string agent = add_session(2, "1");
    for (const char* action : {"acd_calls", "acd_agents"})
        EXPECT_EQ(get(agent, std::string("action=") + action).rfind("HTTP/1.1 404 Not Found", 0), 0u) << action;
    // The same action without this variable gave 404 just above, so the queue is the one thing
    // that changes.
    session_of(agent).variables["queue"] = "500";
    std::string answer = get(agent, "action=acd_calls&c=C&r=R&w=W");
    EXPECT_EQ(body_of(answer), "<?xml version=\"1.0\"?>\r\n<ResultSet><Calls></Calls></ResultSet>\r\n") << answer;
    EXPECT_NE(body_of(get(agent, "action=acd_agents")).find("<Agents>"), std::string::npos);
}

TEST_F(ajax_text_answers, the_dial_plan_test_reads_the_sessions_domain)
{
    int plan = dial_plan.new_row(false);
    dial_plan.set(plan, column::name, "p", false, false);
    dial_plan.set(plan, column::domain, "2", false, false);
    int entry = dial_plan_entry.new_row(false);
    // The entry refers to its plan by row number. No trunk is set, so the expected answer has
    // output and preference but no trunk element.
    dial_plan_entry.set(entry, column::id, str(plan, 0), false, false);
    dial_plan_entry.set(entry, column::pattern, "0*", false, false);
    dial_plan_entry.set(entry, column::preference, "7", false, false);
    const std::string empty = "<?xml version=\"1.0\"?>\r\n<ResultSet></ResultSet>\r\n";
    // The plan belongs to domain 2. The same query gets an empty result from a session of domain 1
    // and a match from one of domain 2, where 0* strips the leading 0 and leaves 815.
    EXPECT_EQ(body_of(get(add_session(1, "1"), "action=dialplan_test&dialplan=p&input=0815")), empty);
    EXPECT_EQ(body_of(get(add_session(1, "2"), "action=dialplan_test&dialplan=p&input=0815")),
              "<?xml version=\"1.0\"?>\r\n<ResultSet><output>sip:815@localhost;user=phone</output><pref>7</pref>"
              "</ResultSet>\r\n");
}

}  // namespace ajax_text_answers_test
