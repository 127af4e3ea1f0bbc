// The first calls of the daemon as people make them: the real pbx on
// 127.0.0.1, started the first time with --default naming a copy of
// doc/first.xml whose provider address is the sipp peer's (the domain
// pbx.example.org, also named localhost; extensions 201 and 202, baresip
// softphones that register with Digest and answer at once, each playing a
// tone of its own; 201's DID 2125550201; the gateway trunk "provider"; a dial
// plan that sends every other number to the trunk).
// - 201 calls 202: RTP flows both ways on both legs, always through the
//   daemon's own ports, and sox decodes each direction as the tone of the
//   phone it comes from; 201 hangs up, both legs end, the call records stand.
// - 201 and 202 dial outside numbers: the provider gets each at its address
//   with the DID as caller id (the trunk's remote_party) and answers; 202
//   hangs up, the provider ends 201's call after three seconds, and the
//   system administrator's trunk call log lists that call with its length
//   and the trunk.
// - The provider calls 201's DID from its own address: the trunk is known by
//   address and DID, 201 rings and answers.
// - The capture of the first case counts a phone's RTP whatever port is at
//   the other end, also one that tshark gives to a protocol of its own.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/baresip_peer.h"
#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/features_scenario.h"
#include "tests/common/http_answer.h"
#include "tests/common/scratch_directory.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/sipp_trace.h"
#include "tests/common/test_paths.h"
#include "tests/common/tshark_capture.h"

namespace first_calls_media_daemon_test {

const std::string first_document = std::string(PBX_SOURCE_DIR) + "/doc/first.xml";
const char* const password_201 = "Change-Me-201";
const char* const password_202 = "Change-Me-202";

// The tones the phones play: what the other end must hear.
const int tone_201 = 1000;
const int tone_202 = 600;

// doc/first.xml as an operator adapts it, written to path: every mention of
// the provider's address 127.0.0.1:5070 names the port given instead. False
// when the document does not name that address (nothing to adapt).
bool write_first_document(const std::string& path, int provider_port)
{
    return write_adapted_document(first_document, path,
                                  {{"127.0.0.1:5070", "127.0.0.1:" + std::to_string(provider_port)}});
}

// One direction of a call's media as the capture saw it.
struct media_direction {
    const char* what;
    int from_low, from_high;    // source ports (0: any)
    int to_low, to_high;        // destination ports (0: any)
    int tone;                   // the frequency its voice must have
};

// Payloads of the RTP packets of one direction, and where they went.
struct direction_packets {
    std::vector<std::string> payloads;
    int payload_type = -1;
    std::vector<int> far_ports;     // the other end's port of each packet
};

bool in_range(int port, int low, int high)
{
    return low == 0 || (port >= low && port <= high);
}

// Starts capturing every datagram to or from a phone's four ports (its RTP
// and RTCP, or the pair above them) into folder/media.pcapng, each of those
// ports decoded as RTP whatever port is at the other end; false when the
// capture did not start.
bool start_phone_capture(tshark_capture& capture, const std::string& folder, int media_201, int media_202)
{
    capture.port = media_201;
    for (int first : {media_201, media_202})
        for (int port = first; port < first + 4; port++)
            capture.more_ports.push_back(port);
    return capture.start_filtered(folder, "media",
                                  "udp portrange " + std::to_string(media_201) + "-" +
                                      std::to_string(media_201 + 3) + " or udp portrange " +
                                      std::to_string(media_202) + "-" + std::to_string(media_202 + 3));
}

// The capture's packets decoded as RTP: source port, destination port,
// payload type and payload, tab-separated.
std::vector<std::string> rtp_lines(const tshark_capture& capture)
{
    return capture.decoded_fields("rtp", "-o rtp.heuristic_rtp:TRUE",
                                  {"udp.srcport", "udp.dstport", "rtp.p_type", "rtp.payload"});
}

// The G.711 packets of the lines that go the direction's way.
direction_packets packets_of(const std::vector<std::string>& lines, const media_direction& d)
{
    direction_packets out;
    for (const std::string& line : lines) {
        std::vector<std::string> f = tshark_split(line);
        if (f.size() < 4 || f[3].empty())
            continue;
        int from = atoi(f[0].c_str()), to = atoi(f[1].c_str()), type = atoi(f[2].c_str());
        if ((type != 0 && type != 8) || !in_range(from, d.from_low, d.from_high) ||
            !in_range(to, d.to_low, d.to_high))
            continue;
        out.payload_type = type;
        out.payloads.push_back(tshark_bytes(f[3]));
        out.far_ports.push_back(d.from_low == 0 ? from : to);
    }
    return out;
}

// The MD5 of the system administrator's password "pw".
const std::string admin_md5 = "8fe4c11451281c094a6578e6ddbf5eed";

class first_calls_media : public daemon_test {
protected:
    int provider_port = 0;  // the trunk provider's SIP port on 127.0.0.1 (UDP)
    baresip_peer phone_201, phone_202;
    int media_201 = 0, media_202 = 0;  // the first of each phone's four RTP and RTCP ports
    pid_t daemon_pid = 0;
    std::string settings = "<log_level>9</log_level><log_sip_dialog>true</log_sip_dialog><pw_pass>" + admin_md5 +
                           "</pw_pass>";

    void SetUp() override
    {
        daemon_test::SetUp();
        provider_port = free_tcp_udp_port();
        std::string document = folder() + "/first.xml";
        ASSERT_TRUE(write_first_document(document, provider_port)) << first_document;
        write_settings(settings);
        std::vector<std::string> args = foreground_args();
        args.insert(args.end(), {"--default", document});
        daemon_pid = start(args);
        ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();
        ASSERT_TRUE(wait_log("Restoring default configuration", 20)) << log_text();
        ASSERT_TRUE(start_phone(phone_201, "201", password_201, tone_201, media_201));
        ASSERT_TRUE(start_phone(phone_202, "202", password_202, tone_202, media_202));
        // baresip's own line for the registration's 200 (its event may come
        // before the control socket is connected).
        ASSERT_TRUE(phone_201.wait_for("[1 binding]", 20)) << phone_201.output() << log_text();
        ASSERT_TRUE(phone_202.wait_for("[1 binding]", 20)) << phone_202.output() << log_text();
    }
    void TearDown() override
    {
        phone_201.stop();
        phone_202.stop();
        daemon_test::TearDown();
    }

    // Files of the test's peers go beside the daemon's directory.
    std::string folder() const { return dir.substr(0, dir.rfind('/')); }

    // Starts the phone of the user playing the tone, its RTP in four ports
    // from out_media on; false when sox or baresip fails.
    bool start_phone(baresip_peer& phone, const std::string& user, const std::string& password, int tone,
                     int& out_media)
    {
        std::string wav = folder() + "/tone-" + user + ".wav";
        std::string made = command_output("sox -n -r 8000 -c 1 -b 16 '" + wav + "' synth 30 sine " +
                                          std::to_string(tone) + " vol 0.5 2>&1 && echo made");
        if (made.find("made") == std::string::npos)
            return false;
        out_media = free_media_port();
        return phone.start(user + "@localhost", password, sip_port,
                           {"rtp_ports " + std::to_string(out_media) + "-" + std::to_string(out_media + 3),
                            "audio_source aufile," + wav});
    }

    // A sipp peer of the provider on its port, in the folder named beside
    // the daemon's, with its media on a free port; further sipp arguments in
    // extra. With a remote port it calls the daemon there.
    pid_t start_provider(const std::string& scenario, int remote_port, std::vector<std::string> extra = {},
                         const std::string& name = "provider")
    {
        std::string peer_folder = folder() + "/" + name;
        mkdir(peer_folder.c_str(), 0700);
        extra.push_back("-mp");
        extra.push_back(std::to_string(free_media_port()));
        pid_t pid = sipp_start(scenario, provider_port, peer_folder, remote_port, extra);
        if (pid > 0)
            started.push_back(pid);
        return pid;
    }
    std::string provider_text(const std::string& name = "provider") const
    {
        return slurp_file(folder() + "/" + name + "/sipp.txt") + sipp_messages(folder() + "/" + name);
    }

    // The rows of a call-record table as the row dumper prints them, one
    // line each ("<table> <id> <column>=<cell> ...").
    std::vector<std::string> record_rows(const std::string& table) const
    {
        return dumped_table_rows(dir, table);
    }

    // The rows once the table holds at least count of them (20 s at most).
    std::vector<std::string> wait_records(const std::string& table, size_t count) const
    {
        std::vector<std::string> rows = record_rows(table);
        for (int i = 0; i < 100 && rows.size() < count; i++) {
            usleep(200000);
            rows = record_rows(table);
        }
        return rows;
    }

    // Until every direction has at least count packets in the capture so
    // far (30 s at most).
    static bool wait_media(const tshark_capture& capture, const std::vector<media_direction>& directions,
                           size_t count)
    {
        for (int i = 0; i < 30; i++) {
            std::vector<std::string> lines = rtp_lines(capture);
            bool all = true;
            for (const media_direction& d : directions)
                all = all && packets_of(lines, d).payloads.size() >= count;
            if (all)
                return true;
            sleep(1);
        }
        return false;
    }

    // What sox makes of the payloads as G.711 of the payload type (0
    // mu-law, 8 A-law): its statistics text, "" when it could not decode
    // them.
    std::string sox_statistics(const direction_packets& p, const std::string& name) const
    {
        std::string bytes;
        for (const std::string& payload : p.payloads)
            bytes += payload;
        std::string raw = folder() + "/" + name + ".raw";
        write_text_file(raw, bytes);
        std::string encoding = p.payload_type == 8 ? "al" : "ul";
        return command_output("sox -t " + encoding + " -r 8000 -c 1 '" + raw + "' -n stat 2>&1");
    }
};

// The number after the label in sox's statistics ("Rough   frequency:").
double sox_value(const std::string& statistics, const std::string& label)
{
    size_t at = statistics.find(label);
    if (at == std::string::npos)
        return -1;
    return atof(statistics.c_str() + at + label.size());
}

TEST_F(first_calls_media, two_phones_talk_through_the_daemon)
{
    const std::vector<media_direction> directions = {
        {"201 to the daemon", media_201, media_201 + 3, 0, 0, tone_201},
        {"the daemon to 202", 0, 0, media_202, media_202 + 3, tone_201},
        {"202 to the daemon", media_202, media_202 + 3, 0, 0, tone_202},
        {"the daemon to 201", 0, 0, media_201, media_201 + 3, tone_202},
    };
    tshark_capture capture;
    ASSERT_TRUE(start_phone_capture(capture, folder(), media_201, media_202));

    ASSERT_TRUE(phone_201.dial("sip:202@localhost")) << phone_201.control_text();
    ASSERT_TRUE(phone_202.wait_for("CALL_ESTABLISHED", 20)) << phone_202.control_text() << log_text();
    ASSERT_TRUE(phone_201.wait_for("CALL_ESTABLISHED", 20)) << phone_201.control_text() << log_text();
    // Two seconds of talk in every direction.
    EXPECT_TRUE(wait_media(capture, directions, 100)) << log_text();
    ASSERT_TRUE(phone_201.hangup());
    EXPECT_TRUE(phone_201.wait_for("CALL_CLOSED", 20)) << phone_201.control_text();
    EXPECT_TRUE(phone_202.wait_for("CALL_CLOSED", 20)) << "202's leg ends with 201's\n"
                                                       << phone_202.control_text() << log_text();
    capture.stop();

    std::vector<std::string> lines = rtp_lines(capture);
    for (const media_direction& d : directions) {
        direction_packets p = packets_of(lines, d);
        ASSERT_GE(p.payloads.size(), 100u) << d.what;
        // The media passes the daemon's own ports: no phone's port is the
        // other end of a packet.
        for (int far : p.far_ports) {
            ASSERT_FALSE(in_range(far, media_201, media_201 + 3) || in_range(far, media_202, media_202 + 3))
                << d.what << " " << far;
        }
        // The last packets before the hang-up are the other phone's voice
        // (before the answer the caller may hear ringback instead).
        direction_packets talk = p;
        talk.payloads.assign(p.payloads.end() - 60, p.payloads.end() - 10);
        std::string statistics = sox_statistics(talk, "media");
        double frequency = sox_value(statistics, "Rough   frequency:");
        EXPECT_LT(std::fabs(frequency - d.tone), d.tone / 10.0) << d.what << "\n" << statistics;
        EXPECT_GT(sox_value(statistics, "RMS     amplitude:"), 0.2) << d.what << "\n" << statistics;
    }

    // The call's record, and one record per extension leg: 201 (account 1 of
    // the document) dialled, 202 (account 2) received, both answered.
    EXPECT_EQ(wait_records("cdri", 1).size(), 1u) << log_text();
    std::vector<std::string> legs = wait_records("cdre", 2);
    ASSERT_EQ(legs.size(), 2u) << log_text();
    std::string both = legs[0] + legs[1];
    EXPECT_NE(both.find(" ct=d "), std::string::npos) << both;
    EXPECT_NE(both.find(" ct=r "), std::string::npos) << both;
    for (const std::string& row : legs) {
        EXPECT_EQ(row.find(" c= "), std::string::npos) << "answered: a connect time\n" << row;
        const char* account = row.find(" ct=d ") != std::string::npos ? " u=1 " : " u=2 ";
        EXPECT_NE(row.find(account), std::string::npos) << account << "\n" << row;
    }
    // Every log category at level 9, every SIP message of the dialogs in the
    // log: the phones' passwords are still nowhere in it.
    std::string log = log_text();
    EXPECT_EQ(log.find(password_201), std::string::npos);
    EXPECT_EQ(log.find(password_202), std::string::npos);
}

TEST_F(first_calls_media, calls_out_leave_through_the_trunk_with_the_did_as_caller_id)
{
    // The numbers as dialled at the trunk's address (the document names no
    // country code, so numbers pass as they are); the caller id from the
    // trunk's remote_party: 201's own entry, for 202 the plain default.
    struct call_out_case {
        baresip_peer* phone;
        const char* name;
        const char* dialled;
        const char* from;
        bool provider_hangs_up;     // after three seconds; else the phone at once
    } cases[] = {
        {&phone_201, "from-201", "2125550199", "<sip:2125550201@pbx.example.org;user=phone>", true},
        {&phone_202, "from-202", "2125550198", "<sip:2125550201@pbx.example.org;user=phone>", false},
    };
    for (const call_out_case& c : cases) {
        pid_t provider = start_provider(c.provider_hangs_up ? "tests/frame/scenarios/first_calls_provider_hangs_up.xml"
                                                            : "tests/frame/scenarios/first_calls_provider_answers.xml",
                                        0, {}, c.name);
        ASSERT_GT(provider, 0) << c.name;
        ASSERT_TRUE(c.phone->dial(std::string("sip:") + c.dialled + "@localhost")) << c.phone->control_text();
        ASSERT_TRUE(c.phone->wait_for("CALL_ESTABLISHED", 20))
            << c.name << "\n" << c.phone->control_text() << provider_text(c.name) << log_text();
        if (c.provider_hangs_up)
            EXPECT_TRUE(c.phone->wait_for("CALL_CLOSED", 20)) << c.phone->control_text() << provider_text(c.name);
        else
            ASSERT_TRUE(c.phone->hangup());
        EXPECT_EQ(sipp_exit_code(provider, 30), 0) << c.name << ": the provider answers and the call ends\n"
                                                   << provider_text(c.name) << log_text();

        std::string invite;
        for (const std::string& m : sipp_received_messages(sipp_messages(folder() + "/" + c.name)))
            if (m.rfind("INVITE ", 0) == 0 && invite.empty())
                invite = m;
        ASSERT_FALSE(invite.empty()) << provider_text(c.name);
        EXPECT_EQ(sip_first_line(invite), std::string("INVITE sip:") + c.dialled + "@127.0.0.1:" +
                                              std::to_string(provider_port) + ";user=phone SIP/2.0")
            << invite;
        EXPECT_NE(sip_header_of(invite, "From").find(c.from), std::string::npos) << c.name << "\n" << invite;
    }

    // One trunk record per call, each with the number dialled.
    std::vector<std::string> records = wait_records("cdrt", 2);
    ASSERT_EQ(records.size(), 2u) << log_text();
    std::string both = records[0] + records[1];
    for (const call_out_case& c : cases)
        EXPECT_NE(both.find(std::string(" r=") + c.dialled + " "), std::string::npos) << both;
    for (const std::string& row : records)
        EXPECT_NE(row.find(" i=1 "), std::string::npos) << "the trunk's record\n" << row;

    // The system administrator's trunk call log: 201's three-second call
    // with the number called, its length and the trunk.
    std::string base = "http://127.0.0.1:" + std::to_string(http_port);
    std::string visitor = curl_answer("'" + base + "/'").session_cookie();
    http_answer login = curl_answer("-H 'Cookie: session=" + visitor +
                                    "' -d 'login_account=admin&login_password=pw&login_type=system&login=1' '" + base +
                                    "/login.htm'");
    ASSERT_EQ(login.header("Location"), "reg_index.htm") << login.text;
    std::string log_page =
        curl_answer("-H 'Cookie: session=" + login.session_cookie() + "' '" + base + "/reg_callog.htm'").body();
    size_t row = log_page.find("2125550199");
    ASSERT_NE(row, std::string::npos) << log_page;
    size_t row_end = log_page.find("</tr>", row);
    std::string cells = log_page.substr(row, row_end - row);
    // The provider hangs up after its pause of three seconds; a loaded
    // machine may bring its BYE a little later.
    EXPECT_TRUE(cells.find("<td>00:03</td><td>provider</td>") != std::string::npos ||
                cells.find("<td>00:04</td><td>provider</td>") != std::string::npos)
        << cells;
    size_t row_start = log_page.rfind("<tr", row);
    EXPECT_NE(log_page.substr(row_start, row - row_start).find("201"), std::string::npos)
        << "the caller before the number called\n" << log_page.substr(row_start, row_end - row_start);
}

TEST_F(first_calls_media, the_provider_calls_the_did_and_201_answers)
{
    pid_t provider = start_provider("tests/frame/scenarios/first_calls_provider_calls_did.xml", sip_port,
                                    {"-key", "did", "2125550201", "-key", "caller", "2125550199"});
    ASSERT_GT(provider, 0);
    EXPECT_EQ(sipp_exit_code(provider, 40), 0) << "the call is answered and its BYE taken\n"
                                               << provider_text() << log_text();
    EXPECT_TRUE(phone_201.wait_for("CALL_CLOSED", 20)) << "the provider's BYE ends 201's leg\n"
                                                       << phone_201.control_text();
    // The provider heard the ringing before the answer.
    std::vector<std::string> answers;
    for (const std::string& m : sipp_received_messages(sipp_messages(folder() + "/provider")))
        if (m.rfind("SIP/2.0 ", 0) == 0)
            answers.push_back(m.substr(8, 3));
    EXPECT_TRUE(std::find(answers.begin(), answers.end(), "180") != answers.end() ||
                std::find(answers.begin(), answers.end(), "183") != answers.end())
        << provider_text();
    EXPECT_TRUE(wait_log("Identify trunk (IP address and DID match) 1", 5)) << log_text();
    // 201 answered the call, an incoming one (baresip names no event for the
    // ringing of a call it answers itself); 202 had none.
    EXPECT_EQ(phone_201.count("\"type\":\"CALL_ESTABLISHED\""), 1) << phone_201.control_text();
    EXPECT_EQ(phone_201.count("\"direction\":\"outgoing\""), 0) << phone_201.control_text();
    EXPECT_EQ(phone_202.count("\"direction\":\"incoming\""), 0) << phone_202.control_text();

    std::vector<std::string> records = wait_records("cdrt", 1);
    ASSERT_EQ(records.size(), 1u) << log_text();
    EXPECT_NE(records[0].find(" i=1 "), std::string::npos) << "the trunk's record\n" << records[0];
}

// The number of the process's open descriptors.
int open_descriptors(pid_t pid)
{
    int count = 0;
    DIR* d = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    while (dirent* e = d ? readdir(d) : nullptr)
        if (e->d_name[0] != '.')
            count++;
    if (d)
        closedir(d);
    return count;
}

// A new INVITE to 202 from the user, from 127.0.0.1:local_port.
std::string invite_to_202(const std::string& from_user, const std::string& call_id, int local_port)
{
    std::string via = "127.0.0.1:" + std::to_string(local_port);
    std::string body = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                       "m=audio 40000 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";
    return "INVITE sip:202@localhost SIP/2.0\r\n"
           "Via: SIP/2.0/UDP " + via + ";branch=z9hG4bK-" + call_id + ";rport\r\n"
           "Max-Forwards: 70\r\n"
           "From: <sip:" + from_user + "@localhost>;tag=t-" + call_id + "\r\n"
           "To: <sip:202@localhost>\r\n"
           "Call-ID: " + call_id + "\r\n"
           "CSeq: 1 INVITE\r\n"
           "Contact: <sip:" + from_user + "@" + via + ">\r\n"
           "Content-Type: application/sdp\r\n"
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The ACK of a final response to invite_to_202's INVITE (the To with the
// response's tag).
std::string ack_of(const std::string& response, const std::string& from_user, const std::string& call_id,
                   int local_port)
{
    std::string via = "127.0.0.1:" + std::to_string(local_port);
    return "ACK sip:202@localhost SIP/2.0\r\n"
           "Via: SIP/2.0/UDP " + via + ";branch=z9hG4bK-" + call_id + ";rport\r\n"
           "Max-Forwards: 70\r\n"
           "From: <sip:" + from_user + "@localhost>;tag=t-" + call_id + "\r\n"
           "To: " + sip_header_of(response, "To") + "\r\n"
           "Call-ID: " + call_id + "\r\n"
           "CSeq: 1 ACK\r\nContent-Length: 0\r\n\r\n";
}

// The INVITE rate limit off, so that more INVITEs than the daemon has call
// ports come in a few seconds.
class first_calls_unanswered : public first_calls_media {
protected:
    first_calls_unanswered() { settings = "<max_udp_invite>0</max_udp_invite><log_level>5</log_level>"; }
};

// 560 INVITEs that nobody authenticates, more than the daemon's 512 call
// ports: half from a user the daemon does not know (its policy stops them
// without an answer), half from 201 without credentials (challenged, the
// 401 acknowledged, never retried). None is refused for want of a port;
// after a pause of 40 s (the challenges' transactions end after 32 s) 201's
// call to 202 rings, the media sockets of the ports are closed (but for the
// sets the daemon keeps for reuse), and 240 more challenged INVITEs, which
// would not fit beside 280 ports still held, are all challenged too.
TEST_F(first_calls_unanswered, invites_nobody_authenticates_hold_no_call_port)
{
    int idle = open_descriptors(daemon_pid);
    ASSERT_GT(idle, 0);
    int local_port = 0;
    int s = loopback_udp_socket(local_port);
    ASSERT_GE(s, 0);
    std::map<std::string, std::string> user_of;     // Call-ID -> From user
    std::set<std::string> challenged, refused;
    auto read_answers = [&](int wait_ms) {
        for (std::string m = udp_receive(s, wait_ms); !m.empty(); m = udp_receive(s, wait_ms)) {
            std::string call_id = sip_header_of(m, "Call-ID");
            std::string line = sip_first_line(m);
            if (line.rfind("SIP/2.0 401", 0) == 0) {
                if (challenged.insert(call_id).second)
                    udp_send_to(s, sip_port, ack_of(m, user_of[call_id], call_id, local_port));
            } else if (line.rfind("SIP/2.0 5", 0) == 0) {
                refused.insert(call_id + " " + line);
            }
        }
    };
    // count INVITEs, every second one from 201 when strangers is set, else all.
    auto send_wave = [&](const std::string& name, int count, bool strangers) {
        for (int i = 0; i < count; i++) {
            std::string user = strangers && i % 2 == 0 ? "stranger" : "201";
            std::string call_id = name + "-" + std::to_string(i);
            user_of[call_id] = user;
            udp_send_to(s, sip_port, invite_to_202(user, call_id, local_port));
            read_answers(5);
        }
        read_answers(500);
    };
    send_wave("first", 560, true);
    EXPECT_TRUE(refused.empty()) << refused.size() << " refused, the first: " << *refused.begin();
    EXPECT_EQ(challenged.size(), 280u) << "every INVITE of 201 is challenged";

    for (int i = 0; i < 40; i++) {
        read_answers(0);
        sleep(1);
    }
    ASSERT_TRUE(phone_201.dial("sip:202@localhost")) << phone_201.control_text();
    EXPECT_TRUE(phone_202.wait_for("CALL_ESTABLISHED", 20)) << "202 rings and answers\n"
                                                            << phone_202.control_text() << log_text();
    ASSERT_TRUE(phone_201.hangup());
    EXPECT_TRUE(phone_202.wait_for("CALL_CLOSED", 20)) << phone_202.control_text();
    // Released ports' sockets rest 2 s, then the pool keeps up to 64 sets
    // of four for reuse and closes the rest; 280 ports held would hold 1 120.
    const int kept = idle + 4 * (64 + 2);
    int now = open_descriptors(daemon_pid);
    for (int i = 0; i < 20 && now > kept; i++) {
        read_answers(0);
        sleep(1);
        now = open_descriptors(daemon_pid);
    }
    EXPECT_LE(now, kept) << "descriptors before the INVITEs " << idle << ", after the pause and a call " << now;

    send_wave("second", 240, false);
    close(s);
    EXPECT_TRUE(refused.empty()) << refused.size() << " refused, the first: " << *refused.begin();
    EXPECT_EQ(challenged.size(), 520u) << "the ports of the first wave were free again";
}

// The daemon's media ports in a block of 32 of the test's, which a stranger
// on 127.0.0.2 floods with RTP every 10 ms from before the call on.
class first_calls_stranger : public first_calls_media {
protected:
    const int rtp_count = 32;
    int rtp_first = free_port_block(32);
    first_calls_stranger()
    {
        settings += "<port_begin>" + std::to_string(rtp_first) + "</port_begin><port_end>" +
                    std::to_string(rtp_first + rtp_count) + "</port_end>";
    }
};

// 201 calls 202 while a stranger sends RTP to every media port the daemon
// may use, before either phone: the stranger becomes no leg's source, gets
// nothing of either phone, and each phone hears the other.
TEST_F(first_calls_stranger, rtp_of_a_stranger_takes_over_no_leg)
{
    ASSERT_GT(rtp_first, 0);
    int stranger = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in own = {};
    own.sin_family = AF_INET;
    own.sin_addr.s_addr = htonl(0x7F000002);
    ASSERT_EQ(bind(stranger, (sockaddr*)&own, sizeof own), 0);
    std::atomic<bool> flooding{true};
    std::atomic<int> got{0};
    std::thread flood([&] {
        std::string datagram = std::string("\x80\x00\x00\x01\x00\x00\x00\xa0\x0b\xad\x0b\xad", 12) +
                               std::string(160, '\x55');
        for (uint16_t seq = 1; flooding; seq++) {
            datagram[2] = (char)(seq >> 8);
            datagram[3] = (char)seq;
            for (int port = rtp_first; port < rtp_first + rtp_count; port += 2) {
                sockaddr_in to = loopback_address(port);
                sendto(stranger, datagram.data(), datagram.size(), 0, (sockaddr*)&to, sizeof to);
            }
            while (!udp_receive(stranger, 0).empty())
                got++;
            usleep(10000);
        }
    });
    const std::vector<media_direction> directions = {
        {"the daemon to 202", 0, 0, media_202, media_202 + 3, tone_201},
        {"the daemon to 201", 0, 0, media_201, media_201 + 3, tone_202},
    };
    tshark_capture capture;
    bool capturing = start_phone_capture(capture, folder(), media_201, media_202);
    usleep(300000);
    bool dialled = phone_201.dial("sip:202@localhost");
    bool established = dialled && phone_202.wait_for("CALL_ESTABLISHED", 20);
    bool media = established && capturing && wait_media(capture, directions, 100);
    // Two seconds of talk: the last packets are the other phone's voice.
    if (media)
        sleep(2);
    if (established)
        phone_201.hangup();
    flooding = false;
    flood.join();
    close(stranger);
    capture.stop();
    ASSERT_TRUE(capturing);
    ASSERT_TRUE(established) << phone_202.control_text() << log_text();
    EXPECT_TRUE(media) << log_text();
    EXPECT_EQ(got, 0) << "datagrams the daemon sent to the stranger";
    std::vector<std::string> lines = rtp_lines(capture);
    for (const media_direction& d : directions) {
        direction_packets p = packets_of(lines, d);
        ASSERT_GE(p.payloads.size(), 100u) << d.what;
        direction_packets talk = p;
        talk.payloads.assign(p.payloads.end() - 60, p.payloads.end() - 10);
        std::string statistics = sox_statistics(talk, "stranger");
        EXPECT_LT(std::fabs(sox_value(statistics, "Rough   frequency:") - d.tone), d.tone / 10.0)
            << d.what << "\n" << statistics;
    }
    EXPECT_TRUE(wait_log("neither the signalling source nor the SDP address", 5)) << log_text();
}

// A UDP socket bound to 127.0.0.1:port, -1 when the port is taken.
int bound_udp_socket(int port)
{
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = loopback_address(port);
    if (s >= 0 && bind(s, (sockaddr*)&a, sizeof a) != 0) {
        close(s);
        s = -1;
    }
    return s;
}

// A port held by a socket of the test.
struct held_port {
    int port;
    int socket;
};

// UDP ports from 1024 up that tshark decodes as a protocol of their own (its
// table of decodes: "udp.port", the port, the protocol), each claimed among
// the tests and held by a socket bound to it here (one claimed or taken by
// another process is passed over); at most count.
std::vector<held_port> ports_of_other_protocols(size_t count)
{
    std::vector<held_port> out;
    std::istringstream table(command_output("tshark -G decodes 2>/dev/null"));
    for (std::string line; out.size() < count && std::getline(table, line);) {
        std::vector<std::string> f = tshark_split(line);
        int port = f.size() >= 3 && f[0] == "udp.port" ? atoi(f[1].c_str()) : 0;
        if (port < 1024 || port > 65535 || !claim_test_port(port))
            continue;
        int s = bound_udp_socket(port);
        if (s >= 0)
            out.push_back(held_port{port, s});
        else
            release_test_port(port);
    }
    return out;
}

// The capture of the test above counts a phone's RTP whatever port the
// daemon has at the other end, both ways, also one that tshark gives to a
// protocol of its own (202's 12002 once was, taken for LLC: the daemon's
// packets to 202 were not counted). The capture is set up as there, the
// datagrams going from and to 202's ports (its first, and its third, as a
// phone may take either pair of its four).
TEST(first_calls_media_capture, phone_ports_decode_as_rtp_whatever_port_is_at_the_other_end)
{
    scratch_directory folder("first-calls-capture");
    ASSERT_FALSE(folder.path.empty());
    int media_201 = free_media_port(), media_202 = free_media_port();
    ASSERT_GT(media_201, 0);
    ASSERT_GT(media_202, 0);
    tshark_capture capture;
    ASSERT_TRUE(start_phone_capture(capture, folder.path, media_201, media_202));
    std::vector<held_port> far = ports_of_other_protocols(8);
    std::vector<held_port> near = {{media_202, bound_udp_socket(media_202)},
                                   {media_202 + 2, bound_udp_socket(media_202 + 2)}};
    ASSERT_FALSE(far.empty()) << "tshark names no free UDP port of a protocol of its own";
    ASSERT_TRUE(near[0].socket >= 0 && near[1].socket >= 0) << media_202;
    // 20 ms of mu-law silence under an RTP header of payload type 0.
    std::string datagram = std::string("\x80\x00\x00\x01\x00\x00\x00\xa0\x12\x34\x56\x78", 12) +
                           std::string(160, '\xff');
    const size_t each = 5;
    for (const held_port& n : near)
        for (const held_port& f : far)
            for (size_t i = 0; i < each; i++) {
                udp_send_to(n.socket, f.port, datagram);
                udp_send_to(f.socket, n.port, datagram);
            }
    capture.stop();
    for (const held_port& p : near)
        close(p.socket);
    for (const held_port& p : far) {
        close(p.socket);
        release_test_port(p.port);
    }

    std::vector<std::string> lines = rtp_lines(capture);
    auto voice_from_to = [&](int from, int to) {
        return packets_of(lines, {"", from, from, to, to, 0}).payloads.size();
    };
    for (const held_port& n : near)
        for (const held_port& f : far) {
            EXPECT_EQ(voice_from_to(n.port, f.port), each) << n.port << " to " << f.port;
            EXPECT_EQ(voice_from_to(f.port, n.port), each) << f.port << " to " << n.port;
        }
}

}  // namespace first_calls_media_daemon_test
