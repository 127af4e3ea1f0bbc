// The call record lists and the mailbox rows over the accounts fixture:
// which records each list shows (the list size counts every visited record),
// the party cells with their links, the trunk log's scope and texts, and
// the mailbox icons and links.
#include <gtest/gtest.h>

#include <regex>

#include "../accounts/accounts_fixture.h"
#include "db/column_names.h"
#include "runtime/timeout.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "webadmin/call_record_lists.h"
#include "webadmin/mailbox_lists.h"

namespace call_record_lists_test {

// Calls the list generators directly on the tables of the loaded accounts fixture, without a
// daemon. Tests add rows through add_row() or alice_record(), run a generator inside locked(),
// which hands back its HTML as text, and check that text by searching it or with count(). The list
// size is a setting that all tests share, so it is put to 30 before and after each of them.
class call_record_lists : public accounts_test {
protected:
    void SetUp() override
    {
        accounts_test::SetUp();
        load();
        set_setting_raw(setting_cdr_list_size, "30");
    }

    void TearDown() override
    {
        // The list size test ends with the setting at "2", which would otherwise stay for whatever
        // runs next in this process.
        set_setting_raw(setting_cdr_list_size, "30");
        accounts_test::TearDown();
    }

    // Returns the new row's number, which the mailbox test needs to find a message's links.
    static int add_row(table& t, const accounts_fixture_rows::cells& cells)
    {
        int id = t.new_row(false);
        for (auto& cell : cells)
            t.set(id, cell.first, cell.second.c_str(), false, false);
        return id;
    }

    // alice's record of a call; missed when type is "m".
    static int alice_record(const char* type, const char* from, const char* to)
    {
        // Connected at 1700000010 and ended at 1700000135.9, the call lasted 125.9 seconds, which
        // the lists show as 02:05.
        return add_row(cdre, {{"u", "1"}, {"f", from}, {"t", to}, {"s", "1700000000.5"}, {"c", "1700000010"},
                              {"e", "1700000135.9"}, {"ct", type}});
    }

    // The pattern is a regex matched literally against the tags, so "<td>" does not count a cell
    // that has attributes.
    static int count(const std::string& text, const std::string& pattern)
    {
        std::regex r(pattern);
        return (int)std::distance(std::sregex_iterator(text.begin(), text.end(), r), std::sregex_iterator());
    }

    // A generator run with the lock held, as on a connection thread (the
    // account lists let it go between records).
    template <typename F>
    static std::string locked(F generate)
    {
        // The flag is cleared before the lock is taken and set again after the unlock, so that
        // both calls act on the real mutex. A generator that releases the lock between records
        // then finds it held, as it expects.
        mutexes_disabled = false;
        ctrl_run_mutex.lock();
        str out;
        generate(out);
        ctrl_run_mutex.unlock();
        mutexes_disabled = true;
        return text_of(out);
    }
};

TEST_F(call_record_lists, the_list_size_counts_every_visited_record)
{
    // The index gives the newest record first: the last three are the first
    // three visited.
    for (int i = 0; i < 12; i++)
        alice_record(i >= 9 ? "m" : "", "<sip:bob@example.org>", "<sip:alice@example.org>");
    // With size 10 the ten newest records are visited: 3 missed and 7 others. Size 4 visits 3
    // missed and 1 other. An empty or non-numeric setting falls back to a size that covers all 12
    // here, and 0 shows nothing.
    struct size_case {
        const char* setting;
        int missed;
        // What ext_call_log() gives with true: the records that are not missed, so at most 9 of
        // the 12.
        int all;
    } cases[] = {{"10", 3, 7}, {"", 3, 9}, {"many", 3, 9}, {"4", 3, 1}, {"0", 0, 0}};
    for (const size_case& c : cases) {
        set_setting_raw(setting_cdr_list_size, c.setting);
        EXPECT_EQ(count(locked([](str& out) { ext_call_log(out, 1, false); }), "<tr>"), c.missed) << c.setting;
        EXPECT_EQ(count(locked([](str& out) { ext_call_log(out, 1, true); }), "<tr>"), c.all) << c.setting;
    }
    set_setting_raw(setting_cdr_list_size, "2");
    // The portal's list ignores the size of 2 and gives all 9 records that are not missed.
    EXPECT_EQ(count(locked([](str& out) { pac_html_missed(out, 1, true); }), "<tr>"), 9) << "the portal lists all";
    EXPECT_EQ(locked([](str& out) { ext_call_log(out, 0, true); }), "") << "account 0 has no records";
}

TEST_F(call_record_lists, the_viewer_shows_as_its_bare_number_the_other_party_with_links)
{
    alice_record("", "<sip:alice@example.org>", "\"Bob B\" <sip:bob@example.org>");
    std::string row = locked([](str& out) { ext_call_log(out, 1, true); });
    // rfind() with position 0 matches only at the very start, so nothing may come before the first
    // row.
    EXPECT_EQ(row.rfind("<tr><td>", 0), 0u) << row;
    EXPECT_NE(row.find("</td><td>alice</td><td>Bob B (bob) <a href=\"remote_call.htm?dest=bob\" target=\"_blank\">"),
              std::string::npos)
        << row;
    // The display name "Bob B" is split at the space into first and last name for the address book
    // link.
    EXPECT_NE(row.find("<a href=\"usr_adrbook.htm?first=Bob&last=B&number=bob&speed=&cmc=&addadrbook=Create\">"),
              std::string::npos)
        << row;
    EXPECT_NE(row.find("<td>02:05</td></tr>\r\n"), std::string::npos) << "135 - 10 seconds\n" << row;
    std::string portal = locked([](str& out) { pac_html_missed(out, 1, true); });
    EXPECT_NE(portal.find("<a href=\"pac_remote_call.htm?dest=bob\"><img"), std::string::npos) << portal;
    EXPECT_NE(portal.find("<a href=\"pac_adrbook.htm?first=Bob&last=B&number=bob&"), std::string::npos) << portal;
}

TEST_F(call_record_lists, a_call_that_never_connected_has_no_duration_in_the_portal)
{
    int record = alice_record("", "<sip:bob@example.org>", "<sip:alice@example.org>");
    // An empty c means that the call was never answered. Start and end are still there, 135
    // seconds apart, but must not be shown as a duration.
    cdre.set(record, column::c, "", false, false);
    std::string page = locked([](str& out) { ext_call_log(out, 1, true); });
    EXPECT_NE(page.find("<td></td></tr>"), std::string::npos) << page;
    std::string portal = locked([](str& out) { pac_html_missed(out, 1, true); });
    EXPECT_EQ(count(portal, "<td>"), 3) << portal;
}

TEST_F(call_record_lists, the_trunk_log_keeps_to_its_domain_and_names_the_trunk)
{
    // The first record below points to this row through its i cell, "1", so the trunk's name
    // depends on it being row 1.
    trunks.set(trunks.new_row(false), column::name, "provider", false, false);
    // The called number +4930123 is shown as 030123, the x cell follows it in brackets, and
    // 1700000004 - 1700000001 gives 00:03.
    add_row(cdrt, {{"d", "1"}, {"f", "<sip:alice@example.org>"}, {"t", "<sip:+4930123@example.org;user=phone>"},
                   {"o", "out"}, {"i", "1"}, {"s", "1700000000"}, {"c", "1700000001"}, {"e", "1700000004"},
                   {"x", "word"}});
    // A record of domain 3 with neither trunk nor connect time: the system's log still lists it,
    // domain 1's must not.
    add_row(cdrt, {{"d", "3"}, {"f", "<sip:carol@other.net>"}, {"t", "<sip:99@other.net>"}, {"o", "out"},
                   {"s", "1700000000"}});
    std::string domain = locked([](str& out) { emit_call_history(out, true, 1, 30); });
    EXPECT_EQ(count(domain, "<tr>"), 1) << domain;
    EXPECT_NE(domain.find("<td>030123(word)</td><td>00:03</td><td>provider</td></tr>"), std::string::npos) << domain;
    EXPECT_EQ(domain.find("carol"), std::string::npos) << domain;
    std::string system = locked([](str& out) { emit_call_history(out, false, 0, 30); });
    EXPECT_EQ(count(system, "<tr>"), 2) << system;
    EXPECT_LT(system.find("alice"), system.find("carol")) << "oldest first";
    // A limit of 1 keeps the newest record, carol's, although the rows are printed oldest first.
    std::string newest = locked([](str& out) { emit_call_history(out, false, 0, 1); });
    EXPECT_EQ(count(newest, "<tr>"), 1) << newest;
    EXPECT_NE(newest.find("carol"), std::string::npos) << newest;
}

TEST_F(call_record_lists, the_mailbox_rows_show_the_icons_of_each_message)
{
    auto message = [&](const char* is_new, const char* urgent, const char* type) {
        return add_row(messages, {{"user", "1"}, {"from", "<sip:bob@example.org>"}, {"start", "1700000000"},
                                  {"duration", "65"}, {"new", is_new}, {"urgent", urgent}, {"type", type}});
    };
    int first = message("true", "urgent", "");
    int second = message("false", "private", "rec");
    int third = message("true", "", "rec");
    // A message of another user, which must not add a fourth row to the count below.
    add_row(messages, {{"user", "7"}, {"from", "<sip:alice@example.org>"}});
    std::string rows = locked([](str& out) { emit_mailbox(out, 1, "usr_core_mailbox.htm"); });
    EXPECT_EQ(count(rows, "<tr>"), 3) << rows;
    auto icons = [&](int id) {
        // The closing quote belongs to the search, so that message 1 is not found in the link of
        // message 10. The icons are what stands between that link's </a> and the end of the row.
        size_t at = rows.find("message.wav?msg=" + std::to_string(id) + "\"");
        size_t end = rows.find("</td></tr>", at);
        return rows.substr(rows.find("</a>", at) + 4, end - rows.find("</a>", at) - 4);
    };
    EXPECT_EQ(icons(first), " <img src=\"img/new.gif\"> <img src=\"img/urgent.gif\">");
    EXPECT_EQ(icons(second), " <img src=\"img/private.gif\"> <img src=\"img/record.gif\">");
    EXPECT_EQ(icons(third), " <img src=\"img/new.gif\"> <img src=\"img/record.gif\">");
    EXPECT_LT(rows.find("msg=" + std::to_string(first)), rows.find("msg=" + std::to_string(third)));
    // 65 seconds are shown as 01:05, and the delete link leads back to the page named in the call.
    EXPECT_NE(rows.find("<td>01:05</td><td> <a href=\"usr_core_mailbox.htm?msgdel=" + std::to_string(first) +
                        "\" onclick=\"return confirm_delete();\"><img src=\"img/delete.gif\"></a>"),
              std::string::npos)
        << rows;
    std::string portal = locked([](str& out) { emit_pac_mailbox(out, 1, "pac_mailbox.htm"); });
    EXPECT_NE(portal.find("<td align=right>01:05</td>"), std::string::npos) << portal;
    EXPECT_NE(portal.find(" <img class=\"multi\" alt=\"New\" src=\"img/pac_new_vm.png\">"), std::string::npos);
    EXPECT_EQ(locked([](str& out) { emit_mailbox(out, 2, "x.htm"); }), "") << "no messages";
}

}  // namespace call_record_lists_test
