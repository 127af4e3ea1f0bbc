// The domain import refuses what create_account refuses, drops what would
// clash, and loads nothing from a text that is no archive or a document
// that is no domain. Recordings land only under names of the import's
// choosing, whatever the archive's member names say.
#include "domain_archive_fixture.h"

namespace domain_archive_refusals_test {

using domain_archive_refusals = domain_archive_test;

std::string python_bytes(const std::string& text)
{
    std::string out = "b'";
    for (unsigned char c : text) {
        char hex[8];
        snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
    }
    return out + "'";
}

// An archive made by Python's tarfile: domain.xml, then the members given
// (names as they stand, "../" and "/" included).
std::string make_archive(const std::string& path, const std::string& document,
                         std::initializer_list<std::pair<std::string, std::string>> members)
{
    std::string script = "import io, sys, tarfile\nt = tarfile.open(sys.argv[1], 'w', format=tarfile.GNU_FORMAT)\n"
                         "def add(name, data):\n"
                         "    i = tarfile.TarInfo(name); i.size = len(data); t.addfile(i, io.BytesIO(data))\n";
    script += "add('domain.xml', open(sys.argv[2], 'rb').read())\n";
    for (auto& m : members)
        script += "add(" + python_bytes(m.first) + ".decode(), " + python_bytes(m.second) + ")\n";
    script += "t.close()\n";
    std::ofstream(path + ".py", std::ios::binary) << script;
    std::ofstream(path + ".xml", std::ios::binary) << document;
    return command_output("python3 '" + path + ".py' '" + path + "' '" + path + ".xml' 2>&1");
}

TEST_F(domain_archive_refusals, accounts_that_clash_are_skipped_or_lose_their_epid)
{
    pbxdb("create-domain other.example");
    pbxdb("create-account 1 extensions 0 +4930111");
    apply("<SetEntry table=\"users\" row=\"1\"><Column name=\"epid\">ep-1</Column></SetEntry>");
    std::string document =
        "<?xml version=\"1.0\"?>\r\n<domain>"
        "<users><type>extensions</type><primary>dup</primary><pd>dup</pd><body><first_name>One</first_name></body></users>"
        "<users><type>hunts</type><primary>dup</primary><pd>dup</pd><body/></users>"
        "<users><type>extensions</type><primary>%2B4930111</primary><pd>+4930111</pd><body/></users>"
        "<users><type>extensions</type><epid>ep-1</epid><primary>50</primary><pd>50</pd><body/></users>"
        "<users><type>bogus</type><primary>60</primary><pd>60</pd></users>"
        "<users><type>orbits</type><epid>ep-2</epid><primary>70</primary><pd>70</pd><body/></users>"
        "</domain>";
    ASSERT_EQ(make_archive(archive_dir + "/clash.tar", document, {}), "");
    std::string out = pbxdb("import-domain copy.example '" + archive_dir + "/clash.tar'");
    ASSERT_NE(out.find("id 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("log Create User: The name dup is already in use"), std::string::npos) << out;
    EXPECT_NE(out.find("log Create User: The name +4930111 is already in use"), std::string::npos) << out;
    EXPECT_NE(out.find("log Create User: Trying to create invalid type(bogus)"), std::string::npos) << out;
    // Accounts 2 (dup), 3 (50) and 4 (70): the second dup, the taken global
    // number and the bogus type are not there.
    EXPECT_EQ(cell("users", 2, "type") + " " + cell("users", 3, "type") + " " + cell("users", 4, "type") + " " +
                  cell("users", 5, "type"),
              "extensions extensions orbits ");
    EXPECT_EQ(cell("extensions", 1, "first_name"), "One");
    EXPECT_EQ(cell("users", 3, "epid"), "") << "ep-1 belongs to account 1";
    EXPECT_EQ(cell("users", 4, "epid"), "ep-2");
}

TEST_F(domain_archive_refusals, bad_input_loads_nothing_and_keeps_the_domain)
{
    const std::string users =
        "<users><type>attendants</type><primary>att</primary><pd>att</pd><body><wavfile>9</wavfile></body></users>";
    struct {
        const char* what;
        std::string content;     // the file given to the import
        const char* logged;      // a log line it must give, or ""
    } cases[] = {
        {"text that is no tar", "hello, no archive here", "log Configuration: This is not a tar file"},
        {"root other than domain", "", ""},
    };
    make_archive(archive_dir + "/other_root.tar", "<?xml version=\"1.0\"?>\r\n<other>" + users + "</other>", {});
    cases[1].content = slurp(archive_dir + "/other_root.tar");
    int domain = 0;
    for (auto& c : cases) {
        domain++;
        std::string name = "d" + std::to_string(domain) + ".example";
        put(archive_dir + "/input", c.content);
        std::string out = pbxdb("import-domain " + name + " '" + archive_dir + "/input'");
        ASSERT_NE(out.find("id " + std::to_string(domain) + "\n"), std::string::npos) << c.what << out;
        EXPECT_NE(out.find(c.logged), std::string::npos) << c.what << out;
        EXPECT_EQ(cell("domains", domain, "name"), name) << c.what;
        EXPECT_EQ(slurp(dir + "/users/1.xml"), "") << c.what << ": no account made";
    }
}

TEST_F(domain_archive_refusals, recordings_land_only_under_the_imports_names)
{
    pbxdb("create-domain src.example");
    std::string document =
        "<?xml version=\"1.0\"?>\r\n<domain>"
        "<users><type>attendants</type><primary>att</primary><pd>att</pd><body>"
        "<wavfile>../../escape.wav</wavfile><wf1>/tmp/x.wav</wf1><wf2>missing</wf2><wf3>empty</wf3>"
        "<wf4>recordings/att1.wav</wf4></body></users>"
        "<users><type>extensions</type><primary>40</primary><pd>40</pd><body><name_use>missing</name_use>"
        "<messages><filename>../../escape.wav</filename></messages><messages><filename>gone</filename></messages>"
        "</body></users></domain>";
    // Relative to the working directory, this member's name is a file beside it.
    std::string outside = dir + "-escape.wav";
    std::string escape_name = "../" + outside.substr(outside.rfind('/') + 1);
    size_t at;
    while ((at = document.find("../../escape.wav")) != std::string::npos)
        document.replace(at, 16, escape_name);
    std::string made = make_archive(archive_dir + "/hostile.tar", document,
                                    {{escape_name, "escaped bytes"}, {"/tmp/x.wav", "absolute"},
                                     {"recordings/att1.wav", "inner"}, {"empty", ""}});
    ASSERT_EQ(made, "");
    std::string out = pbxdb("import-domain copy.example '" + archive_dir + "/hostile.tar'");
    ASSERT_NE(out.find("id 2\n"), std::string::npos) << out;
    EXPECT_EQ(cell("attendants", 1, "wavfile"), "recordings/att1.wav");
    EXPECT_EQ(slurp(dir + "/recordings/att1.wav"), "escaped bytes");
    EXPECT_EQ(cell("attendants", 1, "wf1"), "recordings/att1_1.wav");
    EXPECT_EQ(slurp(dir + "/recordings/att1_1.wav"), "absolute");
    EXPECT_EQ(cell("attendants", 1, "wf4"), "recordings/att4_1.wav");
    // A member that is missing or empty names no file: the cell is cleared.
    EXPECT_EQ(cell("attendants", 1, "wf2") + "|" + cell("attendants", 1, "wf3"), "|");
    EXPECT_EQ(cell("extensions", 1, "name_use"), "");
    EXPECT_EQ(cell("messages", 1, "filename"), "recordings/msg1.wav");
    EXPECT_EQ(cell("messages", 2, "filename"), "");
    // Nothing was written outside the working directory, and inside it
    // recordings only under the import's names.
    EXPECT_NE(access(outside.c_str(), F_OK), 0) << outside;
    EXPECT_EQ(command_output("cd '" + dir + "/recordings' && ls | sort | tr '\\n' ' '"),
              "att1.wav att1_1.wav att4_1.wav msg1.wav ");
}

}  // namespace domain_archive_refusals_test
