// The built-in files in headless Chromium (tests/common/chromium_page.h): the
// contact sheet of every image, served by a started pbx, whose screenshot is
// left in the test's output directory for a person to look at; the jQuery
// libraries with the four own plugins, and Prototype alone, read from the
// packed set (generated/builtin/staging), loading without a console error at
// the installed packages' versions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/common/chromium_page.h"
#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/scratch_directory.h"
#include "tests/common/test_paths.h"

namespace built_in_files_browser_test {

// Without "..": the browser's request log names each file by its plain path.
std::string staging()
{
    return std::filesystem::weakly_canonical(std::string(PBX_BIN_DIR) + "/../generated/builtin/staging").string();
}

// A fixture page of tests/builtin/pages with ROOT/ pointing into the packed set.
void write_page(const scratch_directory& dir, const std::string& page)
{
    std::string text = command_output(std::string("sed 's|ROOT/|file://") + staging() + "/|g' " + PBX_SOURCE_DIR +
                                      "/tests/builtin/pages/" + page);
    std::ofstream(dir.file(page)) << text;
}

// The console lines of a view at level SEVERE (errors), one per line.
std::string console_errors(const chromium_view& view)
{
    std::string errors;
    for (const auto& [name, value] : view.lines)
        if (name.rfind("console ", 0) == 0 && value.rfind("SEVERE", 0) == 0)
            errors += value + "\n";
    return errors;
}

// The upstream version of an installed Debian package: 3.6.1 of 3.6.1+dfsg+~3.5.14-1.
std::string package_version(const std::string& package)
{
    std::string version = command_output("dpkg-query -W -f='${Version}' " + package);
    version = version.substr(version.find(':') + 1);
    return version.substr(0, version.find_first_of("+-~"));
}

// One suite, so one process and one browser for all the pages; only the
// contact sheet starts a pbx.
class built_in_files_browser : public daemon_test {};

TEST_F(built_in_files_browser, the_harness_reports_console_errors_failed_requests_and_script_values)
{
    scratch_directory pages("pbx-browser");
    std::ofstream(pages.file("fault.htm")) << "<html><head><title>fault</title></head><body><img src=\"none.png\">"
                                            "<script>var answer = {n: 42}; no_such_function();</script></body></html>";
    chromium_view view = chromium_open("file://" + pages.file("fault.htm"),
                                       {"--console-log", "--request-log", "--script=answer", "--script=missing.x"});
    ASSERT_EQ(view.value("error"), "") << view.output;
    EXPECT_NE(console_errors(view).find("no_such_function is not defined"), std::string::npos) << view.output;
    EXPECT_EQ(view.value("request file://" + pages.file("none.png")), "failed net::ERR_FILE_NOT_FOUND") << view.output;
    EXPECT_EQ(view.value("request file://" + pages.file("fault.htm")), "200 text/html") << view.output;
    EXPECT_EQ(view.value("script answer"), "{\"n\":42}") << view.output;
    EXPECT_EQ(view.value("script missing.x").rfind("error ", 0), 0u) << view.output;
}

// The sheet, as the login page, and its list of names lie in the html/ folder
// of a started pbx, which serves the images from the packed set: PNGs as
// application/octet-stream (its type table has no .png), which Chromium
// draws all the same.
TEST_F(built_in_files_browser, the_contact_sheet_shows_every_image_on_a_light_and_a_dark_ground)
{
    std::string names = command_output(std::string("/usr/bin/python3 ") + PBX_SOURCE_DIR +
                                       "/builtin/draw_images.py --manifest | awk '{printf \"\\\"%s\\\",\", $1}'");
    ASSERT_GT(names.size(), 1000u);
    command_output("mkdir -p '" + dir + "/html' && cp " + PBX_SOURCE_DIR + "/tests/builtin/pages/contact_sheet.htm '" +
                   dir + "/html/login.htm'");
    write_text_file(dir + "/html/names.js", "var image_root = '/';\nvar image_names = [" + names + "];\n");
    write_settings("<log_level>9</log_level>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    std::string server = "http://127.0.0.1:" + std::to_string(http_port);

    chromium_view view = chromium_open(server + "/",
                                       {"--console-log", "--request-log", "--full-page", "--script=broken_images()",
                                        "--script=document.images.length", "--script=image_names.length"},
                                       "contact_sheet.png");
    ASSERT_EQ(view.value("error"), "") << view.output;
    EXPECT_EQ(view.value("url"), server + "/login.htm") << view.output;
    EXPECT_EQ(view.value("title"), "Built-in images") << view.output;
    EXPECT_EQ(view.value("script broken_images()"), "[]") << view.output;
    int count = std::stoi("0" + view.value("script image_names.length"));
    EXPECT_GT(count, 250);
    EXPECT_EQ(view.value("script document.images.length"), std::to_string(count * 4)) << "1x and 2x, twice";
    EXPECT_EQ(console_errors(view), "") << view.output;
    EXPECT_EQ(view.value("request " + server + "/img/p2.png"), "200 application/octet-stream") << view.output;
    EXPECT_EQ(view.value("request " + server + "/img/new.gif"), "200 image/gif") << view.output;
    EXPECT_EQ(view.value("request " + server + "/favicon.ico"), "200 image/x-icon") << view.output;
    std::string shot = command_output("file -b '" + view.value("screenshot") + "'");
    EXPECT_EQ(shot.rfind("PNG image data", 0), 0u) << shot << view.output;
}

TEST_F(built_in_files_browser, jquery_its_plugins_and_the_own_plugins_load_together_and_work)
{
    scratch_directory pages("pbx-browser");
    write_page(pages, "libraries.htm");
    chromium_view view = chromium_open("file://" + pages.file("libraries.htm"),
                                       {"--console-log", "--request-log", "--script=jQuery.fn.jquery",
                                        "--script=jQuery.ui.version", "--script=seen"},
                                       "libraries.png");
    ASSERT_EQ(view.value("error"), "") << view.output;
    EXPECT_EQ(console_errors(view), "") << view.output;
    EXPECT_EQ(view.value("script jQuery.fn.jquery"), "\"" + package_version("libjs-jquery") + "\"") << view.output;
    EXPECT_EQ(view.value("script jQuery.ui.version"), "\"" + package_version("libjs-jquery-ui") + "\"")
        << view.output;
    for (const char* file : {"wac/js/library/jquery.js", "wac/js/plugin/ui.js", "wac/js/plugin/draggable.js",
                             "wac/js/plugin/mousewheel.js", "wac/js/plugin/contextmenu.js",
                             "wac/js/plugin/jscrollpane.js", "wac/js/plugin/alerts.js", "wac/js/plugin/threedots.js"})
        EXPECT_EQ(view.value("request file://" + staging() + "/" + file), "200 text/javascript")
            << file << "\n" << view.output;
    // What the page saw each plugin do.
    EXPECT_EQ(view.value("script seen"),
              "{\"threedots\":true,\"scrollpane\":true,\"menu_shown\":true,\"contextmenu\":\"mail target\","
              "\"menu_hidden\":true,\"alert_text\":\"<b>sure?</b>\",\"confirm\":false,\"alert_closed\":true,"
              "\"draggable\":true}")
        << view.output;
}

TEST_F(built_in_files_browser, prototype_alone_loads_without_error)
{
    scratch_directory pages("pbx-browser");
    write_page(pages, "prototype.htm");
    chromium_view view = chromium_open("file://" + pages.file("prototype.htm"),
                                       {"--console-log", "--script=Prototype.Version", "--script=seen"});
    ASSERT_EQ(view.value("error"), "") << view.output;
    EXPECT_EQ(console_errors(view), "") << view.output;
    EXPECT_EQ(view.value("script Prototype.Version"), "\"" + package_version("libjs-prototype") + "\"")
        << view.output;
    EXPECT_EQ(view.value("script seen"), "\"updated\"") << view.output;
}

}
