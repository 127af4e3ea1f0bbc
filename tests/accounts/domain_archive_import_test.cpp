// `accounts_pbxdb <dir> import-domain <primary> [aliases] <file>` creates a
// domain and loads an archive into it, as the create-domain form will: every
// record becomes a new row, names become ids of the new domain's rows, and
// exporting the result gives the same document back.
#include "domain_archive_fixture.h"

namespace domain_archive_import_test {

using domain_archive_import = domain_archive_test;

// The document without what the creator of a domain chooses: the `name` of
// `domains` and the domain's `alias` elements.
std::string without_domain_names(std::string xml)
{
    size_t open = xml.find("<domains>");
    size_t close = xml.find("</domains>");
    size_t name = xml.find("<name>", open);
    if (name < close)
        xml.erase(name, xml.find("</name>", name) + 7 - name);
    size_t after = xml.find("</domains>") + 10;
    while (xml.compare(after, 7, "<alias>") == 0)
        xml.erase(after, xml.find("</alias>", after) + 8 - after);
    return xml;
}

TEST_F(domain_archive_import, import_into_a_new_domain_rebuilds_every_reference)
{
    make_source_domain();
    std::string archive = export_to("1", "src.tar");
    std::string out = pbxdb("import-domain copy.example '" + archive + "'");
    ASSERT_NE(out.find("id 3\n"), std::string::npos) << out;
    // The new trunk row went through the change callback (the core's set-up).
    EXPECT_NE(out.find("trunk-written 3\n"), std::string::npos) << out;

    struct {
        const char* table;
        int row;
        const char* column;
        const char* expected;
        const char* why;
    } cells[] = {
        {"domains", 3, "name", "copy.example", "the name its creator gave"},
        {"domains", 3, "moh", "Jazz", "the name of the mohs row"},
        {"domains", 3, "default_dialplan", "3", "the new Local"},
        {"dial_plan", 3, "domain", "3", ""},
        {"dial_plan_entry", 4, "trunk", "3", "the exported trunk is the new one"},
        {"dial_plan_entry", 5, "trunk", "0", "0 names no trunk"},
        {"dial_plan_entry", 6, "trunk", "Other trunk", "a trunk not exported keeps its name"},
        {"dial_plan_entry", 6, "id", "3", ""},
        {"trunks", 3, "domain", "3", ""},
        {"trunks", 3, "uuid", "", "left behind"},
        {"users", 7, "dial_plan", "3", "the new Local"},
        {"users", 8, "dial_plan", "2", "the global dial plan of that name"},
        {"user_alias", 8, "name", "40", ""},
        {"user_alias", 9, "display", "Sales Desk", "one name, not two"},
        {"user_alias", 10, "display", "A &amp; B &lt;Sales&gt;", ""},
        // Greetings 1 and 3 become positions 1 and 2; the chosen one stays chosen.
        {"extensions", 2, "name_use", "true", ""},
        {"extensions", 2, "personal_greetings", "1 2", ""},
        {"extensions", 2, "personal", "recordings/personal7-2.wav", ""},
        {"extensions", 2, "profile", "2", "the new button list"},
        {"extensions", 2, "dnd", "", "left behind"},
        {"messages", 4, "filename", "recordings/msg4.wav", ""},
        {"messages", 5, "filename", "", "its file was gone at export"},
        {"messages", 6, "filename", "recordings/msg6.wav", ""},
        {"messages", 6, "user", "7", ""},
        {"attendants", 2, "wavfile", "recordings/att9.wav", ""},
        {"attendants", 2, "wf5", "recordings/att5_9.wav", ""},
        {"ivrnodes", 2, "wavfile", "recordings/ivr10.wav", ""},
        {"acds", 2, "moh", "Jazz", ""},
        {"colines", 2, "trunk", "3", ""},
        {"button_lists", 2, "user", "7", "the owner by its name"},
        {"buttons", 3, "user", "8", ""},
        {"buttons", 4, "user", "0", ""},
    };
    for (auto& c : cells)
        EXPECT_EQ(cell(c.table, c.row, c.column), c.expected) << c.table << " " << c.row << " " << c.column
                                                              << ": " << c.why;
    // Accounts 7 to 12, in the exported order, each with a new detail row.
    const char* types[] = {"extensions", "hunts", "attendants", "ivrnodes", "acds", "colines"};
    for (int id = 7; id <= 12; id++)
        EXPECT_EQ(cell("users", id, "domain") + " " + cell("users", id, "type") + " " + cell("users", id, "id"),
                  std::string("3 ") + types[id - 7] + " 2")
            << id;
    const char* files[][2] = {{"name7.wav", "name1.wav"},           {"personal7-1.wav", "personal1-1.wav"},
                              {"personal7-2.wav", "personal1-3.wav"}, {"msg4.wav", "m1.wav"},
                              {"att5_9.wav", "a5.wav"},              {"ivr10.wav", "ivr.wav"}};
    for (auto& f : files)
        EXPECT_EQ(slurp(dir + "/recordings/" + f[0]), std::string("bytes of ") + f[1]) << f[0];

    // Round trip: the same document but for the names the creator gave, and
    // the same recordings.
    std::string again = export_to("copy.example", "copy.tar");
    std::string original_xml = member(archive, "domain.xml");
    std::string copy_xml = member(again, "domain.xml");
    EXPECT_NE(copy_xml.find("</domains><alias>copy.example</alias><adrbook>"), std::string::npos) << copy_xml;
    EXPECT_EQ(without_domain_names(copy_xml), without_domain_names(original_xml));
    EXPECT_EQ(command_output("tar -tf '" + again + "'"), command_output("tar -tf '" + archive + "'"));
    for (int i = 1; i <= 12; i++)
        EXPECT_EQ(member(again, std::to_string(i)), member(archive, std::to_string(i))) << i;
}

}  // namespace domain_archive_import_test
