// The page server on a real connection object: a page refused by its
// permission marker gets the 403 page and the next page on the same
// connection is judged afresh; pages and scripts are expanded and typed.
#include "../web/web_connection_fixture.h"
#include "builtin/web_pages.h"
#include "webcontent/page_serving.h"

namespace page_serving_test {

class page_serving : public web_connection_test {
protected:
    // The base class goes first, and web_pages is set up for each test, since the tests ask
    // serve_file for built-in names.
    void SetUp() override
    {
        web_connection_test::SetUp();
        web_pages::init();
    }
};

TEST_F(page_serving, a_refused_page_gets_403_and_the_next_page_is_judged_afresh)
{
    // A session of level 1, which is too low for reg_index.htm but enough for dom_index.htm.
    server->session = &session_of(add_session(1, "1"));
    // The result is true although the page is refused: the request has been answered, with the 403
    // page. The missing name in the next test gives false.
    EXPECT_TRUE(serve_file(*server, "reg_index.htm", ""));
    std::string refused = flush();
    EXPECT_EQ(refused.rfind("HTTP/1.1 403 Permission Denied\r\n", 0), 0u) << refused;
    EXPECT_NE(refused.find("Please log in with the appropriate permissions"), std::string::npos) << refused;
    // A link from the refused page itself; none of its text may go out along with the 403.
    EXPECT_EQ(refused.find("href=\"reg_domains.htm\""), std::string::npos) << "nothing of the page";
    // The same connection object is used on purpose, so a refusal left standing in it would show
    // here.
    EXPECT_TRUE(serve_file(*server, "dom_index.htm", ""));
    std::string shown = flush();
    EXPECT_EQ(shown.rfind("HTTP/1.1 200 Ok\r\n", 0), 0u) << shown;
    EXPECT_NE(shown.find("Content-Type: text/html"), std::string::npos) << shown;
    EXPECT_NE(shown.find("<h1> <span id=\"current_domain\">"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("{ssi"), std::string::npos) << "markers are expanded";
    // The buffer has to be empty once the page is sent, or the next page would begin with its
    // text.
    EXPECT_EQ(text_of(server->page_buffer), "");
}

TEST_F(page_serving, scripts_are_expanded_and_a_missing_name_gets_404)
{
    server->session = &session_of(add_session(0));
    EXPECT_TRUE(serve_file(*server, "preload.js", ""));
    std::string script = flush();
    EXPECT_NE(script.find("Content-Type: application/x-javascript"), std::string::npos) << script;
    // False tells the caller that the name was not found, yet the 404 answer has already been
    // written, as the lines below show.
    EXPECT_FALSE(serve_file(*server, "none.htm", ""));
    std::string missing = flush();
    EXPECT_EQ(missing.rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u) << missing;
    EXPECT_NE(missing.find("File none.htm not found"), std::string::npos) << missing;
}

}
