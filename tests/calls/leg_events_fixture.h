// tests/calls/leg_events_fixture.h -- a call of one script type with its
// caller's leg and the legs it rings, on the call model's tables, and the
// core's events on those legs given to the application's end of the bus in
// process: what went out to the core, what the rows hold, what was logged.
#pragma once

#include <string>
#include <vector>

#include "call_ending_fixture.h"
#include "calls/command_builders.h"
#include "calls/sns_bus.h"
#include "corebus/bus_envelope.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "tests/common/ivr_wiring.h"

class leg_events_test : public call_ending_test {
protected:
    static constexpr int64_t start_ns = 1000000000000ll;   // the monotonic clock, pinned

    void SetUp() override
    {
        call_ending_test::SetUp();
        // The answers ask ivr/ for the ringing code and the spoken prompts,
        // as the daemon does.
        wire_ivr_helpers();
        record_attendant_entries();
        record_hunt_entries();
        record_acd_entries();
        set_log_category(2, true);
        rtimestamp_pin(start_ns);
    }

    // A call of the type in a domain of its own; its caller's leg `caller`
    // (port "1", inbound) is its primary leg.
    struct call_under_test {
        int call = 0;
        int domain = 0;
        int caller = 0;
    };
    static call_under_test make_primary_call(const char* type, const char* state = "alerting")
    {
        call_under_test c;
        c.domain = domains.new_row(false);
        domains.set(c.domain, column::name, "example.com", false, false);
        c.call = make_call(type, state, c.domain);
        c.caller = add_leg(c.call, "1");
        cobjs.set(c.call, column::leg, decimal(c.caller), false, false);
        cobjs.set(c.call, column::from, "\"Ann\" <sip:2125551234@example.com>", false, false);
        return c;
    }

    // An account of the type ("extensions", "hunts", "acds") in the domain,
    // its row of that table and its primary alias named name.
    static int make_named_account(const char* type, const char* name, int domain)
    {
        table& details = find_table(type);
        int row = details.new_row(false);
        int alias = user_alias.new_row(false);
        user_alias.set(alias, column::name, name, false, false);
        user_alias.set(alias, column::domain, decimal(domain), false, false);
        int account = users.new_row(false);
        users.set(account, column::type, type, false, false);
        users.set(account, column::id, decimal(row), false, false);
        users.set(account, column::alias, decimal(alias), false, false);
        users.set(account, column::domain, decimal(domain), false, false);
        return account;
    }
    // The row of the account's own table (extensions, hunts, acds).
    static int detail_row(int account) { return users.get(account, column::id).to_int(); }

    // A leg the application placed for the call, on port bus_id.
    static int add_placed_leg(int call, const char* bus_id)
    {
        int leg = new_leg(false, bus_id, s(std::string("placed-") + bus_id), "<sip:a@b>", "<sip:c@d>", call, false);
        return leg;
    }

    static void set_cell(table& t, int row, const char* column, const std::string& value)
    {
        t.set(row, column, s(value), false, false);
    }

    // One event of the core, as its bus text, through the application's
    // dispatcher.
    static void deliver(const std::string& body)
    {
        dispatch_sns_event(bus_event_envelope(s(body)));
    }
    static void respond(const char* port, int code, const char* explanation = "")
    {
        deliver(std::string("<sns:DialogResponse><Call-ID>") + port + "</Call-ID><Code>" + std::to_string(code) +
                "</Code><Explanation>" + explanation + "</Explanation></sns:DialogResponse>");
    }
    static void key(const char* port, const char* keys)
    {
        deliver(std::string("<sns:DialogDTMF><Call-ID>") + port + "</Call-ID><DTMF>" + keys +
                "</DTMF></sns:DialogDTMF>");
    }
    static void hold(const char* port, const char* direction)
    {
        deliver(std::string("<sns:DialogHold><Call-ID>") + port + "</Call-ID><State>" + direction +
                "</State></sns:DialogHold>");
    }
    static void hang_up(const char* port, const char* report = "")
    {
        deliver(std::string("<sns:DialogHangup><Call-ID>") + port + "</Call-ID><Reason>bye</Reason><Report>" +
                report + "</Report></sns:DialogHangup>");
    }
    static void timer(const char* port, const char* arg1, const char* arg2 = "")
    {
        deliver(std::string("<sns:DialogTimoutReport><Call-ID>") + port + "</Call-ID><Arg1>" + arg1 +
                "</Arg1><Arg2>" + arg2 + "</Arg2></sns:DialogTimoutReport>");
    }

    // Expected command bodies, as the builders write them.
    static std::string state_body(const char* port, int code, const char* reason, const std::string& files = "",
                                  bool loop = false, bool dtmf = false)
    {
        return text_of(set_dialog_state_body(port, s(files), loop, false, false, str(), dtmf, code, reason, str(),
                                             false));
    }
    static std::string moh_off(const char* port) { return text_of(set_moh_file_body(port, str(), 0, -512)); }

    // The answer that bridges the answering leg with the caller's leg "1":
    // the losers first, then the bridge.
    static std::vector<std::string> bridge_bodies(const char* answering, const std::vector<const char*>& losers,
                                                  bool dtmf_caller = false)
    {
        std::vector<std::string> out = {text_of(clear_dialog_timeout_body("1"))};
        for (const char* loser : losers)
            out.push_back(state_body(loser, 1487, "Request Terminated"));
        out.push_back(moh_off(answering));
        out.push_back(moh_off("1"));
        out.push_back(state_body(answering, 200, "Ok"));
        out.push_back(state_body("1", 200, "Ok", "", false, dtmf_caller));
        out.push_back(text_of(connect_calls_body(answering, "1")));
        return out;
    }

    // How many stored log lines are exactly the text.
    static int lines_equal(const std::string& text)
    {
        int n = 0;
        for (const std::string& line : logged())
            n += line == text;
        return n;
    }
};
