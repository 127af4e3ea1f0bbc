// The lookup actions of "ajax.htm" on a started pbx, seen with curl and
// xmllint: the suggestion lists of "search_suggest", the three name checks
// and the two account lookups, byte for byte; two domains with the same
// prefixes, of which a session of the one never sees a name of the other;
// and the first visit's session without a login, which gets empty lists.
#include <regex>

#include "tests/webcontent/lookup_daemon_fixture.h"

namespace lookup_answers_daemon_test {

using lookup_daemon_test::answer;
using lookup_daemon_test::empty_list;
using lookup_daemon_test::shows_b_test;
using lookup_daemon_test::status_200_exists;
using lookup_daemon_test::status_200_ok;
using lookup_daemon_test::status_404;

class lookup_answers_daemon : public lookup_daemon_test::lookup_daemon {};

// The texts of the elements of that name, in order, joined by '|'.
std::string element_texts(const std::string& body, const std::string& name)
{
    std::string out;
    // The name goes into the pattern as it is, so it must hold no regex characters. [^<]* takes
    // only elements without children and leaves entities undecoded: a name "<x>&" comes out as
    // "&lt;x&gt;&amp;".
    std::regex element("<" + name + ">([^<]*)</" + name + ">");
    // An empty element counts as a match too, but the separator depends on the text gathered so
    // far: empty texts at the front leave no '|', later ones do.
    for (auto it = std::sregex_iterator(body.begin(), body.end(), element); it != std::sregex_iterator(); ++it)
        out += (out.empty() ? "" : "|") + (*it)[1].str();
    return out;
}

TEST_F(lookup_answers_daemon, checks_lists_and_lookups_answer_their_exact_texts)
{
    // Fills the session members that ajax() is given below, so it comes before the first request.
    start_two_domains();
    // The query is pasted after "action=" into a single-quoted curl command, so it must be
    // percent-encoded already and hold no single quote.
    struct exact_case {
        const char* query;
        std::string body;
    };
    // The name checks drop white space around a name: "+300%09" is " 300" with a tab and still
    // finds 300, while get_user_id and get_user_type find nothing for "300%0D". verify_agents
    // names the first account that is missing, so 201, 999, 202 answers 999, and a doubled space
    // adds no empty name. The id "23" is the row number that the fixture gives hunt group 300. The
    // speed codes 81 and 812 belong to 201 and are still listed for the administrator; the heading
    // stays even when no code follows.
    const exact_case cases[] = {
        {"verify_extension&extension=300", status_200_exists},
        {"verify_extension&extension=301", status_404},
        {"verify_extension&extension=300%0D", status_200_exists},
        {"verify_extension&extension=+300%09", status_200_exists},
        {"verify_service_flag&service_flag=201", status_404},
        {"verify_service_flag&service_flag=400", status_200_ok},
        {"verify_agents&accounts=201+999+202", "<?xml version=\"1.0\"?>\r\n<params><code>404</code><explanation>Not "
                                               "Found</explanation><extension>999</extension></params>\r\n"},
        {"verify_agents&accounts=201++202%0D", status_200_ok},
        {"verify_agents&accounts=", status_200_ok},
        {"verify_agents&accounts=201+%3Cb%3E%26", "<?xml version=\"1.0\"?>\r\n<params><code>404</code><explanation>Not "
                                                  "Found</explanation><extension>&lt;b&gt;&amp;</extension></params>\r\n"},
        {"get_user_id&user=300", "23"},
        {"get_user_id&user=300%0D", ""},
        {"get_user_type&user=300", "hunts"},
        {"get_user_type&user=300%0D", ""},
        {"get_user_type&user=nobody", ""},
        {"search_suggest&serviceflag=4", "<?xml version=\"1.0\"?>\r\n<ResultSet><L><N>400</N><D>Night</D></L></ResultSet>\r\n"},
        {"search_suggest&autoattendant=5", "<?xml version=\"1.0\"?>\r\n<ResultSet><L><N>500</N></L></ResultSet>\r\n"},
        {"search_suggest&conference=6", "<?xml version=\"1.0\"?>\r\n<ResultSet><L><N>600</N></L></ResultSet>\r\n"},
        {"search_suggest&ivr=70", "<?xml version=\"1.0\"?>\r\n<ResultSet><L><N>700</N></L></ResultSet>\r\n"},
        {"search_suggest&ivr=7000", empty_list},
        {"search_suggest&speed=8", "<?xml version=\"1.0\"?>\r\n<ResultSet><L><code>Codes in Use</code></L><L><code>*1</code>"
                                   "</L><L><code>*22</code></L></ResultSet>\r\n"},
        {"search_suggest&speed=81", "<?xml version=\"1.0\"?>\r\n<ResultSet><L><code>Codes in Use</code></L><L><code>81</code>"
                                    "</L><L><code>812</code></L></ResultSet>\r\n"},
        {"search_suggest&speed=9", "<?xml version=\"1.0\"?>\r\n<ResultSet><L><code>Codes in Use</code></L></ResultSet>\r\n"},
        {"search_suggest&extension=2009", "<?xml version=\"1.0\"?>\r\n<ResultSet></ResultSet>\r\n"},
        {"search_suggest&extension=201", "<?xml version=\"1.0\"?>\r\n<ResultSet><L><N>201</N><F>Anna</F><D>D1</D></L>"
                                         "</ResultSet>\r\n"},
        {"search_suggest&accounts=ann", "<?xml version=\"1.0\"?>\r\n<ResultSet><L><N>201</N><F>Anna</F><D>D1</D>"
                                        "<T>extensions</T></L><L><N>300</N><F></F><D>Annex line</D><T>hunts</T></L>"
                                        "</ResultSet>\r\n"},
        {"search_suggest&accounts=ROO", "<?xml version=\"1.0\"?>\r\n<ResultSet><L><N>600</N><F></F><D>Room</D>"
                                        "<T>conferences</T></L></ResultSet>\r\n"},
        // The first non-empty search parameter decides.
        {"search_suggest&extension=&ivr=7&accounts=ann",
         "<?xml version=\"1.0\"?>\r\n<ResultSet><L><N>700</N></L></ResultSet>\r\n"},
    };
    for (const exact_case& c : cases) {
        answer a = ajax(c.query, admin);
        // The HTTP status is 200 for a name that is not found as well; that result stands only in
        // the body's <code>.
        EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok") << c.query << "\n" << a.text;
        EXPECT_EQ(a.header("Content-Type"), "text/xml") << c.query;
        EXPECT_EQ(a.body(), c.body) << c.query;
        // Bodies such as "23", "hunts" or the empty one are no XML documents, and xmllint would
        // reject them.
        if (!c.body.empty() && c.body[0] == '<')
            EXPECT_EQ(xmllint(a.body(), "--noout"), "exit=0") << c.query << "\n" << a.body();
    }
    // Without a search parameter there is nothing to answer.
    EXPECT_EQ(ajax("search_suggest&extension=", admin).status(), "HTTP/1.1 404 Not Found");
}

TEST_F(lookup_answers_daemon, suggestion_lists_match_prefixes_and_keep_odd_displays)
{
    start_two_domains();
    answer extensions = ajax("search_suggest&extension=20", admin);
    std::string body = extensions.body();
    // Account 2 is shorter than the prefix and stays out. The seventh entry is 205 (row 13 + 5 =
    // 18), whose user_alias row replaces the number shown; it keeps its place between 204 and 206.
    EXPECT_EQ(element_texts(body, "N"), "20|200|201|202|203|204|&lt;x&gt;&amp;|206|207|208|209") << body;
    // The alias changes only the shown number: 205 still has its first name F5 here.
    EXPECT_EQ(element_texts(body, "F"), "Twenty|F0|Anna|F2|F3|F4|F5|F6|F7|F8|F9") << body;
    EXPECT_EQ(xmllint(body, "--noout"), "exit=0") << body;
    // XPath counts from 1, so L[7] is 205. xmllint decodes the entities, which proves that a
    // reader gets the literal text back; the helper removes line feeds, so the exit code follows
    // directly.
    EXPECT_EQ(xmllint(body, "--xpath 'string(//L[7]/N)'"), "<x>&exit=0") << body;

    // The address book of the session's own account only: not the domain's
    // entry (no owner), nor 202's.
    answer own = ajax("search_suggest&adrbook=AN", user);
    // The prefix is compared without regard to case and with either name: 0301 matches by
    // "Annick", 0302 by the first name "ann".
    EXPECT_EQ(own.body(), "<?xml version=\"1.0\"?>\r\n<ResultSet><L><N>0301</N><F>Bert</F><D>Annick</D></L><L><N>0302</N>"
                          "<F>ann</F><D>Zed</D></L></ResultSet>\r\n");
    // "a" and "g" begin the two names of the domain's entry 0304, Anton and Global; "o" and "c"
    // begin those of 201's own entry 0303, Ohm and Carl.
    for (const char* prefix : {"a", "g", "o", "c"})
        EXPECT_EQ(element_texts(ajax("search_suggest&adrbook=" + std::string(prefix), user).body(), "N").find("0304"),
                  std::string::npos)
            << prefix;
    // The administrator has no entries of his own: the domain's are not his.
    EXPECT_EQ(ajax("search_suggest&adrbook=an", admin).body(), empty_list);
    // "glo" fits only the domain's entry Global, so an entry here could come from nowhere else.
    EXPECT_EQ(ajax("search_suggest&adrbook=glo", admin).body(), empty_list);
}

TEST_F(lookup_answers_daemon, a_session_sees_only_its_own_domain)
{
    start_two_domains();
    // Each of these prefixes also fits a row of b.test, for example 20 fits 2077 and "bee" the
    // display "Bee". Address-book row 6 of b.test even carries user 14, the id of 201, so a filter
    // by user without the domain would show it.
    const char* const lists[] = {
        "extension=20", "autoattendant=5", "conference=6", "serviceflag=4", "ivr=7",
        "speed=8",      "speed=81",        "adrbook=an",   "accounts=ann",  "accounts=bee",
    };
    for (const char* list : lists) {
        // Both answers are joined, so one check covers the administrator and the user.
        std::string seen = ajax("search_suggest&" + std::string(list), admin).body() +
                           ajax("search_suggest&" + std::string(list), user).body();
        EXPECT_FALSE(shows_b_test(seen)) << list << "\n" << seen;
    }
    for (const std::string& session : {admin, user}) {
        // 201 exists, so the answer must name 2077. shows_b_test would not do here, because the
        // answer repeats the number asked for.
        EXPECT_EQ(ajax("verify_agents&accounts=201+2077", session).body(),
                  "<?xml version=\"1.0\"?>\r\n<params><code>404</code><explanation>Not Found</explanation>"
                  "<extension>2077</extension></params>\r\n");
        EXPECT_EQ(ajax("get_user_type&user=2077", session).body(), "");
    }
    EXPECT_EQ(ajax("verify_extension&extension=2077", admin).body(), status_404);
    EXPECT_EQ(ajax("verify_service_flag&service_flag=4077", admin).body(), status_404);
    EXPECT_EQ(ajax("get_user_id&user=2077", admin).body(), "");
    // The other domain's own session finds its names: the data is there.
    EXPECT_NE(element_texts(ajax("search_suggest&extension=20", admin_b).body(), "N"), "");
    // The administrator 177 does not begin with 20, which leaves 2077 alone.
    EXPECT_EQ(element_texts(ajax("search_suggest&extension=20", admin_b).body(), "N"), "2077");
    // 2077 matches by its first name "Annabel77", 3077 by its display "Annex77".
    EXPECT_EQ(element_texts(ajax("search_suggest&accounts=ann", admin_b).body(), "N"), "2077|3077");
    EXPECT_EQ(element_texts(ajax("search_suggest&speed=8", admin_b).body(), "code"), "Codes in Use|*77");
    EXPECT_EQ(ajax("verify_extension&extension=2077", admin_b).body(), status_200_exists);
    EXPECT_EQ(ajax("get_user_id&user=2077", admin_b).body(), "31");
}

TEST_F(lookup_answers_daemon, a_session_without_login_gets_empty_lists)
{
    start_two_domains();
    // A session with a login gets entries for each of these prefixes, so an empty list here comes
    // from the missing login and not from missing data.
    const char* const lists[] = {
        "extension=20", "autoattendant=5", "conference=6", "serviceflag=4",
        "ivr=7",        "speed=8",         "adrbook=an",   "accounts=ann",
    };
    for (const char* list : lists) {
        answer a = ajax("search_suggest&" + std::string(list), visitor);
        EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok") << list;
        // This holds for "speed=8" too: without a login even the heading "Codes in Use" is absent.
        EXPECT_EQ(a.body(), empty_list) << list;
    }
    // The accounts asked for from here on exist in a.test, and its administrator finds them; the
    // visitor gets the same answers as for unknown names.
    EXPECT_EQ(ajax("verify_extension&extension=300", visitor).body(), status_404);
    EXPECT_EQ(ajax("verify_service_flag&service_flag=400", visitor).body(), status_404);
    EXPECT_EQ(ajax("get_user_id&user=300", visitor).body(), "");
    EXPECT_EQ(ajax("get_user_type&user=300", visitor).body(), "");
    // The first name of the list is already reported as missing, although 201 is an account of
    // a.test.
    EXPECT_EQ(ajax("verify_agents&accounts=201", visitor).body(),
              "<?xml version=\"1.0\"?>\r\n<params><code>404</code><explanation>Not Found</explanation>"
              "<extension>201</extension></params>\r\n");
}

}  // namespace lookup_answers_daemon_test
