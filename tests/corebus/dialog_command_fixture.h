// tests/corebus/dialog_command_fixture.h -- the dialog control commands as the
// application sends them: a command text through the real dispatcher, legs
// whose peers are UDP sockets on the loopback (tests/media/leg_fixture.h),
// the events the commands cause read from the event queue, and the SIP
// worker's timers fired by hand.
#pragma once

#include <string>
#include <vector>

#include "corebus/command_dispatch.h"
#include "corebus/start_dialog.h"
#include "corebus/dialog_events.h"
#include "media/port_media.h"
#include "tests/corebus/bus_test_util.h"
#include "tests/media/leg_fixture.h"

class dialog_command_test : public leg_test {
protected:
    std::unique_ptr<leg_peer> callee = std::make_unique<leg_peer>();

    void SetUp() override
    {
        leg_test::SetUp();
        bus_reset_queues();
        hold_srv_run_mutex_as_dispatcher();
        call_port_events.dialog_timeout_report = event_dialog_timeout_report;
    }
    void TearDown() override
    {
        // The legs still open end with the lock held, as every hang-up does.
        leg_test::TearDown();
        release_srv_run_mutex_of_dispatcher();
        call_port_events.dialog_timeout_report = nullptr;
        take_events();
    }

    // Runs one command of that name with the given field elements.
    static void run_command(const std::string& name, const std::string& fields)
    {
        dispatch_sns_command(str_of("<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                                    "xmlns:sns=\"http://bus.pbx.invalid/pbx\"><env:Body><sns:" + name + ">" +
                                    fields + "</sns:" + name + "></env:Body></env:Envelope>"));
        // The SIP worker's job that starts a StartDialog's leg.
        start_dialog_run_pending();
    }
    static std::string field(const std::string& name, const std::string& value)
    {
        return "<" + name + ">" + value + "</" + name + ">";
    }
    static std::string leg(int slot) { return field("CallID", std::to_string(slot)); }
    // The body of a message as the peer got it.
    static std::string body_of(const std::string& message)
    {
        size_t at = message.find("\r\n\r\n");
        return at == std::string::npos ? "" : message.substr(at + 4);
    }
    // Forgets the log lines so far. An immediate repeat of a line is only
    // counted, so a line of the test's own goes first.
    static void forget_log()
    {
        log_message(0, 0, str("next case"), str::null);
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
    }

    // An answered outbound leg to the callee.
    int dialog_leg(const char* call_id) { return answered_leg(*callee, call_id); }

    // The DialogTimoutReport elements posted since the last call, in order.
    static std::vector<std::string> timeout_reports() { return take_event_elements("sns:DialogTimoutReport"); }
    static std::string report_of(int slot, const std::string& arg1, const std::string& arg2)
    {
        return "<sns:DialogTimoutReport><Call-ID>" + std::to_string(slot) + "</Call-ID><Arg1>" + arg1 +
               "</Arg1><Arg2>" + arg2 + "</Arg2></sns:DialogTimoutReport>";
    }
    // Fires the SIP worker's timers in due order until the port has no timer
    // of that name left (at most a bounded number of firings).
    static void fire_until_gone(int slot, const std::string& name)
    {
        for (int i = 0; i < 200 && call_ports[slot].dialog_timers.count(str_of(name)); i++)
            sip_thread_queue.fire_next();
    }
    // Fires whatever the SIP worker has queued, a bounded number of times.
    static void fire_everything()
    {
        for (int i = 0; i < 500 && !queue_is_empty(); i++)
            sip_thread_queue.fire_next();
    }
    // One run of the SIP worker: every entry due by now, in due order (a
    // bounded number of them).
    static void fire_due()
    {
        rtimestamp now;
        uint32_t sequence = 0;
        for (int i = 0; i < 500 && sip_thread_queue.time_to_next(now, sequence) == 0; i++)
            sip_thread_queue.fire_next();
    }
    static bool queue_is_empty()
    {
        timeout_mutex.lock();
        bool empty = sip_thread_queue.entries.empty();
        timeout_mutex.unlock();
        return empty;
    }
    // A re-INVITE is made for a bridge: the leg gets a partner port that has
    // answered its own peer, so the leg (whose offer was answered) offers
    // anew. An outbound leg sends descriptions only in a state the
    // application set: 200 here, as SetDialogState gives it.
    static void bridge_to_answered_partner(int slot)
    {
        call_ports[slot].state_code = 200;
        int partner = open_dialog("partner-leg", "pl", "pr");
        call_ports[partner].oa_state = 5;
        call_ports[slot].oa_state = 2;
        call_port_connect_ports(call_ports[slot], {partner});
        call_port_connect_ports(call_ports[partner], {slot});
    }
};
