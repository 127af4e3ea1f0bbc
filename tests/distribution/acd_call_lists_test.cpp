// A queue's calls shown to people, in process with a pinned clock: the
// phone directory (order ringing, waiting, connected; the connect code and
// leg id as telephone; every text escaped; no document without calls;
// xmllint accepts it), the history of the newest records and the current
// calls with their times.
#include <gtest/gtest.h>

#include <fstream>

#include "accounts/caller_identity.h"
#include "db/column_names.h"
#include "distribution/acd_call_lists.h"
#include "runtime/html_escape.h"
#include "tests/common/command_output.h"
#include "tests/distribution/acd_fixture.h"

namespace acd_call_lists_test {

// Writes call objects and closed-call records straight into the tables, has the list builders turn
// them into text and compares the result, mostly as a whole, so that order, escaping and line ends
// count. The helpers supply rows that belong in a queue's list beside rows of another queue or
// type that must stay out. The output strings already hold text when a builder gets them, so one
// that fails to empty its output is noticed. Domain and queue settings shape the document and are
// therefore set before the builder runs.
class acd_call_lists : public acd_test {
protected:
    // A new live call object (ids ascend with each call) in the state.
    static int queue_call(const char* type, int queue, const char* state, const char* from, int leg,
                           int agent)
    {
        int id = cobjs.new_row(false);
        cobjs.set(id, column::type, type, false, false);
        cobjs.set(id, column::iu, str(queue, 0), false, false);
        cobjs.set(id, column::is, state, false, false);
        cobjs.set(id, column::from, from, false, false);
        cobjs.set(id, column::to, "<sip:500@localhost>", false, false);
        cobjs.set(id, column::leg, str(leg, 0), false, false);
        // Agent 0 means nobody has the call: the cell stays unset and the directory names the
        // caller alone, where agent42 gives "Carl (1001)/42".
        if (agent != 0)
            cobjs.set(id, column::ia, str(agent, 0), false, false);
        return id;
    }

    static std::string directory()
    {
        str out = "stale";
        build_acd_call_directory_xml(out, 1, queue500);
        return text_of(out);
    }

    // What xmllint says of the document: empty when it is well-formed.
    std::string xml_errors(const std::string& document)
    {
        std::string path = dir + "/directory.xml";
        std::ofstream(path) << document;
        // The error stream is joined to the output, so any complaint, even the shell's about a
        // missing xmllint, makes the result non-empty and fails the test.
        return command_output("xmllint --noout '" + path + "' 2>&1");
    }

    // Ten records of queue 500, the i-th closing at 07:0i on December 15 (the
    // tenth at 00:00:30 of the 16th after a minute of talk, answered by 42),
    // with i seconds of waiting; one record of queue 501.
    static void ten_records()
    {
        for (int i = 1; i <= 10; i++) {
            int row = cdri.new_row(false);
            bool last = i == 10;
            cdri.set(row, column::u, str(queue500, 0), false, false);
            cdri.set(row, column::e, last ? str(agent42, 0) : str("0"), false, false);
            cdri.set(row, column::f, str::format("\"C<%d>\" <sip:10%02d@localhost>", i, i), false, false);
            cdri.set(row, column::t, "<sip:500@localhost>", false, false);
            // The tenth call closes at 00:00:30 after 10 s of waiting and 60 s of talk, so it
            // began at about 23:59:20 the day before: a history showing the start would print
            // 12/15 instead of 12/16.
            uint32_t closed = last ? utc_seconds(2026, 12, 16, 0, 0, 30) : utc_seconds(2026, 12, 15, 7, i, 0);
            // The cast comes before the multiplication because the seconds of 2026 times 1000 do
            // not fit in 32 bits.
            cdri.set(row, column::s, walltime((uint64_t)closed * 1000 + 999).to_text(), false, false);
            // Both lengths are in milliseconds: 10 * 1000 is shown as 00:10 and 60000 as 01:00,
            // while a talk time of 0 leaves its cell empty.
            cdri.set(row, column::di, str(i * 1000, 0), false, false);
            cdri.set(row, column::dt, last ? str("60000") : str("0"), false, false);
        }
        // Closing at 09:00, this record is newer than nine of queue 500's, so without the queue
        // filter it would be the second row of history(3).
        int other = cdri.new_row(false);
        cdri.set(other, column::u, str(queue501, 0), false, false);
        cdri.set(other, column::s, walltime((uint64_t)utc_seconds(2026, 12, 15, 9, 0, 0) * 1000).to_text(), false, false);
    }

    static std::string history(int max_rows)
    {
        str out = "stale";
        emit_acd_call_history(out, queue500, max_rows);
        return text_of(out);
    }
};

TEST_F(acd_call_lists, the_directory_lists_ringing_then_waiting_then_connected_calls)
{
    domains.set(1, column::code_connect, "*601", false, false);
    acds.set(queue500, column::display, "Sales & Support", false, false);
    // The rows are made in the reverse of the expected order, so listing them by id cannot pass
    // for ordering them by state.
    queue_call("acd", queue500, "connected", "\"Carl\" <sip:1001@localhost>", 51, agent42);
    queue_call("acd", queue500, "waiting", "<sip:1002@localhost>", 61, 0);
    queue_call("acd", queue500, "ringing", "\"A<&>\" <sip:1003@localhost>", 71, 0);
    queue_call("hunt", queue500, "ringing", "<sip:1004@localhost>", 81, 0);
    queue_call("acd", queue501, "waiting", "<sip:1005@localhost>", 91, 0);
    std::string document = directory();
    // The telephone is the connect code followed directly by the leg: *601 and 71 give *60171. A
    // connected call keeps its entry with an empty telephone.
    EXPECT_EQ(document,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OrvaIPPhoneDirectory>\r\n"
              "<Title>Sales &amp; Support</Title>\r\n<Prompt>500</Prompt>\r\n"
              "<DirectoryEntry>\r\n<Name>A&lt;&amp;&gt; (1003)</Name>\r\n<Telephone>*60171</Telephone>\r\n"
              "</DirectoryEntry>\r\n"
              "<DirectoryEntry>\r\n<Name>1002</Name>\r\n<Telephone>*60161</Telephone>\r\n</DirectoryEntry>\r\n"
              "<DirectoryEntry>\r\n<Name>Carl (1001)/42</Name>\r\n<Telephone></Telephone>\r\n</DirectoryEntry>\r\n"
              "</OrvaIPPhoneDirectory>\r\n");
    EXPECT_EQ(xml_errors(document), "");

    domains.set(1, column::code_connect, "", false, false);
    document = directory();
    EXPECT_EQ(document.find("<Telephone>*"), std::string::npos) << document;
    EXPECT_NE(document.find("<Name>1002</Name>\r\n<Telephone></Telephone>"), std::string::npos) << document;
}

TEST_F(acd_call_lists, a_queue_without_calls_has_no_directory)
{
    EXPECT_EQ(directory(), "");
    queue_call("acd", queue501, "waiting", "<sip:1002@localhost>", 61, 0);
    EXPECT_EQ(directory(), "") << "another queue's call";
    queue_call("acd", queue500, "init", "<sip:1003@localhost>", 71, 0);
    EXPECT_NE(directory().find("<Name>1003</Name>"), std::string::npos) << "a new call counts as waiting";
}

TEST_F(acd_call_lists, the_directory_hook_reaches_the_registrar)
{
    queue_call("acd", queue500, "waiting", "<sip:1002@localhost>", 61, 0);
    EXPECT_EQ(text_of(hooked_acd_call_directory_xml(1, queue500)), "") << "the table is empty";
    acd_directory_calls = acd_directory_entries();
    EXPECT_EQ(text_of(hooked_acd_call_directory_xml(1, queue500)), directory());
    // The hooks are global, so left installed they would reach later tests in the same process.
    // The checks above are EXPECTs, which do not return early, so this line is reached even when
    // one fails.
    acd_directory_calls = acd_directory_hooks{};
}

TEST_F(acd_call_lists, the_history_shows_the_newest_records_by_the_time_they_closed)
{
    ten_records();
    const std::string c = "<td class=\"cText\">";
    // The expected agent cell comes from the account lookup itself, so the assertion below first
    // makes sure that it really names 42.
    std::string agent = text_of(html_escape(get_account_name_addr(agent42, str())));
    ASSERT_NE(agent.find("42@localhost"), std::string::npos) << agent;
    EXPECT_EQ(history(3), "<tr>" + c + "12/16 00:00</td>" + c + "\"C&#60;10&#62;\" &#60;sip:1010@localhost&#62;</td>" + c +
                              "&#60;sip:500@localhost&#62;</td>" + c + agent + "</td>" + c + "00:10</td>" + c + "</td>" +
                              c + "01:00</td>" + c + "</td></tr>\r\n" + "<tr>" + c + "12/15 07:09</td>" + c +
                              "\"C&#60;9&#62;\" &#60;sip:1009@localhost&#62;</td>" + c +
                              "&#60;sip:500@localhost&#62;</td>" + c + "</td>" + c + "00:09</td>" + c + "</td>" + c +
                              "</td>" + c + "</td></tr>\r\n" + "<tr>" + c + "12/15 07:08</td>" + c +
                              "\"C&#60;8&#62;\" &#60;sip:1008@localhost&#62;</td>" + c +
                              "&#60;sip:500@localhost&#62;</td>" + c + "</td>" + c + "00:08</td>" + c + "</td>" + c +
                              "</td>" + c + "</td></tr>\r\n");
    // A limit of zero or less gives no rows, not an unlimited list.
    EXPECT_EQ(history(0), "");
    EXPECT_EQ(history(-1), "");
    std::string all = history(30);
    size_t rows = 0;
    for (size_t at = all.find("<tr>"); at != std::string::npos; at = all.find("<tr>", at + 1))
        rows++;
    EXPECT_EQ(rows, 10u) << "the other queue's record is not shown";
}

TEST_F(acd_call_lists, current_calls_show_their_state_text_and_time_in_call_object_order)
{
    // Has to agree with the clock the fixture pins, because the start times below are set back
    // from it to give the expected ages.
    uint64_t now = (uint64_t)utc_seconds(2026, 12, 15, 8, 0, 0) * 1000;
    int connected = queue_call("acd", queue500, "connected", "\"Carl\" <sip:1001@localhost>", 51, agent42);
    cobjs.set(connected, column::ss, walltime(now - 125000).to_text(), false, false);
    int waiting = queue_call("acd", queue500, "waiting", "\"A<&>\" <sip:1002@localhost>", 61, 0);
    // 3725400 ms are 3725 whole seconds, shown as 62:05: minutes run past 59 without becoming
    // hours, and the 400 ms are dropped. Likewise 125000 ms give 2:05 and 999 ms give 0:00.
    cobjs.set(waiting, column::ss, walltime(now - 3725400).to_text(), false, false);
    int ringing = queue_call("acd", queue500, "ringing", "<sip:1003@localhost>", 71, 0);
    cobjs.set(ringing, column::ss, walltime(now - 999).to_text(), false, false);
    queue_call("hunt", queue500, "ringing", "<sip:1004@localhost>", 81, 0);
    str out = "stale";
    // The state texts are passed for connected, ringing and waiting, in that order, and go into
    // the row as they are: the bold tag survives, while the callers' names are escaped.
    emit_acd_current_calls(out, 1, queue500, "talking", "<b>ringing</b>", "waiting");
    const std::string c = "<td class=\"cText\">";
    EXPECT_EQ(text_of(out), "<tr>" + c + "Carl (1001)</td>" + c + "500</td>" + c + "talking</td>" + c +
                                "2:05</td><td></td></tr>\r\n" + "<tr>" + c + "A&#60;&#38;&#62; (1002)</td>" + c +
                                "500</td>" + c + "waiting</td>" + c + "62:05</td><td></td></tr>\r\n" + "<tr>" + c +
                                "1003</td>" + c + "500</td>" + c + "<b>ringing</b></td>" + c +
                                "0:00</td><td></td></tr>\r\n");
    // The string still holds the three rows from before, so the empty result also shows that it is
    // cleared for a queue without calls.
    emit_acd_current_calls(out, 1, queue501, "talking", "ringing", "waiting");
    EXPECT_EQ(text_of(out), "");
}

}  // namespace acd_call_lists_test
