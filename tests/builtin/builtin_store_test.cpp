// The file store in this process: every listed name is served after init,
// the lookup order (account row, domain row, global row, html/, built-in),
// the byte-order mark, names that leave html/, the vendor sections, the help
// links; and the dictionary's fallbacks, "{}" and languages_web.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "builtin/dictionary.h"
#include "builtin/web_pages.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/files.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/common/scratch_directory.h"
#include "tests/common/test_paths.h"
#include "tests/common/text.h"

namespace builtin_store_test {

// A scratch working directory with html/, left again at the end.
struct working_directory {
    // Members are destroyed only after the destructor body has run, so the process has already
    // left this directory when dir goes away.
    scratch_directory dir{"pbx-builtin"};
    // Where the destructor goes back to; empty means there is nowhere to go back to.
    std::string previous;
    working_directory()
    {
        char cwd[4096];
        previous = getcwd(cwd, sizeof cwd) ? cwd : "/";
        // Made by its full path before the chdir; from then on the relative html/ names used in
        // the tests lead here.
        mkdir(dir.file("html").c_str(), 0700);
        // If the process could not enter the scratch directory it never moved, so the destructor
        // must not move it either.
        if (chdir(dir.path.c_str()) != 0)
            previous.clear();
    }
    ~working_directory()
    {
        if (!previous.empty() && chdir(previous.c_str()) != 0)
            previous.clear();
    }
    // The path is relative, so this writes into the scratch html/ only while the process stands in
    // the scratch directory. write_file takes the text first and the path second.
    void put(const std::string& name, const std::string& text)
    {
        write_file(str_of(text), str_of("html/" + name));
    }
};

// Joins a fresh html/ with the process-wide webpages table. The member here is constructed before
// SetUp runs, so web_pages::init() already finds the scratch directory as the working directory.
class builtin_store : public ::testing::Test {
protected:
    working_directory here;

    void SetUp() override
    {
        // The table outlives each test, so a column is added only when an earlier test has not
        // done it already.
        for (const char* column : {"name", "domain", "user", "content", "timestamp"})
            if (!webpages.has_column(column))
                webpages.add_column(column, std::string(column) == "name");
        web_pages::init();
    }
    // Rows left behind would win over html/ and the built-in files in the next test.
    void TearDown() override { webpages.clear(); }

    // Domain and user choose the level of the row: both empty is a global row, a domain alone is a
    // domain's row, both together an account's. The fixed "row time" tells a row's text from that
    // of html/ or the built-in set, which carry the build time as their stamp.
    void add_row(const char* name, const char* domain, const char* user, const char* content)
    {
        int row = webpages.new_row(false);
        webpages.set(row, column::name, name, false, false);
        webpages.set(row, column::domain, domain, false, false);
        webpages.set(row, column::user, user, false, false);
        webpages.set(row, column::content, content, false, false);
        webpages.set(row, column::timestamp, "row time", false, false);
    }
};

TEST_F(builtin_store, every_listed_name_and_the_model_templates_come_out_non_empty)
{
    std::ifstream lists(std::string(PBX_SOURCE_DIR) + "/builtin/file_lists.txt");
    std::string line;
    int names = 0;
    // Each line is a name except blank lines, # comments and the "list " headings. A name that
    // stands in two lists is read and counted twice.
    while (std::getline(lists, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("list ", 0) == 0)
            continue;
        names++;
        str stamp;
        EXPECT_FALSE(web_pages::get_file(str_of(line), stamp, 0, 0).empty()) << line;
        EXPECT_EQ(stamp, web_pages::build_time_text()) << line;
    }
    // One term for each list, 584 names together. Adding or removing a name in file_lists.txt
    // means changing its term here, and the count also catches a list file that could not be
    // opened, which would otherwise pass with no names read.
    EXPECT_EQ(names, 18 + 111 + 49 + 54 + 2 + 277 + 22 + 23 + 28);
    // Three models by nine kinds give 27 names, such as orva_d2x_config.xml.
    for (const char* model : {"d2x", "d6x", "d7x"})
        for (const char* kind : {"config", "keys", "dialplan_na", "dialplan_eu", "dialplan_uk", "dialplan_de",
                                 "dialplan_au", "firmware", "settings"})
            EXPECT_FALSE(web_pages::get_text(str::format("orva_%s_%s.xml", model, kind)).empty()) << model << kind;
    EXPECT_FALSE(web_pages::get_text("orva_common.cfg").empty());
    str logo = get_default_logo();
    EXPECT_EQ(logo.length(), 32785);
    EXPECT_EQ(text_of(logo.left(4)), "\x89PNG");
    // Five words, the last "GMT".
    EXPECT_EQ(web_pages::build_time_text().field(4, ' '), "GMT");
    // Fields count from 0, so GMT in field 4 and nothing in field 5 makes exactly five words.
    EXPECT_TRUE(web_pages::build_time_text().field(5, ' ').empty());
}

TEST_F(builtin_store, rows_then_html_then_the_built_in_file)
{
    str stamp;
    EXPECT_EQ(text_of(web_pages::get_file("robots.txt", stamp, 0, 0)), "User-agent: *\nDisallow: /\n");
    here.put("robots.txt", "");
    EXPECT_EQ(text_of(web_pages::get_text("robots.txt")), "User-agent: *\nDisallow: /\n") << "empty counts as absent";
    here.put("robots.txt", "from html");
    // Asked for account 7 of domain 3, but without rows the search still ends at html/. The stamp
    // is the build time, not the time of the html/ file.
    EXPECT_EQ(text_of(web_pages::get_file("robots.txt", stamp, 3, 7)), "from html");
    EXPECT_EQ(stamp, web_pages::build_time_text());
    add_row("robots.txt", "", "", "global");
    EXPECT_EQ(text_of(web_pages::get_file("robots.txt", stamp, 3, 7)), "global");
    EXPECT_EQ(text_of(stamp), "row time");
    add_row("robots.txt", "3", "", "domain 3");
    add_row("robots.txt", "3", "7", "account 7");
    // All three levels now exist. Account 7 in domain 3 gets its own row; account 8 has none and
    // falls back to domain 3; domain 4 has neither and falls back to the global row.
    EXPECT_EQ(text_of(web_pages::get_file("robots.txt", stamp, 3, 7)), "account 7");
    EXPECT_EQ(text_of(web_pages::get_file("robots.txt", stamp, 3, 8)), "domain 3");
    EXPECT_EQ(text_of(web_pages::get_file("robots.txt", stamp, 4, 8)), "global");
    EXPECT_EQ(text_of(web_pages::read_raw_file("robots.txt")), "from html") << "no rows";
}

// The web connection threads read without the application lock only while
// the copy of the global row names is current: every change of a row's name
// or domain makes them fall back to get_file until it has run again.
TEST_F(builtin_store, the_read_without_lock_follows_every_change_of_the_global_rows)
{
    // Filled by the step that adds the global row and used by the later steps that rename, move
    // and delete that row, so the steps cannot be reordered or run alone.
    int global_row = 0;
    struct step_t {
        const char* what;
        std::function<void()> change;
        bool read_with_lock;        // get_text (under the lock) after the change
        const char* name;
        bool served;                // get_text_without_lock gives the file
        // Null stands for the built-in style sheet, which is too long to write out here.
        const char* content;        // when served
    } steps[] = {
        {"a row of another name added, nothing read since", [&] { add_row("other.txt", "", "", "other"); }, false,
         "robots.txt", false, ""},
        {"after a read with the lock", [] {}, true, "robots.txt", true, "User-agent: *\nDisallow: /\n"},
        {"a global row of the name added",
         [&] { add_row("robots.txt", "", "", "global"); global_row = webpages.last_row_id(); }, false,
         "robots.txt", false, ""},
        {"the row is read with the lock", [] {}, true, "robots.txt", false, ""},
        {"a domain's row does not count", [&] { add_row("wac/css/reset.css", "3", "", "domain"); }, true,
         "wac/css/reset.css", true, nullptr},
        {"the global row renamed", [&] { webpages.set(global_row, column::name, "wac/css/reset.css", false, false); },
         false, "robots.txt", false, ""},
        {"renamed, read with the lock", [] {}, true, "robots.txt", true, "User-agent: *\nDisallow: /\n"},
        {"the renamed row now names the style sheet", [] {}, true, "wac/css/reset.css", false, ""},
        {"the row moved to a domain", [&] { webpages.set(global_row, column::domain, "4", false, false); }, false,
         "wac/css/reset.css", false, ""},
        {"moved, read with the lock", [] {}, true, "wac/css/reset.css", true, nullptr},
        {"the row made global again", [&] { webpages.set(global_row, column::domain, "", false, false); }, true,
         "wac/css/reset.css", false, ""},
        {"the row deleted", [&] { webpages.delete_row(global_row); }, false, "wac/css/reset.css", false, ""},
        {"deleted, read with the lock", [] {}, true, "wac/css/reset.css", true, nullptr},
        {"a file in html/ replaces the built-in one", [&] { here.put("robots.txt", "from html"); }, false,
         "robots.txt", true, "from html"},
        {"a name the store does not have", [] {}, true, "no/such.css", false, ""},
        {"the table emptied", [] { webpages.clear(); }, false, "robots.txt", false, ""},
    };
    // Taken before the steps run, and by the read that ignores rows, so the rows the steps add for
    // this name cannot alter the text compared against.
    str builtin_css = web_pages::read_raw_file("wac/css/reset.css");
    ASSERT_FALSE(builtin_css.empty());
    // The table and html/ carry over from step to step. The first step shows that a row of an
    // unrelated name is enough to stop the read without lock; the second changes nothing, reads
    // once with the lock, and the same file is served again.
    for (const step_t& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Only the side effect matters: this read makes the copy of the global row names current.
        // The html/ step needs none, because a changed file leaves the row names as they were.
        if (step.read_with_lock)
            web_pages::get_text(str_of(step.name));
        str content, stamp;
        ASSERT_EQ(web_pages::get_text_without_lock(str_of(step.name), content, stamp), step.served);
        if (!step.served)
            continue;
        EXPECT_EQ(content, step.content ? str_of(step.content) : builtin_css);
        EXPECT_EQ(stamp, web_pages::build_time_text());
    }
}

// A web connection thread reads the page it answers before it takes the
// lock; get_file gives that text only to a read with no domain, only once,
// and only while no global row names the file (the copy of the row names made
// current by get_file itself): rows added meanwhile win as before.
TEST_F(builtin_store, a_file_read_ahead_gives_way_to_the_rows_and_is_taken_once)
{
    str stamp;
    here.put("robots.txt", "first");
    // A read with the lock first, so that the copy of the row names is current when the file is
    // read ahead.
    web_pages::get_text(str("robots.txt"));
    web_pages::read_ahead("robots.txt");
    // Changing the file after the read ahead makes the two sources differ: "first" can only be the
    // kept text, "second text" only a new read of html/.
    here.put("robots.txt", "second text");
    EXPECT_EQ(text_of(web_pages::get_file("robots.txt", stamp, 0, 0)), "first") << "the text read ahead";
    EXPECT_EQ(stamp, web_pages::build_time_text());
    EXPECT_EQ(text_of(web_pages::get_file("robots.txt", stamp, 0, 0)), "second text") << "taken once";

    web_pages::read_ahead("robots.txt");
    here.put("robots.txt", "third");
    EXPECT_FALSE(web_pages::get_file("usr_index.htm", stamp, 0, 0).empty()) << "another file";
    // The text read ahead was "second text"; once it is dropped, the next read finds "third" on
    // disk.
    web_pages::forget_read_ahead();
    EXPECT_EQ(text_of(web_pages::get_file("robots.txt", stamp, 0, 0)), "third") << "forgotten";

    add_row("robots.txt", "3", "", "domain 3");
    web_pages::get_text(str("robots.txt"));
    web_pages::read_ahead("robots.txt");
    here.put("robots.txt", "fourth text");
    EXPECT_EQ(text_of(web_pages::get_file("robots.txt", stamp, 3, 0)), "domain 3") << "a domain's read";
    // The file already says "fourth text", so "third" proves that the read for domain 3 did not
    // use up the kept text.
    EXPECT_EQ(text_of(web_pages::get_file("robots.txt", stamp, 0, 0)), "third") << "still kept for domain 0";

    web_pages::read_ahead("robots.txt");
    // The row comes after the read ahead, so get_file has to notice it by itself and pass over the
    // kept "fourth text".
    add_row("robots.txt", "", "", "global");
    EXPECT_EQ(text_of(web_pages::get_file("robots.txt", stamp, 0, 0)), "global") << "a row added meanwhile";
    web_pages::read_ahead("robots.txt");
    EXPECT_EQ(text_of(web_pages::get_file("robots.txt", stamp, 0, 0)), "global") << "nothing read for a named file";
    // Leaves no kept text behind for the tests that follow in this process.
    web_pages::forget_read_ahead();
}

TEST_F(builtin_store, byte_order_mark_and_names_that_leave_html)
{
    here.put("bom.txt", "\xEF\xBB\xBFtext");
    str stamp;
    // get_file hands out the three mark bytes as they stand in the file, while get_text strips
    // them.
    EXPECT_EQ(text_of(web_pages::get_file("bom.txt", stamp, 0, 0)), "\xEF\xBB\xBFtext");
    EXPECT_EQ(text_of(web_pages::get_text("bom.txt")), "text");
    write_file("secret", "outside.txt");
    ASSERT_EQ(symlink("../outside.txt", "html/link.txt"), 0);
    for (const char* name : {"../outside.txt", "/etc/hostname", ".hidden", "sub/../../outside.txt", "link.txt",
                             "c:outside.txt"})
        EXPECT_TRUE(web_pages::get_text(name).empty()) << name;
    EXPECT_TRUE(web_pages::get_text("no-such-file.css").empty());
}

// html/ files are kept after the first read and checked by a stat at every
// use: each way of changing one shows at the next read, also once the change
// is old enough for the kept copy to be trusted again (the waits).
TEST_F(builtin_store, a_changed_html_file_is_read_fresh_at_once)
{
    // Access and modification time, both set to one fixed second long past, so that a rewritten
    // file can be given exactly the times of the one before.
    const struct timespec old_times[2] = {{1577934245, 0}, {1577934245, 0}};
    // A failed ASSERT in here leaves only the lambda; the test itself goes on with the failure
    // recorded.
    auto age = [&](const char* path) { ASSERT_EQ(utimensat(AT_FDCWD, path, old_times, 0), 0) << path; };
    // Waits 2.1 s, so the last change is more than two seconds old at the next read.
    auto settle = [] { usleep(2100 * 1000); };
    // All the texts put into robots.txt in this test are ten characters long, so the size never
    // gives a change away. With the modification time set back as well, a stat still differs in
    // its change time, which utimensat cannot set back, and after a rename in the inode.
    here.put("robots.txt", "first text");
    age("html/robots.txt");
    settle();
    EXPECT_EQ(text_of(web_pages::get_text("robots.txt")), "first text");
    EXPECT_EQ(text_of(web_pages::get_text("robots.txt")), "first text") << "from the kept copy";
    struct step {
        const char* what;
        std::function<void()> change;
        // False where the read must come right after the change, while the file is still too new
        // for a kept copy to be relied on.
        bool wait;
        const char* expected;
    };
    const step steps[] = {
        {"rewritten, same size and time", [&] { here.put("robots.txt", "other text"); age("html/robots.txt"); },
         true, "other text"},
        {"renamed over, same size and time",
         [&] {
             // Finished and aged under another name first, so the rename swaps in a complete file
             // of the same size and time.
             here.put("new.txt", "third text");
             age("html/new.txt");
             ASSERT_EQ(rename("html/new.txt", "html/robots.txt"), 0);
         },
         true, "third text"},
        {"rewritten just now", [&] { here.put("robots.txt", "fresh text"); }, false, "fresh text"},
        {"rewritten within the same second", [&] { here.put("robots.txt", "again text"); }, false, "again text"},
        {"turned into a link that leads out",
         [&] {
             // The target is readable and aged like the others, yet its text must not appear: the
             // link counts as absent and the built-in file answers.
             write_file("outside", "outside.txt");
             age("outside.txt");
             unlink("html/robots.txt");
             ASSERT_EQ(symlink("../outside.txt", "html/robots.txt"), 0);
         },
         true, "User-agent: *\nDisallow: /\n"},
        {"removed", [&] { unlink("html/robots.txt"); }, false, "User-agent: *\nDisallow: /\n"},
    };
    for (const step& s : steps) {
        s.change();
        if (s.wait)
            settle();
        EXPECT_EQ(text_of(web_pages::get_text("robots.txt")), s.expected) << s.what;
        EXPECT_EQ(text_of(web_pages::read_raw_file("robots.txt")), s.expected) << s.what;
    }
}

// The text mixes line ends, letter case and indentation of the markers, a section of another
// vendor and a section that is never closed.
TEST_F(builtin_store, vendor_sections_marked_off_are_dropped)
{
    here.put("pnp.xml", "<pnp>\r\nkeep 1\n<!-- vendor orva off -->\ndrop\n  <!-- VENDOR orva on -->\nkeep 2\n"
                        "<!-- vendor other off -->\n<!-- vendor orva off -->\ngone\n");
    // Takes its source from html/ but leaves that file as it is; the result replaces the built-in
    // copy and shows only once the html/ file is gone.
    web_pages::filter_vendor_sections("pnp.xml");
    EXPECT_EQ(text_of(web_pages::read_raw_file("pnp.xml")), "<pnp>\r\nkeep 1\n<!-- vendor orva off -->\ndrop\n  "
                                                            "<!-- VENDOR orva on -->\nkeep 2\n<!-- vendor other off "
                                                            "-->\n<!-- vendor orva off -->\ngone\n")
        << "html/ still wins";
    unlink("html/pnp.xml");
    // The first orva section goes together with both its marker lines, the one in capitals and
    // indented included. The marker of the other vendor stays as plain text. The last orva section
    // has no end marker, so everything after it goes too, and each line left ends in CR LF.
    EXPECT_EQ(text_of(web_pages::read_raw_file("pnp.xml")),
              "<pnp>\r\nkeep 1\r\nkeep 2\r\n<!-- vendor other off -->\r\n");
}

TEST_F(builtin_store, help_links_come_from_helplinks_txt)
{
    EXPECT_EQ(text_of(help_link_of("usr_index.htm")), "");
    // The path line is put before the page's own target, and blanks around names and values are
    // dropped: the base and users.html join into one link.
    here.put("helplinks.txt", "# comment\npath: https://docs.example/\n usr_index.htm : users.html \n");
    EXPECT_EQ(text_of(help_link_of("usr_index.htm")), "https://docs.example/users.html");
    // Without a path line the base is the default of setting_app_help. The new file counts at the
    // next call, with no reload.
    here.put("helplinks.txt", "dom_index.htm: domains.html\n");
    EXPECT_EQ(text_of(help_link_of("dom_index.htm")),
              std::string(setting_catalogue_entry(setting_app_help).default_value) + "domains.html");
}

TEST_F(builtin_store, dictionary_fallbacks_empty_texts_and_languages)
{
    // Tab-separated, with the languages named by the heading line. An empty group, also one
    // written as two quotes, carries on the group above, so shared still belongs to login.htm.
    // Inside quotes a doubled quote is one quote and a line break belongs to the text; characters
    // after the closing quote are appended.
    here.put("dict.txt", "group\titem\ten\tde\t\n"
                         "login.htm\tname\tName\tName DE\n"
                         "\tonly_en\tEnglish\t\n"
                         "\tblank\tShown\t{}\n"
                         "\t\tignored\tignored\n"
                         "\"\"\tshared\tShared\t\"Geteilt \"\"x\"\"\n2\"\n"
                         "\tcrlf\t\"Quoted\"tail\t\"\"\r\n"
                         "usr_index.htm\tlabel\tLabel\tBeschriftung\n");
    load_dictionary();
    EXPECT_EQ(text_of(get_setting(setting_languages_web)), "en de");
    EXPECT_EQ(text_of(dict_translate("login.htm", "name", "de")), "Name DE");
    EXPECT_EQ(text_of(dict_translate("login.htm", "NAME", "DE")), "Name DE") << "names compare lower-cased";
    EXPECT_EQ(text_of(dict_translate("login.htm", "only_en", "de")), "English");
    // "{}" is a translation that is meant to be empty, so German does not fall back to "Shown" as
    // it does to "English" for only_en, whose German field is blank.
    EXPECT_EQ(text_of(dict_translate("login.htm", "blank", "de")), "");
    EXPECT_EQ(text_of(dict_translate("login.htm", "blank", "")), "Shown");
    EXPECT_EQ(text_of(dict_translate("login.htm", "shared", "de")), "Geteilt \"x\"\n2");
    EXPECT_EQ(text_of(dict_translate("login.htm", "crlf", "en")), "Quotedtail");
    EXPECT_EQ(text_of(dict_translate("login.htm", "crlf", "de")), "Quotedtail") << "an empty quoted text is none";
    // An item written as group#item is looked up in that group instead of the one passed. Extra #
    // signs between the two and anything after a further # are ignored, but a leading # finds
    // nothing.
    EXPECT_EQ(text_of(dict_translate("login.htm", "usr_index.htm#label", "de")), "Beschriftung");
    EXPECT_EQ(text_of(dict_translate("login.htm", "usr_index.htm##label#x", "en")), "Label");
    EXPECT_EQ(text_of(dict_translate("login.htm", "#usr_index.htm#label", "en")), "");
    EXPECT_EQ(text_of(dict_translate("login.htm", "missing", "de")), "");
    EXPECT_EQ(text_of(dict_try_translate("login.htm", "only_en", "de")), "") << "no fallback";
    dict_set_translation("login.htm", "only_en", "de", "Deutsch");
    EXPECT_EQ(text_of(dict_translate("login.htm", "only_en", "de")), "Deutsch");
    // Setting an empty text takes the translation away again, unlike "{}", so English answers as
    // before.
    dict_set_translation("login.htm", "only_en", "de", "");
    EXPECT_EQ(text_of(dict_translate("login.htm", "only_en", "de")), "English");
    // With false as the last argument even new names get a key other than 0; with true an unknown
    // group gives 0.
    EXPECT_NE(dict_key("a", "b", "c", false), 0u);
    EXPECT_EQ(dict_key("never-seen-group", "b", "c", true), 0u);
}

TEST_F(builtin_store, every_built_in_page_text_has_english_and_german)
{
    // No dict.txt was put into this html/, so the built-in dictionary is loaded in place of
    // whatever an earlier test left.
    load_dictionary();
    EXPECT_EQ(text_of(get_setting(setting_languages_web)), "en de");
    // dict_try_translate has no fallback, so the German check cannot be met by the English text.
    EXPECT_FALSE(dict_try_translate("", "total", "en").empty());
    EXPECT_FALSE(dict_try_translate("", "total", "de").empty());
}

}
