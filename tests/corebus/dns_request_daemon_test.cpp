// DNSRequest on the running daemon (pbx_test_bus) against dnsmasq as its only
// name server: the DNSResponse event carries Adr, the Type word, the answer
// text of the record type the word asks for, and Arg unchanged.
#include <sys/stat.h>

#include <cstdlib>

#include "tests/common/bus_events.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/dnsmasq.h"
#include "tests/common/test_paths.h"

namespace dns_request_daemon_test {

class dns_request_daemon : public daemon_test {
protected:
    int bus_port = 0;
    bus_event_reader bus;
    peer_process dnsmasq;

    void SetUp() override
    {
        daemon_test::SetUp();
        int dns_port = free_tcp_udp_port();
        ASSERT_TRUE(dnsmasq_start(dnsmasq, dns_port, "a.test",
                                  {"--host-record=b.a.test,192.0.2.1", "--cname=alias.a.test,b.a.test",
                                   "--srv-host=_sip._udp.a.test,b.a.test,5060,10,60",
                                   "--naptr-record=a.test,10,20,s,SIP+D2U,,_sip._udp.a.test"}));
        // The daemon's host files come from a tree of the test whose
        // resolv.conf names dnsmasq.
        std::string host = dir.substr(0, dir.rfind('/')) + "/host";
        ASSERT_EQ(mkdir(host.c_str(), 0700), 0);
        ASSERT_EQ(mkdir((host + "/etc").c_str(), 0700), 0);
        write_text_file(host + "/etc/resolv.conf", "nameserver 127.0.0.1\n");
        setenv("PBX_HOST_ROOT", host.c_str(), 1);
        setenv("PBX_DNS_PORT", std::to_string(dns_port).c_str(), 1);
        program = std::string(PBX_BIN_DIR) + "/pbx_test_bus";
        bus_port = free_tcp_udp_port();
        setenv("PBX_TEST_BUS_PORT", std::to_string(bus_port).c_str(), 1);
        write_settings("<log_level>9</log_level>");
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", bus_port, 20)) << slurp_file(stderr_path);
        ASSERT_TRUE(bus.connect(bus_port));
    }
    void TearDown() override
    {
        daemon_test::TearDown();
        unsetenv("PBX_HOST_ROOT");
        unsetenv("PBX_DNS_PORT");
    }
};

TEST_F(dns_request_daemon, the_type_word_picks_the_records_and_arg_comes_back)
{
    // The test bus writes a CR LF of the event as the four characters \r\n.
    const struct {
        const char* why;
        const char* fields;
        const char* response;
    } rows[] = {
        {"srv", "<Adr>_sip._udp.a.test</Adr><Type>srv</Type><Arg>one &amp; two</Arg>",
         "<sns:DNSResponse><Adr>_sip._udp.a.test</Adr><Type>srv</Type><Result>10 60 b.a.test 5060\\r\\n</Result>"
         "<Arg>one &amp; two</Arg></sns:DNSResponse>"},
        {"naptr", "<Adr>a.test</Adr><Type>naptr</Type><Arg>2</Arg>",
         "<sns:DNSResponse><Adr>a.test</Adr><Type>naptr</Type><Result>10 20 s SIP+D2U - _sip._udp.a.test\\r\\n"
         "</Result><Arg>2</Arg></sns:DNSResponse>"},
        {"SRV in capitals asks A", "<Adr>b.a.test</Adr><Type>SRV</Type><Arg>3</Arg>",
         "<sns:DNSResponse><Adr>b.a.test</Adr><Type>SRV</Type><Result>192.0.2.1</Result><Arg>3</Arg>"
         "</sns:DNSResponse>"},
        {"no Type asks A", "<Adr>alias.a.test</Adr><Arg>4</Arg>",
         "<sns:DNSResponse><Adr>alias.a.test</Adr><Type>a</Type><Result>192.0.2.1</Result><Arg>4</Arg>"
         "</sns:DNSResponse>"},
        {"a name of the zone without records", "<Adr>none.a.test</Adr><Arg>5</Arg>",
         "<sns:DNSResponse><Adr>none.a.test</Adr><Type>a</Type><Result></Result><Arg>5</Arg>"
         "</sns:DNSResponse>"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        bus.send_command(std::string("<sns:DNSRequest>") + r.fields + "</sns:DNSRequest>");
        EXPECT_NE(bus.wait_for(r.response, 20), "") << log_text();
    }
    // Asked again, each name is answered from the cache, again exactly once.
    for (const auto& r : rows) {
        bus.send_command(std::string("<sns:DNSRequest>") + r.fields + "</sns:DNSRequest>");
    }
    bus.read_for(1000);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(bus.lines_with(r.response).size(), 2u);
    }
}

}  // namespace dns_request_daemon_test
