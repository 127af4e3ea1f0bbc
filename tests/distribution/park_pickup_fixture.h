// tests/distribution/park_pickup_fixture.h -- the accounts of the ivr tests
// (tests/ivr/ivr_fixture.h) with two park orbits and a conference room in
// example.org, the park, pickup and intercept table and the attendant filled
// as at start-up, and helpers that lay out calls as rows:
//   account 21 "701" orbit (orbits row 1), 22 "702" orbit (orbits row 2),
//   account 23 "800" conference room; 11 "123" parks to "701 702".
#pragma once

#include <string>
#include <vector>

#include "../common/ivr_wiring.h"
#include "../ivr/ivr_fixture.h"
#include "calls/command_builders.h"
#include "distribution/park_pickup_entries.h"

class park_pickup_test : public ivr_test {
protected:
    void SetUp() override
    {
        ivr_test::SetUp();
        set_log_level(9);
        wire_ivr_helpers();
        park_pickup_calls = park_pickup_entries();
        set_setting_raw(setting_web_console_disabled, str("true"));
        add_account(21, 1, "701", "orbits", 1);
        add_account(22, 1, "702", "orbits", 2);
        add_account(23, 1, "800", "conferences", 1);
        set_row(orbits, 1, {{"name", "Orbit 1"}});
        set_row(orbits, 2, {{"name", "Orbit 2"}});
        set_row(extensions, 1, {{"orbits", "701 702"}});
        rebuild_all_domain_indexes();
    }
    void TearDown() override
    {
        park_pickup_calls = park_pickup_hooks();
        ivr_test::TearDown();
    }

    // The call tables make rows only by new_row: the row of that id, made
    // next (ids only grow).
    static void make_row(table& t, int row)
    {
        if (t.has_row(row))
            return;
        if (t.next_id < row)
            t.next_id = row;
        t.new_row(false);
        EXPECT_TRUE(t.has_row(row)) << row;
    }
    // A leg row of the call: bus name, account (0: none), state.
    static void add_leg(int leg, int call, const std::string& id, int account, const std::string& state)
    {
        make_row(legs, leg);
        set_row(legs, leg, {{"ref", std::to_string(call)}, {"id", id},
                            {"ext", account == 0 ? std::string() : std::to_string(account)}, {"state", state}});
    }
    // A call object of example.org with its primary leg and the given cells.
    static void add_call(int call, int primary_leg, const row_cells& cells)
    {
        make_row(cobjs, call);
        set_row(cobjs, call, {{"leg", std::to_string(primary_leg)}, {"domain", "1"}});
        set_row(cobjs, call, cells);
    }
    // 123's call: leg 1 (123, "holding" unless given) and leg 2 (the held
    // party), its hold begun at the wall-clock text.
    static void add_held_call(int call, int first_leg, const std::string& hold_start,
                              const std::string& state = "holding")
    {
        add_leg(first_leg, call, "p" + std::to_string(call), 11, state);
        add_leg(first_leg + 1, call, "h" + std::to_string(call), 0, "onhold");
        add_call(call, first_leg, {{"type", "attendant"}, {"is", "connected"}, {"hs", hold_start}});
    }
    // A call already parked on the orbit account (nobody's reminder).
    static void add_parked_call(int call, int leg, int orbit_account)
    {
        add_leg(leg, call, "parked" + std::to_string(call), 0, "connected");
        add_call(call, leg, {{"type", "orbit"}, {"iu", std::to_string(orbit_account)}});
    }

    // The bodies queued for the core since the last call.
    std::vector<std::string> bodies()
    {
        std::vector<std::string> out;
        for (const std::string& text : take_queued())
            out.push_back(body_of(text));
        return out;
    }
    static int count_with(const std::vector<std::string>& list, const std::string& part)
    {
        int n = 0;
        for (const std::string& s : list)
            n += s.find(part) != std::string::npos;
        return n;
    }
    static int count_with_all(const std::vector<std::string>& list, const std::vector<std::string>& parts)
    {
        int n = 0;
        for (const std::string& s : list) {
            bool all = true;
            for (const std::string& p : parts)
                all = all && s.find(p) != std::string::npos;
            n += all;
        }
        return n;
    }
    static std::string joined(const std::vector<std::string>& list)
    {
        std::string out;
        for (const std::string& s : list)
            out += s + "\n";
        return out;
    }
    static std::string body(const str& b) { return text_of(b); }
};
