// tests/calls/call_model_fixture.h -- the call tables and the large tables
// (cdri, adrbook) with their directories as after start-up, log categories 0
// and 3 stored, and the wall clock pinned at start_ms.
#pragma once

#include <string>

#include "calls_fixture.h"
#include "caller_recording_table.h"
#include "conference_recording_table.h"
#include "extcall_recording_table.h"
#include "ivrnode_recording_table.h"
#include "mailbox_recording_table.h"
#include "service_flag_recording_table.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "tests/common/rooms_wiring.h"

class call_model_test : public calls_test {
protected:
    static constexpr uint64_t start_ms = 1797204600000ull;   // 2026-12-13 23:30:00 UTC

    void SetUp() override
    {
        calls_test::SetUp();
        load_large_tables(nullptr);   // cdri and adrbook get their directories
        set_log_category(0, true);
        set_log_category(3, true);
        walltime_pin(start_ms);
        record_extcall_script();
        record_caller_script();
        record_service_flag_script();
        record_conference_script();
        record_ivrnode_script();
        record_mailbox_script();
        wire_mailbox_messages();
        forget_log(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override
    {
        clear_extcall_script();
        clear_caller_script();
        clear_service_flag_script();
        clear_conference_script();
        clear_ivrnode_script();
        clear_mailbox_script();
        mailbox_message_calls = {};
        walltime_pin(0);
        calls_test::TearDown();
    }

    // Forgets the stored lines and logs a line naming the case, so that the
    // log's repeat suppression never swallows the first line of a case.
    static void forget_log(const std::string& next_case = "")
    {
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
        log_message(0, 0, str::format("Test case %s", str(next_case.c_str())), str::null);
    }

    static void at(uint64_t ms_after_start) { walltime_pin(start_ms + ms_after_start); }

    static std::string cell(const table& t, int row, const char* column) { return text_of(t.get(row, column)); }

    static str decimal(int n) { return str(n, 0); }
};
