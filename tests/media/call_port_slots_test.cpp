// The slots of the call ports: allocation with the round-robin cursor, lookup
// of a dialog by Call-ID and tags, and what release undoes.
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/media/call_port_fixture.h"

namespace call_port_slots_test {

class port_slots : public call_port_test {};

// A slot's port is built the first time the slot is named, as a free port
// with the constructor's values; its place in the table gives its slot, and a
// copy elsewhere has none. (A suite of its own: the port fixture names every
// slot when it tears down.)
TEST(call_port_table, a_slot_is_built_at_its_first_use_as_a_free_port)
{
    int slot = call_port_slots - 1;
    while (slot >= 0 && call_ports.is_built(slot))
        slot--;
    if (slot < 0)
        GTEST_SKIP() << "every slot was used in this process already";
    call_port& cp = call_ports[slot];
    EXPECT_TRUE(call_ports.is_built(slot));
    EXPECT_TRUE(call_port::is_free(cp));
    EXPECT_EQ(cp.index, -1);
    EXPECT_TRUE(cp.media_ipv4);
    EXPECT_EQ(cp.rx_ext_seq, 32768);
    EXPECT_EQ(cp.peer, -1);
    EXPECT_TRUE(cp.call_id.empty());
    EXPECT_EQ(&call_ports[slot], &cp);

    EXPECT_EQ(call_ports.slot_of(cp), slot);
    EXPECT_EQ(call_ports.slot_of(*call_ports.port_at(0)), 0);
    call_port copy;
    EXPECT_EQ(call_ports.slot_of(copy), -1);
}

// The ports' storage is not among the program's globals (a leak check reads
// every page of those at each exit, in every program that links the table),
// and once taken it holds every slot on whole 2 MB pages, where the
// kernel can back it with huge ones.
TEST(call_port_table, the_storage_is_taken_at_the_first_port_on_2_mb_boundaries)
{
    EXPECT_LT(sizeof(call_port_table), (size_t)4096);
    call_port& first = call_ports[0];
    uintptr_t begin = (uintptr_t)call_ports.port_at(0);
    EXPECT_EQ(begin % ((uintptr_t)2 << 20), 0u);
    EXPECT_EQ((uintptr_t)&first, begin);
    EXPECT_EQ((uintptr_t)call_ports.port_at(call_port_slots - 1) + sizeof(call_port),
              begin + call_port_table::storage_bytes);
    EXPECT_EQ(call_ports.slot_of(*call_ports.port_at(call_port_slots - 1)), call_port_slots - 1);
    call_ports.reserve();
    EXPECT_EQ((uintptr_t)call_ports.port_at(0), begin);
}

TEST_F(port_slots, the_cursor_goes_round_all_slots_then_refuses)
{
    for (int i = 0; i < call_port_slots; i++)
        ASSERT_EQ(allocate_call_port(str("same-id"), str(std::to_string(i).c_str())), i);
    EXPECT_EQ(allocate_call_port(str("one-more"), str("t")), -1);
    EXPECT_EQ(call_port_map_size(), call_port_slots);
    // A freed slot waits until the cursor comes round to it: after slot 7 goes,
    // the next allocation still finds it (the cursor wrapped to 0 and looks
    // on), and a second allocation finds nothing.
    call_port::release(7);
    EXPECT_EQ(allocate_call_port(str("again"), str("t")), 7);
    EXPECT_EQ(allocate_call_port(str("again2"), str("t")), -1);
}

TEST_F(port_slots, a_freed_slot_is_not_taken_before_the_cursor_reaches_it)
{
    int a = allocate_call_port(str("a"), str("1"));
    int b = allocate_call_port(str("b"), str("1"));
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    call_port::release(a);
    EXPECT_EQ(allocate_call_port(str("c"), str("1")), 2);
    // Each dialog has its CSeq counter while its port lives; a port released
    // before its dialog settings leaves no map entry behind.
    EXPECT_EQ(dialog_cseqs.count(str("c 1")), 1u);
    EXPECT_EQ(dialog_cseqs.count(str("a 1")), 0u);
    EXPECT_EQ(call_port_map.count(str("a")), 0u);
    EXPECT_EQ(call_port_map_size(), 2);
    EXPECT_EQ(call_ports[2].index, 2);
}

struct find_case {
    const char* label;
    const char* local_tag;
    const char* remote_tag;
    int expected;   // 0: the first dialog, 1: the second, -1: none
};

TEST_F(port_slots, find_tells_two_dialogs_of_one_call_id_apart)
{
    int first = open_dialog("shared", "l1", "r1");
    int second = open_dialog("shared", "l2", "r2");
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    const find_case cases[] = {
        {"local tag of the second", "l2", "", 1},
        {"local tag of the first, remote of the second", "l1", "r2", 0},   // entries in order
        {"remote tag only", "", "r2", 1},
        {"unknown local tag, known remote", "lx", "r1", 0},
        {"the second's local tag as remote tag", "", "l2", -1},
        {"both tags empty", "", "", -1},
        {"unknown tags", "x", "y", -1},
    };
    for (const find_case& c : cases) {
        int expected = c.expected < 0 ? -1 : (c.expected == 0 ? first : second);
        EXPECT_EQ(find_call_port(str("shared"), str(c.local_tag), str(c.remote_tag)), expected) << c.label;
    }
    EXPECT_EQ(find_call_port(str("other"), str("l1"), str("r1")), -1);
}

TEST_F(port_slots, a_leg_reference_is_a_port_name_or_a_call_id)
{
    int first = open_dialog("abc@host", "l1", "r1");
    int digits = open_dialog("4711", "l2", "r2");
    ASSERT_GE(first, 0);
    ASSERT_GE(digits, 0);
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"17", 17},
        {" 17 ", 17},
        {"-3", -1},
        {"abc@host", first},
        {"4711", -1},       // digits are a port's name, never a Call-ID
        {"1 7", -1},
        {"", -1},
        {"unknown", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(find_call_port_index(str(c.text)), c.expected) << c.text;
}

static int bind_udp4(int port)
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    int r = bind(fd, (sockaddr*)&a, sizeof a);
    close(fd);
    return r;
}

TEST_F(port_slots, release_closes_the_sockets_and_undoes_every_link)
{
    int watched = open_dialog("watched", "w", "");
    int listener = open_dialog("listener", "l", "");
    int bridged = open_dialog("bridged", "b", "");
    ASSERT_GE(bridged, 0);
    call_port& wp = call_ports[watched];
    call_port& lp = call_ports[listener];
    call_port& bp = call_ports[bridged];
    ASSERT_TRUE(wp.rtp4.is_open());
    int rtp_port = wp.rtp4.get_port();
    // The listener listens to the watched port; the watched port sends to the
    // bridged one and listens to it too.
    wp.listeners.insert(listener);
    call_port::open_channel(lp, watched, channel_listener);
    wp.rtp_destinations.insert(bridged);
    call_port::open_channel(bp, watched, channel_destination);
    bp.listeners.insert(watched);
    call_port::open_channel(wp, bridged, channel_listener);
    call_port::update_peer(wp);
    ASSERT_EQ(wp.peer, bridged);
    EXPECT_NE(bind_udp4(rtp_port), 0);
    seen().clear();
    ASSERT_EQ(dialog_cseqs.count(str("watched w")), 1u);

    call_port::release(watched);

    EXPECT_TRUE(log_capture_has("Monitored call on listener ended"));
    EXPECT_EQ(seen(), (std::vector<std::string>{"end " + std::to_string(watched)}));
    EXPECT_TRUE(lp.hung_up);
    EXPECT_EQ(std::string(lp.hangup_reason.data(), lp.hangup_reason.length()), "bye");
    EXPECT_FALSE(bp.hung_up);
    EXPECT_EQ(dialog_cseqs.count(str("watched w")), 0u);
    EXPECT_TRUE(call_port::is_free(wp));
    EXPECT_FALSE(wp.rtp4.is_open());
    EXPECT_EQ(bind_udp4(rtp_port), 0);
    EXPECT_EQ(bind_udp4(rtp_port + 1), 0);
    EXPECT_EQ(call_port::find_channel(lp, watched, channel_listener), -1);
    EXPECT_EQ(call_port::find_channel(bp, watched, channel_destination), -1);
    EXPECT_EQ(bp.listeners.count(watched), 0u);
    EXPECT_EQ(find_call_port(str("watched"), str("w"), str()), -1);
    EXPECT_EQ(call_port_map_size(), 2);
    for (int s : {listener, bridged}) {
        const call_port& other = call_ports[s];
        EXPECT_EQ(other.rtp_destinations.count(watched), 0u);
        EXPECT_EQ(other.listeners.count(watched), 0u);
        EXPECT_NE(other.peer, watched);
        for (const media_channel& ch : other.channels)
            EXPECT_NE(ch.source, watched);
    }
    call_port::release(listener);
    call_port::release(bridged);
    EXPECT_EQ(call_port_map_size(), 0);
}

// The AnonHugePages of the mapping that holds address, in kB; -1 when
// /proc/self/smaps does not list it.
long huge_kb_of_mapping(const void* address)
{
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long from = 0, to = 0;
        if (sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(':') > line.find(' ')) {
            inside = (uintptr_t)address >= from && (uintptr_t)address < to;
            continue;
        }
        long kb = 0;
        if (inside && sscanf(line.c_str(), "AnonHugePages: %ld kB", &kb) == 1)
            return kb;
    }
    return -1;
}

// The table moved onto huge pages keeps every port as it was; when the
// kernel says it moved them, the table's mapping holds huge pages.
TEST_F(port_slots, the_table_moved_onto_huge_pages_keeps_its_ports)
{
    int a = allocate_call_port(str("huge-call"), str("1"));
    ASSERT_GE(a, 0);
    call_ports[a].rx_packets = 77;
    call_ports[call_port_slots - 1].tx_seq = 4242;
    bool moved = call_ports_on_huge_pages();
    EXPECT_EQ(call_ports[a].index, a);
    EXPECT_EQ(call_ports[a].rx_packets, 77u);
    EXPECT_EQ(call_ports[call_port_slots - 1].tx_seq, 4242u);
    EXPECT_EQ(find_call_port(str("huge-call"), str("1"), str()), a);
    call_ports[call_port_slots - 1].tx_seq = 0;
    if (!moved)
        GTEST_SKIP() << "the kernel keeps the table on small pages here";
    EXPECT_GE(huge_kb_of_mapping(&call_ports[call_port_slots / 2]), 2048);
}

TEST_F(port_slots, release_outside_the_table_does_nothing)
{
    int slot = open_dialog("kept", "k", "");
    call_port::release(-1);
    call_port::release(call_port_slots);
    EXPECT_EQ(call_port_map_size(), 1);
    EXPECT_FALSE(call_port::is_free(call_ports[slot]));
    EXPECT_TRUE(seen().empty());
    EXPECT_EQ(dialog_cseqs.count(str("kept k")), 1u);
}

}
