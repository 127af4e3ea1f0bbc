// The names of the call ports on the bus: a slot's next dialog gets a new
// name, a name of its earlier dialog resolves to nothing, and the generation
// wraps below the numbers a name may take.
#include <algorithm>

#include "media/call_port_names.h"
#include "tests/common/text.h"
#include "tests/media/call_port_fixture.h"

namespace call_port_names_test {

class port_names : public call_port_test {
protected:
    // Frees the slot and has the next allocation take it again.
    static int reuse(int slot, const char* call_id)
    {
        call_port::release(slot);
        call_port_cursor = slot;
        return allocate_call_port(str(call_id), str("t"));
    }
    static str name_text(int name) { return str(name, 1); }
};

TEST_F(port_names, a_slots_next_dialog_has_a_new_name_and_the_old_name_finds_nothing)
{
    int first = open_dialog("first-call", "l1", "");
    ASSERT_EQ(first, 0);
    EXPECT_EQ(call_port_name(first), 0) << "a fresh process names its first ports by their slots";
    int other = open_dialog("other-call", "l2", "");
    ASSERT_EQ(other, 1);

    ASSERT_EQ(reuse(first, "second-call"), first);
    int second_name = call_port_name(first);
    EXPECT_EQ(second_name, first + call_port_slots);
    ASSERT_EQ(reuse(first, "third-call"), first);
    int third_name = call_port_name(first);
    EXPECT_EQ(third_name, first + 2 * call_port_slots);

    const struct {
        const char* label;
        str text;
        int slot;       // what find_call_port_index gives
        bool live;      // find_live_call_port finds the port
        bool ended;     // names a dialog its slot no longer holds
    } cases[] = {
        {"the first dialog's name", name_text(0), -1, false, true},
        {"the second dialog's name", name_text(second_name), -1, false, true},
        {"the dialog the slot holds", name_text(third_name), first, true, false},
        {"the same with blanks", str_of(" " + std::to_string(third_name) + " "), first, true, false},
        {"its SIP Call-ID", str("third-call"), first, true, false},
        {"a released dialog's Call-ID", str("second-call"), -1, false, false},
        {"the untouched slot's name", name_text(1), other, true, false},
        {"a generation not given yet", name_text(1 + call_port_slots), -1, false, false},
        {"a negative number", str("-3"), -1, false, false},
        {"32-bit wrap-around onto the live name", str_of(std::to_string(4294967296ull + third_name)), -1, false,
         false},
        {"a free slot never used", name_text(300), 300, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call_port_name_has_ended(c.text), c.ended) << c.label;
        EXPECT_EQ(find_call_port_index(c.text), c.slot) << c.label;
        EXPECT_EQ(find_live_call_port(c.text) != nullptr, c.live) << c.label;
        EXPECT_EQ(find_live_call_port_slot(c.text), c.live ? c.slot : -1) << c.label;
    }
    // What SendRefer puts in its Call-ID: a number as given, a Call-ID the
    // name of its port.
    EXPECT_EQ(find_call_port_name(str("third-call")), third_name);
    EXPECT_EQ(find_call_port_name(name_text(0)), 0);
    EXPECT_EQ(find_call_port_name(str("no-such-call")), -1);
}

TEST_F(port_names, the_port_keeps_its_name_until_the_slot_is_taken_again)
{
    int slot = open_dialog("ending", "l", "");
    ASSERT_GE(slot, 0);
    ASSERT_EQ(reuse(slot, "next"), slot);
    int name = call_port_name(slot);
    // The events of a released port (DialogEND after the release) still
    // carry the name its dialog had.
    call_port::release(slot);
    EXPECT_EQ(call_port_name(slot), name);
    EXPECT_EQ(seen().back(), "end " + std::to_string(slot));
    EXPECT_EQ(find_call_port_index(name_text(name)), slot);
    EXPECT_EQ(find_live_call_port(name_text(name)), nullptr) << "a free slot is no leg";
    EXPECT_EQ(call_port_name(-1), -1);
    EXPECT_EQ(call_port_name(call_port_slots), call_port_slots);
}

// The loop stands for a million calls in one slot. A full release of each
// would take seconds; the slot is only handed back, as release leaves it for
// allocation (free, out of the map).
static void hand_back(int slot)
{
    call_port_map.clear();
    call_ports[slot].index = -1;
    call_ports[slot].in_use = false;
}

TEST_F(port_names, the_generation_wraps_below_two_to_the_thirty_one)
{
    const int slot = 5;
    call_port_cursor = slot;
    ASSERT_EQ(allocate_call_port(str("wrap"), str("t")), slot);
    int highest = 0;
    for (int g = 1; g < call_port_generation_wrap; g++) {
        hand_back(slot);
        call_port_cursor = slot;
        ASSERT_EQ(allocate_call_port(str("wrap"), str("t")), slot);
        highest = std::max(highest, call_port_name(slot));
    }
    EXPECT_EQ(highest, slot + call_port_slots * (call_port_generation_wrap - 1));
    EXPECT_EQ(call_port_name(slot), highest);
    EXPECT_LT(highest, 1 << 29);
    EXPECT_EQ(find_call_port_index(name_text(highest)), slot);
    // The next dialog starts the count again; the last name is stale, and a
    // number past the last generation names nothing.
    ASSERT_EQ(reuse(slot, "wrap"), slot);
    EXPECT_EQ(call_port_name(slot), slot);
    EXPECT_EQ(find_call_port_index(name_text(slot)), slot);
    EXPECT_EQ(find_call_port_index(name_text(highest)), -1);
    EXPECT_EQ(call_port_slot_of_name(slot + call_port_slots * call_port_generation_wrap), -1);
    EXPECT_EQ(call_port_map_size(), 1);
}

} // namespace call_port_names_test
