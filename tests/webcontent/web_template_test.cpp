// The template processor and the page variables on a real connection object:
// literal text, comment-wrapped markers, dropped attributes, suppressed
// regions (nested and below zero), unclosed markers, 403 ending the page,
// loops, translations, "Need a session", "Unknown SSI command" and the two
// escapes.
#include "../web/web_connection_fixture.h"
#include "builtin/dictionary.h"
#include "webcontent/page_variables.h"
#include "webcontent/web_template.h"

namespace web_template_test {

// Templates are expanded on a connection and the page buffer is compared with literal text. The
// helper chooses a session of the wanted level, or none for a negative level, and clears the
// status, skip depth and buffer left by the page before. Status and session variables are read
// from the connection after the call, so they have to be checked before the next expansion
// replaces them.
class web_template : public web_connection_test {
protected:
    std::string expand(const std::string& text, int level = 0, const char* group = "page.htm")
    {
        if (level >= 0) {
            std::string id = add_session(level);
            server->session = &session_of(id);
        } else {
            server->session = nullptr;
        }
        server->status = 200;
        server->skip_count = 0;
        server->page_buffer = str();
        expand_web_template(*server, str_of(text), group);
        return text_of(server->page_buffer);
    }
};

TEST_F(web_template, markers_and_regions)
{
    // In the nested case two regions are open; closing b still leaves a open, so "still" is hidden
    // and only "out" appears. A closing marker with nothing open hides the rest of the page, which
    // is why only "before" remains. A marker without its closing brace is printed as it stands.
    struct template_case {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"plain text with { braces } and {loop end}", "plain text with { braces } and {loop end}"},
        {"a <!--  {ssi ifn x 1}  --> b", "a  b"},
        {"a {ssi ifn x 1} --> b", "a  b"},
        {"a <!-- {ssi ifn x 1} b", "a  b"},
        {"x{ssi if mode edit}hidden{ssi fi mode edit}y", "xy"},
        {"x{ssi ifn mode edit}shown{ssi fin mode edit}y", "xshowny"},
        {"{ssi if a 1}{ssi if b 1}in{ssi fi b 1}still{ssi fi a 1}out", "out"},
        {"before{ssi fi a 1}after {ssi permission user} end", "before"},
        {"a {ssi if x 1 and no end", "a {ssi if x 1 and no end"},
        {"a {lng no end", "a {lng no end"},
        {"a {loop start x} body", "a {loop start x} body"},
        {"<p>{lng placeholder}</p>", "<p>Text</p>"},
        {"1{loop start missed}body{loop end}2{loop start adrbook}b2{loop end x}3", "123"},
        {"{ssi start_enabled linux}on{ssi end_enabled linux}{ssi start_enabled windows}off{ssi end_enabled windows}",
         "on"},
        {"{ssi lang_on de}deutsch{ssi lang_off de}{ssi lang_on en}english{ssi lang_off en}", "english"},
    };
    // The text is stored under the empty group while the page expands with page.htm, so the
    // placeholder case also covers the fallback from a page's group to the common one.
    dict_set_translation("", "placeholder", "en", "Text");
    for (const template_case& c : cases)
        EXPECT_EQ(expand(c.text), c.expanded) << c.text;
}

TEST_F(web_template, permission_ends_the_page_for_a_level_that_may_not_see_it)
{
    // The levels are not simply ordered: level 1 passes for domain and user but is refused for
    // console, which level 3 may see. An empty word refuses level 2 as well.
    struct level_case {
        const char* level_word;
        int level;
        bool allowed;
    } cases[] = {
        {"system", 0, true}, {"system", 1, false}, {"domain", 1, true}, {"user", 1, true}, {"domain", 2, false},
        {"user", 2, true},   {"console", 3, true}, {"console", 1, false}, {"user", 4, false}, {"", 2, false},
    };
    for (const level_case& c : cases) {
        // The marker itself expands to nothing, so an allowed page keeps the blanks on both sides
        // of it. On a refusal the text before the marker stays in the buffer and "tail" is never
        // added.
        std::string out = expand(std::string("head {ssi permission ") + c.level_word + "} tail", c.level);
        EXPECT_EQ(server->status, c.allowed ? 200 : 403) << c.level_word << c.level;
        EXPECT_EQ(out, c.allowed ? "head  tail" : "head ") << c.level_word << c.level;
    }
}

TEST_F(web_template, allow_sets_the_session_variable_and_no_session_logs)
{
    expand("{ssi allow   css  png}", 4);
    // Blanks before the first word are dropped, but the two between css and png are kept.
    EXPECT_EQ(text_of(server->session->variable("allow")), "css  png");
    // Without a session the condition and language markers have no effect, so b and d are printed,
    // whereas with a session "if x 1" would hide b.
    EXPECT_EQ(expand("a{ssi if x 1}b{ssi fi x 1}c{ssi lang_on de}d{ssi lang_off de}e", -1), "abce");
    EXPECT_TRUE(log_capture_has("Need a session"));
    expand("{ssi no_such_thing  1 2}", 0);
    EXPECT_TRUE(log_capture_has("Unknown SSI command no_such_thing  1 2"));
}

TEST_F(web_template, escapes)
{
    EXPECT_EQ(text_of(backslash_escape("a\"b\\c'")), "a\\\"b\\\\c'");
    // Quotes, angle brackets, the ampersand and the newline become three-digit octal codes, such
    // as 047 for the single quote. The backslash and the two bytes above 127 pass through
    // unchanged.
    EXPECT_EQ(text_of(octal_escape("'\"<>&\n\\\xC3\xA4")), "\\047\\042\\074\\076\\046\\012\\\xC3\xA4");
}

}
