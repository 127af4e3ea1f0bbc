// The relay socket of a further media line takes its source the way the call
// ports take theirs: freely in the window after an offer/answer (its first
// 2 s or 10 packets; a second sender then waits until the first paused), and
// afterwards only for a datagram that continues the SSRC and sequence being
// relayed. Anything else from elsewhere is dropped, so a stranger who finds
// the relay port can neither take the stream over nor inject into it.
#include "media/port_media.h"
#include "tests/media/rtp_receive_fixture.h"

using namespace rtp_receive_fixture;

namespace port_media_relay_latch_test {

// One datagram: its sender ('a' or 'b'), SSRC and sequence, when it arrives
// (ms after the first), and what the relay does with it.
struct latch_step {
    char from;
    uint32_t ssrc;
    int seq;
    int at_ms;
    bool relayed;
    char remote_after;
};

struct latch_case {
    const char* why;
    std::vector<latch_step> steps;
    bool reopen_before_last = false;    // a new offer/answer before the last step
};

const uint32_t ssrc_a = 0xA1A1A1A1u;
const uint32_t ssrc_b = 0xB2B2B2B2u;

// Ten packets of a from 0 ms, 20 ms apart: the window is used up after them.
std::vector<latch_step> a_fills_the_window()
{
    std::vector<latch_step> out;
    for (int i = 0; i < 10; i++)
        out.push_back({'a', ssrc_a, 100 + i, 20 * i, true, 'a'});
    return out;
}

std::vector<latch_step> then(std::vector<latch_step> first, const std::vector<latch_step>& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

const latch_case latch_cases[] = {
    {"the first datagram sets the destination", {{'a', ssrc_a, 1, 0, true, 'a'}}},
    {"in the window a second sender waits while the first still sends",
     {{'a', ssrc_a, 1, 0, true, 'a'}, {'b', ssrc_b, 7, 20, true, 'a'}, {'a', ssrc_a, 2, 40, true, 'a'}}},
    {"in the window a new sender is followed once the first paused",
     {{'a', ssrc_a, 1, 0, true, 'a'}, {'b', ssrc_b, 7, 150, true, 'b'}}},
    {"after the window another stream is dropped, even after a pause",
     then(a_fills_the_window(), {{'b', ssrc_b, 7, 400, false, 'a'}, {'a', ssrc_a, 110, 420, true, 'a'}})},
    {"after two seconds another stream is dropped",
     {{'a', ssrc_a, 1, 0, true, 'a'}, {'b', ssrc_b, 7, 2500, false, 'a'}}},
    {"after the window the same stream from a new address is followed",
     then(a_fills_the_window(), {{'b', ssrc_a, 110, 200, true, 'b'}, {'b', ssrc_a, 111, 220, true, 'b'}})},
    {"after the window the same SSRC far ahead is dropped",
     then(a_fills_the_window(), {{'b', ssrc_a, 5000, 200, false, 'a'}})},
    {"a new offer/answer opens the window again",
     then(a_fills_the_window(), {{'b', ssrc_b, 7, 400, true, 'b'}}), true},
};

class port_media_relay_latch : public call_port_test {
protected:
    UDP a = loopback_socket();
    UDP b = loopback_socket();

    ip_adr address(char who) { return who == 'a' ? address_of(a) : address_of(b); }
};

TEST_F(port_media_relay_latch, the_relay_follows_only_the_sources_the_latching_allows)
{
    for (const latch_case& c : latch_cases) {
        SCOPED_TRACE(c.why);
        passthrough_entry relay;
        relay.socket = loopback_socket();
        rtimestamp start = rtimestamp::now();
        for (size_t i = 0; i < c.steps.size(); i++) {
            const latch_step& s = c.steps[i];
            SCOPED_TRACE(i);
            if (c.reopen_before_last && i + 1 == c.steps.size())
                relay_open_latch(relay);
            rtp_header h;
            h.ssrc = s.ssrc;
            h.seq = s.seq;
            str datagram = rtp_packet(h, str("payload"));
            rtimestamp now = start;
            now += rtimestamp::from_ms(s.at_ms);
            EXPECT_EQ(call_port::check_passthrough_source(relay, address(s.from), datagram, now), s.relayed);
            EXPECT_EQ(relay.remote, address(s.remote_after));
        }
    }
}

// The destination is where the relay socket sends: a datagram sent on it
// reaches the source it follows.
TEST_F(port_media_relay_latch, the_relay_socket_sends_to_the_source_it_follows)
{
    passthrough_entry relay;
    relay.socket = loopback_socket();
    rtp_header h;
    call_port::check_passthrough_source(relay, address_of(b), rtp_packet(h, str("x")), rtimestamp::now());
    ASSERT_TRUE(relay.socket.send(str("probe")));
    ip_adr from;
    EXPECT_EQ(next_datagram(b, from), str("probe"));
    EXPECT_TRUE(log_capture_has("Passthrough: Changing destination"));
}

TEST_F(port_media_relay_latch, a_destination_is_kept_unless_forced_and_addresses_are_checked)
{
    passthrough_entry relay;
    relay.socket = loopback_socket();
    set_relay_destination(relay, address_of(a), false);
    set_relay_destination(relay, address_of(b), false);
    EXPECT_EQ(relay.remote, address_of(a));
    set_relay_destination(relay, address_of(b), true);
    EXPECT_EQ(relay.remote, address_of(b));

    EXPECT_TRUE(is_valid_address(address_of(a)));
    EXPECT_FALSE(is_valid_address(ip_adr(loopback(), 0)));
    EXPECT_FALSE(is_valid_address(ip_adr(str(), 4000)));
    EXPECT_FALSE(is_valid_address(ip_adr(str((u8)0, (u8)0, (u8)0, (u8)0), 4000)));
}

}
