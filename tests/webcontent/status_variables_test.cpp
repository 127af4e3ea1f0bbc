// The status page variables on a real connection object: the uptime and
// free-space texts, the email, usage and dump figures that come through the
// status figure table, the counts of a domain's accounts, and what a domain
// administrator does not get (the in-memory log, the call objects).
#include "../web/web_connection_fixture.h"
#include "builtin/dictionary.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "webcontent/status_figure_hooks.h"
#include "webcontent/status_variables.h"
#include "webcontent/web_template.h"

namespace status_variables_test {

// Functions returning settable numbers are put into the global status_figures table, then small
// templates are expanded on a connection to see those numbers arrive as page text. The table is
// shared by the whole program, so SetUp keeps the previous one and TearDown puts it back. The
// three counters are not reset between tests, so a test that reads them has to set them first.
int sent_count = 0, failed_count = 0, last_failed = 0;

int sent()
{
    return sent_count;
}

int failed()
{
    return failed_count;
}

int last()
{
    return last_failed;
}

// The answer depends on the key, so a test can tell that the word in the template reaches this
// function: domain1 gives 7, another word gives 0.
int peak_calls(const str& key)
{
    return key == "domain1" ? 7 : 0;
}

int peak_registrations()
{
    return 4;
}

// The angle brackets are deliberate input: the uptime test expects them unchanged inside the pre
// element.
void dump(str& out)
{
    out.append("count <1>\r\n");
}

class status_variables : public web_connection_test {
public:
    status_figure_hooks saved;

    void SetUp() override
    {
        web_connection_test::SetUp();
        saved = status_figures;
        // The initialisers go by position and have to follow the field order of
        // status_figure_hooks. Several of these functions have the same signature, so two swapped
        // entries would still compile and only show as wrong figures.
        status_figures = status_figure_hooks{sent, failed, last, peak_calls, peak_registrations, dump,
                                             nullptr, nullptr, nullptr};
        dict_set_translation("page.htm", "sent", "en", "Sent:");
        dict_set_translation("page.htm", "failed", "en", "failed:");
        // The leading blank belongs to the text: it separates the count from the bracket in
        // "failed: 2 (retrying)".
        dict_set_translation("page.htm", "retry", "en", " (retrying)");
        // Accounts 10 and 11 go to domain 1 and account 12 to domain 2. Account 12 is also of type
        // extensions, so a count that ignored the domain would give 3 and 2 instead of 2 and 1.
        for (int id : {10, 11, 12})
            users.set(id, column::domain, id == 12 ? "2" : "1", false, false);
        users.set(10, column::type, "extensions", false, false);
        users.set(11, column::type, "hunt", false, false);
        users.set(12, column::type, "extensions", false, false);
    }

    void TearDown() override
    {
        status_figures = saved;
        web_connection_test::TearDown();
    }

    std::string expand(const std::string& text, int level = 0)
    {
        std::string id = add_session(level, "1");
        server->session = &session_of(id);
        // A test expands several templates on the same connection, so status, skip depth and
        // buffer are cleared before each one; otherwise the text of the previous page would
        // precede the new one.
        server->status = 200;
        server->skip_count = 0;
        server->page_buffer = str();
        expand_web_template(*server, str_of(text), "page.htm");
        return text_of(server->page_buffer);
    }
};

TEST_F(status_variables, spans_and_shares_are_formatted)
{
    // 90123 seconds are 86400 for one day plus 3723, which is 1 hour, 2 minutes and 3 seconds.
    // 86399 is the last second before the day count changes.
    struct span_case {
        int64_t seconds;
        const char* text;
    } spans[] = {{0, "0 days 00:00:00"}, {90123, "1 days 01:02:03"}, {86399, "0 days 23:59:59"}};
    for (const span_case& c : spans)
        EXPECT_EQ(text_of(format_uptime_span(c.seconds)), c.text) << c.seconds;
    // A total of 0 gives an empty text, since no share can be computed. In the last case
    // 3000000000 times 100 does not fit in 32 bits, so the calculation needs a wider type.
    struct share_case {
        uint64_t available, total;
        const char* text;
    } shares[] = {{250, 1000, "25%"}, {0, 1000, "0%"}, {1000, 1000, "100%"}, {5, 0, ""},
                  {3000000000ull, 4000000000ull, "75%"}};
    for (const share_case& c : shares)
        EXPECT_EQ(text_of(format_free_share(c.available, c.total)), c.text) << c.available << "/" << c.total;
}

TEST_F(status_variables, figures_come_through_the_table)
{
    sent_count = 3;
    failed_count = 2;
    last_failed = 1;
    EXPECT_EQ(expand("{ssi emailstat sent failed retry}"), "Sent: 3 failed: 2 (retrying)");
    // The retry text depends on the last result alone: it disappears although the failed count is
    // still 2.
    last_failed = 0;
    EXPECT_EQ(expand("{ssi emailstat sent failed retry}"), "Sent: 3 failed: 2");
    EXPECT_EQ(expand("{ssi max_calls domain1}|{ssi max_calls other}|{ssi max_registrations x}"), "7|0|4");
    set_setting_raw(setting_extended_status, "true");
    EXPECT_NE(expand("{ssi uptime}").find("<br><pre>count <1>\r\n</pre>\r\n"), std::string::npos);
    set_setting_raw(setting_extended_status, "");
    EXPECT_EQ(expand("{ssi uptime}").find("<pre>"), std::string::npos);
}

TEST_F(status_variables, counts_of_the_domain_and_what_only_the_system_administrator_sees)
{
    EXPECT_EQ(expand("{ssi dom_user_count total}|{ssi dom_user_count extensions}|{ssi dom_user_count hunt}", 1),
              "2|1|1");
    // The same log entry serves both checks: level 1 gets nothing between the brackets, and level
    // 0 then finds the line with its markup escaped.
    log_message(0, 1, "status <b>line</b>", str::null);
    EXPECT_EQ(expand("[{ssi rlog}][{ssi call_objects}]", 1), "[][]");
    std::string log = expand("{ssi rlog}", 0);
    EXPECT_NE(log.find("<td class=\"cText\">status &#60;b&#62;line&#60;/b&#62;</td></tr>\r\n"), std::string::npos)
        << log;
}

}  // namespace status_variables_test
