// The AJAX router behind a real web connection in this process: the
// parameters, every request answered (404 for actions without a responder),
// the console check, the instant message handed to its waiter.
#include <chrono>
#include <thread>

#include "../web/web_connection_fixture.h"
#include "../common/text.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/long_poll_waiters.h"
#include "web/web_hooks.h"
#include "webcontent/ajax_router.h"
#include "accounts/alias_index.h"
#include "db/column_names.h"
#include "db/schema.h"

namespace ajax_router_test {

// Sends HTTP requests through the connection fixture to ajax_route, which SetUp installs as the
// AJAX hook, and checks status lines, headers and bodies. The shared session belongs to user 7 of
// domain 1, who can also be reached by the alias 207; tests change its variables or the console
// setting to reach other branches. Hooks and settings are process-wide, so TearDown puts them back
// before the base fixture is taken down. The instant-message test adds a second thread and
// therefore needs working mutexes for its duration.
class ajax_router : public web_connection_test {
protected:
    std::string session;

    void SetUp() override
    {
        web_connection_test::SetUp();
        web_hooks.ajax = ajax_route;
        set_setting_raw(setting_web_console_disabled, "false");
        users.set(7, column::alias, "7", false, false);
        users.set(7, column::domain, "1", false, false);
        users.set(7, column::type, "extensions", false, false);
        user_alias.set(7, column::user, "7", false, false);
        user_alias.set(7, column::domain, "1", false, false);
        user_alias.set(7, column::name, "207", false, false);
        // The index is built from the rows written above, so it has to be updated after them;
        // sendim to 207 depends on it.
        update_domain_alias_index(1);
        session = add_session(2, "1");
        // The console actions find their account through this variable. One test erases it to get
        // the empty answer.
        session_of(session).variables["id"] = "7";
    }

    void TearDown() override
    {
        web_hooks.ajax = nullptr;
        set_setting_raw(setting_web_console_disabled, "false");
        web_connection_test::TearDown();
    }

    std::string get(const std::string& query)
    {
        return exchange("GET /ajax.htm?" + query + " HTTP/1.1\r\nHost: a.test\r\nCookie: session=" + session +
                        "\r\n\r\n");
    }
};

TEST_F(ajax_router, the_parameters_of_the_target)
{
    // In the second target the first "=" ends the name and a later one becomes a colon, so a=1=2
    // gives "1:2". The empty piece between the two "&" and the piece without a name are dropped,
    // %41 and "+" are decoded to "A" and a space, and a name without "=" gets an empty value. For
    // a repeated name the last value stays.
    struct parameter_case {
        const char* target;
        std::map<std::string, std::string> parameters;
    } cases[] = {
        {"/ajax.htm?action=x&token=start", {{"action", "x"}, {"token", "start"}}},
        {"/ajax.htm?a=1=2&&b=%41+c&=dropped&a2", {{"a", "1:2"}, {"b", "A c"}, {"a2", ""}}},
        {"/ajax.htm?a=1&a=2", {{"a", "2"}}},
        {"/ajax.htm", {}},
    };
    for (const parameter_case& c : cases) {
        std::map<std::string, std::string> got;
        for (const auto& p : ajax_parameters(c.target))
            got[text_of(p.first)] = text_of(p.second);
        EXPECT_EQ(got, c.parameters) << c.target;
    }
}

TEST_F(ajax_router, every_request_gets_an_answer)
{
    // Several pairs differ in one point: search_suggest needs its extension, and sendim fails for
    // the unknown 999 but succeeds for 207 even when nobody waits. Action names are
    // case-sensitive, so WACCALLS is unknown although waccalls is served.
    struct answer_case {
        const char* query;
        const char* status_line;
    } cases[] = {
        {"action=nosuch", "HTTP/1.1 404 Not Found"},
        {"token=start", "HTTP/1.1 404 Not Found"},
        {"action=search_suggest", "HTTP/1.1 404 Not Found"},
        {"action=search_suggest&extension=2", "HTTP/1.1 200 Ok"},
        {"action=acd_agents", "HTTP/1.1 404 Not Found"},
        {"action=pacusers&token=start", "HTTP/1.1 200 Ok"},
        {"action=csta&cmd=Other", "HTTP/1.1 404 Not Found"},
        {"action=csta&cmd=MakeCall", "HTTP/1.1 404 Not Found"},
        {"action=sendim&im_dest=999&im_msg=hi", "HTTP/1.1 404 Not Found"},
        {"action=sendim&im_dest=207&im_msg=nobody+waits", "HTTP/1.1 200 Ok"},
        {"action=WACCALLS", "HTTP/1.1 404 Not Found"},
    };
    for (const answer_case& c : cases) {
        std::string answer = get(c.query);
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), c.status_line) << c.query << "\n" << answer;
    }
}

int soap_calls = 0;
// Starts as true so that the false expected later can only have been written by the hook.
bool soap_trusted = true;

// An entry that runs nothing, as for a request element without handler.
void soap_runs_nothing(http_session&, bool trusted, const str&, int&, str&, str&)
{
    soap_calls++;
    soap_trusted = trusted;
}

TEST_F(ajax_router, a_csta_request_that_runs_nothing_is_answered_200_and_never_counts_as_trusted)
{
    web_hooks.soap = soap_runs_nothing;
    // The declared length of 11 is exactly the size of the body. The hook leaves its output
    // arguments untouched, and the status line expected below has an empty reason after the code.
    std::string answer = exchange("POST /ajax.htm?action=csta&cmd=MakeCall HTTP/1.1\r\nHost: a.test\r\nCookie: "
                                  "session=" + session + "\r\nContent-Length: 11\r\n\r\n<Envelope/>");
    web_hooks.soap = nullptr;
    EXPECT_EQ(soap_calls, 1);
    EXPECT_FALSE(soap_trusted);
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 200 ") << answer;
}

TEST_F(ajax_router, the_consoles_answer_503_unless_the_setting_is_false)
{
    // The comparison is exact: an empty value and "False" with a capital close the consoles just
    // as "true" does.
    for (const char* value : {"true", "", "False"}) {
        set_setting_raw(setting_web_console_disabled, value);
        for (const char* action : {"waccalls", "paccalls"}) {
            std::string answer = get(std::string("action=") + action + "&token=start");
            EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4),
                      "PBX is running in a problem finding mode. Please contact the PBX administrator for detials");
            EXPECT_EQ(answer.rfind("HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/xml\r\n", 0), 0u)
                << value << " " << action << "\n" << answer;
        }
    }
    set_setting_raw(setting_web_console_disabled, "false");
    // With the consoles open again, a session without an account gets 200 and a zero length
    // instead of an error.
    session_of(session).variables.erase("id");
    for (const char* action : {"waccalls", "paccalls"})
        EXPECT_EQ(get(std::string("action=") + action + "&token=start")
                      .rfind("HTTP/1.1 200 Ok\r\nContent-Type: text/xml\r\nContent-Length: 0\r\n\r\n", 0),
                  0u)
            << action << ": no account, an empty answer";
}

TEST_F(ajax_router, an_instant_message_reaches_its_waiter_with_equals_signs_as_colons)
{
    // Two threads now share the server's state, so locking has to work until the waiter is joined.
    mutexes_disabled = false;
    str text;
    std::thread waiter([&] {
        ctrl_run_mutex.lock();
        // The 7 is the user that alias 207 resolves to; the message below is addressed by the
        // alias.
        text = wait_for_im(120000, 7);
        ctrl_run_mutex.unlock();
    });
    // The message must not be sent before the waiter is registered: sendim answers 200 with nobody
    // waiting, so the status would not show the loss. The loop allows at least 10 seconds, 5000
    // rounds of 2 ms.
    for (int i = 0; i < 5000 && im_waiter_count() == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(im_waiter_count(), 1);
    std::string answer = get("action=sendim&im_dest=207&im_msg=a=b%3Dc+d");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 Ok\r\n", 0), 0u) << answer;
    // The join comes before text is read, since the other thread writes it.
    waiter.join();
    mutexes_disabled = true;
    // A literal "=" becomes ":", an encoded one stays.
    EXPECT_EQ(text_of(text), "a:b=c d");
}

}  // namespace ajax_router_test
