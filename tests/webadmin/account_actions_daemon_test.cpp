// The account actions of the form dispatch in a started pbx, driven with curl
// and read back from the row files: `editaccount` by level (a user writes
// only the columns open to users on the own extension, a domain administrator
// only rows of the own domain, the system administrator anything), the
// hostile fields of each level, the uploads of the hint fields, `addacc`
// with its gate, the registrations and welcome mail of one account, and a
// greeting uploaded on the user's files page and played back byte for byte.
#include <sys/stat.h>

#include <regex>

#include "tests/common/email_record.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace account_actions_daemon_test {

using login_daemon_test::answer;

// A RIFF/WAVE file of linear PCM with ten samples; with_format false leaves
// the "fmt " chunk out.
std::string wav_bytes(int rate, int channels, bool with_format = true)
{
    // RIFF stores its numbers with the low byte first: a rate of 8000, hex 1F40, becomes the bytes
    // 40 1F 00 00.
    auto le32 = [](uint32_t v) { return std::string{(char)(v & 255), (char)((v >> 8) & 255), (char)((v >> 16) & 255),
                                                    (char)(v >> 24)}; };
    auto le16 = [](int v) { return std::string{(char)(v & 255), (char)((v >> 8) & 255)}; };
    // Ten samples of two bytes make 20 bytes for each channel, so a stereo file carries 40.
    std::string data(20 * channels, '\x11');
    // The first 16 is the size of the chunk's content and the last one the bits per sample. The
    // byte rate is rate times two bytes times channels, 16000 for mono at 8000. These values have
    // to agree with each other for the file to be a valid one.
    std::string format = "fmt " + le32(16) + le16(1) + le16(channels) + le32(rate) + le32(rate * 2 * channels) +
                         le16(2 * channels) + le16(16);
    std::string chunks = (with_format ? format : std::string()) + "data" + le32((uint32_t)data.size()) + data;
    // The RIFF size counts what follows it, so the 4 stands for "WAVE". For a mono file that is 4
    // + 24 for the format chunk + 28 for the data chunk = 56, and the whole file has 64 bytes.
    return "RIFF" + le32((uint32_t)(4 + chunks.size())) + "WAVE" + chunks;
}

// Prepares the accounts, logs in as a user, a domain administrator or the system administrator,
// and posts forms as a browser would. Results are read back from the row files and not just from
// the pages, so a test sees what was really stored.
class account_actions_daemon : public login_daemon_test::login_daemon {
protected:
    // Domains a.test (1) and b.test (2): in a.test the user 201 (account
    // 11), the domain administrator 100 (12), the user 202 (14) and the
    // attendant 500 (13); in b.test the user 301 (21).
    void start_accounts(const std::string& extra = "", bool second_domain = true)
    {
        // The common rows come first, then this fixture's richer ones, then the settings, and only
        // then the process, so the daemon finds the complete set when it starts.
        write_accounts(second_domain);
        write_domain_rows(dir, 1, "a.test", {{"prov_pass", "marigold"}, {"email_from", "pbx@a.test"}});
        // web_pass is the password for the web login and password the one for SIP. They differ
        // here so that a test can tell which of the two was changed or leaked.
        write_row_file(dir, "extensions", 11,
                       {{"web_pass", "pw201"}, {"password", "sip-201"}, {"first_name", "Ann"}, {"admin", "false"},
                        {"dnd", "true"}, {"max_regs", "2"}, {"email_address", "ann@a.test"}});
        // In a users row, type names the table and id the row that hold the account's details. For
        // account 11 both numbers are 11, but the accounts created in the addacc test have to
        // follow id to find their row.
        write_row_file(dir, "users", 11,
                       {{"alias", "11"}, {"domain", "1"}, {"type", "extensions"}, {"id", "11"}, {"credit", "7"},
                        {"epid", "5550001111"}});
        write_account_rows(dir, 14, 1, "extensions", "202", {{"web_pass", "pw202"}}, {{"epid", "5550002222"}});
        write_account_rows(dir, 13, 1, "attendants", "500", {{"wavfile", ""}});
        write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>" + extra);
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    }

    // Each call logs in on a new session, so a test can hold the sessions of several accounts side
    // by side.
    std::string user_session(const std::string& account = "201", const std::string& password = "pw201")
    {
        return log_in(new_session(),
                      "login_account=" + account + "@a.test&login_password=" + password + "&login_type=user&login=1",
                      "usr_index.htm");
    }
    std::string domain_admin_session()
    {
        return log_in(new_session(), "login_account=100@a.test&login_password=pw100&login_type=auto&login=1",
                      "dom_index.htm");
    }
    // With one domain the system administrator starts in it.
    std::string system_admin_session()
    {
        // The landing page holds only after start_accounts was called with second_domain false.
        return log_in(new_session(), "login_account=admin&login_password=pw&login_type=auto&login=1",
                      "dom_index.htm");
    }

    // An administrator's session shows (and edits) the account.
    void choose_account(const std::string& session, int account)
    {
        // Opening the page with an id makes that account the session's current one, and later
        // posts without an id act on it. The status only tells that the page was served.
        ASSERT_EQ(get("/dom_index.htm?id=" + std::to_string(account), session).status(), "HTTP/1.1 200 Ok");
    }

    answer post(const std::string& session, const std::string& fields, const std::string& page = "/dom_ext.htm")
    {
        // The fields are sent as they stand, so the caller has to encode them as a form would,
        // with + for a blank and %0d%0a for a line break. They sit between single quotes in a
        // shell command and so must not hold one. With --data-raw a leading @ does not name a
        // file.
        return curl("-H 'Cookie: session=" + session + "' --data-raw '" + fields + "' '" + url(page) + "'");
    }
    answer post_multipart(const std::string& session, const std::string& parts, const std::string& page = "/dom_ext.htm")
    {
        // parts is a run of curl -F options put into the command unquoted, so the caller quotes
        // what needs it. curl then sends multipart form data, which the file uploads need.
        return curl("-H 'Cookie: session=" + session + "' " + parts + " '" + url(page) + "'");
    }

public:
    // Reads the file on disk anew with each call. A missing row, a missing column and an empty
    // cell all give the empty string, so a test that has to know whether the row exists asks
    // has_row. The text comes back as it stands in the XML, with entities left undecoded.
    std::string cell(const std::string& table, int row, const std::string& column)
    {
        std::string text = slurp_file(dir + "/" + table + "/" + std::to_string(row) + ".xml");
        std::smatch m;
        std::regex found("<" + column + ">([^<]*)</" + column + ">");
        return std::regex_search(text, m, found) ? m[1].str() : "";
    }
    bool has_row(const std::string& table, int row)
    {
        struct stat st;
        return stat((dir + "/" + table + "/" + std::to_string(row) + ".xml").c_str(), &st) == 0;
    }
};

// An empty value is met by a column that is absent as well as by one that is empty.
struct expected_cell {
    const char* table;
    int row;
    const char* column;
    const char* value;
};

// Uses EXPECT, so one run reports all the cells that differ. As a free function it can reach the
// fixture's cell only because that is public.
void expect_cells(account_actions_daemon& t, const std::vector<expected_cell>& cells, const std::string& what)
{
    for (const expected_cell& c : cells)
        EXPECT_EQ(t.cell(c.table, c.row, c.column), c.value) << what << ": " << c.table << " " << c.row << " "
                                                             << c.column;
}

TEST_F(account_actions_daemon, a_user_writes_only_the_open_columns_of_the_own_extension)
{
    // This setting closes the web password to users, so web_pass in the form below has to be
    // ignored while the SIP password is stored.
    start_accounts("<usr_change_webpass>false</usr_change_webpass>");
    std::string user = user_session();
    // Open: forwarding, do-not-disturb through the unchecked-box hint, the
    // SIP password (usr_change_sippass "true"). Closed: everything else,
    // whatever table the field names.
    answer saved = post(user,
                        "editaccount=true&check_hint=false+dnd&cfa=202&extensions:cfb:ext=203&password=new-sip"
                        "&web_pass=new-web&first_name=Eve&admin=true&max_regs=9&profile=p1&users:credit:id=50"
                        "&users:domain:id=2&domains:prov_pass:domain=stolen&domains:max_calls:domain=99"
                        "&extensions:first_name:domain=Mallory&alias_hint=names&names=999",
                        "/usr_settings.htm");
    // Refused fields do not fail the request. The page comes back with 200 all the same, so only
    // the cells below show what was taken.
    ASSERT_EQ(saved.status(), "HTTP/1.1 200 Ok") << saved.text;
    // Four columns change: cfa, cfb, dnd and password. The rest keep what start_accounts wrote, or
    // stay empty. A browser sends nothing for an unticked box, so check_hint carries the value
    // first and the box names after it: "false dnd" turns dnd from true to false.
    expect_cells(*this,
                 {{"extensions", 11, "cfa", "202"}, {"extensions", 11, "cfb", "203"},
                  {"extensions", 11, "dnd", "false"}, {"extensions", 11, "password", "new-sip"},
                  {"extensions", 11, "web_pass", "pw201"}, {"extensions", 11, "first_name", "Ann"},
                  {"extensions", 11, "admin", "false"}, {"extensions", 11, "max_regs", "2"},
                  {"extensions", 11, "profile", ""}, {"users", 11, "credit", "7"}, {"users", 11, "domain", "1"},
                  {"domains", 1, "prov_pass", "marigold"}, {"domains", 1, "max_calls", ""},
                  {"user_alias", 11, "name", "201"}},
                 "user 201");
    // The last part of a field such as extensions:first_name:domain names the session variable
    // that supplies the row. The domain is 1 here, so an accepted write would have created row 1
    // of extensions.
    EXPECT_FALSE(has_row("extensions", 1)) << "a row named by another session variable";

    // "********" keeps the secret; another user's page state is no way in.
    post(user, "editaccount=true&password=********&cfa=204", "/usr_settings.htm");
    // The stars are what the page shows in place of a secret, so a form sent back unchanged must
    // not store them. cfa in the same post is still saved, so only the one field is skipped.
    expect_cells(*this, {{"extensions", 11, "password", "new-sip"}, {"extensions", 11, "cfa", "204"}}, "stars");
    // The first field names its row by another session variable and is dropped, while the short
    // name cfn goes to the sender's own row 14.
    post(user_session("202", "pw202"), "editaccount=true&extensions:cfa:name=666&cfn=205", "/usr_settings.htm");
    expect_cells(*this, {{"extensions", 11, "cfa", "204"}, {"extensions", 14, "cfn", "205"}}, "user 202");
    EXPECT_EQ(log_text().find("new-sip"), std::string::npos) << "a secret in the log";
}

TEST_F(account_actions_daemon, a_domain_administrator_writes_rows_of_the_own_domain_only)
{
    // max_regs sets the upper limit that a domain administrator may give an account, and
    // ani_dom_admin closes the ani column to that level.
    start_accounts("<max_regs>4</max_regs><ani_dom_admin>false</ani_dom_admin>");
    std::string admin = domain_admin_session();
    // Without a current account the short field names in the posts below would have no row to go
    // to.
    choose_account(admin, 11);
    // skip is page state the administrator's request sets: here the other
    // domain's id.
    answer saved = post(admin,
                        "editaccount=true&first_name=Eve&admin=true&max_regs=5&users:credit:id=50"
                        "&users:domain:id=2&users:type:id=hunts&users:ani:id=0301&domains:prov_pass:domain=lily"
                        "&domains:max_calls:domain=99&domains:prov_pass:skip=stolen&extensions:cfa:skip=1"
                        "&users:epid:id=*&password=********",
                        "/dom_ext.htm?skip=2");
    ASSERT_EQ(saved.status(), "HTTP/1.1 200 Ok") << saved.text;
    // max_regs stays at 2 because 5 is above the limit of 4. The credit goes from 7 to 50 and the
    // own domain's prov_pass becomes lily, but the domain, the type and max_calls are closed to
    // this level. With skip set to 2, an accepted field would have overwritten the prov_pass of
    // domain 2.
    expect_cells(*this,
                 {{"extensions", 11, "first_name", "Eve"}, {"extensions", 11, "admin", "true"},
                  {"extensions", 11, "max_regs", "2"}, {"extensions", 11, "password", "sip-201"},
                  {"users", 11, "credit", "50"}, {"users", 11, "domain", "1"}, {"users", 11, "type", "extensions"},
                  {"users", 11, "ani", ""}, {"domains", 1, "prov_pass", "lily"}, {"domains", 1, "max_calls", ""},
                  {"domains", 2, "prov_pass", "tulip99"}},
                 "domain administrator");
    // A "*" asks the server to draw an identifier. The result cannot be foretold, so the test
    // checks for ten digits and a change from the value written at the start.
    std::string first_epid = cell("users", 11, "epid");
    EXPECT_TRUE(std::regex_match(first_epid, std::regex("[0-9]{10}"))) << first_epid;
    EXPECT_NE(first_epid, "5550001111");

    // Within the global limit; a second "*" gives a new value; another
    // account's identifier is refused.
    post(admin, "editaccount=true&max_regs=4&users:epid:id=*");
    // 4 equals the global limit, which shows that the limit itself is still allowed.
    EXPECT_EQ(cell("extensions", 11, "max_regs"), "4");
    std::string second_epid = cell("users", 11, "epid");
    EXPECT_TRUE(std::regex_match(second_epid, std::regex("[0-9]{10}"))) << second_epid;
    EXPECT_NE(second_epid, first_epid);
    // This number belongs to account 14. The refusal has to leave the drawn value in place and not
    // clear it.
    post(admin, "editaccount=true&users:epid:id=5550002222");
    EXPECT_EQ(cell("users", 11, "epid"), second_epid);

    // The other domain's account cannot become the current one, so the form
    // still edits account 11.
    get("/dom_index.htm?id=21", admin);
    // The form names no account, so this write goes to whichever one is current. That it lands in
    // row 11 shows the request for 21 changed nothing.
    post(admin, "editaccount=true&first_name=Zed");
    EXPECT_EQ(cell("extensions", 21, "first_name"), "");
    EXPECT_EQ(cell("extensions", 11, "first_name"), "Zed");
}

TEST_F(account_actions_daemon, the_system_administrator_sets_what_the_domain_administrator_may_not)
{
    // The settings are those of the domain administrator's test, so the same values that were
    // refused there, 5 above the limit of 4 and the ani 0301, now show the difference in level.
    // The single domain makes this login start inside it.
    start_accounts("<max_regs>4</max_regs><ani_dom_admin>false</ani_dom_admin>", false);
    std::string admin = system_admin_session();
    choose_account(admin, 11);
    post(admin, "editaccount=true&max_regs=5&users:ani:id=0301&domains:max_calls:domain=9");
    expect_cells(*this,
                 {{"extensions", 11, "max_regs", "5"}, {"users", 11, "ani", "0301"}, {"domains", 1, "max_calls", "9"}},
                 "system administrator");
}

TEST_F(account_actions_daemon, uploads_store_checked_wav_files_under_safe_names_only)
{
    start_accounts();
    std::string admin = domain_admin_session();
    // Account 13 is the attendant, whose wavfile column start_accounts left empty.
    choose_account(admin, 13);
    // The sources lie beside the daemon's directory and not in it, so a file found inside can only
    // have come from an upload.
    std::string folder = dir + "/..";
    write_text_file(folder + "/good.wav", wav_bytes(8000, 1));
    write_text_file(folder + "/stereo.wav", wav_bytes(44100, 2));
    write_text_file(folder + "/nofmt.wav", wav_bytes(8000, 1, false));
    // The hint holds the form field, the column and a name prefix. The stored name is the prefix,
    // the account's number and .wav, so att gives recordings/att13.wav. The refused cases come
    // first because they expect the column to be still empty, and only the last row fills it. With
    // the prefix ../x an accepted file would have landed at x13.wav, above the recordings folder.
    struct upload_case {
        const char* file;
        const char* hint;
        const char* stored;     // the column afterwards
        const char* written;    // a file that must exist afterwards, or ""
        const char* absent;     // a file that must not exist
    } cases[] = {
        {"stereo.wav", "upload:wavfile:att", "", "", "recordings/att13.wav"},
        {"nofmt.wav", "upload:wavfile:att", "", "", "recordings/att13.wav"},
        {"good.wav", "upload:wavfile:../x", "", "", "x13.wav"},
        {"good.wav", "upload:wavfile:sub/x", "", "", "recordings/sub/x13.wav"},
        {"good.wav", "upload:wavfile:att", "recordings/att13.wav", "recordings/att13.wav", ""},
    };
    for (const upload_case& c : cases) {
        // All uploads are declared as audio/wav, so a refusal of the stereo file or the one
        // without a format chunk has to come from looking at the content.
        answer sent = post_multipart(admin, std::string("-F editaccount=true -F wav_hint=") + c.hint +
                                                " -F 'upload=@" + folder + "/" + c.file + ";type=audio/wav'");
        ASSERT_EQ(sent.status(), "HTTP/1.1 200 Ok") << sent.text;
        EXPECT_EQ(cell("attendants", 13, "wavfile"), c.stored) << c.file << " " << c.hint;
        if (*c.written)
            EXPECT_EQ(slurp_file(dir + "/" + c.written), wav_bytes(8000, 1)) << c.file << " " << c.hint;
        if (*c.absent)
            EXPECT_EQ(slurp_file(dir + "/" + c.absent), "") << c.file << " " << c.hint;
    }
    EXPECT_NE(log_text().find("Account form: ../x is not a valid file name prefix"), std::string::npos)
        << log_text();
}

TEST_F(account_actions_daemon, addacc_creates_the_batch_and_the_accounts_of_a_type)
{
    start_accounts();
    std::string user = user_session();
    // A user's post is tried first. The number 401 is then free for the administrator's post at
    // the end, which succeeds.
    post(user, "addacc=true&type=hunts&account=401/sales", "/usr_settings.htm");
    EXPECT_EQ(command_output("cat '" + dir + "'/user_alias/*.xml").find("<name>401</name>"), std::string::npos)
        << "a user created an account";

    std::string admin = domain_admin_session();
    // dom_acclist.htm starts without a current account.
    ASSERT_EQ(get("/dom_index.htm?id=0", admin).status(), "HTTP/1.1 200 Ok");
    answer batch = post(admin,
                        "addacc=true&type=extensions&pnp=temp&dialplan=3&account3=301/carol&pass_sip3=c-secret"
                        "&pass_web3=w-secret&pin3=4711&first_name3=Carol&last_name3=Jones&email3=carol@a.test"
                        "&account11=309",
                        "/dom_acclist.htm");
    ASSERT_EQ(batch.status(), "HTTP/1.1 200 Ok") << batch.text;
    std::string users_dir = slurp_file(dir + "/users/index.txt");
    // index.txt holds the next free row number, so one less is the row just written. This works
    // only because the post created a single account.
    int carol = std::stoi(users_dir) - 1;
    // The extension's row number need not equal the users row, so it is read from the id column.
    int row = std::stoi(cell("users", carol, "id"));
    // last_name3 ends up in the display_name column, and pnp=temp shows as "?" in mac. The post
    // with pnp=perm further down gives "*" instead.
    expect_cells(*this,
                 {{"extensions", row, "password", "c-secret"}, {"extensions", row, "web_pass", "w-secret"},
                  {"extensions", row, "mb_pin", "4711"}, {"extensions", row, "first_name", "Carol"},
                  {"extensions", row, "display_name", "Jones"}, {"extensions", row, "mac", "?"},
                  {"users", carol, "dial_plan", "3"}, {"users", carol, "type", "extensions"}},
                 "batch");
    EXPECT_TRUE(std::regex_match(cell("users", carol, "epid"), std::regex("[0-9]{10}")));
    std::string names = command_output("cat '" + dir + "'/user_alias/*.xml");
    EXPECT_NE(names.find("<name>301</name>"), std::string::npos) << names;
    EXPECT_NE(names.find("<name>carol</name>"), std::string::npos) << names;
    EXPECT_EQ(names.find("<name>309</name>"), std::string::npos) << "an eleventh row was read";

    post(admin, "addacc=true&type=extensions&pnp=perm&account1=302", "/dom_acclist.htm");
    int second = std::stoi(slurp_file(dir + "/users/index.txt")) - 1;
    EXPECT_EQ(cell("extensions", std::stoi(cell("users", second, "id")), "mac"), "*");

    // A modify text creates nothing, not even the accounts of the field "account".
    post(admin, "addacc=true&type=modify&csv1=405,x&account=405", "/dom_acclist.htm");
    EXPECT_EQ(command_output("cat '" + dir + "'/user_alias/*.xml").find("<name>405</name>"), std::string::npos);

    // In a form + stands for a blank, so the field holds two accounts: 401 with the second name
    // sales, and 402.
    post(admin, "addacc=true&type=hunts&account=401/sales+402", "/dom_acclist.htm");
    names = command_output("cat '" + dir + "'/user_alias/*.xml");
    EXPECT_NE(names.find("<name>sales</name>"), std::string::npos) << names;
    EXPECT_NE(names.find("<name>402</name>"), std::string::npos) << names;
    std::string hunts = command_output("ls '" + dir + "'/hunts");
    // ls prints one name on each line, so counting line ends counts the files.
    EXPECT_EQ(std::count(hunts.begin(), hunts.end(), '\n'), 3) << hunts << "two rows and index.txt";
}

TEST_F(account_actions_daemon, registrations_and_the_welcome_mail_of_one_account)
{
    start_accounts();
    std::string admin = domain_admin_session();
    choose_account(admin, 11);
    // After decoding, the contact holds a carriage return, a line feed and a blank; the next one
    // has only the blank. Both have to be refused, since a contact with a line break could add
    // lines of its own to a SIP message.
    post(admin, "addreg=true&contact=sip:a@b%0d%0aX:+y");
    post(admin, "addreg=true&contact=sip:a@b+c");
    // Rows are numbered from 1, so a contact wrongly accepted would have been stored there. The
    // sip contact below then takes that number.
    EXPECT_FALSE(has_row("registrations", 1)) << "a contact with a line break or a blank";
    post(admin, "addreg=true&contact=sip:201@127.0.0.1:5090");
    post(admin, "addreg=true&contact=http://127.0.0.1:9/x");
    // A sip contact gets an empty event, while an http contact is stored with the event dialog.
    // tuser, fuser and the domain come from the current account and not from the form.
    expect_cells(*this,
                 {{"registrations", 1, "tuser", "11"}, {"registrations", 1, "fuser", "11"},
                  {"registrations", 1, "domain", "1"}, {"registrations", 1, "from", "201"},
                  {"registrations", 1, "contact", "sip:201@127.0.0.1:5090"}, {"registrations", 1, "event", ""},
                  {"registrations", 2, "event", "dialog"}},
                 "addreg");
    answer shown = get("/dom_ext.htm", admin);
    EXPECT_NE(shown.body().find("<td>Contact</td><td>Phone</td><td>Seconds left</td><td>Action</td>"),
              std::string::npos)
        << shown.body();
    EXPECT_NE(shown.body().find("<td>sip:201@127.0.0.1:5090 ()</td>"), std::string::npos) << shown.body();
    EXPECT_NE(shown.body().find("<a href=\"dom_ext.htm?checksync=1\">check-sync</a>"), std::string::npos);
    // The form names no contact, and both registrations of the account go.
    post(admin, "clearreg=true");
    EXPECT_FALSE(has_row("registrations", 1));
    EXPECT_FALSE(has_row("registrations", 2));

    post(admin, "welcome=true");
    std::vector<spooled_mail> mails = spooled_mails(dir);
    ASSERT_EQ(mails.size(), 1u) << log_text();
    EXPECT_EQ(mails[0].to, "<ann@a.test>");
    EXPECT_NE(spooled_mail_page(mails[0]).find("pw201"), std::string::npos);
    // The mail holds the web password, so its spool file may be open to the owner only. The mask
    // 0777 drops the file type bits from the mode before the comparison. For the same reason the
    // password must not show up in the log.
    struct stat st;
    ASSERT_EQ(stat((dir + "/spool/" + mails[0].file).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(log_text().find("pw201"), std::string::npos);

    // A user's actions go to the own account.
    std::string user = user_session("202", "pw202");
    post(user, "addreg=true&contact=sip:x@y", "/usr_settings.htm");
    // The number 3 shows that the two cleared rows are not used again. 14 is the sender's own
    // account.
    EXPECT_EQ(cell("registrations", 3, "tuser"), "14");
}

TEST_F(account_actions_daemon, a_user_uploads_a_greeting_sees_its_links_and_deletes_it)
{
    start_accounts();
    std::string user = user_session();
    std::string folder = dir + "/..";
    write_text_file(folder + "/good.wav", wav_bytes(8000, 1));
    write_text_file(folder + "/stereo.wav", wav_bytes(44100, 2));
    // Before the first upload the page offers the greeting's field but no playback link, so a link
    // seen later is due to the upload.
    answer empty = get("/usr_core_files.htm", user);
    ASSERT_EQ(empty.status(), "HTTP/1.1 200 Ok") << empty.text;
    EXPECT_NE(empty.body().find("<label for=\"personal1\">Personal greeting 1</label>"), std::string::npos)
        << empty.body();
    EXPECT_EQ(empty.body().find("playback.wav"), std::string::npos) << empty.body();

    // The stereo file is refused without an error page, so the missing link is the sign to look
    // for.
    answer stereo = post_multipart(user, "-F editfiles=true -F 'personal2=@" + folder + "/stereo.wav'",
                                   "/usr_core_files.htm");
    EXPECT_EQ(stereo.body().find("playback.wav"), std::string::npos) << stereo.body();
    answer uploaded = post_multipart(user, "-F editfiles=true -F 'personal1=@" + folder + "/good.wav'",
                                     "/usr_core_files.htm");
    ASSERT_EQ(uploaded.status(), "HTTP/1.1 200 Ok") << uploaded.text;
    // The stored name joins the account, 11, and the number of the greeting, 1. The bytes are kept
    // as sent.
    EXPECT_EQ(slurp_file(dir + "/recordings/personal11-1.wav"), wav_bytes(8000, 1));
    std::string body = uploaded.body();
    EXPECT_NE(body.find("<a href=\"playback.wav?file=personal1\""), std::string::npos) << body;
    EXPECT_NE(body.find("<a href=\"usr_core_files.htm?deletewav=true&file=personal1\""), std::string::npos) << body;
    EXPECT_EQ(body.find("file=personal2"), std::string::npos) << body;

    // The page's playback link serves the uploaded greeting byte for byte
    // (a sox tone, so that every sample differs from its neighbours).
    std::string tone = folder + "/tone.wav", got = folder + "/got.wav";
    // A quarter of a second at 8000 samples of two bytes is 4000 bytes of sound, and the header
    // comes on top. The size check on the next line thus also shows that sox ran.
    command_output("sox -n -r 8000 -c 1 -b 16 '" + tone + "' synth 0.25 sine 523");
    ASSERT_GT(slurp_file(tone).size(), 4000u);
    // Uploads to a place that is already taken, so the new greeting has to replace the first one.
    answer replaced = post_multipart(user, "-F editfiles=true -F 'personal1=@" + tone + "'", "/usr_core_files.htm");
    EXPECT_NE(replaced.body().find("<a href=\"playback.wav?file=personal1\""), std::string::npos) << replaced.body();
    // curl writes the head to its output and the body to a file, so the head can be searched as
    // text and the body compared as bytes.
    std::string head = command_output("curl -s -D - -o '" + got + "' -H 'Cookie: session=" + user + "' '" +
                                      url("/playback.wav?file=personal1") + "'");
    EXPECT_EQ(head.rfind("HTTP/1.1 200 Ok\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("Content-Type: audio/wav\r\n"), std::string::npos) << head;
    // The comparison is made inside EXPECT_TRUE, so that a failure prints a size and not two
    // binary files.
    EXPECT_TRUE(slurp_file(got) == slurp_file(tone)) << slurp_file(got).size() << " bytes served";

    // The delete link, as the browser follows it (with the page as Referer).
    answer deleted = get("/usr_core_files.htm?deletewav=true&file=personal1", user,
                         "-H 'Referer: " + url("/usr_core_files.htm") + "'");
    ASSERT_EQ(deleted.status(), "HTTP/1.1 200 Ok") << deleted.text;
    EXPECT_EQ(deleted.body().find("playback.wav"), std::string::npos) << deleted.body();
    EXPECT_EQ(slurp_file(dir + "/recordings/personal11-1.wav"), "");
    std::remove(got.c_str());
    // The address that served the greeting before is asked again, as the page could have dropped
    // the link while the sound was still being served.
    head = command_output("curl -s -D - -o '" + got + "' -H 'Cookie: session=" + user + "' '" +
                          url("/playback.wav?file=personal1") + "'");
    EXPECT_EQ(head.find("audio/wav"), std::string::npos) << head;
    EXPECT_EQ(log_text().find("Unknown SSI command"), std::string::npos) << log_text();
}

TEST_F(account_actions_daemon, the_extension_page_shows_no_secret_and_saves_its_fields)
{
    start_accounts();
    std::string admin = domain_admin_session();
    choose_account(admin, 11);
    answer page = get("/dom_ext.htm", admin);
    ASSERT_EQ(page.status(), "HTTP/1.1 200 Ok") << page.text;
    std::string body = page.body();
    EXPECT_NE(body.find("id=\"first_name\" name=\"first_name\" type=\"text\" value=\"Ann\""), std::string::npos)
        << body;
    // The page shows eight stars, the same text that a post reads as "leave it unchanged". The two
    // have to stay in step, or saving the form would overwrite the password.
    EXPECT_NE(body.find("id=\"password\" name=\"password\" type=\"password\" value=\"********\""),
              std::string::npos);
    EXPECT_NE(body.find("id=\"dnd\" name=\"dnd\" type=\"checkbox\" value=\"true\" checked"), std::string::npos)
        << body;
    // The names are filled in by a script, so they are looked for there and not in the value of
    // the input.
    EXPECT_NE(body.find("document.getElementById(\"names\").value = \"201\";"), std::string::npos) << body;
    for (const char* secret : {"sip-201", "pw201", "pw100"})
        EXPECT_EQ(body.find(secret), std::string::npos) << secret;

    // What the browser posts back with dnd unticked and a new forwarding.
    answer saved = post_multipart(admin, "-F alias_hint=names -F 'check_hint=false dnd admin' -F update_hint=true "
                                         "-F names=201 -F first_name=Ann -F password=******** -F web_pass=******** "
                                         "-F mb_pin=******** -F cfa=202 -F editaccount=true");
    ASSERT_EQ(saved.status(), "HTTP/1.1 200 Ok") << saved.text;
    // dnd goes from true to false through check_hint. The stars sent for password and web_pass
    // leave both secrets as they were, and the name 201 sent back unchanged is kept.
    expect_cells(*this,
                 {{"extensions", 11, "cfa", "202"}, {"extensions", 11, "dnd", "false"},
                  {"extensions", 11, "admin", "false"}, {"extensions", 11, "password", "sip-201"},
                  {"extensions", 11, "web_pass", "pw201"}, {"user_alias", 11, "name", "201"}},
                 "saved");
    // The answer to the post is the page itself, and it has to show the new value already.
    EXPECT_NE(saved.body().find("value=\"202\""), std::string::npos);

    answer list = get("/dom_acclist.htm", admin);
    ASSERT_EQ(list.status(), "HTTP/1.1 200 Ok");
    EXPECT_NE(list.body().find("<input id=\"account3\" name=\"account3\" type=\"text\""), std::string::npos)
        << list.body();
    EXPECT_EQ(log_text().find("Unknown SSI command"), std::string::npos) << log_text();
}

// Each extension sub-page, as the page itself says: every field labelled, and
// its form posted back with the boxes unticked and a new text stores them.
TEST_F(account_actions_daemon, the_extension_sub_pages_store_what_their_forms_post)
{
    start_accounts();
    std::string admin = domain_admin_session();
    // The \1 demands that the name equals the id, so an input where the two differ is not matched.
    // The second group gives the type.
    std::regex input("<input id=\"([a-z0-9_]+)\" name=\"\\1\" type=\"([a-z]+)\"");
    for (const char* page : {"dom_ext2.htm", "dom_ext3.htm", "dom_ext4.htm", "dom_ext5.htm", "dom_exte.htm",
                             "dom_extb.htm", "dom_extm.htm"}) {
        // The id in the query makes account 11 the current one, so the post further down needs
        // none.
        answer shown = get(std::string("/") + page + "?id=11", admin);
        ASSERT_EQ(shown.status(), "HTTP/1.1 200 Ok") << page;
        std::string body = shown.body();
        for (const char* secret : {"sip-201", "pw201", "pw100"})
            EXPECT_EQ(body.find(secret), std::string::npos) << page << " " << secret;
        std::smatch m;
        std::string fields = "editaccount=true", boxes, text_field;
        // m points into body, so body has to stay unchanged while the loop runs. Each round goes
        // on behind the last match. Boxes are collected with a blank in front of each, and only
        // the first text input is kept for the change.
        for (auto at = body.cbegin(); std::regex_search(at, body.cend(), m, input); at = m[0].second) {
            std::string id = m[1].str();
            EXPECT_NE(body.find("<label for=\"" + id + "\">"), std::string::npos) << page << " " << id;
            if (m[2].str() == "checkbox")
                boxes += " " + id;
            else if (text_field.empty() && m[2].str() == "text")
                text_field = id;
        }
        std::string hint;
        if (std::regex_search(body, m, std::regex("name=\"check_hint\" value=\"([^\"]*)\"")))
            hint = m[1].str();
        // The hint has to list exactly the boxes found on the page, in page order. Two boxes a and
        // b give boxes = " a b" and the hint "false a b". A box missing from the hint could never
        // be unticked.
        EXPECT_EQ(hint, boxes.empty() ? "" : "false" + boxes) << page;
        // The blanks of the hint become + as in a browser's form post. No box is sent by name,
        // which is how unticked ones arrive.
        fields += "&check_hint=" + std::regex_replace(hint, std::regex(" "), "+") + "&" + text_field + "=x-" +
                  text_field;
        post(admin, fields, std::string("/") + page);
        EXPECT_EQ(cell("extensions", 11, text_field), "x-" + text_field) << page;
        // Starts at 1 to pass the leading blank. With " a b" the first round takes "a" and moves
        // to position 3, and the second takes "b" up to the end. The break is needed there: find
        // then returns npos, and npos + 1 wraps to 0, which would start the loop over. With no
        // boxes the text is empty and the loop does not run.
        for (size_t at = 1; at < boxes.size(); at = boxes.find(' ', at) + 1) {
            std::string box = boxes.substr(at, boxes.find(' ', at) - at);
            EXPECT_EQ(cell("extensions", 11, box), "false") << page << " " << box;
            if (boxes.find(' ', at) == std::string::npos)
                break;
        }
    }
    EXPECT_EQ(log_text().find("Unknown SSI command"), std::string::npos) << log_text();
}

}  // namespace account_actions_daemon_test
