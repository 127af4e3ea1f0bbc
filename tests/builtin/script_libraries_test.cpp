// The script libraries of the built-in files (builtin/script_libraries.cmake):
// the packed set carries the installed Debian files unchanged, and a missing
// one stops the configure step with the name of its package.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/command_output.h"
#include "tests/common/scratch_directory.h"
#include "tests/common/test_paths.h"

namespace script_libraries_test {

TEST(script_libraries, the_packed_set_carries_the_installed_files_unchanged)
{
    std::string staging = std::string(PBX_BIN_DIR) + "/../generated/builtin/staging/";
    struct copy_case {
        const char* name;
        const char* installed;
    } cases[] = {
        {"wac/js/library/jquery.js", "/usr/share/javascript/jquery/jquery.js"},
        {"wac/js/library/prototype.js", "/usr/share/javascript/prototype/prototype.js"},
        {"wac/js/plugin/ui.js", "/usr/share/javascript/jquery-ui/jquery-ui.js"},
        {"wac/js/plugin/draggable.js", "/usr/share/javascript/jquery-ui/ui/widgets/draggable.js"},
        {"wac/js/plugin/mousewheel.js", "/usr/share/javascript/jquery-mousewheel/jquery.mousewheel.js"},
    };
    for (const copy_case& c : cases)
        EXPECT_EQ(command_output("cmp '" + staging + c.name + "' '" + c.installed + "' 2>&1 && echo same"), "same\n")
            << c.name;
    // The project's own plugins are code, not the one-line placeholders they replaced.
    for (const char* own : {"contextmenu.js", "jscrollpane.js", "alerts.js", "threedots.js"}) {
        std::string text = command_output("cat '" + staging + "wac/js/plugin/" + own + "'");
        EXPECT_GT(text.size(), 1000u) << own;
        EXPECT_EQ(text.find("placeholder"), std::string::npos) << own;
    }
}

TEST(script_libraries, a_missing_package_stops_the_configure_step_naming_it)
{
    scratch_directory root("pbx-libraries");
    // cmake wraps its message: the words are joined again by single spaces.
    auto configure = [&]() {
        return command_output("{ cmake -D builtin_library_root=" + root.path + " -P " + PBX_SOURCE_DIR +
                              "/builtin/script_libraries.cmake; echo rc=$?; } 2>&1 | tr -s ' \\n' '  '");
    };
    // Each package's files added in turn: the first one still missing is named.
    struct step {
        const char* add;       // files of the package just installed, under the root
        const char* missing;   // the package the message names, or "" when none is missing
    } steps[] = {
        {"", "libjs-jquery"},
        {"jquery/jquery.js", "libjs-prototype"},
        {"prototype/prototype.js", "libjs-jquery-ui"},
        {"jquery-ui/jquery-ui.js", "libjs-jquery-ui"},
        {"jquery-ui/ui/widgets/draggable.js", "libjs-jquery-mousewheel"},
        {"jquery-mousewheel/jquery.mousewheel.js", ""},
    };
    for (const step& s : steps) {
        if (*s.add)
            command_output("mkdir -p \"$(dirname '" + root.file(s.add) + "')\" && echo x > '" + root.file(s.add) + "'");
        std::string out = configure();
        if (*s.missing) {
            EXPECT_NE(out.find(std::string("install the Debian package ") + s.missing + " "), std::string::npos)
                << s.add << "\n" << out;
            EXPECT_NE(out.find("rc=1 "), std::string::npos) << out;
        } else {
            EXPECT_EQ(out, "rc=0 ");
        }
    }
}

}
