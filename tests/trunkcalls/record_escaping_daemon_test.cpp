// From outside, a caller whose display name needs escaping in XML: a
// provider's gateway calls in through trunk "prov" as "A<&>", and the trunk
// sends every call to extension 42, whose phone answers. The call's From
// text, and the legs' quality reports naming the caller, go unchanged into
// the records; the SOAP server of the domain gets them escaped, so that
// xmllint accepts each body and python3's xml.etree reads From and Quality
// back as the records hold them; the TCP line carries From as it is.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/calls/gateway_trunk.h"
#include "tests/calls/phones_daemon.h"
#include "tests/calls/record_receivers.h"
#include "tests/common/command_output.h"
#include "tests/common/table_rows.h"

namespace record_escaping_daemon_test {

class record_escaping_daemon : public phones_daemon_test {
protected:
    record_receivers receivers;
    int trunk_port = 0;

    // The line format: the direction letter and the call's From text.
    std::string extra_settings() const override
    {
        return phones_daemon_test::extra_settings() + "<cdr_format>$o $f</cdr_format>";
    }

    // The receivers listen before the daemon starts; the domain names both.
    // The trunk sends every call to 42.
    void prepare_directory() override
    {
        phones_daemon_test::prepare_directory();
        std::string failure;
        ASSERT_TRUE(receivers.start(folder(), failure)) << failure;
        write_domain_rows(dir, 1, "localhost", {{"cdr_adr", receivers.cdr_adr}});
        trunk_port = free_tcp_udp_port();
        write_gateway_trunk(dir, trunk_port, "42");
    }

    // The text of an element of a SOAP body as python3's XML parser reads
    // it.
    std::string parsed_element(const std::string& file, const std::string& name) const
    {
        return command_output("python3 -c 'import sys, xml.etree.ElementTree as t; "
                              "sys.stdout.write(t.parse(sys.argv[1]).getroot().find(\".//\" + sys.argv[2]).text)' '" +
                              file + "' " + name + " 2>&1");
    }
};

TEST_F(record_escaping_daemon, a_display_name_with_markup_reaches_every_output_unchanged)
{
    ASSERT_TRUE(wait_log(gateway_trunk_ready_line(trunk_port), 20)) << log_text();
    sipp_phone phone_42 = start_phone("42", "phone-42", "tests/calls/scenarios/uas_answering_callee.xml");
    ASSERT_GT(phone_42.pid, 0);
    sipp = sipp_start("tests/trunkcalls/scenarios/uac_trunk_caller.xml", trunk_port, folder(), sip_port,
                      {"-mi", "127.0.0.1", "-mp", std::to_string(free_media_port())});
    ASSERT_GT(sipp, 0);
    EXPECT_EQ(sipp_result(), 0) << "the gateway's call is answered and its BYE taken\n" << failure_text();
    EXPECT_EQ(sipp_exit_code(phone_42.pid, 40), 0) << phone_text(phone_42) << log_text();
    EXPECT_TRUE(wait_log("Call from a trunk 1", 1)) << log_text();

    // The records hold the From text as it is.
    std::vector<dumped_row> trunk_records;
    for (int i = 0; i < 100 && trunk_records.empty(); i++) {
        usleep(100000);
        trunk_records = read_table_rows(dir, "cdrt");
    }
    ASSERT_EQ(trunk_records.size(), 1u) << log_text();
    std::string from = trunk_records[0]["f"];
    EXPECT_NE(from.find("\"A<&>\" <sip:"), std::string::npos) << from;
    EXPECT_EQ(trunk_records[0]["o"], "in");
    EXPECT_EQ(trunk_records[0]["i"], "1");
    EXPECT_NE(trunk_records[0]["vq"].find("FromID:\"A<&>\" <sip:0301234567@"), std::string::npos)
        << trunk_records[0]["vq"];
    std::vector<dumped_row> extension_records = read_table_rows(dir, "cdre");
    ASSERT_EQ(extension_records.size(), 1u) << log_text();
    EXPECT_EQ(extension_records[0]["f"], from);
    EXPECT_EQ(extension_records[0]["ct"], "r");

    // Each leg's SOAP body is well-formed and gives the text back.
    for (int i = 1; i <= 2; i++) {
        std::string file, failure;
        ASSERT_TRUE(receivers.next_post(folder(), i, file, failure)) << failure << log_text();
        EXPECT_EQ(parsed_element(file, "From"), from) << slurp_file(file);
        // The leg's quality report names the caller too.
        EXPECT_NE(parsed_element(file, "Quality").find("\"A<&>\" <sip:0301234567@"), std::string::npos)
            << slurp_file(file);
        EXPECT_NE(slurp_file(file).find("A&lt;&amp;&gt;"), std::string::npos) << slurp_file(file);
    }

    // The lines carry it as it is, one per leg.
    std::set<std::string> lines;
    for (int i = 0; i < 2; i++)
        lines.insert(receivers.nc.read_line(20000));
    EXPECT_EQ(lines, (std::set<std::string>{"I " + from + "\r", "O " + from + "\r"}));
}

}  // namespace record_escaping_daemon_test
