// The system administrator's maintenance actions and downloads of a started
// pbx, driven with curl: the host commands (each one host-actions.log line,
// nothing run), dumps and the log, uploads with hostile names and a symbolic
// link, edited pages and definitions, the access list seen from 127.0.0.2,
// certificates served over TLS 1.2 and 1.3, the backup, domain and
// certificate downloads, a hostile backup, and a domain administrator's
// refusals.
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "tests/common/text.h"
#include "tests/common/wait_until.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace maintenance_actions_daemon_test {

using login_daemon_test::answer;

// Each case starts a daemon through start_and_log_in, which leaves one session id for each of the
// two administrators, and then posts form fields to a page under one of them. Refused uploads and
// refused actions are answered with 200 as well, so outcomes are read from what a request leaves
// behind: row files, host-actions.log, the log, files on disk or a later request. Waits poll for
// effects that may come after the answer. Rows a case prepares are written before the start, and
// its scratch files lie beside the working directory, in dir/.., where an escaped write would also
// land.
class maintenance_daemon : public login_daemon_test::login_daemon {
protected:
    std::string system_admin;
    std::string domain_admin;

    // Must run before a case uses system_admin or domain_admin, which are empty until then. Each
    // login begins with a visitor session of its own and keeps the id that the login returns, so
    // the two administrators stay logged in side by side. extra is passed on to start_web as
    // additional settings, such as a max_tar element.
    void start_and_log_in(const std::string& extra = "")
    {
        start_web(extra);
        system_admin = log_in(new_session(), "login_account=admin&login_password=pw&login_type=system&login=1",
                              "reg_index.htm");
        domain_admin = log_in(new_session(), "login_account=100@a.test&login_password=pw100&login_type=auto&login=1",
                              "dom_index.htm");
    }

    // A form post: parts are curl arguments (-d or -F ...).
    answer post(const std::string& session, const std::string& parts, const std::string& page,
                const std::string& source = "127.0.0.1")
    {
        // parts goes into the shell command as it stands, so the caller has to quote whatever
        // holds spaces, ampersands or braces. The session and the page are quoted here.
        return curl("-H 'Cookie: session=" + session + "' " + parts + " '" + url(page) + "'", source);
    }

    int host_action_lines() { return count_lines(slurp_file(dir + "/host-actions.log")); }

    // Counts line ends, not lines: text after the last newline does not count, so a record that is
    // still being written is not seen until it is complete.
    static int count_lines(const std::string& text)
    {
        int n = 0;
        for (char c : text)
            n += c == '\n';
        return n;
    }

    // The row files of a table, as "<id>.xml" names.
    std::string row_files(const std::string& table)
    {
        // Each name is followed by one space, the last one too: two rows give "1.xml 2.xml ". A
        // table without a directory gives an empty string, because the failed cd skips the whole
        // pipeline. The sort is textual, so 10.xml comes before 2.xml.
        return command_output("cd '" + dir + "/" + table + "' 2>/dev/null && ls | grep -v index | sort | tr '\\n' ' '");
    }

    // A directory next to the working directory, the target of the symbolic link in the upload
    // case. Whatever appears in it got there through the link.
    std::string outside() { return dir + "/../outside"; }

    static bool file_exists(const std::string& path)
    {
        // lstat looks at the name itself, so a symbolic link counts as existing even when its
        // target is missing.
        struct stat st;
        return lstat(path.c_str(), &st) == 0;
    }
};

// The host actions run first and are counted from an empty start: after the nth request the file
// must hold exactly n lines, so a command recorded twice fails as surely as one not recorded.
TEST_F(maintenance_daemon, host_commands_record_one_line_each_and_dumps_and_the_log_work)
{
    start_and_log_in();
    struct host_case {
        const char* action;
        const char* recorded;   // what host-actions.log records
    } cases[] = {
        {"restart", "reboot"},
        {"shutdown", "poweroff"},
        {"pbxstop", "pbx-stop /etc/init.d/calyx stop"},
        {"pbxrestart", "pbx-restart /etc/init.d/calyx restart"},
        {"upgradepbx", "pbx-upgrade /usr/local/calyx/util/upgrade.sh"},
        {"restartsysservice", "services-restart /usr/local/calyx/util/restart_services.sh"},
    };
    int lines = 0;
    for (const host_case& c : cases) {
        answer a = post(system_admin, std::string("-d ") + c.action + "=true", "/reg_maintenance.htm");
        EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok") << c.action;
        lines++;
        EXPECT_TRUE(wait_until([&] { return host_action_lines() == lines; }, 10)) << c.action;
        std::string log = slurp_file(dir + "/host-actions.log");
        // The last line with its newline: the search starts at size - 2 to skip the final newline.
        // For "a\nb\n" (4 characters) it finds the newline at 1, and the text from 2 on is "b\n".
        // With a single line nothing is found, and npos + 1 wraps to 0, the start of the file.
        std::string last = log.substr(log.rfind('\n', log.size() - 2) + 1);
        // The space before and the newline behind tie the command to the end of the line, so extra
        // arguments after it would fail the case.
        EXPECT_NE(last.find(std::string(" ") + c.recorded + "\n"), std::string::npos) << c.action << ": " << last;
        EXPECT_TRUE(wait_log(std::string("Host action requested: ") + c.recorded, 10)) << c.action;
    }
    EXPECT_EQ(host_action_lines(), 6);
    // Restart, shutdown and stop have all been requested by now; a daemon that had carried one out
    // could not answer here.
    EXPECT_EQ(get("/reg_index.htm", system_admin).status(), "HTTP/1.1 200 Ok") << "the daemon still answers";

    // dump: dump/info.txt, readable by the owner only.
    post(system_admin, "-d dump=true", "/reg_maintenance.htm");
    struct stat info;
    // The file may be written after the answer to the post, hence the wait. It is an ASSERT
    // because the mode below is read from the stat that succeeded here.
    ASSERT_TRUE(wait_until([&] { return stat((dir + "/dump/info.txt").c_str(), &info) == 0; }, 10));
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // clearlog: a line on the log page is gone after clearing.
    post(system_admin, "-F upload=true -F name=../marker_line -F file=@/etc/hostname", "/reg_update.htm");
    // The upload serves only to put a recognisable text into the log: its name leads out of the
    // working directory and is logged with the refusal. The text has to be seen on the page first,
    // or its absence after clearing would prove nothing.
    ASSERT_TRUE(wait_log("../marker_line", 10));
    EXPECT_NE(get("/reg_logfile.htm", system_admin).body().find("../marker_line"), std::string::npos);
    // Checked twice: the answer to the clearing post must already be without the line, and so must
    // a page fetched afresh.
    answer cleared = post(system_admin, "-d clearlog=true", "/reg_logfile.htm");
    EXPECT_EQ(cleared.body().find("../marker_line"), std::string::npos) << cleared.body();
    EXPECT_EQ(get("/reg_logfile.htm", system_admin).body().find("../marker_line"), std::string::npos);
}

// The steps build on each other: the page uploaded as html/x.htm is later overridden by a stored
// edit, and that edit is replaced at the end by one that lists the ringtones just loaded.
// Reordering them breaks the later checks.
TEST_F(maintenance_daemon, uploads_stay_inside_the_working_directory_and_edited_pages_win)
{
    // A parameter the built-in pnp.xml declares (it adds a row of its other one).
    write_row_file(dir, "pnp_parms", 1, {{"name", "orva_ntp_server"}, {"value", "old.test"}, {"vendor", "orva"}});
    start_and_log_in();
    // savepnp: a field that names a parameter sets its value; others nothing.
    post(system_admin, "-d savepnp=true -d orva_ntp_server=pool.test -d unknown=x", "/reg_pnpparm.htm");
    EXPECT_TRUE(wait_until(
        [&] { return slurp_file(dir + "/pnp_parms/1.xml").find("<value>pool.test</value>") != std::string::npos; },
        10));
    // One row a parameter of the built-in pnp.xml: the written one kept its row.
    std::string declared = slurp_file(std::string(PBX_SOURCE_DIR) + "/builtin/files/pnp.xml");
    // The search text ends in a space so that a longer element name, such as one with a plural s,
    // is not counted as a parameter.
    size_t parameters = 0;
    for (size_t at = declared.find("<parameter "); at != std::string::npos; at = declared.find("<parameter ", at + 1))
        parameters++;
    std::string rows = row_files("pnp_parms");
    // Only one row was written before the start, so with more than one declared parameter the
    // equal count below shows that the missing rows were added.
    EXPECT_GT(parameters, 1u);
    // row_files puts one space behind each name, so the number of spaces is the number of rows.
    EXPECT_EQ((size_t)std::count(rows.begin(), rows.end(), ' '), parameters) << rows;
    EXPECT_EQ(rows.rfind("1.xml ", 0), 0u) << rows;
    EXPECT_NE(get("/reg_pnpparm.htm", system_admin).body().find("value=\"pool.test\""), std::string::npos);
    command_output("mkdir -p '" + outside() + "' && ln -s '" + outside() + "' '" + dir + "/out'");
    std::string binary = dir + "/../binary.bin";
    // The length is given because the zero byte would otherwise end the string after "a". The 16
    // bytes also hold an empty line and two dashes, which resemble the end of a part's head and a
    // boundary in a multipart body, and two bytes above 127: a parser that works on text would cut
    // or change them.
    std::string bytes("a\0b\r\n\r\n--x\xff\x80 end", 16);
    write_text_file(binary, bytes);
    write_text_file(dir + "/../page.htm", "<p>uploaded page</p>\n");

    // The two written names cover an existing kind of page and nested directories. The others are
    // refused: climbing out directly, an absolute path, climbing out after going down (a/../../x
    // ends at ../x), a name starting with a dot, and the link, once for a file directly behind it
    // and once for a new directory behind it.
    struct upload_case {
        const char* name;
        std::string file;       // path of the uploaded file
        bool written;
    } cases[] = {
        {"html/x.htm", dir + "/../page.htm", true},
        {"data/deeper/binary.bin", binary, true},
        {"../x", binary, false},
        {"/tmp/x", binary, false},
        {"a/../../x", binary, false},
        {".x", binary, false},
        {"out/x", binary, false},
        {"out/new/x", binary, false},
    };
    for (const upload_case& c : cases) {
        answer a = post(system_admin, std::string("-F upload=true -F 'name=") + c.name + "' -F 'file=@" + c.file + "'",
                        "/reg_update.htm");
        // A refused upload gets the same 200, so only the log and the disk tell the two outcomes
        // apart.
        EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok") << c.name;
        // The size of the source file, as the log must report it: 16 for the binary and 21 for the
        // page with its newline.
        std::string size = std::to_string(slurp_file(c.file).size());
        if (c.written) {
            EXPECT_TRUE(wait_log(std::string("Uploaded file ") + c.name + " (" + size + " bytes)", 10)) << c.name;
            EXPECT_EQ(slurp_file(dir + "/" + c.name), slurp_file(c.file)) << c.name << ": byte-exact";
        } else {
            // The refusal is awaited first; only then does the missing "Uploaded file" line mean
            // that the request was handled and not merely still pending.
            EXPECT_TRUE(wait_log(std::string("Upload of ") + c.name + " refused", 10)) << c.name;
            EXPECT_EQ(count_in_log(std::string("Uploaded file ") + c.name), 0) << c.name;
        }
    }
    EXPECT_EQ(command_output("ls -A '" + outside() + "'"), "") << "nothing written through the link";
    EXPECT_FALSE(file_exists(dir + "/../x"));
    // /tmp is shared with the rest of the host and may hold an x of someone else's, so only a file
    // with the uploaded bytes counts as a failure.
    EXPECT_FALSE(file_exists("/tmp/x") && slurp_file("/tmp/x") == bytes);
    EXPECT_FALSE(file_exists(dir + "/.x"));
    // An empty file writes and logs nothing.
    post(system_admin, "-F upload=true -F name=html/empty.htm -F 'file=@/dev/null'", "/reg_update.htm");
    EXPECT_FALSE(file_exists(dir + "/html/empty.htm"));

    // The uploaded page is served; a stored edit of it wins afterwards.
    EXPECT_NE(get("/x.htm", system_admin).body().find("uploaded page"), std::string::npos);
    post(system_admin, "--data-urlencode templates=true --data-urlencode page=x.htm --data-urlencode domain= "
                       "--data-urlencode user= --data-urlencode 'content=<p>stored edit</p>'",
         "/reg_index.htm");
    EXPECT_TRUE(wait_until([&] { return get("/x.htm", system_admin).body().find("stored edit") != std::string::npos; },
                           10));
    EXPECT_EQ(row_files("webpages").empty(), false);
    // Editing the provisioning definitions reloads them at once: a phone of
    // the new User-Agent pattern asks for files, not pages.
    const std::string phone_agent = "-A 'MaintPhone/1.0'";
    // The same request before the edit: without this, the 404 awaited below could have had another
    // cause than the new pattern.
    ASSERT_NE(get("/login.htm", "", phone_agent).status(), "HTTP/1.1 404 Not Found");
    post(system_admin,
         "--data-urlencode templates=true --data-urlencode page=pnp.xml --data-urlencode "
         "'content=<plug-and-play><http><ua>^MaintPhone/</ua></http></plug-and-play>'",
         "/reg_index.htm");
    EXPECT_TRUE(wait_until([&] { return get("/login.htm", "", phone_agent).status() == "HTTP/1.1 404 Not Found"; }, 10));
    // loadcore writes the definitions into html/ and loads them: the new tone
    // is offered at once.
    const std::string ringtones = "<ringtones><tone name=\"maint-bell\" type=\"internal\"/></ringtones>\n";
    write_text_file(dir + "/../ring.xml", ringtones);
    post(system_admin, "-F loadcore=true -F 'ringtones=@" + dir + "/../ring.xml'", "/reg_plug_ip.htm");
    // Read without a wait, so the file has to be in place by the time the post is answered.
    EXPECT_EQ(slurp_file(dir + "/html/ringtones.xml"), ringtones);
    post(system_admin, "--data-urlencode templates=true --data-urlencode page=x.htm --data-urlencode domain= "
                       "--data-urlencode user= --data-urlencode 'content={ssi list_melodies melody}'",
         "/reg_index.htm");
    // The page now consists of the directive alone, which makes the loaded tones visible as
    // options. The tone's name exists only in the uploaded file, so finding it shows that the
    // definitions in memory were replaced, not just the file.
    EXPECT_TRUE(wait_until(
        [&] { return get("/x.htm", system_admin).body().find("<option value=\"maint-bell\">") != std::string::npos; },
        10));
}

TEST_F(maintenance_daemon, the_access_list_blocks_an_address_and_lets_it_in_again)
{
    start_and_log_in();
    // Any HTTP status line counts as served, a redirect or an error too. A blocked address gets no
    // answer at all, so its status does not begin with "HTTP/1.1 ".
    auto served_from = [&](const std::string& source) {
        return get("/login.htm", "", "", source).status().rfind("HTTP/1.1 ", 0) == 0;
    };
    ASSERT_TRUE(served_from("127.0.0.2"));
    // The cases run in order on one table, so each expectation includes the rows before it. The
    // first adds row 1 and the rest must add nothing: the same entry again, a mask above the 32
    // bits of IPv4, a name that does not resolve, an empty mask, and a mask above the 128 bits of
    // IPv6.
    struct add_case {
        const char* fields;
        const char* rows;   // the accesslist row files afterwards
    } cases[] = {
        {"addaccess=true&ip=127.0.0.2&netmask=32&type=false", "1.xml "},
        {"addaccess=true&ip=127.0.0.2&netmask=32&type=false", "1.xml "},
        {"addaccess=true&ip=127.0.0.3&netmask=33&type=false", "1.xml "},
        {"addaccess=true&ip=no.such.address&netmask=8&type=false", "1.xml "},
        {"addaccess=true&ip=127.0.0.4&netmask=&type=false", "1.xml "},
        {"addaccess=true&ip=[2001:db8::]&netmask=129&type=false", "1.xml "},
    };
    for (const add_case& c : cases) {
        post(system_admin, std::string("-d '") + c.fields + "'", "/reg_access.htm");
        EXPECT_EQ(row_files("accesslist"), c.rows) << c.fields;
    }
    std::string row = slurp_file(dir + "/accesslist/1.xml");
    EXPECT_NE(row.find("<adr>127.0.0.2</adr>"), std::string::npos) << row;
    EXPECT_NE(row.find("<mask>32</mask>"), std::string::npos) << row;
    EXPECT_NE(row.find("<type>false</type>"), std::string::npos) << row;
    EXPECT_FALSE(served_from("127.0.0.2"));
    EXPECT_TRUE(wait_log("Rejecting blacklisted IP address 127.0.0.2", 10));
    EXPECT_TRUE(served_from("127.0.0.1"));
    EXPECT_NE(get("/reg_access.htm", system_admin).body().find("127.0.0.2/32"), std::string::npos);
    // A domain administrator deletes nothing; da of a missing row neither.
    post(domain_admin, "-d da=1", "/dom_index.htm");
    // Row 9 does not exist. Together with the domain administrator's attempt on row 1, this must
    // leave both the row file and the block in force, which the next two checks look at
    // separately.
    post(system_admin, "-d da=9", "/reg_access.htm");
    EXPECT_EQ(row_files("accesslist"), "1.xml ");
    EXPECT_FALSE(served_from("127.0.0.2"));
    post(system_admin, "-d da=1", "/reg_access.htm");
    EXPECT_EQ(row_files("accesslist"), "");
    // No restart in between: deleting the row has to lift the block in the running daemon as well.
    EXPECT_TRUE(served_from("127.0.0.2"));
}

// Follows one certificate through import, repeated import, download and deletion. Rows 1 and 2 are
// taken from the start, so the imported one is row 3, the id that the download and the deletion
// use.
TEST_F(maintenance_daemon, an_imported_certificate_is_served_for_its_name_and_downloaded_without_its_key)
{
    start_and_log_in();
    ASSERT_TRUE(wait_connect("127.0.0.1", https_port, 20)) << err();
    std::string key = dir + "/../example.key";
    std::string cert = dir + "/../example.crt";
    // The key as an "RSA PRIVATE KEY" block, the form the import reads.
    command_output("openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + key + ".pk8' -out '" + cert +
                   "' -days 30 -subj /CN=example.test -addext subjectAltName=DNS:example.test 2>&1 && openssl rsa -traditional -in '" + key + ".pk8' -out '" +
                   key + "' 2>&1");
    ASSERT_NE(slurp_file(key).find("BEGIN RSA PRIVATE KEY"), std::string::npos);
    // -servername sends the name by which the daemon picks its certificate. The empty input ends
    // s_client once the handshake is done, and timeout bounds a handshake that hangs. If no
    // certificate arrives, the result is the error text of openssl x509, which does not contain
    // the name.
    auto served_subject = [&](const std::string& version) {
        return command_output("timeout 30 openssl s_client -" + version + " -servername example.test -connect "
                              "127.0.0.1:" + std::to_string(https_port) +
                              " </dev/null 2>/dev/null | openssl x509 -noout -subject 2>&1");
    };
    // Before the import the name must not be served, or the checks after it would pass without any
    // import.
    EXPECT_EQ(served_subject("tls1_3").find("example.test"), std::string::npos);

    // The name@file form makes curl read the file and encode it. PEM text holds plus signs and
    // line breaks, and an unencoded plus would arrive as a space.
    answer imported = post(system_admin, "--data-urlencode importcert=true --data-urlencode type=domain "
                                         "--data-urlencode 'public@" + cert + "' --data-urlencode 'private@" + key + "'",
                           "/reg_certificate.htm");
    EXPECT_EQ(imported.status(), "HTTP/1.1 200 Ok");
    // Rows 1 and 2 hold the built-in authorities.
    EXPECT_EQ(row_files("certificates"), "1.xml 2.xml 3.xml ");
    EXPECT_NE(slurp_file(dir + "/certificates/3.xml").find("<subject>example.test</subject>"), std::string::npos);
    for (const char* version : {"tls1_2", "tls1_3"})
        EXPECT_NE(served_subject(version).find("CN = example.test"), std::string::npos) << version;
    // The page lists it; neither the page nor the log shows the key.
    std::string key_line = slurp_file(key).substr(32, 40);
    // key_line begins at 32, just behind the 31 characters of the BEGIN line and its newline. Its
    // 40 characters fit within the first line of encoded data, so no line break in the page or the
    // log can split a match.
    std::string page = get("/reg_certificate.htm", system_admin).body();
    EXPECT_NE(page.find("example.test"), std::string::npos);
    EXPECT_EQ(page.find(key_line), std::string::npos);
    EXPECT_EQ(log_text().find(key_line), std::string::npos);
    // The same subject and type again: the same row.
    post(system_admin, "--data-urlencode importcert=true --data-urlencode type=domain --data-urlencode 'public@" +
                           cert + "' --data-urlencode 'private@" + key + "'",
         "/reg_certificate.htm");
    EXPECT_EQ(row_files("certificates"), "1.xml 2.xml 3.xml ");

    // certificate.cert: the certificate, never the key.
    answer download = get("/certificate.cert?id=3", system_admin);
    EXPECT_EQ(download.status(), "HTTP/1.1 200 Ok");
    EXPECT_EQ(download.header("Content-Type"), "application/x-x509-ca-cert");
    // The body is binary DER, so it goes through a file to openssl, which must be able to parse it
    // and find the subject.
    write_text_file(dir + "/../download.der", download.body());
    EXPECT_NE(command_output("openssl x509 -inform DER -in '" + dir + "/../download.der' -noout -subject 2>&1")
                  .find("CN = example.test"),
              std::string::npos);
    EXPECT_EQ(command_output("openssl rsa -inform DER -in '" + dir + "/../download.der' -noout 2>&1 | grep -c "
                             "'writing RSA key'"),
              "0\n");
    // Judged by the content type: whatever page is sent instead, it must not be a certificate. The
    // same goes for row 7, which does not exist.
    EXPECT_NE(get("/certificate.cert?id=3", domain_admin).header("Content-Type"), "application/x-x509-ca-cert");
    EXPECT_NE(get("/certificate.cert?id=7", system_admin).header("Content-Type"), "application/x-x509-ca-cert");

    // deletecert: out of the table and the store.
    post(system_admin, "-d deletecert=3", "/reg_certificate.htm");
    EXPECT_EQ(row_files("certificates"), "1.xml 2.xml ");
    // Without a restart, the deleted certificate must no longer be presented to new connections.
    EXPECT_EQ(served_subject("tls1_3").find("example.test"), std::string::npos);
}

TEST_F(maintenance_daemon, the_backup_and_domain_downloads_are_for_the_system_administrator_only)
{
    start_and_log_in();
    answer backup = get("/pbx.tar", system_admin);
    ASSERT_EQ(backup.status(), "HTTP/1.1 200 Ok");
    EXPECT_EQ(backup.header("Content-Type"), "application/x-tar");
    EXPECT_EQ(backup.header("Cache-Control"), "no-cache");
    EXPECT_EQ(backup.header("Last-Modified"), "");
    std::string tar = dir + "/../backup.tar";
    write_text_file(tar, backup.body());
    std::string listing = command_output("tar -tf '" + tar + "' 2>&1");
    // Position 0 means more than being present: pbx.xml has to be the first member of the archive.
    EXPECT_EQ(listing.find("pbx.xml\n"), 0u) << listing;
    // The leading newline ties each directory to the start of a listing line, so a directory of
    // that name deeper in the tree does not match.
    for (const char* member : {"\ndomains/", "\nusers/", "\nextensions/"})
        EXPECT_NE(listing.find(member), std::string::npos) << member << "\n" << listing;

    // A domain can be named by its row id or by its name, and both have to give an archive of
    // a.test.
    for (const char* domain : {"1", "a.test"}) {
        answer archive = get(std::string("/domain.tar?domain=") + domain, system_admin);
        ASSERT_EQ(archive.status(), "HTTP/1.1 200 Ok") << domain;
        EXPECT_EQ(archive.header("Content-Type"), "application/x-tar") << domain;
        EXPECT_EQ(archive.header("Cache-Control"), "no-cache") << domain;
        std::string path = dir + "/../domain.tar";
        write_text_file(path, archive.body());
        std::string xml = command_output("tar -xOf '" + path + "' domain.xml 2>&1");
        EXPECT_NE(xml.find("a.test"), std::string::npos) << domain;
        // xmllint prints nothing for well-formed XML, and echo adds its exit status, so the result
        // is exactly "0\n". A parser message or another status breaks the comparison.
        EXPECT_EQ(command_output("tar -xOf '" + path + "' domain.xml | xmllint --noout - 2>&1; echo $?"), "0\n")
            << domain;
    }
    // Nothing for a domain administrator or an unknown domain.
    for (const char* page : {"/pbx.tar", "/domain.tar?domain=1", "/domain.tar?domain=a.test"})
        EXPECT_NE(get(page, domain_admin).header("Content-Type"), "application/x-tar") << page;
    // An unknown id and an empty one give no archive even to the administrator who may download
    // them.
    EXPECT_NE(get("/domain.tar?domain=77", system_admin).header("Content-Type"), "application/x-tar");
    EXPECT_NE(get("/domain.tar?domain=", system_admin).header("Content-Type"), "application/x-tar");
}

TEST_F(maintenance_daemon, a_backup_over_max_tar_is_not_given_out)
{
    // Tar works in blocks of 512 bytes: the header of pbx.xml and one block of its contents
    // already make 1024, so a limit of 1000 is passed whatever the set-up holds.
    start_and_log_in("<max_tar>1000</max_tar>");
    answer backup = get("/pbx.tar", system_admin);
    EXPECT_NE(backup.header("Content-Type"), "application/x-tar");
    EXPECT_EQ(backup.status(), "HTTP/1.1 404 Not Found");
    EXPECT_TRUE(wait_log("Configuration: backup exceeds max_tar", 10));
}

TEST_F(maintenance_daemon, a_hostile_backup_changes_nothing_and_a_domain_administrator_runs_nothing)
{
    start_and_log_in();
    // An archive with pbx.xml and a member that climbs out: refused whole.
    std::string hostile = dir + "/../hostile.tar";
    // The second -C counts from the first, so x is taken from h. The transform matches only the
    // whole name x and stores it as ../x; pbx.xml keeps its name and comes first, so a reader that
    // unpacks as it goes would have replaced the settings before meeting the bad member.
    command_output("cd '" + dir + "/..' && mkdir -p h/inner && printf '<settings/>' > h/inner/pbx.xml && "
                   "printf evil > h/x && tar -cf '" + hostile + "' -C h/inner pbx.xml -C .. --transform 's,^x$,../x,' x 2>&1");
    // Makes sure that tar stored the climbing name as it is; had it removed the "../", the archive
    // would be harmless and the case would test nothing.
    ASSERT_NE(command_output("tar -tf '" + hostile + "'").find("../x"), std::string::npos);
    std::string settings = slurp_file(dir + "/pbx.xml");
    post(system_admin, "-F savetar=true -F 'tar=@" + hostile + "'", "/reg_config.htm");
    const std::string refusal = "Configuration: Member ../x leaves the working directory";
    EXPECT_TRUE(wait_log(refusal, 10));
    EXPECT_EQ(count_in_log("Configuration: Successfully loaded configuration"), 0);
    EXPECT_FALSE(file_exists(dir + "/../x"));
    EXPECT_EQ(slurp_file(dir + "/pbx.xml"), settings);
    EXPECT_EQ(row_files("domains"), "1.xml 2.xml ");

    // The domain administrator: none of the system administrator's actions.
    struct refused_case {
        const char* parts;
    } cases[] = {
        {"-d restart=true"},
        {"-F upload=true -F name=html/da.htm -F file=@/etc/hostname"},
        {"-F savetar=true -F 'tar=@HOSTILE'"},
        {"--data-urlencode templates=true --data-urlencode page=da.htm --data-urlencode content=x"},
        {"--data-urlencode translation=true --data-urlencode page=reg_index.htm --data-urlencode lang=en "
         "--data-urlencode 'content=heading: Hacked'"},
        {"-d addaccess=true -d ip=127.0.0.9 -d netmask=32 -d type=false"},
    };
    // Taken before the refused requests, so that an edited page or a translation stored by one of
    // them shows as a difference.
    std::string webpages_before = row_files("webpages");
    for (const refused_case& c : cases) {
        std::string parts = c.parts;
        size_t at = parts.find("HOSTILE");
        if (at != std::string::npos)
            parts.replace(at, 7, hostile);
        // The domain administrator gets an ordinary page with 200, so the checks after the loop
        // have to look for each action's effect.
        EXPECT_EQ(post(domain_admin, parts, "/dom_index.htm").status(), "HTTP/1.1 200 Ok") << c.parts;
    }
    EXPECT_EQ(get("/reg_index.htm", system_admin).status(), "HTTP/1.1 200 Ok");
    // No host action is requested by the system administrator in this case, so the file must not
    // exist at all.
    EXPECT_FALSE(file_exists(dir + "/host-actions.log"));
    EXPECT_FALSE(file_exists(dir + "/html/da.htm"));
    // The one line stems from the system administrator's attempt above. A second would mean that
    // the archive was opened before the sender's rights were checked.
    EXPECT_EQ(count_in_log(refusal), 1) << "the domain administrator's archive was not read";
    EXPECT_EQ(row_files("webpages"), webpages_before);
    EXPECT_EQ(row_files("accesslist"), "");
    EXPECT_EQ(get("/reg_index.htm", system_admin).body().find("Hacked"), std::string::npos);
    // The system administrator's translation does change the page.
    post(system_admin, cases[4].parts, "/reg_index.htm");
    // cases[4] is the translation, so the order of the cases matters here. The same fields that
    // had no effect for the domain administrator now change the page, which shows that they were
    // refused for the sender and not for being malformed.
    EXPECT_TRUE(wait_until(
        [&] { return get("/reg_index.htm", system_admin).body().find("Hacked") != std::string::npos; }, 10));
}

}  // namespace maintenance_actions_daemon_test
