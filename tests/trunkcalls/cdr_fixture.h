// tests/trunkcalls/cdr_fixture.h -- the call model's tables as after start-up
// (the record tables with their directories), a domain with its accounts and
// trunk, call objects and legs made as the call model makes them, the mail
// senders wired as at start-up (the mail stays in spool/), a fresh
// voice-quality picture, and two time zones.
#pragma once

#include <string>
#include <vector>

#include "../calls/call_model_fixture.h"
#include "accounts/timezones.h"
#include "calls/calls.h"
#include "db/column_names.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/common/email_record.h"
#include "tests/common/email_wiring.h"
#include "trunkcalls/cdr_record.h"
#include "trunkcalls/quality_graph.h"
#include "trunkcalls/trunkcalls.h"

class cdr_test : public call_model_test {
protected:
    int domain = 0;
    int ext_201 = 0;
    int ext_202 = 0;
    int trunk = 0;

    void SetUp() override
    {
        call_model_test::SetUp();
        set_log_category(9, true);
        set_log_category(11, true);
        read_timezones("<timezones><zone name=\"GMT\"><gmt_offset>0</gmt_offset></zone>"
                       "<zone name=\"Plus2\"><gmt_offset>7200</gmt_offset></zone></timezones>");
        set_setting_raw(setting_timezone, str("GMT"));
        set_setting_raw(setting_cdr_keep, str("7d"));
        set_setting_raw(setting_soap_cdr_adr, str());
        set_setting_raw(setting_cdr_format, str("$w$5e$10c$5d"));
        // The record files' defaults of a fresh working directory.
        set_setting_raw(setting_cdr_file_name, str("$c/$m/$d.csv"));
        set_setting_raw(setting_cdr_field_seperator, str(","));
        wire_email_notices();
        forget_quality_graph();
        domain = make_domain("example.com", "Plus2");
        ext_201 = make_account(domain, "201");
        ext_202 = make_account(domain, "202");
        trunk = trunks.new_row(false);
        trunks.set(trunk, column::name, "Carrier A&B", false, false);
        trunks.set(trunk, column::domain, decimal(domain), false, false);
    }
    void TearDown() override
    {
        forget_quality_graph();
        email_senders = email_sender_hooks{};
        email_notices = email_notice_hooks{};
        call_model_test::TearDown();
    }

    static int make_domain(const char* name, const char* zone)
    {
        int row = domains.new_row(false);
        domains.set(row, column::name, name, false, false);
        domains.set(row, column::tz, zone, false, false);
        return row;
    }

    // An extension account known by the name in the domain.
    static int make_account(int domain_id, const char* name)
    {
        int detail = extensions.new_row(false);
        int account = users.new_row(false);
        int alias = user_alias.new_row(false);
        user_alias.set(alias, column::name, name, false, false);
        user_alias.set(alias, column::domain, decimal(domain_id), false, false);
        user_alias.set(alias, column::user, decimal(account), false, false);
        users.set(account, column::type, "extensions", false, false);
        users.set(account, column::id, decimal(detail), false, false);
        users.set(account, column::domain, decimal(domain_id), false, false);
        users.set(account, column::alias, decimal(alias), false, false);
        return account;
    }

    // A call object of the domain with its primary Call-ID and parties.
    int make_call(const char* call_id, const char* from, const char* to)
    {
        int call = cobjs.new_row(false);
        cobjs.set(call, column::id, call_id, false, false);
        cobjs.set(call, column::from, from, false, false);
        cobjs.set(call, column::to, to, false, false);
        cobjs.set(call, column::domain, decimal(domain), false, false);
        cobjs.set(call, column::type, "attendant", false, false);
        return call;
    }

    // A leg of the call started start_s seconds after the fixture's start,
    // answered connect_s seconds after it (-1: never); the wall clock stays
    // where it was.
    static int make_leg(int call, bool inbound, const char* call_id, long start_s, long connect_s)
    {
        int leg = new_leg(inbound, str(call_id), str(call_id), "<sip:a@b>", "<sip:c@d>", call, false);
        legs.set(leg, column::start, walltime(start_ms + (uint64_t)start_s * 1000).to_text(), false, false);
        if (connect_s >= 0)
            legs.set(leg, column::connect, walltime(start_ms + (uint64_t)connect_s * 1000).to_text(), false, false);
        return leg;
    }

    // The mail queued so far, in order (the working directory's spool).
    static std::vector<spooled_mail> mails() { return spooled_mails("."); }

    static std::string seconds_text(uint64_t seconds_after_start)
    {
        return std::to_string(start_ms / 1000 + seconds_after_start);
    }
};
