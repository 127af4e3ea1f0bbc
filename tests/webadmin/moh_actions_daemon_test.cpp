// The music-on-hold actions of a started pbx, driven with curl as the system
// administrator: saving entries with and without WAV uploads (sox makes the
// files), hostile file names, the domain administrator's refusal, the entry
// form's session values (edit, new, delete) and the list with its escaping
// and byte order.
#include <sys/stat.h>

#include <regex>

#include "tests/common/text.h"
#include "tests/common/wait_until.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace moh_actions_daemon_test {

using login_daemon_test::answer;

class moh_actions_daemon : public login_daemon_test::login_daemon {
protected:
    std::string system_admin;
    std::string domain_admin;

    // a.test with its administrator 100, b.test; the entries "b<x" (7) and
    // "B" (8) already there; html/form.htm shows the entry form's values and
    // html/list.htm the list.
    void start_and_log_in()
    {
        write_row_file(dir, "mohs", 7, {{"name", "b<x"}, {"type", "file"}, {"file", "bx.wav"}, {"domain", "2"}});
        write_row_file(dir, "mohs", 8, {{"name", "B"}, {"type", "rtp"}, {"file", "4000"}});
        command_output("mkdir -p '" + dir + "/html'");
        write_text_file(dir + "/html/form.htm",
                        "[{ssi varh moh_id}|{ssi varh moh_name}|{ssi varh moh_type}|{ssi varh moh_file}|"
                        "{ssi varh moh_domain}]");
        write_text_file(dir + "/html/list.htm", "{ssi moh_list}");
        start_web();
        system_admin = log_in(new_session(), "login_account=admin&login_password=pw&login_type=system&login=1",
                              "reg_index.htm");
        domain_admin = log_in(new_session(), "login_account=100@a.test&login_password=pw100&login_type=auto&login=1",
                              "dom_index.htm");
    }

    // A multipart post of the fields (each "-F ..." argument of curl).
    answer post_form(const std::string& session, const std::string& parts, const std::string& page = "/reg_moh.htm")
    {
        return curl("-H 'Cookie: session=" + session + "' " + parts + " '" + url(page) + "'");
    }

    std::string form_values(const std::string& session) { return get("/form.htm", session).body(); }

    // The id of the mohs row file that holds the name; 0 when none does.
    int moh_row(const std::string& name)
    {
        std::string found =
            command_output("grep -l -F '<name>" + name + "</name>' '" + dir + "'/mohs/*.xml 2>/dev/null | head -1");
        size_t slash = found.rfind('/');
        return slash == std::string::npos ? 0 : atoi(found.substr(slash + 1).c_str());
    }

    std::string cell(int row, const std::string& column)
    {
        std::string text = slurp_file(dir + "/mohs/" + std::to_string(row) + ".xml");
        std::smatch m;
        std::regex one("<" + column + ">([^<]*)</" + column + ">");
        return std::regex_search(text, m, one) ? m[1].str() : "";
    }

    // A WAV file made by sox with the output options: 0.3 s of 440 Hz.
    std::string sox_wav(const std::string& name, const std::string& options)
    {
        std::string path = dir + "/../" + name;
        command_output("sox -n " + options + " '" + path + "' synth 0.3 sine 440 2>&1");
        return path;
    }

    // Files below the working directory changed since the marker, but the
    // row files of mohs and the log.
    std::string changed_since(const std::string& marker)
    {
        return command_output("cd '" + dir + "' && find . -type f -newer '" + marker +
                              "' ! -path './mohs/*' ! -name 'log-*' | sort");
    }
};

TEST_F(moh_actions_daemon, saved_entries_with_uploads_names_and_refusals)
{
    start_and_log_in();
    std::string mono = sox_wav("jazz.wav", "-r 8000 -c 1 -b 16 -e signed-integer");
    std::string stereo = sox_wav("stereo.wav", "-r 8000 -c 2 -b 16 -e signed-integer");
    // The same file with its format chunk renamed: RIFF/WAVE without "fmt ".
    std::string no_format = dir + "/../nofmt.wav";
    std::string bytes = slurp_file(mono);
    ASSERT_GT(bytes.size(), 44u);
    ASSERT_EQ(bytes.substr(12, 4), "fmt ");
    write_text_file(no_format, bytes.substr(0, 12) + "fmx " + bytes.substr(16));

    struct save_case {
        const char* name;
        const char* type;
        const char* file;
        std::string upload;      // path of the uploaded file; empty: none
        const char* stored_file; // `file` afterwards; nullptr: no row
        const char* log;         // the line saving logs
    };
    const save_case cases[] = {
        {"Jazz", "file", "jazz.wav", mono, "jazz.wav", "MoH: audio_moh/jazz.wav is has been created on the PBX"},
        {"Stereo", "file", "stereo.wav", stereo, "", "MoH: stereo.wav is not a wav file"},
        {"NoFormat", "file", "nofmt.wav", no_format, "", "MoH: nofmt.wav is not a wav file"},
        {"Later", "file", "later.wav", "", "later.wav", "MoH: Please verify you have later.wav under audio_moh folder"},
        {"Up", "file", "../pbx.xml", mono, "", "MoH: ../pbx.xml is not a valid file name"},
        {"Sub", "file", "a/b.wav", mono, "", "MoH: a/b.wav is not a valid file name"},
        {"Dot", "file", ".x", mono, "", "MoH: .x is not a valid file name"},
        {"Back", "file", "..", "", "", "MoH: .. is not a valid file name"},
        {"", "file", "noname.wav", mono, nullptr, nullptr},
        {"NoType", "", "notype.wav", mono, nullptr, nullptr},
    };
    std::string marker = dir + "/../marker";
    for (const save_case& c : cases) {
        write_text_file(marker, "");
        std::string parts = std::string("-F savemoh=true -F moh= -F 'name=") + c.name + "' -F 'type=" + c.type +
                            "' -F 'file=" + c.file + "' -F domain=";
        if (!c.upload.empty())
            parts += " -F 'upload=@" + c.upload + ";filename=x.wav'";
        ASSERT_EQ(post_form(system_admin, parts).status(), "HTTP/1.1 200 Ok") << c.name;
        if (c.log != nullptr)
            EXPECT_TRUE(wait_log(c.log, 10)) << c.log;
        if (c.stored_file == nullptr) {
            EXPECT_EQ(command_output("cd '" + dir + "' && find . -type f -newer '" + marker + "' ! -name 'log-*'"), "")
                << c.name << ": no name or no type stores nothing";
            continue;
        }
        int row = moh_row(c.name);
        ASSERT_GT(row, 0) << c.name;
        EXPECT_EQ(cell(row, "type"), c.type) << c.name;
        EXPECT_EQ(cell(row, "file"), c.stored_file) << c.name;
        // The reference to audio_moh/ is built of the name as submitted, but
        // for a refused name, which leaves the kept file's.
        bool refused = std::string(c.log).find("not a valid file name") != std::string::npos;
        EXPECT_EQ(cell(row, "string"), std::string(c.type) + (refused ? "" : std::string(":") + c.file)) << c.name;
        std::string changed = changed_since(marker);
        if (std::string(c.name) == "Jazz")
            EXPECT_EQ(changed, "./audio_moh/jazz.wav\n");
        else
            EXPECT_EQ(changed, "") << c.name << ": nothing written outside the entry";
    }
    EXPECT_EQ(slurp_file(dir + "/audio_moh/jazz.wav"), bytes) << "byte-exact";
    EXPECT_NE(get("/list.htm", system_admin).body().find(">Jazz</a>"), std::string::npos);

    // The form is empty after saving; the domain administrator saves nothing.
    EXPECT_EQ(form_values(system_admin), "[||||]");
    post_form(domain_admin, "-F savemoh=true -F name=Admin -F type=file -F file=admin.wav", "/dom_settings.htm");
    post_form(domain_admin, "-F 'savemoh=true' -F 'moh=" + std::to_string(moh_row("Jazz")) +
                                "' -F name=Renamed -F type=file -F file=r.wav", "/dom_settings.htm");
    EXPECT_EQ(moh_row("Admin"), 0);
    EXPECT_EQ(moh_row("Renamed"), 0);
    EXPECT_GT(moh_row("Jazz"), 0);

    // An existing entry changes in place; an empty domain field stores none.
    int jazz = moh_row("Jazz");
    post_form(system_admin, "-F savemoh=true -F moh=" + std::to_string(jazz) +
                                " -F name=Jazz -F type=file -F file=jazz.wav -F domain=1");
    EXPECT_TRUE(wait_until([&] { return cell(jazz, "domain") == "1"; }, 10)) << cell(jazz, "domain");
    EXPECT_EQ(moh_row("Jazz"), jazz);
}

TEST_F(moh_actions_daemon, form_values_and_the_list)
{
    start_and_log_in();
    struct form_case {
        const char* fields;      // a form-encoded post to reg_moh.htm
        const char* values;      // the form's five values afterwards
    };
    const form_case cases[] = {
        {"editmoh=7", "[7|b&#60;x|file|bx.wav|2]"},
        {"newmoh=1", "[||||]"},
        {"editmoh=8", "[8|B|rtp|4000|]"},
        {"editmoh=99", "[||||]"},
        {"editmoh=7", "[7|b&#60;x|file|bx.wav|2]"},
        {"deletemoh=1&moh=8", "[||||]"},
    };
    for (const form_case& c : cases) {
        answer a = curl("-H 'Cookie: session=" + system_admin + "' --data-raw '" + c.fields + "' '" +
                        url("/reg_moh.htm") + "'");
        EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok") << c.fields;
        EXPECT_EQ(form_values(system_admin), c.values) << c.fields;
    }
    EXPECT_TRUE(wait_until([&] { return moh_row("B") == 0; }, 10)) << "deletemoh removes the row";
    EXPECT_GT(moh_row("b&lt;x") + moh_row("b<x"), 0) << "the other entry stays";

    // The name holding "<" is escaped but sorted by its raw bytes: "Jazz"
    // ("J" 0x4a) before "b<x" ("b" 0x62), "Zed" before both lower-case ones.
    post_form(system_admin, "-F savemoh=true -F name=Zed -F type=file -F file=zed.wav");
    post_form(system_admin, "-F savemoh=true -F name=a -F type=file -F file=a.wav");
    std::string list = get("/list.htm", system_admin).body();
    EXPECT_NE(list.find("?editmoh=7\">b&#60;x</a>"), std::string::npos) << list;
    EXPECT_EQ(list.find("b<x"), std::string::npos) << list;
    size_t zed = list.find(">Zed<"), a = list.find(">a<"), bx = list.find(">b&#60;x<");
    ASSERT_NE(zed, std::string::npos) << list;
    EXPECT_LT(zed, a) << list;
    EXPECT_LT(a, bx) << list;
    EXPECT_NE(list.find("<tr><td class=\"cText\"><a href=\"list.htm?editmoh="), std::string::npos) << list;

    // The page itself shows the list and the loaded entry.
    curl("-H 'Cookie: session=" + system_admin + "' --data-raw 'editmoh=7' '" + url("/reg_moh.htm") + "'");
    std::string page = get("/reg_moh.htm", system_admin).body();
    EXPECT_NE(page.find("reg_moh.htm?editmoh=7\">b&#60;x</a>"), std::string::npos) << page;
    EXPECT_NE(page.find("value=\"b&#60;x\""), std::string::npos) << page;
    EXPECT_NE(page.find("id=\"moh_delete\""), std::string::npos) << page;
    EXPECT_EQ(get("/reg_moh.htm", domain_admin).status(), "HTTP/1.1 403 Permission Denied");
}

}   // namespace moh_actions_daemon_test
