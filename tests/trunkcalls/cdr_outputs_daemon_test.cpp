// The record outputs of a talked call, from outside: the real pbx on
// 127.0.0.1 with the rows of doc/first.xml, its domain's destinations a
// "mailto" entry with two addresses and a "file:" entry, 202 asking for each
// of its records by email; baresip 201 calls 202, they talk 3 s, 201 hangs
// up; then 201 calls out through the trunk, whose provider is a sipp UAS.
// python3's email parser reads the spool files (no SMTP server is set, so
// the mail stays there) and its csv reader the record file.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cdr_mail_reading.h"
#include "tests/common/baresip_peer.h"
#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/email_record.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/test_paths.h"

namespace cdr_outputs_daemon_test {

// doc/first.xml with the domain's destinations, camp-on off, 202's address
// and email_all, and the provider at the port given.
std::string outputs_document(int provider_port)
{
    std::string text = slurp_file(std::string(PBX_SOURCE_DIR) + "/doc/first.xml");
    const std::string documented = "127.0.0.1:5070";
    for (size_t at = text.find(documented); at != std::string::npos; at = text.find(documented, at))
        text.replace(at, documented.size(), "127.0.0.1:" + std::to_string(provider_port));
    struct insertion {
        const char* after;
        const char* columns;
    } insertions[] = {
        {"<SetEntry table=\"domains\" row=\"1\">",
         "<Column name=\"cdr_adr\">mailto:a@b.test;c@d.test file:</Column>"
         "<Column name=\"camp_enabled\">false</Column>"},
        {"<SetEntry table=\"extensions\" row=\"2\">",
         "<Column name=\"email_all\">true</Column><Column name=\"email_address\">two@example.test</Column>"},
    };
    for (const insertion& i : insertions) {
        size_t at = text.find(i.after);
        if (at == std::string::npos)
            return "";
        text.insert(at + strlen(i.after), i.columns);
    }
    return text;
}

class cdr_outputs_daemon : public daemon_test {
protected:
    baresip_peer phone_201, phone_202;

    std::string folder() const { return dir.substr(0, dir.rfind('/')); }

    // The mail in the spool once it holds at least count messages (30 s at most).
    std::vector<spooled_mail> wait_mails(size_t count) const
    {
        std::vector<spooled_mail> sent = spooled_mails(dir);
        for (int i = 0; i < 150 && sent.size() < count; i++) {
            usleep(200000);
            sent = spooled_mails(dir);
        }
        return sent;
    }

    // The files of the folder (none when it does not exist).
    static std::vector<std::string> files_in(const std::string& path)
    {
        std::vector<std::string> out;
        DIR* d = opendir(path.c_str());
        while (dirent* e = d ? readdir(d) : nullptr)
            if (e->d_name[0] != '.')
                out.push_back(path + "/" + e->d_name);
        if (d)
            closedir(d);
        return out;
    }
};

// Until the text stands count times in the phone's output and events.
bool wait_count(baresip_peer& phone, const std::string& text, int count, int seconds)
{
    for (int i = 0; i < seconds * 50; i++) {
        if (phone.count(text) >= count)
            return true;
        usleep(20000);
    }
    return false;
}

// The value of the "Name: value" line in a decoded text ("|" between lines).
std::string line_value(const std::string& text, const std::string& name)
{
    std::string key = "|" + name + ": ";
    std::string padded = "|" + text;
    size_t at = padded.find(key);
    if (at == std::string::npos)
        return "(none)";
    at += key.size();
    return padded.substr(at, padded.find('|', at) - at);
}

TEST_F(cdr_outputs_daemon, a_talked_call_reaches_the_file_and_the_mailboxes)
{
    std::string document = folder() + "/first.xml";
    int provider_port = free_tcp_udp_port();
    std::string text = outputs_document(provider_port);
    ASSERT_FALSE(text.empty());
    write_text_file(document, text);
    write_settings("<log_level>9</log_level><email_from>pbx@localhost</email_from><email_global>true</email_global>");
    std::vector<std::string> args = foreground_args();
    args.insert(args.end(), {"--default", document});
    start(args);
    ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();
    ASSERT_TRUE(wait_log("Restoring default configuration", 20)) << log_text();
    ASSERT_TRUE(phone_201.start("201@localhost", "Change-Me-201", sip_port)) << phone_201.output();
    ASSERT_TRUE(phone_202.start("202@localhost", "Change-Me-202", sip_port)) << phone_202.output();
    ASSERT_TRUE(phone_201.wait_for("[1 binding]", 20)) << phone_201.output() << log_text();
    ASSERT_TRUE(phone_202.wait_for("[1 binding]", 20)) << phone_202.output() << log_text();

    ASSERT_TRUE(phone_201.dial("sip:202@localhost")) << phone_201.control_text();
    ASSERT_TRUE(phone_202.wait_for("CALL_ESTABLISHED", 20)) << phone_202.control_text() << log_text();
    ASSERT_TRUE(phone_201.wait_for("CALL_ESTABLISHED", 20)) << phone_201.control_text() << log_text();
    // The talk the records measure.
    sleep(3);
    ASSERT_TRUE(phone_201.hangup());
    EXPECT_TRUE(phone_201.wait_for("CALL_CLOSED", 20)) << phone_201.control_text();
    EXPECT_TRUE(phone_202.wait_for("CALL_CLOSED", 20)) << phone_202.control_text();

    // Two legs, each to both "mailto" addresses, and 202's own record.
    std::vector<spooled_mail> sent = wait_mails(5);
    ASSERT_EQ(sent.size(), 5u) << log_text();
    std::vector<std::string> paths;
    for (const spooled_mail& m : sent)
        paths.push_back(dir + "/spool/" + m.file);
    std::vector<parsed_mail> read = parse_spooled_mails(paths);
    ASSERT_EQ(read.size(), 5u);
    int own = 0, to_a = 0, to_c = 0;
    for (parsed_mail& m : read) {
        EXPECT_EQ(m["error"], "");
        EXPECT_EQ(m["content_type"].rfind("multipart/mixed;boundary=\"b-", 0), 0u) << m["content_type"];
        EXPECT_EQ(m["content_type"].size(), std::string("multipart/mixed;boundary=\"b-\"").size() + 26);
        EXPECT_EQ(m["preamble"], "This is a multi-part message in MIME format.|");
        std::string record = m["part0_text"];
        if (m["to"] == "<two@example.test>") {
            own++;
            EXPECT_EQ(m["subject"], "CDR for call with " + line_value(record, "From"));
            EXPECT_EQ(m["transfer_encoding"], "base64");
            EXPECT_EQ(m["part0_longest"], "72");
            std::vector<std::string> names = cdr_line_names(record);
            std::vector<std::string> head(names.begin(), names.begin() + std::min<size_t>(names.size(), 13));
            EXPECT_EQ(head, (std::vector<std::string>{"From", "To", "Direction", "Type", "Domain", "Extension",
                                                       "Redirect", "LocalTime", "Start", "Connect",
                                                       "DurationHHMMSS", "DurationSec", "End"}))
                << record;
            EXPECT_EQ(line_value(record, "Direction"), "I");
            EXPECT_EQ(line_value(record, "Domain"), "pbx.example.org");
            // 3 s of talk between whole seconds: 3, or 4 when the ends fall apart.
            std::string seconds = line_value(record, "DurationSec");
            EXPECT_TRUE(seconds == "3" || seconds == "4") << record;
            EXPECT_EQ(line_value(record, "DurationHHMMSS"), "0:00:0" + seconds);
        } else {
            to_a += m["to"] == "<a@b.test>";
            to_c += m["to"] == "<c@d.test>";
            EXPECT_EQ(m["subject"], "Trunk CDR for call with " + line_value(record, "Remote"));
            EXPECT_EQ(m["parts"], "2");
            EXPECT_EQ(record.rfind("From: ", 0), 0u) << record;
            EXPECT_EQ(line_value(record, "Domain"), "pbx.example.org");
        }
    }
    EXPECT_EQ(own, 1);
    EXPECT_EQ(to_a, 2);
    EXPECT_EQ(to_c, 2);

    // A call out: the provider answers, 201 hangs up; its two legs are
    // mailed to both addresses as well.
    std::string provider_folder = folder() + "/provider";
    mkdir(provider_folder.c_str(), 0700);
    pid_t provider = sipp_start_with("tests/frame/scenarios/first_calls_provider_answers.xml", provider_port,
                                     provider_folder, 0, {"-mp", std::to_string(free_media_port())});
    ASSERT_GT(provider, 0);
    started.push_back(provider);
    // The first call's events are still in the phone's output: the second's
    // come on top of them.
    int established = phone_201.count("CALL_ESTABLISHED");
    int closed = phone_201.count("CALL_CLOSED");
    ASSERT_TRUE(phone_201.dial("sip:2125550199@localhost")) << phone_201.control_text();
    ASSERT_TRUE(wait_count(phone_201, "CALL_ESTABLISHED", established + 1, 20))
        << phone_201.control_text() << slurp_file(provider_folder + "/sipp.txt") << log_text();
    ASSERT_TRUE(phone_201.hangup());
    EXPECT_TRUE(wait_count(phone_201, "CALL_CLOSED", closed + 1, 20)) << phone_201.control_text();
    EXPECT_EQ(sipp_exit_code(provider, 30), 0) << sipp_messages(provider_folder) << log_text();
    sent = wait_mails(9);
    ASSERT_EQ(sent.size(), 9u) << log_text();
    paths.clear();
    for (size_t i = 5; i < sent.size(); i++)
        paths.push_back(dir + "/spool/" + sent[i].file);
    int trunk_mails = 0;
    for (parsed_mail& m : parse_spooled_mails(paths)) {
        EXPECT_EQ(m["parts"], "2");
        std::string record = m["part0_text"];
        if (line_value(record, "TrunkName") == "provider") {
            trunk_mails++;
            EXPECT_EQ(m["subject"], "Trunk CDR for call with 2125550199") << record;
            EXPECT_EQ(line_value(record, "TrunkID"), "1");
            EXPECT_EQ(line_value(record, "Remote"), "2125550199");
        }
    }
    EXPECT_EQ(trunk_mails, 2);

    // The record file of the domain and the day: one CRLF line per leg, 18
    // fields each; the trunk leg's line names the trunk and the number.
    std::vector<std::string> files = files_in(dir + "/cdr/pbx.example.org");
    ASSERT_EQ(files.size(), 1u) << log_text();
    EXPECT_EQ(files[0].size(), (dir + "/cdr/pbx.example.org/YYYYMMDD.csv").size()) << files[0];
    std::string csv = command_output("python3 -c '\n"
                                     "import csv, sys\n"
                                     "raw = open(sys.argv[1], \"rb\").read()\n"
                                     "rows = list(csv.reader(open(sys.argv[1], newline=\"\")))\n"
                                     "print(raw.count(b\"\\r\\n\"), len(rows), [len(r) for r in rows], "
                                     "set(r[0] for r in rows), [r[12] for r in rows if r[10] == \"provider\"])\n"
                                     "' '" +
                                     files[0] + "'");
    EXPECT_EQ(csv, "4 4 [18, 18, 18, 18] {'pbx.example.org'} ['2125550199']\n") << log_text();
}

}  // namespace cdr_outputs_daemon_test
