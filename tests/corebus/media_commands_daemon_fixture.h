// tests/corebus/media_commands_daemon_fixture.h -- the media commands on the
// running daemon: pbx_test_bus plays the application on the test's bus
// connection, and each call leg goes to a sipp callee of its own whose media
// port is a UDP socket of the test, so the test sends and reads the RTP.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tests/common/bus_events.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/test_paths.h"
#include "tests/media/rtp_receive_fixture.h"

// One callee: sipp in a folder of its own, and the test's media socket.
struct media_callee {
    std::string folder;
    int sip = 0;
    pid_t sipp = -1;
    UDP media = rtp_receive_fixture::loopback_socket();

    std::string messages() const { return sipp_messages(folder); }
    // Our RTP port as the INVITE to this callee offered it; 0 before it came.
    int pbx_media_port() const
    {
        std::smatch m;
        std::string text = messages();
        return std::regex_search(text, m, std::regex("m=audio ([0-9]+) ")) ? std::stoi(m[1]) : 0;
    }
};

class media_commands_daemon_test : public daemon_test {
protected:
    int bus_port = 0;
    bus_event_reader bus;
    std::vector<std::unique_ptr<media_callee>> callees;

    // pbx.xml elements beside the log level and the codecs.
    virtual std::string extra_settings() const { return ""; }
    // Lines of test-bus-rules.txt beside the built-in rules.
    virtual std::string rules() const { return ""; }

    void SetUp() override
    {
        daemon_test::SetUp();
        program = std::string(PBX_BIN_DIR) + "/pbx_test_bus";
        bus_port = free_tcp_udp_port();
        setenv("PBX_TEST_BUS_PORT", std::to_string(bus_port).c_str(), 1);
        write_settings("<log_level>9</log_level><codec_preference>0</codec_preference>" + extra_settings());
        write_text_file(dir + "/test-bus-rules.txt", rules());
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", bus_port, 20)) << slurp_file(stderr_path);
        ASSERT_TRUE(bus.connect(bus_port));
    }
    void TearDown() override
    {
        for (auto& c : callees)
            if (c->sipp > 0)
                stop(c->sipp);
        daemon_test::TearDown();
    }

    std::string top() const { return dir.substr(0, dir.rfind('/')); }

    // A sipp callee of the scenario in its own folder, its media port given
    // as "-key media PORT"; extra arguments as sipp_start takes them.
    media_callee& add_callee(const std::string& scenario, const std::string& name,
                             std::vector<std::string> extra = {})
    {
        callees.push_back(std::make_unique<media_callee>());
        media_callee& c = *callees.back();
        c.folder = top() + "/" + name;
        mkdir(c.folder.c_str(), 0700);
        c.sip = free_tcp_udp_port();
        extra.insert(extra.end(), {"-key", "media", std::to_string(c.media.get_port())});
        c.sipp = sipp_start(scenario, c.sip, c.folder, 0, extra);
        return c;
    }

    // A callee that answers PCMA in 30-ms packets and plays the capture to
    // its leg 1.5 s after the ACK (tests/corebus/scenarios/pcap_uas.xml).
    media_callee& add_pcap_callee(const std::string& pcap, const std::string& name)
    {
        callees.push_back(std::make_unique<media_callee>());
        media_callee& c = *callees.back();
        c.folder = top() + "/" + name;
        mkdir(c.folder.c_str(), 0700);
        c.sip = free_tcp_udp_port();
        c.sipp = sipp_start("tests/corebus/scenarios/pcap_uas.xml", c.sip, c.folder, 0,
                            {"-key", "pcap", pcap, "-mi", "127.0.0.1", "-mp",
                             std::to_string(free_media_port())});
        return c;
    }

    // StartDialog of a leg to the callee: its slot once the callee answered
    // (or sent the response of that code), "" when it did not. Extra fields
    // go into the StartDialog as they stand; URI parameters (";transport=tcp")
    // follow the callee's address.
    std::string call(const std::string& call_id, const media_callee& callee, const std::string& extra = "",
                     const std::string& uri_params = "", int code = 200)
    {
        std::string target = "sip:3001@127.0.0.1:" + std::to_string(callee.sip) + uri_params;
        bus.send_command("<sns:StartDialog><CallID>" + call_id + "</CallID><URI>&lt;" + target +
                         "&gt;</URI><From>\"Alice\" &lt;sip:2001@pbx.example&gt;</From><To>&lt;" + target +
                         "&gt;</To>" + extra + "</sns:StartDialog>");
        std::string update = bus.wait_for("<sns:UpdateCID><Old>" + call_id + "</Old><New>", 20);
        std::smatch m;
        if (!std::regex_search(update, m, std::regex("<New>([0-9]+)</New>")))
            return "";
        std::string slot = m[1];
        if (bus.wait_for("<sns:DialogResponse><Call-ID>" + slot + "</Call-ID><CSeq>", 20).empty())
            return "";
        for (int i = 0; i < 100; i++) {
            for (const std::string& l : bus.lines_with("<sns:DialogResponse><Call-ID>" + slot + "</Call-ID>"))
                if (l.find("<Code>" + std::to_string(code) + "</Code>") != std::string::npos)
                    return slot;
            bus.read_for(100);
        }
        return "";
    }

    static std::string leg(const std::string& slot) { return "<CallID>" + slot + "</CallID>"; }
};
