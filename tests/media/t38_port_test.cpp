// T.38 on a call leg: our own offer (one image/udptl line with the four
// attributes, made once), the answer to the peer's offer (its line with our
// port, no offer of ours), the datagrams of each media step, and what
// received datagrams may do: only good ones count, and a new source is
// followed only in the window after an offer/answer.
#include <string>
#include <vector>

#include "media/t38.h"
#include "tests/media/leg_dialog_fixture.h"

namespace t38_port_test {

// Puts connected call legs into T.38 and checks the SIP bodies, the datagrams and the call_port
// fields that result. A leg gets there by call_port_start_t38, which sends an offer, or by a
// re-INVITE made with image_offer, which also names the peer's address. After that, datagrams go
// straight into receive_t38 with a chosen source and time, so the tests control both, while
// send_t38_step sends to a leg_peer where the bytes are read back.
const char* const image_offer_attributes = "a=T38FaxVersion:0\r\na=T38MaxBitRate:9600\r\n"
                                           "a=T38FaxFillBitRemoval:0\r\na=T38FaxRateManagement:transferredTCF\r\n";

std::string image_offer(int port, const std::string& version)
{
    return "v=0\r\no=- 7 " + version + " IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n" +
           "m=image " + std::to_string(port) + " udptl t38\r\n" + image_offer_attributes;
}

// Goes through std::string because the datagrams hold zero bytes, at which a C string would end;
// the cast keeps values such as 0xff as one byte.
str raw(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += (char)b;
    return str_of(s);
}

// Every line of the description from its first m= line on.
std::vector<std::string> media_lines(const std::string& body)
{
    std::vector<std::string> out;
    size_t at = body.find("m=");
    while (at != std::string::npos && at < body.size()) {
        size_t end = body.find("\r\n", at);
        out.push_back(body.substr(at, end - at));
        // npos must stay as it is: npos + 2 wraps round to 1 and the loop would start over. With a
        // closing CRLF, at becomes body.size() and the loop ends without adding an empty line.
        at = end == std::string::npos ? end : end + 2;
    }
    return out;
}

class t38_port : public leg_dialog_test {
protected:
    leg_peer fax_peer;

    ip_adr address_of(const leg_peer& p) const { return ip_adr(str(127, 0, 0, 1), p.port); }

    // A leg that answered the caller's fax offer from the fax peer's port.
    int fax_leg(const std::string& call_id)
    {
        // The leg is first connected with ordinary audio; the re-INVITE with CSeq 2 then turns it
        // to fax, so later offers in a test go on with 3.
        int slot = connected_leg(call_id, leg_dialog_offer("sendrecv"));
        reinvite(call_ports[slot], call_id, 2, image_offer(fax_peer.port, "2"));
        return slot;
    }
    std::vector<std::string> steps(call_port& cp, int n)
    {
        // Each datagram is read right after its step, so entry i belongs to step i.
        std::vector<std::string> out;
        for (int i = 0; i < n; i++) {
            call_port::send_t38_step(cp);
            out.push_back(spaced_hex(fax_peer.receive(1000)));
        }
        return out;
    }
};

TEST_F(t38_port, start_offers_one_image_line_once)
{
    int slot = connected_leg("fax-offer", leg_dialog_offer("sendrecv"));
    call_port& cp = call_ports[slot];
    call_port_start_t38(cp);
    std::vector<std::string> got = caller->drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(start_line(got[0]).substr(0, 7), "INVITE ");
    ASSERT_TRUE(cp.t38_4.is_open());
    int local = cp.t38_4.get_port();
    // Our own offer says 14400 and names redundancy; the answer to image_offer, tested further
    // down, repeats the peer's 9600 instead.
    EXPECT_EQ(media_lines(body_of(got[0])),
              (std::vector<std::string>{"m=image " + std::to_string(local) + " udptl t38", "a=T38FaxVersion:0",
                                        "a=T38MaxBitRate:14400", "a=T38FaxRateManagement:transferredTCF",
                                        "a=T38FaxUdpEC:t38UDPRedundancy"}));
    EXPECT_EQ(cp.packet_ms, 20);
    EXPECT_TRUE(cp.t38.active);

    // A second start: no offer, the same socket.
    cp.invite_outstanding = false;
    call_port_start_t38(cp);
    EXPECT_TRUE(caller->drain().empty());
    EXPECT_EQ(cp.t38_4.get_port(), local);
}

TEST_F(t38_port, steps_send_no_signal_and_answer_a_cng_with_ced)
{
    int slot = connected_leg("fax-steps", leg_dialog_offer("sendrecv"));
    call_port& cp = call_ports[slot];
    call_port_start_t38(cp);
    // Takes our INVITE out of the caller's queue. The peer's address is then set directly from a
    // description, without a SIP answer.
    caller->drain();
    call_port_update_t38_peer(cp, sdp(str_of(image_offer(fax_peer.port, "2"))));
    std::vector<std::string> sent = steps(cp, 2);
    // Sequence number 0, an IFP of one byte, 0x02 for CNG, then an empty redundancy part.
    call_port::receive_t38(cp, raw({0, 0, 1, 2, 0, 0}), address_of(fax_peer), rtimestamp::now());
    std::vector<std::string> more = steps(cp, 4);
    sent.insert(sent.end(), more.begin(), more.end());
    const std::string idle = "00 00 01 00 00 00", ced = "00 01 01 04 00 01 01 00";
    // The sequence number rises only when the signal changes: two steps of no signal carry 0,
    // three of CED carry 1, and the sixth is back to no signal with 2. Behind its own IFP a
    // datagram repeats the earlier ones: "00 01 01 00" after the CED is one earlier packet of one
    // byte, 00, and the last datagram carries two, 00 and 04.
    EXPECT_EQ(sent, (std::vector<std::string>{idle, idle, ced, ced, ced, "00 02 01 00 00 02 01 00 01 04"}));
}

TEST_F(t38_port, an_offer_is_answered_with_its_line_and_our_port_and_no_offer_of_ours)
{
    int slot = connected_leg("fax-answer", leg_dialog_offer("sendrecv"));
    call_port& cp = call_ports[slot];
    // Drops the events of connecting the leg, so that the comparison below sees just what the fax
    // offer caused.
    events().clear();
    std::string answer = reinvite(cp, "fax-answer", 2, image_offer(fax_peer.port, "2"));
    EXPECT_EQ(start_line(answer), "SIP/2.0 200 Ok");
    EXPECT_EQ(header(answer, "CSeq"), "2 INVITE");
    ASSERT_TRUE(cp.t38_4.is_open());
    EXPECT_EQ(media_lines(body_of(answer)),
              (std::vector<std::string>{"m=image " + std::to_string(cp.t38_4.get_port()) + " udptl t38",
                                        "a=T38FaxVersion:0", "a=T38MaxBitRate:9600", "a=T38FaxFillBitRemoval:0",
                                        "a=T38FaxRateManagement:transferredTCF"}));
    EXPECT_EQ(events(), std::vector<std::string>{"DialogDTMF " + std::to_string(slot) + " F"});
    EXPECT_EQ(cp.t38_peer, address_of(fax_peer));
    // Steps go to the offered address.
    EXPECT_EQ(steps(cp, 1), std::vector<std::string>{"00 00 01 00 00 00"});

    // A later offer only moves the peer; the answer stays the fax line.
    leg_peer moved;
    std::string again = reinvite(cp, "fax-answer", 3, image_offer(moved.port, "3"));
    EXPECT_EQ(start_line(again), "SIP/2.0 200 Ok");
    EXPECT_EQ(media_lines(body_of(again)).front(), "m=image " + std::to_string(cp.t38_4.get_port()) + " udptl t38");
    EXPECT_EQ(cp.t38_peer, address_of(moved));
}

TEST_F(t38_port, a_new_source_is_followed_only_in_the_window_after_an_offer_answer)
{
    int slot = fax_leg("fax-window");
    call_port& cp = call_ports[slot];
    leg_peer other, stranger;
    rtimestamp start = rtimestamp::now();
    // Sequence number 1 and a no-signal IFP. It ends without a redundancy part and is accepted all
    // the same.
    call_port::receive_t38(cp, raw({0, 1, 1, 0}), address_of(other), start);
    EXPECT_EQ(cp.t38_peer, address_of(other));
    EXPECT_TRUE(log_capture_has("Receiving T.38 from 127.0.0.1:" + std::to_string(other.port)));
    EXPECT_EQ(cp.last_rx.to_ms(), start.to_ms());
    call_port::send_t38_step(cp);
    EXPECT_EQ(spaced_hex(other.receive(1000)), "00 00 01 00 00 00");

    // Past the window a stranger is not heard at all.
    rtimestamp later = start;
    later += rtimestamp::from_seconds(3);
    // A CNG with the next number, 2: had it been heard, last_seq would be 2 and phase would have
    // left 0, as the CNG in after_65535_comes_0 shows.
    call_port::receive_t38(cp, raw({0, 2, 1, 2}), address_of(stranger), later);
    EXPECT_EQ(cp.t38_peer, address_of(other));
    EXPECT_EQ(cp.t38.last_seq, 1);
    EXPECT_EQ(cp.t38.phase, 0);
    EXPECT_EQ(cp.last_rx.to_ms(), start.to_ms());
    // The peer itself still is.
    call_port::receive_t38(cp, raw({0, 2, 1, 0}), address_of(other), later);
    EXPECT_EQ(cp.last_rx.to_ms(), later.to_ms());

    // A new offer opens the window again.
    reinvite(cp, "fax-window", 3, image_offer(fax_peer.port, "3"));
    // The same time value that lay past the first window is inside the new one.
    call_port::receive_t38(cp, raw({0, 3, 1, 0}), address_of(stranger), later);
    EXPECT_EQ(cp.t38_peer, address_of(stranger));
}

struct bad_row {
    const char* why;
    std::vector<int> datagram;
};

TEST_F(t38_port, bad_datagrams_neither_move_the_peer_nor_refresh_supervision)
{
    int slot = fax_leg("fax-bad");
    call_port& cp = call_ports[slot];
    rtimestamp start = rtimestamp::now();
    // A good datagram sets the baseline: peer fax_peer, number 9, last_rx at start.
    call_port::receive_t38(cp, raw({0, 9, 1, 0}), address_of(fax_peer), start);
    ASSERT_EQ(cp.last_rx.to_ms(), start.to_ms());
    leg_peer other;
    // The first three rows have numbers above 9, so only their shape can get them refused: the
    // second claims 9 IFP bytes where 2 follow, the third a field length of 40 with one byte left.
    // The last two are well formed and fail on 8 and 9 against the 9 already seen.
    const bad_row rows[] = {
        {"data type 32 (first IFP byte 0xC0)", {0, 10, 6, 0xc0, 1, 0, 0, 0, 0x41}},
        {"IFP length past the datagram", {0, 11, 9, 0, 0}},
        {"field length past the IFP", {0, 12, 6, 0x80, 1, 0, 0, 40, 0x41}},
        {"old sequence number", {0, 8, 1, 0}},
        {"repeated sequence number", {0, 9, 1, 0}},
    };
    // Close to start, so that an expired window is not meant to be what refuses the new source,
    // yet different from it, so that a refreshed last_rx would show.
    rtimestamp later = start;
    later += rtimestamp::from_ms(100);
    for (const bad_row& r : rows) {
        SCOPED_TRACE(r.why);
        std::string d;
        for (int b : r.datagram)
            d += (char)b;
        call_port::receive_t38(cp, str_of(d), address_of(other), later);
        EXPECT_EQ(cp.t38_peer, address_of(fax_peer));
        EXPECT_EQ(cp.last_rx.to_ms(), start.to_ms());
    }
}

TEST_F(t38_port, after_65535_comes_0)
{
    int slot = fax_leg("fax-wrap");
    call_port& cp = call_ports[slot];
    rtimestamp now = rtimestamp::now();
    call_port::receive_t38(cp, raw({0xff, 0xff, 1, 0}), address_of(fax_peer), now);
    EXPECT_EQ(cp.t38.last_seq, 65535);
    // A plain comparison would take 0 for older than 65535 and drop it. The CNG inside makes phase
    // 1, which shows that the datagram was processed and not just numbered.
    call_port::receive_t38(cp, raw({0, 0, 1, 2}), address_of(fax_peer), now);
    EXPECT_EQ(cp.t38.last_seq, 0);
    EXPECT_EQ(cp.t38.phase, 1);
}

TEST_F(t38_port, release_turns_t38_off_and_closes_its_socket)
{
    int slot = fax_leg("fax-release");
    // Without an open socket beforehand, the check that release closes it would prove nothing.
    ASSERT_TRUE(call_ports[slot].t38_4.is_open());
    call_port::release(slot);
    EXPECT_FALSE(call_ports[slot].t38.active);
    EXPECT_FALSE(call_ports[slot].t38_4.is_open());
    EXPECT_TRUE(call_ports[slot].t38_peer.adr.empty());
}

} // namespace t38_port_test
