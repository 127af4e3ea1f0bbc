// The application's registration processing in the running daemon, with
// independent phones: sipsak registers, sipp subscribes; the bindings are
// read from the row files the daemon saves and the mails from the daemon's
// spool (no email server: they stay there).
#include <gtest/gtest.h>
#include <sys/time.h>

#include <regex>

#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/email_record.h"
#include "tests/common/row_files.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/test_paths.h"

namespace registration_processing_daemon_test {

// The cell of a row file, "" when absent.
std::string row_cell(const std::string& row, const std::string& column)
{
    // Takes the text of the first matching element: "<tuser>1</tuser>" gives "1" for "tuser". The
    // column goes into the pattern as it is, so it must hold no regex characters, and entities in
    // the cell are returned undecoded. An empty cell cannot be told from an absent one.
    std::smatch m;
    if (!std::regex_search(row, m, std::regex("<" + column + ">([^<]*)</" + column + ">")))
        return "";
    return m[1].str();
}

// Seconds since 1970 with their fraction, the same scale as the "ad" cell of a saved row. The
// tests take it before and after a registration to bound that cell from both sides.
double wall_seconds()
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    return (double)tv.tv_sec + tv.tv_usec / 1e6;
}

// Starts the daemon on prepared accounts and watches it from outside. start_with must run first,
// since it writes the rows, starts the process and waits for its ports; sipsak_register then sends
// a REGISTER and the wait functions poll the files. Polling is needed because the daemon is
// another process and may write a file after its answer has gone out.
class registration_daemon : public daemon_test {
protected:
    // Domain 1 "localhost" (park code "*8"): 41, 42, 43 (admin) extensions,
    // "sales" a hunt group, 7 a park orbit; domain 2 "other.org": 51.
    void start_with(const std::string& settings)
    {
        // The park code and the orbit 7 below together make up the address *87 that the subscribe
        // table uses.
        write_domain_rows(dir, 1, "localhost", {{"code_park", "*8"}});
        write_domain_rows(dir, 2, "other.org");
        // The first number is the account's row and the second its domain. Account 41 is row 1,
        // which the tests meet again as tuser 1, fuser 1 and extensions/1.xml.
        write_account_rows(dir, 1, 1, "extensions", "41", {{"password", "pw41"}, {"log_register", "5"}});
        write_account_rows(dir, 2, 1, "extensions", "42", {{"password", "pw42"}, {"log_register", "email_both"}, {"email_address", "owner42@localhost"}});
        write_account_rows(dir, 3, 1, "extensions", "43", {{"password", "pw43"}, {"admin", "true"}});
        write_account_rows(dir, 4, 1, "hunts", "sales", {{"name", "sales"}});
        write_account_rows(dir, 5, 1, "orbits", "7", {{"name", "7"}});
        write_account_rows(dir, 9, 2, "extensions", "51", {{"password", "pw51"}});
        // Log level 9 lets the level 5 lines of account 41 through. It also makes the checks that
        // no password is logged cover a detailed log.
        write_settings("<log_level>9</log_level><email_from>pbx@localhost</email_from>"
                       "<email_global>true</email_global><email_list_performance>ops@localhost</email_list_performance>" + settings);
        start(foreground_args());
        // A failed ASSERT in a helper returns from the helper alone, and gtest allows it just in
        // functions that return void.
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20));
        // The SIP ports open after the web port; the UDP one before the TCP
        // listener, so a REGISTER sent from here on finds it.
        ASSERT_TRUE(wait_sip_ports(sip_port, 20));
    }

    // sipsak registering the user with its password from the local port
    // (sending and receiving, -S),
    // with the expiry and contact given; its whole output.
    std::string sipsak_register(const std::string& user, const std::string& password, int local_port,
                                const std::string& expires, const std::string& contact = "")
    {
        // The arguments are the test's own numbers and names; nothing from outside reaches the shell.
        std::string cmd = "timeout 20 sipsak -U -S -vvv -x " + expires + " -l " + std::to_string(local_port) + " -u " +
                          user + " -a " + password + " -s sip:" + user + "@localhost -p 127.0.0.1:" +
                          std::to_string(sip_port) + " -H 127.0.0.1";
        if (!contact.empty())
            cmd += " -C " + contact;
        // Error output is merged in and the exit status is appended as a last line, so a failed
        // expectation that prints this text also shows how sipsak ended. If the 20 seconds run
        // out, timeout makes that "exit=124".
        return command_output(cmd + " 2>&1; echo exit=$?");
    }

    // A file that is not there reads as an empty string; the test of Expires 0 takes that as the
    // sign that the row is gone.
    std::string row_file(int row) { return slurp_file(dir + "/registrations/" + std::to_string(row) + ".xml"); }

    // Waits for the row file to hold the text; the file as it stands then.
    std::string wait_row(int row, const std::string& text)
    {
        return wait_file(dir + "/registrations/" + std::to_string(row) + ".xml", text);
    }

    // Waits for the file to hold the text; the file as it stands then.
    static std::string wait_file(const std::string& path, const std::string& text)
    {
        std::string content;
        // Up to 100 reads, 50 ms apart, give the daemon about five seconds. Running out is no
        // failure here: the last content is returned and the caller's own check then fails with
        // it.
        for (int i = 0; i < 100; i++) {
            content = slurp_file(path);
            if (content.find(text) != std::string::npos)
                break;
            usleep(50000);
        }
        return content;
    }
};

TEST_F(registration_daemon, a_sipsak_binding_is_saved_as_a_row_and_removed_with_expires_0)
{
    start_with("<save_registration>true</save_registration>");
    int port = free_tcp_udp_port();
    // Taken before the REGISTER is sent, so that it is a lower bound for the time from which the
    // daemon counts.
    double before = wall_seconds();
    std::string out = sipsak_register("41", "pw41", port, "60");
    EXPECT_NE(out.find("200 Ok"), std::string::npos) << out;
    // "ad" is the cell to wait for, because writing it is what stores the row. Once it is in the
    // file, the cells read below are there too.
    std::string row = wait_row(1, "<ad>");
    ASSERT_NE(row, "") << log_text();
    std::string path = dir + "/registrations/1.xml";
    // xmllint with --noout prints nothing for a well-formed file, so the whole output is the line
    // with the exit status.
    EXPECT_EQ(command_output("xmllint --noout '" + path + "' 2>&1; echo exit=$?"), "exit=0\n") << row;
    EXPECT_EQ(row_cell(row, "tuser"), "1");
    EXPECT_EQ(row_cell(row, "fuser"), "1");
    EXPECT_NE(row_cell(row, "callid"), "");
    EXPECT_NE(row_cell(row, "contact").find("127.0.0.1:" + std::to_string(port)), std::string::npos) << row;
    EXPECT_EQ(row_cell(row, "adr"), "udp:127.0.0.1:" + std::to_string(port));
    double ad = std::stod(row_cell(row, "ad"));
    // The row is kept 15 seconds longer than the 60 granted, hence 75. One second either way
    // allows for rounding.
    EXPECT_GE(ad, before + 75 - 1);
    EXPECT_LE(ad, wall_seconds() + 75 + 1);
    EXPECT_EQ(log_text().find("pw41"), std::string::npos);
    // The same local port gives the same contact, so Expires 0 hits the binding made above.
    out = sipsak_register("41", "pw41", port, "0");
    EXPECT_NE(out.find("200 Ok"), std::string::npos) << out;
    bool gone = false;
    // Up to 100 checks 50 ms apart, as the row file may outlast the 200 by a moment.
    for (int i = 0; i < 100 && !gone; i++, usleep(50000))
        gone = row_file(1).empty();
    EXPECT_TRUE(gone) << row_file(1);
}

TEST_F(registration_daemon, max_regs_1_refuses_a_second_contact_and_takes_a_refresh_of_the_first)
{
    start_with("<max_regs>1</max_regs>");
    int first = free_tcp_udp_port(), second = free_tcp_udp_port();
    // Two ports make two contacts of the one user 41, so the second REGISTER counts as another
    // phone.
    std::string contact1 = "sip:41@127.0.0.1:" + std::to_string(first);
    std::string contact2 = "sip:41@127.0.0.1:" + std::to_string(second);
    EXPECT_NE(sipsak_register("41", "pw41", first, "60", contact1).find("200 Ok"), std::string::npos);
    std::string out = sipsak_register("41", "pw41", second, "60", contact2);
    EXPECT_NE(out.find("403 Too Many Registrations"), std::string::npos) << out;
    EXPECT_NE(out.find("Retry-After: 3600"), std::string::npos) << out;
    // The limit is still reached at this point. The refresh passes because its contact already has
    // the binding, and the refusal in between has not disturbed it.
    out = sipsak_register("41", "pw41", first, "60", contact1);
    EXPECT_NE(out.find("200 Ok"), std::string::npos) << out;
}

TEST_F(registration_daemon, expires_3_below_min_expires_30_is_granted_30_and_saved_45_s_ahead)
{
    start_with("<min_expires>30</min_expires><save_registration>true</save_registration>");
    int port = free_tcp_udp_port();
    double before = wall_seconds();
    std::string out = sipsak_register("41", "pw41", port, "3");
    std::smatch m;
    // The granted time is read from the Contact line of the answer, which sipsak prints at this
    // verbosity.
    ASSERT_TRUE(std::regex_search(out, m, std::regex("Contact: [^\\r\\n]*expires=([0-9]+)"))) << out;
    int granted = std::stoi(m[1].str());
    EXPECT_GE(granted, 28);
    EXPECT_LE(granted, 32);
    std::string row = wait_row(1, "<ad>");
    double ad = std::stod(row_cell(row, "ad"));
    // 45 is the granted 30 plus the 15 seconds of margin. Had the asked 3 been saved, the cell
    // would be only 18 seconds ahead.
    EXPECT_GE(ad, before + 45 - 1) << row;
    EXPECT_LE(ad, wall_seconds() + 45 + 1) << row;
}

TEST_F(registration_daemon, changes_are_logged_and_mailed_as_each_extension_asks)
{
    // The lower limit has to be 1 here, so that the binding of 41 is granted its one second and
    // expires within the test.
    start_with("<min_expires>1</min_expires>");
    int port41 = free_tcp_udp_port(), port42 = free_tcp_udp_port();
    EXPECT_NE(sipsak_register("41", "pw41", port41, "1").find("200 Ok"), std::string::npos);
    EXPECT_NE(sipsak_register("42", "pw42", port42, "60").find("200 Ok"), std::string::npos);
    // 41 logs at level 5: the new contact now, the expiry once the core drops the binding.
    EXPECT_TRUE(wait_log("is registering a new contact", 10)) << log_text();
    // This line comes only after the binding has been dropped, so the wait is much longer than the
    // one second asked for.
    EXPECT_TRUE(wait_log("Registration for account", 40)) << log_text();
    // The port ties the line to the contact that 41 registered, and the [^\n]* parts keep the
    // match within a single log line.
    std::regex expired("Registration for account [^\\n]*41@localhost[^\\n]* expired, removing contact [^\\n]*" +
                       std::to_string(port41));
    EXPECT_TRUE(std::regex_search(log_text(), expired)) << log_text();
    // 42 mails: the administrators first, then the extension's status.
    // The start-up notice goes to the administrators first.
    std::vector<spooled_mail> mails = spooled_mails(dir);
    ASSERT_GE(mails.size(), 3u) << log_text();
    EXPECT_EQ(mails[0].subject, "PBX Start");
    // With the start-up notice removed, index 0 is the administrators' mail and index 1 the one to
    // the owner of 42.
    mails.erase(mails.begin());
    EXPECT_EQ(mails[0].to, "<ops@localhost>");
    EXPECT_EQ(mails[0].subject, "Registration status changed for 42@localhost");
    // rfind with position 0 asks whether the body starts with "Account ".
    EXPECT_EQ(mails[0].body.rfind("Account ", 0), 0u) << mails[0].body;
    EXPECT_EQ(mails[1].to, "<owner42@localhost>");
    for (const spooled_mail& m : mails)
        EXPECT_EQ(m.body.find("pw42"), std::string::npos);
    // "pw4" is the common start of pw41, pw42 and pw43, so one search covers the passwords of the
    // three extensions in domain 1.
    EXPECT_EQ(log_text().find("pw4"), std::string::npos);
}

// One request as sipp sends it and the answer expected. "why" becomes the gtest name unchanged, so
// it may hold just letters, digits and underscores and must be unique. from_user is also the user
// name for the digest.
struct subscribe_case {
    const char* why;
    const char* method;
    const char* from_user;
    const char* password;
    const char* to_user;
    const char* event_header;
    const char* user_agent;
    const char* status;       // the final status line sipp traced
    const char* body = "";
};

// run_case takes the case as an argument instead of calling GetParam itself, so that a test
// outside the table can run it with a case of its own.
class subscribe_table : public registration_daemon, public ::testing::WithParamInterface<subscribe_case> {
protected:
    // Starts the daemon, runs sipp for the case and checks its final answer.
    void run_case(const subscribe_case& c)
    {
        start_with("");
        std::string folder = dir + "/sipp";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        int port = free_tcp_udp_port();
        std::string to = std::string(c.to_user).find('@') == std::string::npos ? c.to_user + std::string("@localhost")
                                                                                : c.to_user;
        std::string scenario = slurp_file(std::string(PBX_SOURCE_DIR) + "/tests/registrar/scenarios/request_with_digest.xml");
        // Puts the method in wherever the template says METHOD, six characters long. The loop ends
        // because no method used here contains that word itself.
        for (size_t at; (at = scenario.find("METHOD")) != std::string::npos;)
            scenario.replace(at, 6, c.method);
        write_text_file(folder + "/scenario.xml", scenario);
        std::vector<std::string> args = sipp_call_args("", port);
        // Relies on the scenario path being the third entry of the list that sipp_call_args
        // returns. If that order changes, this index must follow.
        args[2] = folder + "/scenario.xml";
        std::vector<std::string> extra = {"-key", "from_user", c.from_user, "-key", "to", to, "-key", "event_header",
                                          c.event_header, "-key", "ua", c.user_agent, "-key", "body", c.body, "-au",
                                          c.from_user, "-ap", c.password, "127.0.0.1:" + std::to_string(sip_port)};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_t sipp = sipp_spawn(args, port, folder);
        ASSERT_GT(sipp, 0);
        int status = 0;
        // Waits for sipp to end, so that its trace is complete before it is read. The exit status
        // is not checked; the trace decides.
        waitpid(sipp, &status, 0);
        std::string trace = slurp_file(folder + "/sipp-messages.txt");
        std::smatch m;
        std::string last;
        std::string rest = trace;
        // Matches status lines alone: a Via has a slash after "SIP/2.0" and a request line ends
        // there, while the pattern wants a blank and three digits.
        while (std::regex_search(rest, m, std::regex("SIP/2\\.0 ([0-9]{3} [^\\r\\n]*)"))) {
            // Provisional 100 and the 401 of the digest challenge are passed over. A trace with
            // 401, 100 and 200 leaves "200 Ok", and one with nothing but 401 leaves an empty
            // string, which fails the comparison.
            if (m[1].str().compare(0, 3, "100") != 0 && m[1].str().compare(0, 3, "401") != 0)
                last = m[1].str();
            rest = m.suffix();
        }
        EXPECT_EQ(last, c.status) << trace << slurp_file(folder + "/sipp.txt");
    }
};

TEST_P(subscribe_table, the_final_answer_is_the_tables)
{
    run_case(GetParam());
}

// Each case starts a daemon of its own through run_case, so no subscription or binding carries
// over to the next. Several neighbours differ in one value: "dialog" from the agent X is refused
// with 489 and from ORVA-1 accepted, and the binding for 42 is refused to 41 but granted to the
// admin 43.
INSTANTIATE_TEST_SUITE_P(
    cases, subscribe_table,
    ::testing::Values(
        subscribe_case{"an_unknown_package", "SUBSCRIBE", "41", "pw41", "42", "Event: foo", "X", "489 Bad Event"},
        subscribe_case{"dialog_from_an_unknown_phone", "SUBSCRIBE", "41", "pw41", "42", "Event: dialog", "X",
                       "489 Bad Event"},
        subscribe_case{"dialog_from_a_known_phone", "SUBSCRIBE", "41", "pw41", "42", "Event: dialog", "ORVA-1",
                       "200 Ok"},
        subscribe_case{"presence_from_any_phone", "SUBSCRIBE", "41", "pw41", "42", "Event: presence", "X", "200 Ok"},
        subscribe_case{"an_unknown_from", "SUBSCRIBE", "99", "x", "42", "Event: presence", "X", "404 Not Found"},
        // The policy refuses at once what the request would be refused for:
        // the core's answer carries the code.
        subscribe_case{"a_from_that_is_no_extension", "SUBSCRIBE", "sales", "x", "42", "Event: presence", "X",
                       "404 Not Found"},
        subscribe_case{"a_park_orbit_behind_the_park_code", "SUBSCRIBE", "41", "pw41", "*87", "Event: dialog",
                       "orva-test", "200 Ok"},
        subscribe_case{"x_tapi_of_another_account", "SUBSCRIBE", "42", "pw42", "41", "Event: x-tapi", "X",
                       "403 Forbidden"},
        subscribe_case{"a_binding_of_another_account", "REGISTER", "41", "pw41", "42", "X-Case: binding", "X",
                       "403 Forbidden"},
        subscribe_case{"a_binding_of_another_account_by_an_admin", "REGISTER", "43", "pw43", "42", "X-Case: binding",
                       "X", "200 Ok"},
        subscribe_case{"a_to_in_another_domain", "SUBSCRIBE", "41", "pw41", "51@other.org", "Event: presence", "X",
                       "403 Forbidden"}),
    [](const ::testing::TestParamInfo<subscribe_case>& info) { return std::string(info.param.why); });

// The device is 41, the account that also sends the SUBSCRIBE and is its To in the test below.
const char* const forward_no_answer =
    "<SetForwarding xmlns=\"http://www.ecma-international.org/standards/ecma-323/csta/ed3\"><device>41</device>"
    "<forwardingType>forwardNoAns</forwardingType><activateForward>true</activateForward>"
    "<forwardDN>123</forwardDN><ringCount>4</ringCount></SetForwarding>";

// Borrows run_case for a test outside the table. GetParam must not be called here, since gtest
// gives a TEST_F no parameter.
class feature_subscription : public subscribe_table {};

TEST_F(feature_subscription, a_forwarding_request_in_the_subscribe_sets_the_extension)
{
    std::string extension = dir + "/extensions/1.xml";
    run_case(subscribe_case{"feature", "SUBSCRIBE", "41", "pw41", "41", "Event: as-feature-event", "orva-test",
                            "200 Ok", forward_no_answer});
    // The 200 goes out before the request is applied, and each cell is
    // written by itself: wait for the last one.
    std::string row = wait_file(extension, "<cfn_timeout>");
    EXPECT_EQ(row_cell(row, "cfn"), "123") << row;
    // The ring count of 4 is stored as 20, that is five for each ring.
    EXPECT_EQ(row_cell(row, "cfn_timeout"), "20") << row;
}

}  // namespace registration_processing_daemon_test
