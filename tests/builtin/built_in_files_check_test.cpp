// The checker of the built-in files (builtin/check_files.py) passes the
// packed set as the build stages it (generated/builtin/staging: the files,
// the drawn images, the copied script libraries) and fails on a page without
// its permission marker, a {lng} key without a German text, a reference to
// another host outside the copied libraries, a broken image, script or XML
// file, a raw value written with var, edit or arg, a page that is a
// placeholder.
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

TEST(built_in_files_check, the_packed_set_passes)
{
    std::string staging = std::string(PBX_BIN_DIR) + "/../generated/builtin/staging";
    ASSERT_NE(command_output("ls '" + staging + "/wac/js/library/jquery.js' '" + staging + "/img/p2.png'"), "");
    std::string out = command_output(checker() + staging + "; echo rc=$?");
    EXPECT_EQ(out, "rc=0\n");
}

// The copied libraries name their home pages in comments; only they may.
TEST(built_in_files_check, only_the_copied_libraries_may_name_another_host)
{
    const char* script = "// home page: https://lib.example.org/\nvar x = 1;\n";
    struct host_case {
        const char* name;
        bool fault;
    } cases[] = {
        {"wac/js/library/jquery.js", false},
        {"wac/js/plugin/mousewheel.js", false},
        {"wac/js/plugin/alerts.js", true},
        {"wac/js/own.js", true},
    };
    for (const host_case& c : cases) {
        scratch_directory dir("pbx-check");
        std::ofstream(dir.file("dict.txt")) << "group\titem\ten\tde\n";
        command_output("mkdir -p \"$(dirname '" + dir.file(c.name) + "')\"");
        std::ofstream(dir.file(c.name)) << script;
        std::string out = command_output(checker() + dir.path + "; echo rc=$?");
        EXPECT_EQ(out.find(std::string(c.name) + ": refers to another host") != std::string::npos, c.fault)
            << c.name << "\n" << out;
        EXPECT_NE(out.find(c.fault ? "rc=1" : "rc=0"), std::string::npos) << c.name << "\n" << out;
    }
}

// A vendor's XML format may declare its namespace by URI; a host named
// anywhere else in the same file is still a fault.
TEST(built_in_files_check, an_xml_namespace_declaration_may_name_a_host)
{
    struct namespace_case {
        const char* content;
        bool fault;
    } cases[] = {
        {"<c xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"c.xsd\"/>",
         false},
        {"<c xmlns='https://vendor.example.com/ns'><d/></c>", false},
        {"<c xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" url=\"http://files.example.com/fw\"/>", true},
        {"<c><xmlns>http://www.w3.org/ns</xmlns></c>", true},
        {"<c axmlns=\"http://www.w3.org/ns\"/>", true},
    };
    for (const namespace_case& c : cases) {
        scratch_directory dir("pbx-check");
        std::ofstream(dir.file("dict.txt")) << "group\titem\ten\tde\n";
        std::ofstream(dir.file("phone.xml")) << c.content;
        std::string out = command_output(checker() + dir.path + "; echo rc=$?");
        EXPECT_EQ(out, c.fault ? "phone.xml: refers to another host\nrc=1\n" : "rc=0\n") << c.content;
    }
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
        {"usr_p.htm", "<!-- {ssi permission user} --><p>{lng placeholder}</p>", "usr_p.htm: is a placeholder"},
        {"p.html", "<p>{lng  Placeholder }</p>", "p.html: is a placeholder"},
    };
    for (const fault_case& c : cases) {
        scratch_directory dir("pbx-check");
        std::ofstream(dir.file("dict.txt")) << "group\titem\ten\tde\n\tonly_en\tEnglish\t\n"
                                              "\tplaceholder\tNot yet\tNoch nicht\n";
        command_output("mkdir -p " + dir.file("img"));
        std::ofstream(dir.file(c.name)) << c.content;
        std::string out = command_output(checker() + dir.path + "; echo rc=$?");
        EXPECT_NE(out.find(c.fault), std::string::npos) << c.name << "\n" << out;
        EXPECT_NE(out.find("rc=1"), std::string::npos) << c.name;
    }
}

}
