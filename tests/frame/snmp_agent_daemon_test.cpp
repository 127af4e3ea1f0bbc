// The SNMP agent of a running daemon, asked from outside by net-snmp's
// snmpget, snmpgetnext, snmpset and snmpwalk and by pysnmp: the counters of a
// call held by sipp, of mails delivered to a sink and of the uptime; the
// requests it must not answer (untrusted source, other community, SNMPv2c,
// other PDUs), each with its one log line, the community masked; and an answer of more than 127
// bytes, which needs long-form lengths, read by both managers alike; an
// answer that would not fit one datagram is tooBig.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/row_files.h"
#include "tests/common/test_paths.h"
#include "tests/email/smtp_sink.h"
#include "tests/frame/held_call.h"

namespace snmp_agent_daemon_test {

const std::string subtree = "1.3.6.1.4.1.32473.1.";

class snmp_agent_daemon : public daemon_test {
protected:
    std::string community = "tocsin";

    // Domain localhost (no camp-on), extensions 41 and 42, trunk row 3; the
    // agent trusts 127.0.0.1 only.
    void start_daemon(const std::string& extra = "")
    {
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}});
        write_account_rows(dir, 41, 1, "extensions", "41");
        write_account_rows(dir, 42, 1, "extensions", "42");
        write_row_file(dir, "trunks", 3, {{"name", "carrier"}, {"domain", "1"}});
        write_settings("<log_level>9</log_level><allow_empty_passwords>true</allow_empty_passwords>"
                       "<codec_preference>0</codec_preference><snmp_trusted_ip>127.0.0.1</snmp_trusted_ip>" +
                       extra);
        start(foreground_args());
        ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();
    }

    std::string target() const { return "127.0.0.1:" + std::to_string(snmp_port); }

    // What snmpget prints (numeric OIDs) for the objects, standard error
    // left out.
    std::string get(const std::vector<std::string>& objects) const
    {
        std::string cmd = "snmpget -v1 -c " + community + " -On -t 3 -r 1 " + target();
        for (const std::string& o : objects)
            cmd += " " + subtree + o;
        return command_output(cmd + " 2>/dev/null");
    }

    static std::string line(const std::string& object, int value)
    {
        return "." + subtree + object + " = INTEGER: " + std::to_string(value) + "\n";
    }

    // The value snmpget shows for one object; -1 when there is none.
    int value_of(const std::string& object) const
    {
        std::string out = get({object});
        size_t at = out.find("INTEGER: ");
        return at == std::string::npos ? -1 : std::stoi(out.substr(at + 9));
    }

    bool wait_value(const std::string& object, int value, int seconds) const
    {
        for (int i = 0; i < seconds * 10; i++) {
            if (value_of(object) == value)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
};

TEST_F(snmp_agent_daemon, calls_legs_and_trunk_legs_during_a_held_call)
{
    start_daemon();
    EXPECT_EQ(get({"13.0", "1.0"}), line("13.0", 0) + line("1.0", 0)) << log_text();

    held_call call;
    ASSERT_TRUE(call.place(dir, sip_port, 15000)) << call.error << log_text();
    EXPECT_TRUE(wait_value("13.0", 2, 20)) << log_text();
    // In request order, each OID echoed as asked, with its ".0".
    EXPECT_EQ(get({"13.0", "1.0"}), line("13.0", 2) + line("1.0", 1));
    // Trunk row 3 carries none of the two legs; row 9 is no trunk, so its
    // binding is left out and the answer holds an empty list.
    EXPECT_EQ(get({"14.3"}), line("14.3", 0));
    EXPECT_EQ(get({"14.9"}), "");
    EXPECT_EQ(get({"14.9", "13"}), line("13", 2));
    EXPECT_EQ(sipp_exit_code(call.caller, 60), 0) << slurp_file(call.caller_folder + "/sipp-errors.txt");
    EXPECT_EQ(sipp_exit_code(call.phone, 60), 0) << slurp_file(call.phone_folder + "/sipp-errors.txt");
    // The call over (its call object gone), it counts as answered (object 5).
    EXPECT_TRUE(wait_value("1.0", 0, 20)) << log_text();
    EXPECT_EQ(get({"13.0", "5.0", "4.0"}), line("13.0", 0) + line("5.0", 1) + line("4.0", 0));
}

TEST_F(snmp_agent_daemon, uptime_grows_and_objects_0_and_19_have_no_binding)
{
    start_daemon();
    int first = value_of("16.0");
    ASSERT_GE(first, 0);
    bool grew = false;
    for (int i = 0; i < 100 && !grew; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        grew = value_of("16.0") > first;
    }
    EXPECT_TRUE(grew);
    EXPECT_EQ(get({"0", "19.0", "3.0"}), line("3.0", 0));
    EXPECT_TRUE(wait_log("SNMP: Unknown ID 0", 10)) << log_text();
    EXPECT_TRUE(wait_log("SNMP: Received unknown object identifier 060B2B0601040181FD59011300", 10));
}

TEST_F(snmp_agent_daemon, mails_delivered_are_counted)
{
    smtp_sink sink;
    ASSERT_TRUE(sink.start(dir + "/../sink", {}));
    ASSERT_EQ(mkdir((dir + "/spool").c_str(), 0700), 0);
    for (int n : {3, 4})
        write_text_file(dir + "/spool/000000" + std::to_string(n) + "-00.msg",
                        "From: <pbx@x.test>\r\nTo: <a@x.test>\r\nSubject: m" + std::to_string(n) +
                            "\r\nContent-Type: text/plain\r\n\r\nbody\r\n");
    write_text_file(dir + "/spool/index.txt", "4");
    start_daemon("<email_smtp>127.0.0.1:" + std::to_string(sink.port) + "</email_smtp>");
    ASSERT_TRUE(sink.wait_logged("DATA 2 ", 60000)) << sink.log() << log_text();
    EXPECT_TRUE(wait_value("7.0", 2, 20)) << get({"7.0"});
    EXPECT_EQ(get({"8.0", "9.0"}), line("8.0", 0) + line("9.0", 0));
}

TEST_F(snmp_agent_daemon, rejected_requests_get_no_answer_and_one_log_line_each)
{
    start_daemon();
    const std::string get_v1 = "snmpget -v1 -c tocsin -t 1 -r 0 ";
    struct rejected {
        std::string command;
        std::string logged;
    };
    const std::string object = " " + subtree + "13.0";
    const std::vector<rejected> cases = {
        {get_v1 + "--clientaddr=127.0.0.2 " + target() + object,
         "SNMP: Received packet from non-trusted source 127.0.0.2:"},
        {"snmpget -v1 -c Tocsin -t 1 -r 0 " + target() + object,
         "SNMP: Expecting SNMPv1 community ******** (packet ignored)"},
        {"snmpget -v2c -c tocsin -t 1 -r 0 " + target() + object,
         "SNMP: Expecting SNMPv1 community ******** (packet ignored)"},
        {"snmpgetnext -v1 -c tocsin -t 1 -r 0 " + target() + object, "SNMP: Expecting GET (packet ignored)"},
        {"snmpset -v1 -c tocsin -t 1 -r 0 " + target() + object + " i 5", "SNMP: Expecting GET (packet ignored)"},
        {"snmpwalk -v1 -c tocsin -t 1 -r 0 " + target() + " " + subtree.substr(0, subtree.size() - 1),
         "SNMP: Expecting GET (packet ignored)"},
    };
    int separators = 0;
    for (const rejected& c : cases) {
        int before = count_in_log(c.logged);
        std::string out = command_output(c.command + " 2>&1");
        EXPECT_NE(out.find("Timeout: No Response"), std::string::npos) << c.command << "\n" << out;
        EXPECT_TRUE(wait_log_count(c.logged, before + 1, 10)) << c.command << "\n" << log_text();
        // A request that is answered (and logs a line of its own) between
        // two cases keeps the log from folding equal lines into one.
        EXPECT_EQ(get({"0", "2.0"}), line("2.0", 0));
        EXPECT_TRUE(wait_log_count("SNMP: Unknown ID 0", ++separators, 10));
        EXPECT_EQ(count_in_log(c.logged), before + 1) << c.command;
    }
    // The community is a secret: neither the lines nor the datagrams
    // attached at level 9 show it ("tocsin" in hexadecimal).
    std::string log = log_text();
    EXPECT_EQ(log.find("community tocsin"), std::string::npos);
    EXPECT_EQ(log.find("746F6373696E"), std::string::npos);
    EXPECT_NE(log.find("04062A2A2A2A2A2AA1"), std::string::npos) << log;
}

TEST_F(snmp_agent_daemon, an_answer_over_127_bytes_reads_alike_in_net_snmp_and_pysnmp)
{
    community = std::string(60, 'c');
    start_daemon("<ip_snmp_community>" + community + "</ip_snmp_community>");
    std::vector<std::string> objects;
    std::string oids;
    for (int n = 1; n <= 12; n++) {
        objects.push_back(std::to_string(n) + ".0");
        oids += " " + subtree + std::to_string(n) + ".0";
    }
    std::string dumped =
        command_output("snmpget -d -v1 -c " + community + " -On -t 3 -r 1 " + target() + oids + " 2>&1");
    size_t at = dumped.find("Received ");
    ASSERT_NE(at, std::string::npos) << dumped;
    EXPECT_GT(std::stoi(dumped.substr(at + 9)), 255) << dumped;
    // The message and the PDU need two length bytes (0x82 and 0x81).
    EXPECT_NE(dumped.find("0000: 30 82 01"), std::string::npos) << dumped;
    std::string read = get(objects);
    std::string pysnmp = command_output("/usr/bin/python3 " + std::string(PBX_SOURCE_DIR) +
                                        "/tests/apis/snmp_pysnmp_get.py " + std::to_string(snmp_port) + " " +
                                        community + oids + " 2>&1");
    EXPECT_NE(pysnmp.find("community = " + community + "\nrequest-id equal = True\n"), std::string::npos)
        << pysnmp;
    // Objects 1 to 9 stand still in an idle daemon: both managers read the
    // same bindings in the same order.
    std::string expected_net, expected_py;
    for (int n = 1; n <= 9; n++) {
        expected_net += line(std::to_string(n) + ".0", 0);
        expected_py += subtree + std::to_string(n) + ".0 = 0\n";
    }
    EXPECT_EQ(read.substr(0, expected_net.size()), expected_net) << read;
    EXPECT_NE(pysnmp.find(expected_py + subtree + "10.0 = "), std::string::npos) << pysnmp;
    EXPECT_NE(pysnmp.find(subtree + "12.0 = "), std::string::npos) << pysnmp;
    EXPECT_NE(read.find("." + subtree + "12.0 = INTEGER: "), std::string::npos) << read;
}

TEST_F(snmp_agent_daemon, an_answer_larger_than_a_datagram_is_too_big)
{
    start_daemon();
    // snmpget asks at most 128 objects: long OIDs make the request large.
    // Object 12 reads no sub-identifier after its number, and each of its
    // values takes 4 bytes more than the NULL asked, so with 97 arcs of 5
    // bytes the answer (some 65 200 bytes) still fits one datagram and with
    // 98 (some 65 830) it does not.
    struct size_case {
        int arcs;
        bool fits;
    } cases[] = {{97, true}, {98, false}};
    for (const size_case& c : cases) {
        std::string object = subtree + "12";
        for (int i = 0; i < c.arcs; i++)
            object += ".268435456";
        std::string cmd = "snmpget -v1 -c " + community + " -On -t 5 -r 0 " + target();
        for (int i = 0; i < 128; i++)
            cmd += " " + object;
        std::string out = command_output(cmd + " 2>&1");
        int values = 0;
        for (size_t at = out.find(" = INTEGER: "); at != std::string::npos; at = out.find(" = INTEGER: ", at + 1))
            values++;
        if (c.fits) {
            EXPECT_EQ(values, 128) << c.arcs << " arcs: " << out.substr(0, 400);
        } else {
            EXPECT_EQ(values, 0) << out.substr(0, 400);
            EXPECT_NE(out.find("Reason: (tooBig)"), std::string::npos) << c.arcs << " arcs: " << out.substr(0, 400)
                                                                        << log_text();
        }
    }
}

}  // namespace snmp_agent_daemon_test
