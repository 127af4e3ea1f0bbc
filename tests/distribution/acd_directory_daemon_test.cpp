// From outside, the call list of ACD queue 500 ("Sales & Care", agents 201
// and 202, `im` "203") reaches 203's registered phone (Net::SIP) as NOTIFYs
// of type "application/orvaxml": with one caller connected to 202, one
// ringing 201 and one waiting, the document xmllint takes lists the ringing,
// the waiting and the connected caller in that order, the first two with
// the domain's connect code and their leg, the callers named by their
// accounts (not by the display their From offers), `A<&>` escaped; once
// the last caller hangs up no further document comes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "hunt_daemon.h"
#include "tests/common/rtp_pcap.h"

namespace acd_directory_daemon_test {

// The body of a stored NOTIFY (after its header lines and the blank line).
std::string notify_body(const std::string& notify)
{
    size_t blank = notify.find("\n\n");
    return blank == std::string::npos ? std::string() : notify.substr(blank + 2);
}

int entries_in(const std::string& body)
{
    int n = 0;
    for (size_t at = body.find("<DirectoryEntry>"); at != std::string::npos; at = body.find("<DirectoryEntry>", at + 1))
        n++;
    return n;
}

class acd_directory : public hunt_daemon_test {
protected:
    std::string phone_folder;
    std::string phone_output;
    std::thread phone;

    std::string extra_settings() const override { return "<codec_preference>8</codec_preference>"; }
    row_cells group_cells() const override { return {{"st1_ext", "203"}}; }
    void prepare_more() override
    {
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}, {"code_connect", "*601"}});
        // The callers' names come from their accounts, not from their From.
        write_account_rows(dir, 41, 1, "extensions", "41", {{"mb_enable", "false"}, {"display_name", "A<&>"}});
        write_account_rows(dir, 43, 1, "extensions", "43", {{"mb_enable", "false"}, {"display_name", "Carl"}});
        write_account_rows(dir, 44, 1, "extensions", "44", {{"mb_enable", "false"}, {"display_name", "Anna"}});
        write_account_rows(dir, 500, 1, "acds", "500",
                           {{"display", "Sales & Care"}, {"agents", "201 202"}, {"all_agents", "201 202"}, {"algorithm", "list"},
                            {"im", "203"}});
    }

    void TearDown() override
    {
        stop_phone();
        hunt_daemon_test::TearDown();
    }

    // 203's phone registers and keeps every NOTIFY it gets (up to 120 s).
    bool start_directory_phone()
    {
        phone_folder = folder() + "/directory";
        mkdir(phone_folder.c_str(), 0700);
        std::string command = "perl " + std::string(PBX_SOURCE_DIR) +
                              "/tests/distribution/scripts/directory_phone.pl " +
                              std::to_string(free_tcp_udp_port()) + " " + std::to_string(sip_port) +
                              " 203 '' 120 " + phone_folder;
        phone = std::thread([this, command] { phone_output = command_output(command + " 2>&1"); });
        for (int i = 0; i < 200; i++) {
            if (!slurp_file(phone_folder + "/registered.txt").empty())
                return true;
            usleep(100000);
        }
        return false;
    }

    void stop_phone()
    {
        if (!phone.joinable())
            return;
        std::ofstream(phone_folder + "/stop") << "stop\n";
        phone.join();
    }

    // The NOTIFYs the phone kept so far, in the order they came.
    std::vector<std::string> notifies() const
    {
        std::vector<std::string> out;
        for (int n = 1;; n++) {
            std::string got = slurp_file(phone_folder + "/notify-" + std::to_string(n) + ".txt");
            if (got.empty())
                return out;
            out.push_back(got);
        }
    }

    // Until a kept document holds the text (up to 30 s): that document's
    // body, empty when none came.
    std::string wait_document(const std::string& text) const
    {
        for (int i = 0; i < 300; i++) {
            for (const std::string& n : notifies())
                if (notify_body(n).find(text) != std::string::npos)
                    return notify_body(n);
            usleep(100000);
        }
        return std::string();
    }

    // The extension calls the queue (its From with another display name),
    // hanging up after the given milliseconds; its sipp process.
    pid_t start_caller(const std::string& caller, int hold_ms)
    {
        std::string where;
        return start_queue_caller("uac_queue_caller_named.xml", "caller-" + std::to_string(hold_ms), caller, "Forged",
                                  "500", hold_ms, where);
    }

    std::string kept_text() const
    {
        std::string out;
        for (const std::string& n : notifies())
            out += "---\n" + n;
        return out;
    }

    // Whether xmllint takes the document.
    bool well_formed(const std::string& body, int n) const
    {
        std::string file = folder() + "/document-" + std::to_string(n) + ".xml";
        std::ofstream(file) << body;
        return command_output("xmllint --noout '" + file + "' 2>&1 && echo taken") == "taken\n";
    }
};

TEST_F(acd_directory, the_listed_phone_gets_the_queue_calls_in_order_until_the_last_ends)
{
    ASSERT_TRUE(start_directory_phone()) << phone_output << log_text();
    std::string agent_pcap = folder() + "/agent.pcap";
    ASSERT_TRUE(write_rtp_pcap(agent_pcap, 100, 0xc1));
    std::string folders[2];
    // Only 202 is registered when the first caller comes: it answers.
    pid_t answering = start_member(202, "tests/ivr/scenarios/uas_answering_callee_talking.xml", folders[1],
                                   {"-key", "pcap", agent_pcap, "-mi", "127.0.0.1", "-mp",
                                    std::to_string(free_media_port()), "-d", "500"});
    ASSERT_GT(answering, 0);
    // The first caller leaves last, within the 20 s 202's phone waits for
    // the BYE; the waiting caller leaves first, then the ringing one.
    pid_t callers[3];
    callers[0] = start_caller("44", 14000);
    std::string connected = wait_document("<Name>Anna (44)/202</Name>");
    ASSERT_NE(connected, "") << kept_text() << phone_output << log_text();
    // 201 rings for the second caller and never answers; the third waits.
    pid_t ringing = start_member(201, "tests/ivr/scenarios/uas_ringing_until_cancel.xml", folders[0]);
    ASSERT_GT(ringing, 0);
    callers[1] = start_caller("41", 9000);
    ASSERT_NE(wait_document("<Name>A&lt;&amp;&gt; (41)</Name>"), "") << log_text();
    ASSERT_TRUE(wait_log("ACD: Next stage in 500 has 1 agents available, 201 selected", 20)) << log_text();
    callers[2] = start_caller("43", 5000);
    std::string three = wait_document("<Name>Carl (43)</Name>");
    ASSERT_NE(three, "") << log_text();

    std::regex shape(
        "<\\?xml version=\"1.0\" encoding=\"UTF-8\"\\?><OrvaIPPhoneDirectory>\r\n"
        "<Title>Sales &amp; Care</Title>\r\n<Prompt>500</Prompt>\r\n"
        "<DirectoryEntry>\r\n<Name>A&lt;&amp;&gt; \\(41\\)</Name>\r\n<Telephone>\\*601([0-9]+)</Telephone>\r\n"
        "</DirectoryEntry>\r\n"
        "<DirectoryEntry>\r\n<Name>Carl \\(43\\)</Name>\r\n<Telephone>\\*601([0-9]+)</Telephone>\r\n"
        "</DirectoryEntry>\r\n"
        "<DirectoryEntry>\r\n<Name>Anna \\(44\\)/202</Name>\r\n<Telephone></Telephone>\r\n</DirectoryEntry>\r\n"
        "</OrvaIPPhoneDirectory>\r\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(three, m, shape)) << three;
    EXPECT_NE(m[1].str(), m[2].str()) << "each caller's own leg";

    for (pid_t p : callers)
        EXPECT_EQ(sipp_exit_code(p, 60), 0) << log_text();
    EXPECT_EQ(sipp_exit_code(ringing, 30), 0) << slurp_file(folders[0] + "/sipp.txt");
    EXPECT_EQ(sipp_exit_code(answering, 30), 0) << slurp_file(folders[1] + "/sipp.txt");
    ASSERT_TRUE(bus.wait_rows("cobjs", 0, 15)) << log_text();
    // Time for a document after the last call, were one sent.
    usleep(2000000);
    stop_phone();

    std::vector<std::string> kept = notifies();
    ASSERT_GE(kept.size(), 3u) << phone_output;
    for (size_t i = 0; i < kept.size(); i++) {
        EXPECT_EQ(kept[i].rfind("Content-Type: application/orvaxml\n\n", 0), 0u) << kept[i];
        std::string body = notify_body(kept[i]);
        EXPECT_TRUE(well_formed(body, (int)i)) << body;
        EXPECT_GE(entries_in(body), 1) << "no empty document: " << body;
        EXPECT_EQ(body.find("Forged"), std::string::npos) << body;
    }
    // The last document still listed the first caller alone.
    std::string last = notify_body(kept.back());
    EXPECT_EQ(entries_in(last), 1) << last;
    EXPECT_NE(last.find("<Name>Anna (44)/202</Name>"), std::string::npos) << last;
}

}  // namespace acd_directory_daemon_test
