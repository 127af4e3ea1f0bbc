// tests/calls/call_ending_fixture.h -- on the call model's tables: call
// objects and legs made as the call model makes them, the command bodies
// queued for the core, and the recorded calls logged meanwhile
// (tests/common/call_recorder.h).
#pragma once

#include <string>
#include <vector>

#include "calls/calls.h"
#include "call_model_fixture.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "tests/common/attendant_recorder.h"
#include "tests/common/call_recorder.h"
#include "tests/common/acd_recorder.h"
#include "tests/common/console_recorder.h"
#include "tests/common/csta_event_recorder.h"
#include "tests/common/hoot_recorder.h"
#include "tests/common/hunt_recorder.h"
#include "tests/common/tapi_recorder.h"

class call_ending_test : public call_model_test {
protected:
    void SetUp() override
    {
        call_model_test::SetUp();
        set_log_category(1, true);
        // The call model's own tests see which attendant entry ran.
        record_attendant_entries();
        record_hunt_entries();
        record_acd_entries();
        record_hoot_entries();
        record_console_entries();
        record_csta_event_entries();
        record_tapi_entries();
    }

    void TearDown() override
    {
        rtimestamp_pin(0);
        tapi_calls = {};
        call_model_test::TearDown();
    }

    static str s(const std::string& text) { return str(text.data(), (int)text.size()); }

    static int make_call(const char* type, const char* state, int domain = 0)
    {
        int call = cobjs.new_row(false);
        cobjs.set(call, column::type, type, false, false);
        cobjs.set(call, column::state, state, false, false);
        if (domain != 0)
            cobjs.set(call, column::domain, str::format("%d", domain), false, false);
        return call;
    }

    // An incoming leg of the call on port bus_id.
    static int add_leg(int call, const char* bus_id)
    {
        return new_leg(true, bus_id, s(std::string("sip-") + bus_id), "<sip:a@b>", "<sip:c@d>", call, false);
    }

    // An extension account: its users row naming an extensions row.
    static int make_extension()
    {
        int row = extensions.new_row(false);
        int account = users.new_row(false);
        users.set(account, column::type, "extensions", false, false);
        users.set(account, column::id, str::format("%d", row), false, false);
        return account;
    }

    // The bodies queued since the last call, in order.
    static std::vector<std::string> bodies()
    {
        std::vector<std::string> out;
        for (const std::string& t : take_queued())
            out.push_back(body_of(t));
        return out;
    }

    static std::string body(const str& b) { return text_of(b); }

    static std::string joined(const std::vector<std::string>& lines)
    {
        std::string out;
        for (const std::string& l : lines)
            out += l + "\n";
        return out;
    }
};
