// tests/accounts/domain_archive_fixture.h -- a stopped daemon's directory
// holding the domain "src.example" (1, names src.example and
// www.src.example) with every kind of record the domain archive carries, and
// "other.example" (2), made with the pbxdb tool.
//
// Accounts of src.example (users row: names, details):
//   1 extension "40" + "Sales Desk", dial plan "Local", recorded name,
//     greetings 1 and 3 (3 chosen), messages m1, gone (no file), m3,
//     button list "Desk phones", a private address-book entry
//   2 hunt "A & B <Sales>", the global dial plan "Global"
//   3 attendant "att", six recordings   4 IVR node "ivr", one recording
//   5 ACD "queue", music on hold "Jazz" 6 CO line "line1" on trunk 1
// Trunks: 1 "Main SIP" (src.example), 2 "Other trunk" (other.example).
// Dial plan "Local": entries on trunk 1, trunk 0 and trunk 2.
// Recordings in export order: name 1, greetings 2 and 3, messages 4 and 5,
// attendant 6 to 11, IVR node 12.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../runtime/test_dir.h"
#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"

class domain_archive_test : public temp_dir_test {
protected:
    std::string archive_dir;

    void SetUp() override
    {
        temp_dir_test::SetUp();
        archive_dir = dir + "/archives";
        ASSERT_EQ(system(("mkdir -p '" + archive_dir + "' '" + dir + "/recordings'").c_str()), 0);
    }

    std::string pbxdb(const std::string& args) const
    {
        return command_output(std::string(PBX_BIN_DIR) + "/accounts_pbxdb '" + dir + "' " + args);
    }

    // Applies Config commands to the directory's tables.
    void apply(const std::string& commands) const
    {
        put(archive_dir + "/apply.xml", "<Config>" + commands + "</Config>");
        pbxdb("apply-xml '" + archive_dir + "/apply.xml'");
    }

    static std::string row(const std::string& table, int id,
                           std::initializer_list<std::pair<const char*, std::string>> cells)
    {
        std::string out = "<SetEntry table=\"" + table + "\" row=\"" + std::to_string(id) + "\">";
        for (auto& c : cells)
            out += std::string("<Column name=\"") + c.first + "\">" + escaped(c.second) + "</Column>";
        return out + "</SetEntry>";
    }

    static std::string escaped(const std::string& text)
    {
        std::string out;
        for (char c : text)
            out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
        return out;
    }

    // The fixture's recording files: "bytes of <name>".
    void write_recording(const std::string& name) const
    {
        put(dir + "/recordings/" + name, "bytes of " + name);
    }

    void make_source_domain() const
    {
        pbxdb("create-domain src.example www.src.example");
        pbxdb("create-domain other.example");
        std::string c;
        c += row("mohs", 1, {{"name", "Jazz"}, {"type", "file"}, {"file", "jazz.wav"}});
        c += row("domains", 1, {{"moh", "Jazz"}, {"default_dialplan", "1"}});
        c += row("trunks", 1, {{"name", "Main SIP"}, {"domain", "1"}, {"type", "gateway"}, {"uuid", "u-1"},
                               {"to", "sip:gw@example.net"}});
        c += row("trunks", 2, {{"name", "Other trunk"}, {"domain", "2"}});
        c += row("dial_plan", 1, {{"name", "Local"}, {"domain", "1"}});
        c += row("dial_plan", 2, {{"name", "Global"}, {"global", "true"}});
        c += row("dial_plan_entry", 1, {{"id", "1"}, {"preference", "1"}, {"trunk", "1"}, {"pattern", "9*"}});
        c += row("dial_plan_entry", 2, {{"id", "1"}, {"preference", "2"}, {"trunk", "0"}, {"pattern", "*"}});
        c += row("dial_plan_entry", 3, {{"id", "1"}, {"preference", "3"}, {"trunk", "2"}, {"pattern", "00*"}});
        const char* accounts[][5] = {
            // type, detail, dial plan, names (alias rows)
            {"extensions", "1", "1", "40", "Sales Desk"}, {"hunts", "1", "2", "A & B <Sales>", nullptr},
            {"attendants", "1", "", "att", nullptr},      {"ivrnodes", "1", "", "ivr", nullptr},
            {"acds", "1", "", "queue", nullptr},           {"colines", "1", "", "line1", nullptr},
        };
        int alias = 1;
        for (int i = 0; i < 6; i++) {
            std::string account = std::to_string(i + 1);
            c += row("users", i + 1, {{"alias", std::to_string(alias)}, {"domain", "1"}, {"type", accounts[i][0]},
                                      {"id", accounts[i][1]}, {"dial_plan", accounts[i][2]}});
            for (int n = 3; n < 5 && accounts[i][n]; n++)
                c += row("user_alias", alias++, {{"user", account}, {"domain", "1"}, {"name", accounts[i][n]},
                                                 {"display", accounts[i][n]}});
        }
        c += row("extensions", 1, {{"name_use", "true"}, {"personal_greetings", "1 3"},
                                   {"personal", "recordings/personal1-3.wav"}, {"profile", "1"},
                                   {"first_name", "Ann"}, {"dnd", "true"}, {"password", "secret"}});
        c += row("hunts", 1, {{"st1_ext", "40"}});
        c += row("attendants", 1, {{"wavfile", "recordings/a0.wav"}, {"wf1", "recordings/a1.wav"},
                                   {"wf2", "recordings/a2.wav"}, {"wf3", "recordings/a3.wav"},
                                   {"wf4", "recordings/a4.wav"}, {"wf5", "recordings/a5.wav"}});
        c += row("ivrnodes", 1, {{"wavfile", "recordings/ivr.wav"}});
        c += row("acds", 1, {{"moh", "Jazz"}, {"last_state", "busy"}});
        c += row("colines", 1, {{"trunk", "1"}, {"type", "loop"}, {"user", "9"}, {"leg", "3"}});
        c += row("messages", 1, {{"user", "1"}, {"from", "41"}, {"filename", "recordings/m1.wav"}});
        c += row("messages", 2, {{"user", "1"}, {"from", "42"}, {"filename", "recordings/gone.wav"}});
        c += row("messages", 3, {{"user", "1"}, {"from", "43"}, {"filename", "recordings/m3.wav"}});
        c += row("button_lists", 1, {{"name", "Desk phones"}, {"domain", "1"}, {"user", "1"}});
        c += row("buttons", 1, {{"profile", "1"}, {"number", "1"}, {"user", "2"}, {"parameter", "A & B <Sales>"}});
        c += row("buttons", 2, {{"profile", "1"}, {"number", "2"}, {"user", "0"}});
        c += row("adrbook", 1, {{"domain", "1"}, {"name", "Shared"}, {"number", "100"}});
        c += row("adrbook", 2, {{"domain", "1"}, {"user", "1"}, {"name", "Private"}, {"number", "200"}});
        apply(c);
        for (const char* name : {"name1.wav", "personal1-1.wav", "personal1-3.wav", "m1.wav", "m3.wav", "a0.wav",
                                 "a1.wav", "a2.wav", "a3.wav", "a4.wav", "a5.wav", "ivr.wav"})
            write_recording(name);
    }

    // Writes the domain's archive to archives/<file> and gives its path.
    std::string export_to(const std::string& domain, const std::string& file) const
    {
        std::string path = archive_dir + "/" + file;
        int status = system((std::string(PBX_BIN_DIR) + "/accounts_pbxdb '" + dir + "' export-domain " + domain +
                             " > '" + path + "'")
                                .c_str());
        EXPECT_EQ(status, 0) << domain;
        return path;
    }

    // One member of an archive, as GNU tar extracts it.
    static std::string member(const std::string& archive, const std::string& name)
    {
        return command_output("tar -xOf '" + archive + "' '" + name + "'");
    }

    // A cell of a row file, entities left as written; "" when absent.
    std::string cell(const std::string& table, int id, const std::string& column) const
    {
        std::string text = slurp(dir + "/" + table + "/" + std::to_string(id) + ".xml");
        std::string open = "<" + column + ">";
        size_t at = text.find(open);
        if (at == std::string::npos)
            return "";
        at += open.size();
        return text.substr(at, text.find("</" + column + ">", at) - at);
    }
};
