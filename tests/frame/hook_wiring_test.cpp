// The daemon's hook tables after the start-up's wiring: every entry is filled
// or its emptiness has a stated meaning, the walk catches an entry left empty
// and a stale statement, and every hook table the source declares is wired
// or named as a test seam.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "calls/hunt_script_hooks.h"
#include "frame/hook_wiring.h"
#include "media/call_port_hooks.h"
#include "sip/request_router_hooks.h"
#include "tests/common/test_paths.h"
#include "tests/common/text.h"
#include "web/web_hooks.h"

namespace hook_wiring_test {

// Puts each line on a row of its own, so a failed check prints the entries as a list. No lines
// give an empty text.
std::string hook_lines(const std::vector<str>& lines)
{
    std::string text;
    for (const str& line : lines)
        text += text_of(line) + "\n";
    return text;
}

TEST(hook_wiring, every_entry_is_filled_or_its_emptiness_is_stated)
{
    // The tables are shared by the whole process, so each test wires them itself and does not lean
    // on the order in which the tests run.
    wire_hook_tables();
    std::vector<str> found = unexplained_hook_entries();
    EXPECT_TRUE(found.empty()) << hook_lines(found);
    // A lower bound: a table list that came back empty or shortened would have fewer entries to
    // complain about and could pass the check above.
    EXPECT_GE(hook_tables().size(), 34u);
    for (const hook_empty_entry& e : hook_empty_entries())
        EXPECT_NE(std::string(e.meaning), "") << e.table << "[" << e.entry << "]";
}

// Only its address matters: it makes an entry non-null, and the tests do not call it.
void serve_nothing(int) {}

TEST(hook_wiring, the_walk_names_an_empty_entry_and_a_stale_statement)
{
    wire_hook_tables();
    // One fault of each kind: this entry is filled by the wiring and is emptied here, while the
    // next one is stated to be empty and is filled.
    call_port_events.dialog_eof = nullptr;
    hunt_script.serve_next_call = serve_nothing;
    std::vector<str> found = unexplained_hook_entries();
    // The stop on a wrong count is needed because the next checks index both findings.
    ASSERT_EQ(found.size(), 2u) << hook_lines(found);
    // A backward search from position 0 can match only at position 0, so this asks whether the
    // finding starts with the table's name.
    EXPECT_EQ(text_of(found[0]).rfind("call_port_events[", 0), 0u) << hook_lines(found);
    EXPECT_EQ(text_of(found[1]).rfind("hunt_script[", 0), 0u) << hook_lines(found);
    EXPECT_NE(text_of(found[1]).find("] is filled"), std::string::npos) << hook_lines(found);
    // Taken out by hand, since the wiring fills what is empty and, as the next test shows, leaves
    // a filled entry alone.
    hunt_script.serve_next_call = nullptr;
    wire_hook_tables();
    EXPECT_TRUE(unexplained_hook_entries().empty()) << "the wiring fills the empty entry again";
}

void own_hangup(int, const str&) {}

TEST(hook_wiring, an_entry_put_in_before_the_wiring_stays)
{
    wire_hook_tables();
    router_port_hooks saved = router_port_calls;
    router_port_calls.hangup = own_hangup;
    wire_hook_tables();
    EXPECT_EQ(router_port_calls.hangup, own_hangup);
    EXPECT_EQ(router_port_calls.release, saved.release);
    // The table is global, so the copy goes back before other tests use it.
    router_port_calls = saved;
}

bool names_a_hook(const std::string& text)
{
    return text.find("hook") != std::string::npos || text.find("seam") != std::string::npos;
}

// "extern <type> <name>;" (or a function pointer) with "hook" or "seam" in
// the type or the name, in the product's headers.
std::set<std::string> declared_hook_tables()
{
    std::set<std::string> names;
    // For "extern router_port_hooks router_port_calls;" the groups are the type and the name, and
    // the type alone qualifies it. Declarations with a further word, such as const, do not match.
    std::regex table("^extern ([a-z_]+) ([a-z_]+);");
    std::regex pointer("^extern [a-z_ ]+\\(\\*([a-z_]+)\\)\\(");
    namespace fs = std::filesystem;
    for (const fs::directory_entry& folder : fs::directory_iterator(PBX_SOURCE_DIR)) {
        std::string name = folder.path().filename().string();
        if (!folder.is_directory() || name == "tests" || name == "bench" || name == "fuzz" || name == "build" ||
            name[0] == '.')
            continue;
        // One level deep: headers in nested folders are not read.
        for (const fs::directory_entry& file : fs::directory_iterator(folder.path())) {
            if (file.path().extension() != ".h")
                continue;
            std::ifstream in(file.path());
            std::string line;
            std::smatch m;
            while (std::getline(in, line)) {
                if (std::regex_search(line, m, table) && names_a_hook(m[1].str() + " " + m[2].str()))
                    names.insert(m[2].str());
                else if (std::regex_search(line, m, pointer) && names_a_hook(m[1].str()))
                    names.insert(m[1].str());
            }
        }
    }
    return names;
}

TEST(hook_wiring, every_declared_hook_table_is_wired_or_a_test_seam)
{
    std::set<std::string> wired;
    for (const hook_table_view& view : hook_tables())
        wired.insert(view.name);
    std::set<std::string> declared = declared_hook_tables();
    EXPECT_GE(declared.size(), 30u) << "the scan finds the tables";
    for (const std::string& name : declared) {
        // The suffix has 10 characters. The length test comes first because the subtraction would
        // wrap for a shorter name.
        bool seam = name.size() > 10 && name.compare(name.size() - 10, 10, "_test_seam") == 0;
        EXPECT_TRUE(wired.count(name) != 0 || seam) << name << " is neither wired nor a test seam";
    }
    for (const std::string& name : wired)
        EXPECT_TRUE(declared.count(name) != 0) << name << " is wired but its declaration was not found";
}

}  // namespace hook_wiring_test
