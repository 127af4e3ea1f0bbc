// The phones of the features scenario on every transport, and the records of
// their calls. The daemon starts on the scenario's configuration as the
// features tests start it (doc/features.xml with extension 205 added, or the
// configuration made through the pages, which has 205), with web passwords
// for the users who look at their pages, and a daily call-record mail for
// 201, 202, 203 and 205 at 12:15 (GMT), sent through the aiosmtpd sink
// (STARTTLS, its authority trusted by a certificates row). The daemon's
// wall clock starts at 12:13 of the day before, so the daily jobs send
// those mails some two minutes into the test, about the day of the calls.
// baresip 201 registers over TLS 1.3 with SRTP, 202-204 over UDP, 205 over
// TCP. 201 calls 202 (SDES keys in the answer; 202 hears 201's tone);
// 202, 203 and 205 meet in room 300, each playing its own tone: each hears
// the other two and not itself, so 205's voice over TCP signalling reaches
// the others. Each call
// then has its line in the day's CDR file, its row in the call-record mail
// of each extension that asked for one and in the call log (usr_callog.htm)
// of its users in headless Chromium. Agent 203 opens the queue page of
// queue 500 (usr_acd.htm) there, logs in to his queues with its button and
// out again.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/chromium_page.h"
#include "tests/common/features_scenario.h"
#include "tests/common/wall_clock_preload.h"
#include "tests/email/smtp_sink.h"
#include "tests/frame/room_heard.h"

namespace whole_phones_daemon_test {

// The extension the document does not have, as rows of the same form (the
// configuration made through the pages has it already).
const char* const extension_205 =
    "<SetEntry table=\"users\" row=\"40\"><Column name=\"alias\">40</Column><Column name=\"domain\">1</Column>"
    "<Column name=\"type\">extensions</Column><Column name=\"id\">40</Column>USER_CELLS</SetEntry>"
    "<SetEntry table=\"user_alias\" row=\"40\"><Column name=\"user\">40</Column><Column name=\"domain\">1</Column>"
    "<Column name=\"name\">205</Column><Column name=\"display\">205</Column></SetEntry>"
    "<SetEntry table=\"extensions\" row=\"40\"><Column name=\"password\">Change-Me-205</Column>"
    "<Column name=\"first_name\">Field</Column><Column name=\"display_name\">Phone</Column>DETAIL_CELLS"
    "</SetEntry>";

// What the test adds to an account of the scenario: cells of its users row
// and of its details row.
struct account_cells {
    std::string number;
    row_cells user;
    row_cells details;
};

// The cells as the document's Column elements.
std::string column_elements(const row_cells& cells)
{
    std::string out;
    for (const auto& c : cells)
        out += "<Column name=\"" + c.first + "\">" + c.second + "</Column>";
    return out;
}

// The row file with the cells put in place of its own ones of the same
// names; false when the file has no row.
bool set_row_cells(const std::string& path, const row_cells& cells)
{
    std::string text = slurp_file(path);
    for (const auto& c : cells) {
        std::regex own("<" + c.first + ">[^<]*</" + c.first + ">|<" + c.first + "/>");
        text = std::regex_replace(text, own, "");
        size_t end = text.rfind("</row>");
        if (end == std::string::npos)
            return false;
        text.insert(end, "<" + c.first + ">" + xml_escaped_text(c.second) + "</" + c.first + ">");
    }
    write_text_file(path, text);
    return true;
}

// The account's users row file and details row file in a working
// directory, found through its number; empty paths when no alias has it.
std::pair<std::string, std::string> account_row_files(const std::string& dir, const std::string& number)
{
    std::string found = command_output("grep -l '<name>" + number + "</name>' '" + dir + "'/user_alias/*.xml");
    size_t slash = found.rfind('/', found.find(".xml"));
    if (found.empty() || slash == std::string::npos)
        return {};
    int alias = atoi(found.c_str() + slash + 1);
    int user = atoi(row_file_cell(dir, "user_alias", alias, "user").c_str());
    return {dir + "/users/" + std::to_string(user) + ".xml",
            dir + "/" + row_file_cell(dir, "users", user, "type") + "/" + row_file_cell(dir, "users", user, "id") +
                ".xml"};
}

// A call of the scenario: who called which number, and whose records
// (mail and call log) must show it.
struct scenario_call {
    std::string from;
    std::string to;
    std::vector<std::string> seen_by;
};

// An authority and a certificate for 127.0.0.1 valid from three days ago:
// the daemon's clock runs a day behind.
bool make_backdated_certificates(const std::string& dir)
{
    write_text_file(dir + "/ca.cnf",
                    "[ca]\ndefault_ca = backdated\n[backdated]\ndatabase = index.txt\nnew_certs_dir = .\n"
                    "serial = serial\ndefault_md = sha256\npolicy = any_name\ncopy_extensions = copy\n"
                    "unique_subject = no\n[any_name]\ncommonName = supplied\n");
    std::string dates = "-startdate \"$(date -u -d '-3 days' +%Y%m%d%H%M%SZ)\" "
                        "-enddate \"$(date -u -d '+3 days' +%Y%m%d%H%M%SZ)\"";
    std::string cmd =
        "cd '" + dir + "' && touch index.txt && echo 01 > serial && "
        "openssl req -new -newkey rsa:2048 -nodes -keyout ca.key -out ca.csr -subj /CN=test-authority "
        "-addext basicConstraints=critical,CA:TRUE >/dev/null 2>&1 && "
        "openssl ca -batch -config ca.cnf -selfsign -keyfile ca.key -in ca.csr -out ca.pem -notext " + dates +
        " >/dev/null 2>&1 && "
        "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1,DNS:localhost >/dev/null 2>&1 && "
        "openssl ca -batch -config ca.cnf -cert ca.pem -keyfile ca.key -in server.csr -out server.pem -notext " +
        dates + " >/dev/null 2>&1";
    return system(cmd.c_str()) == 0;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        if (end > at)
            out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The first of the lines that holds both numbers, "" when none does.
std::string line_with(const std::vector<std::string>& lines, const std::string& a, const std::string& b)
{
    for (const std::string& l : lines)
        if (l.find(a) != std::string::npos && l.find(b) != std::string::npos)
            return l;
    return "";
}

class whole_phones : public features_scenario_test {
protected:
    smtp_sink sink;
    baresip_peer phone_205;

    void TearDown() override
    {
        phone_205.stop();
        sink.stop();
        features_scenario_test::TearDown();
    }

    // The daemon's start: 12:13:00 GMT of the day before today, so that
    // the daily jobs' pass at the quarter hour comes some 140 s later (the
    // calls take about 20) and the day it reports on (the one twelve hours
    // back) is the day of the calls.
    static long long clock_start()
    {
        long long now = (long long)time(nullptr);
        return now - now % 86400 - 86400 + 12 * 3600 + 13 * 60;
    }

    // The lines of the day's CSV files under dir/cdr.
    std::vector<std::string> cdr_file_lines() const
    {
        std::vector<std::string> out;
        for (const std::string& path :
             lines_of(command_output("find '" + dir + "/cdr' -type f -name '*.csv' 2>/dev/null")))
            for (const std::string& line : lines_of(slurp_file(path)))
                out.push_back(line);
        return out;
    }

    void keys(baresip_peer& phone, const std::string& list)
    {
        for (char k : list) {
            ASSERT_TRUE(phone.send_key(std::string(1, k)));
            usleep(300000);
        }
    }
};

TEST_F(whole_phones, every_transport_registers_talks_and_leaves_its_records)
{
    // The sink speaks STARTTLS with a certificate of the test's authority.
    std::string certs = folder() + "/sink-certs";
    mkdir(certs.c_str(), 0700);
    ASSERT_TRUE(make_backdated_certificates(certs));
    sink.port = smtp_port;
    ASSERT_TRUE(sink.start(folder() + "/sink", {"--starttls", certs + "/server.pem", certs + "/server.key"}))
        << slurp_file(folder() + "/sink/stderr.txt");

    // A daily call-record mail for 201, 202, 203 and 205, web passwords
    // for the users who look at their pages, the queue page for agent 203.
    auto mail_of = [](const std::string& extension) -> row_cells {
        return {{"email_cdr", "ext" + extension + "@pbx.example.org"}, {"cdr_time", "12:15"}};
    };
    const account_cells added[] = {
        {"201", mail_of("201"), {{"web_pass", "Web-201"}}},
        {"202", mail_of("202"), {{"web_pass", "Web-202"}}},
        {"203", mail_of("203"), {{"web_pass", "Web-203"}, {"showacd", "500"}}},
        {"205", mail_of("205"), {{"web_pass", "Web-205"}}},
    };
    std::string authority = "<SetEntry table=\"certificates\" row=\"1\"><Column name=\"type\">server</Column>"
                            "<Column name=\"public\">" + slurp_file(certs + "/ca.pem") + "</Column>"
                            "<Column name=\"subject\">test-authority</Column></SetEntry>";
    {
        wall_clock_preload clock(clock_start());
        ASSERT_TRUE(clock.ready);
        if (features_directory().empty()) {
            // The document: its users rows 1-3 and details rows of 201-203,
            // and 205's rows added.
            std::string rows_205 = extension_205;
            document_replacements more;
            for (const account_cells& a : added) {
                if (a.number == "205") {
                    rows_205.replace(rows_205.find("USER_CELLS"), 10, column_elements(a.user));
                    rows_205.replace(rows_205.find("DETAIL_CELLS"), 12, column_elements(a.details));
                    continue;
                }
                std::string alias = "<Column name=\"alias\">" + a.number.substr(2) + "</Column>";
                std::string password = "<Column name=\"password\">" + password_of(a.number) + "</Column>";
                more.push_back({alias, alias + column_elements(a.user)});
                more.push_back({password, password + column_elements(a.details)});
            }
            more.insert(more.begin(), {"</Config>", authority + rows_205 + "</Config>"});
            ASSERT_TRUE(start_features("<log_level>9</log_level>", more)) << err() << log_text();
        } else {
            // The configuration made through the pages, the cells put into a
            // copy of its rows.
            std::string copy = folder() + "/configuration";
            ASSERT_NE(command_output("cp -a '" + features_directory() + "' '" + copy + "' && echo copied")
                          .find("copied"),
                      std::string::npos);
            for (const account_cells& a : added) {
                std::pair<std::string, std::string> files = account_row_files(copy, a.number);
                ASSERT_TRUE(set_row_cells(files.first, a.user)) << a.number << " " << files.first;
                ASSERT_TRUE(set_row_cells(files.second, a.details)) << a.number << " " << files.second;
            }
            ASSERT_TRUE(start_from_directory(copy, "<log_level>9</log_level>", {{"</Config>", authority}}))
                << err() << log_text();
        }
    }

    // The room's members play their tones on ports of their own; one
    // capture of what the daemon sends them.
    std::vector<room_member> members = {{202, 1000}, {203, 1500}, {205, 500}};
    std::map<int, baresip_peer*> phones = {{201, &phone_201}, {202, &phone_202}, {203, &phone_203},
                                           {204, &phone_204}, {205, &phone_205}};
    tshark_capture capture;
    std::vector<heard_ports> ports;
    for (room_member& m : members) {
        m.media = free_media_port();
        ASSERT_GT(m.media, 0);
        ports.push_back({m.media, m.media + 3});
    }
    ASSERT_TRUE(capture_heard(capture, folder(), "room", ports));

    // The phones: 201 over TLS with SRTP (the daemon's own certificate as
    // its authority), 202-204 over UDP, 205 over TCP.
    std::string tone_201 = tone_file(440, 60);
    ASSERT_FALSE(tone_201.empty());
    phone_201.transport = "tls";
    phone_201.account_params = ";mediaenc=srtp-mand";
    ASSERT_TRUE(phone_201.start("201", password_of("201"), sip_tls_port,
                                {"module srtp.so", "sip_cafile " + dir + "/certs/default.pem",
                                 "audio_source aufile," + tone_201}))
        << phone_201.output();
    phone_205.transport = "tcp";
    for (int extension : {202, 203, 204, 205}) {
        std::vector<std::string> extra;
        for (room_member& m : members)
            if (m.extension == extension) {
                std::string wav = tone_file(m.tone, 180);
                ASSERT_FALSE(wav.empty());
                extra = {"rtp_ports " + std::to_string(m.media) + "-" + std::to_string(m.media + 3),
                         "audio_source aufile," + wav};
            }
        ASSERT_TRUE(start_phone(*phones[extension], std::to_string(extension), extra))
            << extension << "\n" << phones[extension]->output() << log_text();
    }
    ASSERT_TRUE(phone_201.wait_for("[1 binding]", 20)) << phone_201.output() << log_text();
    EXPECT_GE(count_in_log("TLSv1.3 established"), 1) << log_text();
    EXPECT_NE(phone_201.output().find("SIP/2.0/TLS "), std::string::npos) << phone_201.output();
    EXPECT_NE(phone_202.output().find("SIP/2.0/UDP "), std::string::npos) << phone_202.output();
    EXPECT_NE(phone_205.output().find("SIP/2.0/TCP "), std::string::npos) << phone_205.output();
    EXPECT_EQ(phone_205.output().find("SIP/2.0/UDP "), std::string::npos) << "205 speaks TCP only\n"
                                                                         << phone_205.output();

    // 201 calls 202 with SRTP towards 201.
    int answered = events(phone_202, "CALL_ESTABLISHED");
    ASSERT_TRUE(phone_201.dial("sip:202@127.0.0.1:" + std::to_string(sip_tls_port) + ";transport=tls"));
    ASSERT_TRUE(wait_more(phone_202, "CALL_ESTABLISHED", answered, 20)) << phone_202.control_text() << log_text();
    ASSERT_TRUE(phone_201.wait_for("CALL_ESTABLISHED", 20)) << phone_201.control_text();
    EXPECT_NE(phone_201.output().find("a=crypto:"), std::string::npos) << "the answer's SDES key\n"
                                                                      << phone_201.output();
    sleep(2);
    int closed = events(phone_202, "CALL_CLOSED");
    ASSERT_TRUE(phone_201.hangup());
    ASSERT_TRUE(wait_more(phone_202, "CALL_CLOSED", closed, 20)) << log_text();

    // The room: each member dials 300 and types its PIN.
    for (room_member& m : members) {
        baresip_peer& phone = *phones[m.extension];
        int established = events(phone, "CALL_ESTABLISHED");
        ASSERT_TRUE(phone.dial("sip:300@localhost"));
        ASSERT_TRUE(wait_more(phone, "CALL_ESTABLISHED", established, 20)) << phone.control_text() << log_text();
        usleep(500000);
        ASSERT_NO_FATAL_FAILURE(keys(phone, "3000"));
    }
    ASSERT_TRUE(wait_log_count("entered conference", 3, 40)) << log_text();
    sleep(5);
    capture.stop();
    for (room_member& m : members) {
        int ended = events(*phones[m.extension], "CALL_CLOSED");
        phones[m.extension]->hangup();
        EXPECT_TRUE(wait_more(*phones[m.extension], "CALL_CLOSED", ended, 20)) << m.extension;
    }
    std::vector<std::string> heard = heard_lines(capture);
    // 202 heard 201's tone in the first call: the daemon decrypted 201's
    // SRTP (1.2 s of it, after the first fifth of a second).
    std::string codec;
    std::vector<std::string> to_202 = heard_payloads(heard, {members[0].media, members[0].media + 3}, codec);
    std::string from_201 = heard_span(to_202, codec, 10, 60, folder() + "/heard-202-from-201.raw");
    ASSERT_FALSE(from_201.empty()) << to_202.size() << " packets to 202";
    std::vector<double> power = band_powers(from_201, {440, 500, 1000, 1500});
    for (size_t i = 1; i < power.size(); i++)
        EXPECT_GT(power[0], 100 * power[i]) << "440 Hz against the band " << i;
    expect_each_member_hears_the_other_two(heard, members, folder(), log_text());

    const scenario_call calls[] = {
        {"201", "202", {"201", "202"}},
        {"202", "300", {"202"}},
        {"203", "300", {"203"}},
        {"205", "300", {"205"}},
    };

    // The day's CDR file: a line of each call.
    std::vector<std::string> csv;
    for (int i = 0; i < 100; i++) {
        csv = cdr_file_lines();
        bool all = true;
        for (const scenario_call& c : calls)
            all = all && !line_with(csv, c.from, c.to).empty();
        if (all)
            break;
        usleep(200000);
    }
    std::string csv_text;
    for (const std::string& l : csv)
        csv_text += l + "\n";
    for (const scenario_call& c : calls)
        EXPECT_NE(line_with(csv, c.from, c.to), "") << c.from << " to " << c.to << "\n" << csv_text;

    // The call logs, and the agent's page, in the browser.
    std::string output = command_output(
        "/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) + "/tests/frame/whole_phones_browser.py' --base " +
        "http://127.0.0.1:" + std::to_string(http_port) + " --shots '" + test_output_directory() +
        "' --agent 203@localhost:Web-203:500 --calls 201@localhost:Web-201 --calls 202@localhost:Web-202"
        " --calls 203@localhost:Web-203 --calls 205@localhost:Web-205 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output;
    EXPECT_NE(lines["agent heading"].find("500"), std::string::npos) << output;
    EXPECT_EQ(lines["agent calls header"], "Caller|Called|State|Time|") << output;
    EXPECT_EQ(lines["agent state start"], "state-off|You are logged out of your queues.") << output;
    EXPECT_EQ(lines["agent state in"], "state-on|You are logged in as an agent of your queues.") << output;
    // The page fetched the agents' figures of the day into its table.
    EXPECT_EQ(lines["agent agents"].rfind("203|Sales One|", 0), 0u) << output;
    EXPECT_NE(lines["agent agents"].find("||204|Sales Two|"), std::string::npos) << output;
    EXPECT_EQ(lines["agent state out"], "state-off|You are logged out of your queues.") << output;
    std::string queue_file = details_file("500");
    ASSERT_NE(queue_file, "");
    EXPECT_EQ(slurp_file(queue_file).find("<agents>203"), std::string::npos) << "logged out again";
    for (const scenario_call& c : calls)
        for (const std::string& account : c.seen_by) {
            std::string log = lines["calls " + account + "@localhost"];
            std::vector<std::string> rows;
            for (size_t at = 0; at <= log.size();) {
                size_t end = log.find("||", at);
                if (end == std::string::npos)
                    end = log.size();
                rows.push_back(log.substr(at, end - at));
                at = end + 2;
            }
            EXPECT_NE(line_with(rows, c.from, c.to), "")
                << "the call log of " << account << " lacks " << c.from << " to " << c.to << "\n" << output;
        }
    for (const auto& l : lines)
        if (l.first.rfind("screenshot ", 0) == 0)
            printf("%s: %s\n", l.first.c_str(), l.second.c_str());

    // The daily mails of the four extensions that asked for one.
    ASSERT_TRUE(sink.wait_logged("DATA 4 ", 240000)) << sink.log() << log_text();
    std::map<std::string, std::vector<std::string>> mail_rows;
    for (int n = 1; n <= 4; n++) {
        std::vector<std::string> read = lines_of(command_output(
            "/usr/bin/python3 " + std::string(PBX_SOURCE_DIR) + "/tests/frame/whole_mail_rows.py '" + sink.dir +
            "/" + std::to_string(n) + ".eml' 2>&1"));
        ASSERT_FALSE(read.empty()) << n;
        std::string to = read[0];
        size_t at = to.find("ext");
        ASSERT_NE(at, std::string::npos) << to;
        std::string extension = to.substr(at + 3, 3);
        for (const std::string& line : read)
            if (line.rfind("row=", 0) == 0)
                mail_rows[extension].push_back(line.substr(4));
    }
    EXPECT_TRUE(sink.logged(" tls=TLSv1.3")) << "the mails went over STARTTLS\n" << sink.log();
    for (const scenario_call& c : calls)
        for (const std::string& account : c.seen_by) {
            std::string rows;
            for (const std::string& r : mail_rows[account])
                rows += r + "\n";
            EXPECT_NE(line_with(mail_rows[account], c.from, c.to), "")
                << "the mail of " << account << " lacks " << c.from << " to " << c.to << "\n" << rows;
        }
}

}  // namespace whole_phones_daemon_test
