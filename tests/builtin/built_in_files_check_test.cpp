// The checker of the built-in files (builtin/check_files.py) passes the
// files as they are and fails on a page without its permission marker, a
// {lng} key without a German text, a reference to another host, a broken
// image, script or XML file, a raw value written with var, edit or arg.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/common/command_output.h"
#include "tests/common/scratch_directory.h"
#include "tests/common/test_paths.h"

namespace built_in_files_check_test {

std::string checker()
{
    return std::string("/usr/bin/python3 ") + PBX_SOURCE_DIR + "/builtin/check_files.py ";
}

TEST(built_in_files_check, the_built_in_files_pass)
{
    std::string out = command_output(checker() + PBX_SOURCE_DIR + "/builtin/files; echo rc=$?");
    EXPECT_EQ(out, "rc=0\n");
}

TEST(built_in_files_check, each_fault_is_found)
{
    struct fault_case {
        const char* name;
        const char* content;
        const char* fault;
    } cases[] = {
        {"dom_x.htm", "<p>no marker</p>", "dom_x.htm: no permission marker for domain"},
        {"usr_x.htm", "<!-- {ssi permission user} -->{lng only_en}", "usr_x.htm: no de text for only_en"},
        {"style.css", "body { background: url(https://cdn.example.com/a.png); }", "style.css: refers to another host"},
        {"img/x.png", "not a png", "img/x.png: not an image"},
        {"x.js", "function (", "x.js: node --check fails"},
        {"x.xml", "<a><b></a>", "x.xml: xmllint fails"},
        {"usr_v.htm", "<!-- {ssi permission user} --><b>{ssi var name}</b>", "usr_v.htm: writes a raw value with {ssi var}"},
        {"e.txt", "{ssi  edit x}", "e.txt: writes a raw value with {ssi edit}"},
        {"a.js", "var a = '{ssi arg}';", "a.js: writes a raw value with {ssi arg}"},
    };
    for (const fault_case& c : cases) {
        scratch_directory dir("pbx-check");
        std::ofstream(dir.file("dict.txt")) << "group\titem\ten\tde\n\tonly_en\tEnglish\t\n";
        command_output("mkdir -p " + dir.file("img"));
        std::ofstream(dir.file(c.name)) << c.content;
        std::string out = command_output(checker() + dir.path + "; echo rc=$?");
        EXPECT_NE(out.find(c.fault), std::string::npos) << c.name << "\n" << out;
        EXPECT_NE(out.find("rc=1"), std::string::npos) << c.name;
    }
}

}
