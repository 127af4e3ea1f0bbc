// The page and file serving of a started pbx, seen with curl: built-in files
// with their build time, 304 for a browser's current copy, html/ and
// `webpages` overrides, names that try to leave html/, the logo and pages
// refused by their permission marker.
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/row_files.h"

namespace page_serving_daemon_test {

// Tests write their settings, rows and html/ files themselves and then start the daemon, directly
// or through start_web(). What has to exist at start therefore comes before that call, and what is
// changed later tests how the running daemon reacts.
class page_serving_daemon : public daemon_test {
protected:
    // The path is appended as it is, so it has to begin with a slash.
    std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(http_port) + path; }

    // For tests that need no settings of their own; the others call write_settings() and start()
    // themselves. ASSERT_TRUE returns from the function it stands in, so a failed wait ends this
    // helper while the calling test goes on.
    void start_web()
    {
        write_settings("<log_level>9</log_level>");
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    }

    // The whole answer (head and body) of a GET with extra curl arguments.
    std::string get(const std::string& path, const std::string& extra = "")
    {
        // --path-as-is keeps curl from resolving /../ itself, without which the tests of leaving
        // names would send harmless paths. -i puts the head before the body, as header() and
        // body() expect. The command goes through a shell with the URL in single quotes, so a path
        // cannot hold a single quote, while extra must bring its own quoting.
        return command_output("curl -s -i --path-as-is " + extra + " '" + url(path) + "'");
    }

    // The first line of that name counts, compared with case. An absent header and one with an
    // empty value both give "", so a test for "" means "not sent or empty".
    static std::string header(const std::string& answer, const std::string& name)
    {
        // The name becomes part of the regular expression, so characters special to it would not
        // stand for themselves. The leading line end keeps a name from matching in the middle of a
        // line, and the value stops before the next carriage return.
        std::smatch m;
        std::regex line("\r\n" + name + ": ([^\r]*)\r\n");
        return std::regex_search(answer, m, line) ? m[1].str() : "";
    }

    // Everything after the first blank line. When curl followed a redirect the answer holds two
    // heads, and this would return the second head too; such an answer has to be cut first, as the
    // login page test does.
    static std::string body(const std::string& answer)
    {
        size_t at = answer.find("\r\n\r\n");
        return at == std::string::npos ? "" : answer.substr(at + 4);
    }

    // Puts a file below the html/ directory of the daemon under test, before or after its start.
    // An existing file of that name gets the new content.
    void put_html(const std::string& name, const std::string& content)
    {
        // Names may contain directories: for wac/css/reset.css this makes html/wac/css, so that
        // the file can be created in it.
        command_output("mkdir -p \"$(dirname '" + dir + "/html/" + name + "')\"");
        write_text_file(dir + "/html/" + name, content);
    }

    // A first visit as a browser makes it: / is redirected to the login page,
    // whose `allow` marker decides which files the session gets without a
    // login. The cookie goes to jar; the answer is the login page's.
    std::string first_visit(const std::string& jar)
    {
        // -L follows the redirect within one curl run, so the cookie set by the first answer is
        // already sent with the second request. With -i both heads are in the output, the redirect
        // first. -c writes the cookies to jar at the end, for later calls of get() with -b.
        return command_output("curl -s -i -L -b '' -c '" + jar + "' '" + url("/") + "'");
    }

    // Expected pages come from the source tree, so the working directory of the test does not
    // matter.
    static std::string fixture(const std::string& name)
    {
        return slurp_file(std::string(PBX_SOURCE_DIR) + "/tests/webcontent/pages/" + name);
    }
};

TEST_F(page_serving_daemon, a_built_in_style_sheet_carries_the_build_time_and_is_not_sent_again)
{
    start_web();
    std::string answer = get("/wac/css/reset.css");
    // rfind with position 0 can match at the start alone, which makes this a test for a prefix.
    // The same form is used for the status lines below.
    ASSERT_EQ(answer.rfind("HTTP/1.1 200 Ok\r\n", 0), 0u) << answer;
    std::string stamp = header(answer, "Last-Modified");
    // The stamp has its own form, with the comma after the month and then day and year, as in
    // "Dec, 06 2026 17:31:32 GMT". The pattern checks the shape and not the ranges of the numbers.
    EXPECT_TRUE(std::regex_match(stamp, std::regex("[A-Z][a-z][a-z], [0-9][0-9] [0-9]{4} [0-9:]{8} GMT"))) << stamp;
    EXPECT_EQ(header(answer, "Cache-Control"), "public");
    EXPECT_EQ(header(answer, "Content-Type"), "text/css");
    EXPECT_NE(body(answer).find("border-collapse: collapse;"), std::string::npos) << answer;
    // The length announced has to be that of the body received, byte for byte.
    EXPECT_EQ(header(answer, "Content-Length"), std::to_string(body(answer).size()));

    // The stamp goes back exactly as it was received, as a browser does with its cached copy; that
    // is what earns the 304.
    std::string again = get("/wac/css/reset.css", "-H 'If-Modified-Since: " + stamp + "'");
    EXPECT_EQ(again.rfind("HTTP/1.1 304 Not Modified\r\n", 0), 0u) << again;
    EXPECT_EQ(body(again), "");
    EXPECT_EQ(header(again, "Last-Modified"), "");
    // Another form of the same date is compared by words and does not match.
    std::string other = get("/wac/css/reset.css", "-H 'If-Modified-Since: Thu, 01 Jan 1970 00:00:00 GMT'");
    EXPECT_EQ(other.rfind("HTTP/1.1 200 Ok\r\n", 0), 0u) << other;
}

TEST_F(page_serving_daemon, html_directory_replaces_a_built_in_file_unless_empty_and_a_global_row_wins)
{
    // The daemon is already running when the files are written, so this also shows that html/ is
    // looked up per request and needs no restart.
    start_web();
    put_html("wac/css/reset.css", "");
    EXPECT_NE(body(get("/wac/css/reset.css")).find("border-collapse"), std::string::npos) << "an empty file counts as absent";
    // The same name now has content and replaces the built-in file without any other change.
    put_html("wac/css/reset.css", "body { color: red; }\n");
    std::string answer = get("/wac/css/reset.css");
    EXPECT_EQ(body(answer), "body { color: red; }\n") << answer;
    EXPECT_EQ(header(answer, "Cache-Control"), "public");
}

// The daemon keeps html/ files it has read; a file edited in place (same
// size, its old modification time put back), replaced by another of the same
// size or removed is answered fresh by the very next request.
TEST_F(page_serving_daemon, an_edited_or_removed_html_file_is_served_fresh_at_once)
{
    start_web();
    // The daemon's own file, changed below behind its back by shell commands.
    const std::string path = dir + "/html/wac/css/reset.css";
    // touch -m sets the modification time alone. After an edit it makes size and modification time
    // equal to those of the copy the daemon read, so neither of them can reveal the change.
    const std::string old_time = "touch -m -d '2020-01-02 03:04:05' '" + path + "'";
    put_html("wac/css/reset.css", "body { color: red; }\n");
    command_output(old_time);
    for (int i = 0; i < 2; i++)     // the second answer comes from the daemon's copy
        ASSERT_EQ(body(get("/wac/css/reset.css")), "body { color: red; }\n");
    // One change to the file: a shell command and the body the very next request has to give.
    struct step {
        const char* what;
        std::string change;
        std::string expected;
    };
    // The steps build on each other and run in this order. All contents are 21 bytes long and
    // differ in a colour of three letters, so the size never changes. The first step writes into
    // the existing file, the second moves another file over it, and the last two leave the current
    // time in place, with little time between them. Since a request follows each step, a stale
    // copy would show the colour of the step before.
    const step steps[] = {
        {"edited in place, same size and time",
         "printf 'body { color: tan; }\\n' > '" + path + "' && " + old_time, "body { color: tan; }\n"},
        {"replaced by a new file of the same size and time",
         "printf 'body { color: sky; }\\n' > '" + path + ".new' && touch -m -d '2020-01-02 03:04:05' '" + path +
             ".new' && mv '" + path + ".new' '" + path + "'",
         "body { color: sky; }\n"},
        {"edited just now", "printf 'body { color: ink; }\\n' > '" + path + "'", "body { color: ink; }\n"},
        {"edited again within the same second", "printf 'body { color: fog; }\\n' > '" + path + "'",
         "body { color: fog; }\n"},
    };
    for (const step& s : steps) {
        // The command has ended when this returns, so the request below cannot overtake the
        // change.
        command_output(s.change);
        EXPECT_EQ(body(get("/wac/css/reset.css")), s.expected) << s.what;
    }
    // With the file gone the daemon must drop its own copy as well, otherwise the last colour
    // would still be served.
    unlink(path.c_str());
    EXPECT_NE(body(get("/wac/css/reset.css")).find("border-collapse"), std::string::npos)
        << "a removed file gives the built-in one again";
}

TEST_F(page_serving_daemon, a_global_webpages_row_wins_over_html_and_the_built_in_file)
{
    // Rows written before the start, as the database keeps them: a global one
    // and one of a domain, which a visitor without a login does not see.
    write_row_file(dir, "webpages", 1, {{"name", "wac/css/reset.css"}, {"content", "/* from the row */\n"},
                                         {"timestamp", "Mon, 02 Mar 2026 10:00:00 GMT"}});
    // This row carries a domain, so the visitor below, who has no session, must get the robots.txt
    // of html/ instead.
    write_row_file(dir, "webpages", 2, {{"name", "robots.txt"}, {"domain", "5"}, {"content", "domain row\n"}});
    put_html("wac/css/reset.css", "body { color: red; }\n");
    // The built-in robots.txt disallows "/", this one "/html", so the body tells which of the two
    // was served.
    put_html("robots.txt", "User-agent: *\nDisallow: /html\n");
    start_web();
    std::string answer = get("/wac/css/reset.css");
    EXPECT_EQ(body(answer), "/* from the row */\n") << answer;
    // The stamp is the row's timestamp, word for word. The row names no content type; that follows
    // from the .css of the name.
    EXPECT_EQ(header(answer, "Last-Modified"), "Mon, 02 Mar 2026 10:00:00 GMT") << answer;
    EXPECT_EQ(header(answer, "Content-Type"), "text/css");
    EXPECT_EQ(body(get("/robots.txt")), "User-agent: *\nDisallow: /html\n") << "a domain's row is not global";
}

TEST_F(page_serving_daemon, the_login_page_of_html_reaches_a_first_visitor_as_expected)
{
    // One language and the page expected from the same login.htm and dict.txt.
    struct case_t {
        const char* language;      // language_web
        const char* expected;      // tests/webcontent/pages/
    } cases[] = {{"en", "login_en.htm"}, {"de", "login_de.htm"}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.language);
        put_html("login.htm", fixture("login.htm"));
        put_html("dict.txt", fixture("dict.txt"));
        // The language is a setting written before the start, so each round runs a daemon of its
        // own.
        write_settings(std::string("<log_level>9</log_level><language_web>") + c.language + "</language_web>");
        pid_t daemon = start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
        // The jar lies one level above the daemon's directory, apart from the files it works with.
        std::string jar = dir + "/../cookies.txt";
        std::string first = first_visit(jar);
        ASSERT_NE(first.find("HTTP/1.1 302"), std::string::npos) << first;
        // The redirect has no body, so its blank line is followed directly by the second status
        // line. Adding 4 skips that blank line; the rest begins with the login page's head, and
        // body() can then cut it as a single answer.
        std::string page = body(first.substr(first.find("\r\n\r\nHTTP/1.1 ") + 4));
        EXPECT_EQ(page, fixture(c.expected));
        // The page allowed style sheets and PNG pictures, nothing else.
        std::string css = get("/style.css", "-b '" + jar + "'");
        EXPECT_EQ(header(css, "Content-Type"), "text/css") << css;
        // The style sheet has to arrive unchanged, so it is compared with its source file.
        EXPECT_EQ(body(css), slurp_file(std::string(PBX_SOURCE_DIR) + "/builtin/files/style.css"));
        std::string png = get("/img/p2.png", "-b '" + jar + "'");
        EXPECT_EQ(png.rfind("HTTP/1.1 200 Ok\r\n", 0), 0u) << png.substr(0, 300);
        // Pictures are compared with the copy in the build tree, byte for byte.
        EXPECT_EQ(body(png), slurp_file(std::string(PBX_BIN_DIR) + "/../generated/builtin/staging/img/p2.png"));
        // A refused name is not answered with an error: the status is 200 and the body is the
        // login page. The status alone therefore does not tell a served file from a refused one.
        for (const char* path : {"/reg_index.htm", "/img/l11.gif", "/favicon.ico"}) {
            std::string other = get(path, "-b '" + jar + "'");
            EXPECT_EQ(other.rfind("HTTP/1.1 200 Ok\r\n", 0), 0u) << path << "\n" << other.substr(0, 300);
            EXPECT_EQ(body(other), fixture(c.expected)) << path << " gives the login page";
        }
        // The next round starts on the same port, so this daemon has to be gone first.
        stop(daemon);
        // The cookie belongs to a session of the daemon just stopped and must not reach the next
        // round.
        command_output("rm -f '" + jar + "'");
    }
}

TEST_F(page_serving_daemon, names_that_leave_html_never_give_the_configuration)
{
    start_web();
    std::string secret = slurp_file(dir + "/pbx.xml");
    // An empty text is found in any answer, at position 0, so the search below needs a secret with
    // content.
    ASSERT_FALSE(secret.empty());
    put_html("wac/inside.css", "inside");
    // Seen from html/wac the link leads two levels up, to pbx.xml beside html/. The name
    // /wac/x.css has no dots in it, so a check of the name alone would not notice that the file
    // lies outside.
    ASSERT_EQ(symlink("../../pbx.xml", (dir + "/html/wac/x.css").c_str()), 0);
    // The names try plain dots at several depths, dots with the slash encoded as %2f, which appear
    // after decoding, and the symbolic link. get() sends them as they are written here.
    for (const char* path : {"/wac/../pbx.xml", "/wac/css/..%2f..%2fpbx.xml", "/wac/x.css", "/html/../pbx.xml",
                             "/wac/css/../../pbx.xml"}) {
        std::string answer = get(path);
        // The status is left open, since a refusal may take several forms. What counts is that
        // neither the root element nor the first 40 characters of the configuration appear.
        EXPECT_EQ(answer.find("<settings"), std::string::npos) << path << "\n" << answer;
        EXPECT_EQ(answer.find(secret.substr(0, 40)), std::string::npos) << path;
    }
    // The counter-check: the same directory serves an ordinary file, so the names above do not
    // fail merely because html/wac is out of reach.
    EXPECT_EQ(body(get("/wac/inside.css")), "inside") << "a file inside html/ is served";
}

TEST_F(page_serving_daemon, the_logo_is_the_built_in_png_unless_app_logo_names_a_readable_file)
{
    // app_logo has to be in the settings before the start, which is why start_web() with its fixed
    // settings is not used.
    write_settings("<log_level>9</log_level><app_logo>missing-logo.png</app_logo>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    // Without a session the first request is redirected: take its cookie.
    std::string jar = dir + "/../cookies.txt";
    // The answer is not needed here, only the cookie written to the jar.
    first_visit(jar);
    std::string answer = get("/img/l11.gif", "-b '" + jar + "'");
    std::string logo = body(answer);
    // The byte size of the built-in logo; a new logo needs a new number here. ASSERT also keeps
    // substr() below from throwing on an empty body.
    ASSERT_EQ(logo.size(), 32785u) << answer.substr(0, 400);
    // A PNG file begins with one byte that is not text, followed by the letters PNG. The requested
    // name ends in .gif all the same.
    EXPECT_EQ(logo.substr(1, 3), "PNG");
    EXPECT_EQ(header(answer, "Last-Modified"), "") << "the logo has no time stamp";
    // The unreadable file is reported in the log, and the built-in logo takes its place.
    EXPECT_NE(err().find("Webserver: Could not read file missing-logo.png"), std::string::npos) << err();
}

TEST_F(page_serving_daemon, every_built_in_name_is_served_and_a_missing_one_gives_404)
{
    start_web();
    std::string jar = dir + "/../cookies.txt";
    first_visit(jar);
    // A refused name would also get 200 and a body, that of the login page, so the lines after the
    // loop look at content and type as well.
    for (const char* path : {"/robots.txt", "/style.css", "/favicon.ico", "/preload.js", "/wac/js/main.js",
                             "/orva/menu.xml"}) {
        std::string answer = get(path, "-b '" + jar + "'");
        EXPECT_EQ(answer.rfind("HTTP/1.1 200 Ok\r\n", 0), 0u) << path << "\n" << answer.substr(0, 300);
        EXPECT_FALSE(body(answer).empty()) << path;
    }
    EXPECT_EQ(body(get("/robots.txt", "-b '" + jar + "'")), "User-agent: *\nDisallow: /\n");
    EXPECT_EQ(header(get("/favicon.ico", "-b '" + jar + "'"), "Content-Type"), "image/x-icon");
    EXPECT_EQ(header(get("/preload.js", "-b '" + jar + "'"), "Content-Type"), "application/x-javascript");
    // A type the login page does not allow gives the login page.
    std::string login = body(get("/login.htm", "-b '" + jar + "'"));
    // Makes sure that login is a real page; two empty bodies would be equal too.
    ASSERT_NE(login.find("<title>"), std::string::npos) << login;
    EXPECT_EQ(body(get("/pnp.xml", "-b '" + jar + "'")), login);
    std::string missing = get("/wac/none.css", "-b '" + jar + "'");
    // The style sheet type is allowed, so the request gets as far as the lookup and ends in 404
    // instead of the login page. The message names the file without the leading slash.
    EXPECT_EQ(missing.rfind("HTTP/1.1 404", 0), 0u) << missing;
    EXPECT_NE(missing.find("File wac/none.css not found"), std::string::npos) << missing;
}

TEST_F(page_serving_daemon, the_dictionary_sets_the_offered_languages)
{
    command_output("mkdir -p '" + dir + "/html'");
    // The columns are separated by tabs. The first line names the languages after group and item,
    // here en, de and fr. The file has to be there before the start, because the daemon derives
    // its list of languages from it.
    write_text_file(dir + "/html/dict.txt", "group\titem\ten\tde\tfr\n\tplaceholder\tText\tText\tTexte\n");
    start_web();
    // start_web() writes no languages_web, so this element was added by the daemon, with the
    // languages in the order of the dictionary's first line.
    EXPECT_NE(slurp_file(dir + "/pbx.xml").find("<languages_web>en de fr</languages_web>"), std::string::npos)
        << slurp_file(dir + "/pbx.xml");
}

}
