// Phones fetching and uploading files over HTTP, from outside with curl:
// provisioning_daemon is pbx whose plug-and-play entries, vendors and MAC
// bindings are filled by line commands, the entries' templates in html/,
// with an ARP table fixture under PBX_HOST_ROOT. 127.0.0.1 is listed there with a MAC of a known vendor
// bound to 201, 127.0.0.3 with a MAC of no known vendor, 127.0.0.2 not at
// all (a phone behind a router). No log line at level 9 carries a
// credential, an uploaded body or a generated file.
#include <sys/stat.h>

#include "tests/webadmin/login_daemon_fixture.h"

namespace provisioning_requests_daemon_test {

using login_daemon_test::answer;

// Twelve upper-case digits without separators, the form the daemon writes into generated files;
// the ARP fixture lists the same address in lower case with colons.
const std::string mac_201 = "000413AABB01";     // bound to 201, vendor known
// This address is not in the ARP fixture, so a request can only bring it in through its mac=
// parameter.
const std::string mac_202 = "000413AABB02";     // bound to 202, vendor known

// The tests choose a phone's situation by the source address of the request. SetUp() prepares the
// ARP table and the environment, but each test calls start_provisioning() itself, because the
// settings differ between runs.
class provisioning_requests_daemon : public login_daemon_test::login_daemon {
protected:
    std::string host_root;

    void SetUp() override
    {
        login_daemon::SetUp();
        use_line_daemon("provisioning_daemon", "PBX_PROVISIONING_DAEMON_PORT");
        // The fake host root lies beside the daemon's directory, not in it, so it cannot mix with
        // the row files or served files.
        host_root = dir.substr(0, dir.rfind('/')) + "/host";
        command_output("mkdir -p '" + host_root + "/proc/net'");
        write_text_file(host_root + "/proc/net/arp",
                        "IP address       HW type     Flags       HW address            Mask     Device\n"
                        "127.0.0.1        0x1         0x2         00:04:13:aa:bb:01     *        eth0\n"
                        "127.0.0.3        0x1         0x2         00:11:22:33:44:55     *        eth0\n");
        // This has to happen before the daemon is started, since a child process gets its copy of
        // the environment at that moment.
        setenv("PBX_HOST_ROOT", host_root.c_str(), 1);
    }

    void TearDown() override
    {
        // The variable belongs to the test process, so it would otherwise be passed on to daemons
        // of later tests.
        unsetenv("PBX_HOST_ROOT");
        login_daemon::TearDown();
    }

    // Domain pbx.example.org (provisioning password "hawthorn5") with 201
    // (account 11) and 202 (account 12); the entries and bindings.
    void start_provisioning(const std::string& extra = "")
    {
        // The domain's password opens more than an account's own: with it a request may name
        // another phone's MAC and get that phone's file.
        write_domain_rows(dir, 1, "pbx.example.org", {{"prov_pass", "hawthorn5"}});
        write_account_rows(dir, 11, 1, "extensions", "201", {{"web_pass", "pw201"}});
        write_account_rows(dir, 12, 1, "extensions", "202", {{"web_pass", "pw202"}});
        // The extra text goes inside the settings as further elements, such as the tftp_write
        // switch of the upload test.
        write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>" + extra);
        // The templates name the entry and the accounts the file is made for.
        mkdir((dir + "/html").c_str(), 0700);
        // The loop writes one id and a semicolon for each account, so a file made for account 11
        // reads "accounts 11;" and an anonymous one has nothing after the blank.
        const std::string accounts = "accounts {loop-start}{id};{loop-end}\n";
        // Without a known MAC the mac line holds twelve zeros; the filename line shows the name
        // that was asked for, not the pattern of the entry.
        write_text_file(dir + "/html/phone",
                        "entry phone\n" + accounts + "mac {mac}\nfilename {attribute filename}\n");
        // The leading angle bracket matters: a result that starts with it is served as text/xml.
        write_text_file(dir + "/html/xmlphone", "<config>\nentry xmlphone\n" + accounts + "</config>\n");
        write_text_file(dir + "/html/open", "entry open\n" + accounts);
        write_text_file(dir + "/html/secure", "entry secure\n");
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
        connect_control(30);
        // An entry line gives name, file pattern, protocol and kind of access; the question mark
        // in phone-?.cfg takes the 1 of phone-1.cfg. The entry "empty" has no template on purpose,
        // which produces the answer for an empty file. The mac lines bind to the account ids 11
        // and 12 written above.
        for (const char* command : {"entry phone phone-?.cfg http auth", "entry xmlphone ?.xml http auth",
                                    "entry open open.cfg http anonymous", "entry empty x.cfg http anonymous",
                                    "entry secure secure.cfg https anonymous",
                                    "vendor 000413 snom", "mac 000413AABB01 11", "mac 000413AABB02 12"})
            ASSERT_EQ(ask(command), "ok") << command;
    }

    // Lets one test run several daemons in turn, each with its own settings.
    void stop_daemons()
    {
        close_control();
        for (pid_t p : started)
            stop(p);
        // Forgetting the stopped processes keeps the next call from stopping the same process ids
        // again.
        started.clear();
    }

    // Gives a piece of a curl command line, with a blank at its end so more arguments can follow.
    // The printf adds no line feed, which would become part of the password, and -w0 keeps base64
    // from wrapping a long result.
    static std::string basic(const std::string& credentials)
    {
        return "-H 'Authorization: Basic " +
               command_output("printf '%s' '" + credentials + "' | base64 -w0") + "' ";
    }
};

TEST_F(provisioning_requests_daemon, files_by_entry_device_and_credentials)
{
    start_provisioning();
    struct request_case {
        const char* why;
        std::string path;
        std::string source;
        std::string curl;           // extra arguments (credentials)
        const char* status;
        const char* type;           // Content-Type; null: not checked
        // An empty text is found in every body, so it leaves the body unchecked.
        std::string body;           // a text the body holds
    } cases[] = {
        {"no entry", "/prov/unknown.cfg", "127.0.0.1", "", "HTTP/1.1 404 Not Found", "text/html",
         "<h1>File unknown.cfg not found</h1>"},
        {"authentication, no ARP entry, no credentials", "/prov/phone-1.cfg", "127.0.0.2", "",
         "HTTP/1.1 401 Unauthorized", "text/plain", "Unauthorized request"},
        {"201's credentials", "/prov/phone-1.cfg", "127.0.0.2", basic("201@pbx.example.org:pw201"),
         "HTTP/1.1 200 Ok", "text/plain", "entry phone\naccounts 11;\nmac 000000000000\nfilename phone-1.cfg\n"},
        {"the same under provisioning/", "/provisioning/phone-1.cfg", "127.0.0.2",
         basic("201@pbx.example.org:pw201"), "HTTP/1.1 200 Ok", "text/plain", "accounts 11;\n"},
        {"201's credentials in the query", "/prov/phone-1.cfg?authorization=Basic%20" +
                                               command_output("printf 201@pbx.example.org:pw201 | base64 -w0"),
         "127.0.0.2", "", "HTTP/1.1 200 Ok", "text/plain", "accounts 11;\n"},
        {"the ARP MAC bound to 201, known vendor", "/prov/phone-1.cfg", "127.0.0.1", "", "HTTP/1.1 200 Ok",
         "text/plain", "accounts 11;\nmac " + mac_201 + "\n"},
        {"a MAC of no known vendor must authenticate", "/prov/phone-1.cfg", "127.0.0.3", "",
         "HTTP/1.1 401 Unauthorized", nullptr, ""},
        {"a result starting with <", "/prov/a.xml", "127.0.0.2", basic("201@pbx.example.org:pw201"),
         "HTTP/1.1 200 Ok", "text/xml", "<config>\nentry xmlphone\naccounts 11;\n"},
        {"an anonymous entry", "/prov/open.cfg", "127.0.0.2", "", "HTTP/1.1 200 Ok", "text/plain",
         "entry open\naccounts \n"},
        {"empty", "/prov/x.cfg", "127.0.0.2", "", "HTTP/1.1 404 Not Found", "text/html",
         "<h1>File x.cfg is empty</h1>"},
        {"201's credentials with the mac of 202's phone", "/prov/phone-1.cfg?mac=" + mac_202, "127.0.0.2",
         basic("201@pbx.example.org:pw201"), "HTTP/1.1 200 Ok", "text/plain", "\naccounts 11;\nmac"},
        {"the domain's password with the mac of 202's phone", "/prov/phone-1.cfg?mac=" + mac_202, "127.0.0.2",
         basic("201@pbx.example.org:hawthorn5"), "HTTP/1.1 200 Ok", "text/plain", "\naccounts 12;\nmac"},
        {"a name outside the entries under tftp/", "/tftp/unknown.cfg", "127.0.0.2", "",
         "HTTP/1.1 404 Not Found", "text/html", "<h1>File unknown.cfg not found</h1>"},
        {"a generated file under tftp/", "/tftp/open.cfg", "127.0.0.2", "", "HTTP/1.1 200 Ok", "text/plain",
         "entry open\n"},
    };
    // The requests carry no session, as a phone's would. In the two cases with 202's MAC only the
    // password differs: 201's own still yields account 11, the domain's yields account 12.
    for (const request_case& c : cases) {
        answer a = get(c.path, "", c.curl, c.source);
        EXPECT_EQ(a.status(), c.status) << c.why << "\n" << a.text;
        if (c.type)
            EXPECT_EQ(a.header("Content-Type"), c.type) << c.why;
        EXPECT_NE(a.body().find(c.body), std::string::npos) << c.why << "\n" << a.text;
        // The challenge has to accompany each 401, since it tells a phone to repeat the request
        // with credentials.
        if (std::string(c.status) == "HTTP/1.1 401 Unauthorized")
            EXPECT_EQ(a.header("Www-Authenticate"), "Basic REALM=\"orva PBX\"") << c.why;
    }

    // An entry for HTTPS only: over TLS it serves, over plain HTTP it is not found.
    answer plain = get("/prov/secure.cfg");
    // The answer is the same as for an unknown name, so plain HTTP does not reveal that the entry
    // exists.
    EXPECT_EQ(plain.status(), "HTTP/1.1 404 Not Found") << plain.text;
    // With -k curl accepts the test daemon's certificate without verifying it.
    answer tls = curl("-k 'https://127.0.0.1:" + std::to_string(https_port) + "/prov/secure.cfg'");
    EXPECT_EQ(tls.status(), "HTTP/1.1 200 Ok") << tls.text;
    EXPECT_NE(tls.body().find("entry secure\n"), std::string::npos) << tls.text;

    // With a session a path under tftp/ is no phone's request: no generated file.
    std::string admin = log_in(new_session(), "login_account=admin&login_password=pw&login_type=system&login=1",
                               "reg_index.htm");
    // The loop above got this very path without a session, so the cookie alone makes the
    // difference.
    answer with_session = get("/tftp/open.cfg", admin);
    EXPECT_EQ(with_session.status(), "HTTP/1.1 404 Not Found") << with_session.text;
    EXPECT_EQ(with_session.body().find("entry open"), std::string::npos) << with_session.text;

    // Wrong credentials: 400 after the pause of a failed login.
    answer wrong = get("/prov/phone-1.cfg", "", basic("201@pbx.example.org:wrong"), "127.0.0.2");
    // Credentials that were sent but are wrong get 400, unlike missing ones, which get the 401
    // challenge.
    EXPECT_EQ(wrong.status(), "HTTP/1.1 400 Check Authorization") << wrong.text;
    EXPECT_NE(wrong.body().find("Check the password settings on your device"), std::string::npos) << wrong.text;
    // Only a lower limit is checked, because a loaded machine may take longer.
    EXPECT_GE(wrong.seconds, 5.0);
    EXPECT_TRUE(wait_log("Invalid Auth from user 201@pbx.example.org: 400 Check Authorization to the sender", 5))
        << log_text();

    // Read once after all requests, so the checks below cover every case of the table and the
    // failed login together.
    std::string log = log_text();
    EXPECT_NE(log.find("MAC for IP 127.0.0.2 is not in ARP table"), std::string::npos) << log;
    EXPECT_NE(log.find("Could not identify phone vendor for MAC 001122334455"), std::string::npos) << log;
    EXPECT_NE(log.find("No Auth: Challenge the sender"), std::string::npos) << log;
    // Besides passwords, the list holds a line of a generated file, since those files can carry
    // credentials too.
    for (const char* secret : {"pw201", "hawthorn5", "MjJsRRDpjE7trOOfmOuwYi2bCrmexxSmFB", "accounts 11"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " reached the log";
}

TEST_F(provisioning_requests_daemon, uploads_only_when_allowed_and_large_files_stream_whole)
{
    struct upload_case {
        const char* why;
        // Put as text into the settings, so a change of it takes a new daemon.
        const char* tftp_write;
        const char* name;
        bool written;
    } cases[] = {
        {"uploads off", "false", "up.cfg", false},
        {"uploads on", "true", "up.cfg", true},
        {"uploads on, a name that leaves tftp/", "true", "../up.cfg", false},
        {"uploads on, a subdirectory", "true", "sub/dir/up.cfg", true},
    };
    // The cases share one directory and their order counts: the refused up.cfg comes before the
    // allowed one, whose file would otherwise be found and taken for a failed refusal.
    for (const upload_case& c : cases) {
        std::string why = c.why;
        start_provisioning(std::string("<tftp_write>") + c.tftp_write + "</tftp_write>");
        write_text_file(dir + "/../body.txt", "line secret-body-7\n");
        // Without --path-as-is curl would remove the "../" itself and the daemon would never see
        // it; --data-binary keeps the line feed of the body.
        answer a = curl("-X PUT --path-as-is --data-binary @'" + dir + "/../body.txt' '" +
                        url(std::string("/tftp/") + c.name) + "'");
        // A refused upload gets the same answer as a stored one, so the files below are the only
        // evidence.
        EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok") << why << a.text;
        EXPECT_EQ(a.header("Content-Length"), "0") << why;
        EXPECT_EQ(a.header("Content-Type"), "") << why;
        EXPECT_EQ(a.header("Connection"), "") << why;
        std::string stored = slurp_file(dir + "/tftp/" + c.name);
        EXPECT_EQ(stored, c.written ? "line secret-body-7\n" : "") << why;
        // A second look at the place "../up.cfg" would reach, by a path that does not need tftp/
        // to exist.
        if (!c.written)
            EXPECT_EQ(slurp_file(dir + "/up.cfg"), "") << why;
        // The name is logged whether or not the upload is stored, the content in neither case.
        EXPECT_TRUE(wait_log(std::string("PnP: Receive ") + c.name + ":", 5)) << why << log_text();
        EXPECT_EQ(log_text().find("secret-body-7"), std::string::npos) << why << ": the body reached the log";
        stop_daemons();
    }

    // 2 MB, above what the static files of tftp/ are read whole for.
    start_provisioning();
    std::string big;
    // The term i / 251 shifts the pattern as it goes on, so blocks that are swapped or sent twice
    // show up: byte 0 is 0, while byte 256 is 1792 + 1, cut to 1.
    for (int i = 0; i < 2 * 1024 * 1024; i++)
        big += (char)((i * 7 + i / 251) & 0xff);
    mkdir((dir + "/tftp").c_str(), 0700);
    write_text_file(dir + "/tftp/firmware.bin", big);
    std::string got = dir + "/../got.bin";
    // The headers go to standard output and the body to a file, so the binary data never mixes
    // with the text searched below.
    std::string head = command_output("curl -s -D - -o '" + got + "' '" + url("/tftp/firmware.bin") + "'");
    EXPECT_NE(head.find("Content-Type: application/octet-stream\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("Content-Length: " + std::to_string(big.size()) + "\r\n"), std::string::npos) << head;
    // Compared as a truth value, so a failure does not print two megabytes of binary data.
    EXPECT_TRUE(slurp_file(got) == big) << "the streamed file differs";

    // A directory is no file to stream: the name goes to the entries.
    mkdir((dir + "/tftp/models").c_str(), 0700);
    // No entry's pattern matches "models", so the request ends in the ordinary answer for an
    // unknown file.
    answer folder = get("/tftp/models");
    EXPECT_EQ(folder.status(), "HTTP/1.1 404 Not Found") << folder.text;
    EXPECT_NE(folder.body().find("File models not found"), std::string::npos) << folder.text;
}

}  // namespace provisioning_requests_daemon_test
