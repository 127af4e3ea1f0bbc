// tests/rooms/rooms_fixture.h -- the call model's tables with the accounts of
// tests/ivr/ivr_fixture.h, the rooms/ hook tables wired as the daemon does,
// a mailbox call of account 13 ("200") and helpers for `messages` rows and
// the bus commands queued for the core. The mailbox-full notice is caught
// here (its arguments); the voicemail notice and the cell-phone call are
// caught as lines "to=message:<row>\tsubject=voicemail\t" and
// "to=cell:<account>\t" (mailbox_notices_text).
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../ivr/ivr_fixture.h"
#include "accounts/email_notice_hooks.h"
#include "accounts/mailbox_notice_hooks.h"
#include "calls/calls.h"
#include "db/column_names.h"
#include "rooms/mailbox.h"
#include "rooms/mailbox_messages.h"
#include "rooms/pin_guard.h"
#include "runtime/files.h"
#include "tests/common/ivr_wiring.h"

inline std::vector<std::pair<int, int>>& rooms_full_notices()
{
    static std::vector<std::pair<int, int>> notices;
    return notices;
}

inline bool rooms_record_full_notice(int account, int count)
{
    rooms_full_notices().push_back({account, count});
    return true;
}

inline std::vector<std::pair<int, int>>& rooms_missed_notices()
{
    static std::vector<std::pair<int, int>> notices;
    return notices;
}

inline void rooms_record_missed_notice(int account, int call_object)
{
    rooms_missed_notices().push_back({account, call_object});
}

inline std::string& rooms_mailbox_notices()
{
    static std::string text;
    return text;
}

inline void rooms_record_voicemail_email(int message_id)
{
    rooms_mailbox_notices() += "to=message:" + std::to_string(message_id) + "\tsubject=voicemail\t\n";
}

inline void rooms_record_cell_call(int account_id)
{
    rooms_mailbox_notices() += "to=cell:" + std::to_string(account_id) + "\t\n";
}

class rooms_test : public ivr_test {
protected:
    static constexpr int owner = 13;   // "200", extensions row 2, example.org

    void SetUp() override
    {
        ivr_test::SetUp();
        // Wrong PINs of earlier tests count no more.
        pin_guard_clear();
        wire_ivr_helpers();
        mailbox_message_calls = mailbox_message_entries();
        mailbox_script = mailbox_script_entries();
        rooms_full_notices().clear();
        rooms_missed_notices().clear();
        email_notices.mailbox_full = rooms_record_full_notice;
        email_notices.missed_call = rooms_record_missed_notice;
        rooms_mailbox_notices().clear();
        mailbox_notice_calls.voicemail_email = rooms_record_voicemail_email;
        mailbox_notice_calls.cell_mwi_call = rooms_record_cell_call;
        set_log_category(3, true);
    }

    void TearDown() override
    {
        email_notices.mailbox_full = nullptr;
        email_notices.missed_call = nullptr;
        mailbox_notice_calls = {};
        mailbox_message_calls = {};
        mailbox_script = {};
        ivr_test::TearDown();
    }

    int call = 0;
    int leg = 0;

    // A call in 200's mailbox from the leg "sip-41" (Call-ID "cid-41").
    void make_mailbox_call(int caller_account = 0)
    {
        call = cobjs.new_row(false);
        cobjs.set(call, column::type, "mailbox", false, false);
        cobjs.set(call, column::iu, decimal(owner), false, false);
        cobjs.set(call, column::from, "<sip:41@example.org>", false, false);
        cobjs.set(call, column::to, "<sip:200@example.org>", false, false);
        leg = new_leg(true, "41", "cid-41", "<sip:41@example.org>", "<sip:200@example.org>", call, false);
        cobjs.set(call, column::leg, decimal(leg), false, false);
        if (caller_account)
            legs.set(leg, column::ext, decimal(caller_account), false, false);
        take_queued();
    }

    // A `messages` row of the account with its cells; a file of the bytes
    // when they are given.
    static int add_message(int account, const char* type, const char* is_new, const std::string& audio = "x",
                           const char* file = nullptr)
    {
        int row = messages.new_row(false);
        str name = file ? str(file) : str::format("recordings/msg%d.wav", row);
        set_row(messages, row, {{"user", std::to_string(account)}, {"type", type}, {"new", is_new},
                                {"filename", text_of(name)}, {"start", text_of(walltime_now().to_text())}});
        if (!audio.empty())
            write_file(str(audio.c_str()), name);
        return row;
    }

    // The bodies of the commands queued since the last call, joined.
    static std::string queued_text()
    {
        std::string all;
        for (const std::string& text : take_queued())
            all += body_of(text) + "\n";
        return all;
    }

    static std::string mailbox_notices_text() { return rooms_mailbox_notices(); }

    static int count_in(const std::string& text, const std::string& part)
    {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            n++;
        return n;
    }

    std::string state() const { return cell(cobjs, call, "is"); }
};
