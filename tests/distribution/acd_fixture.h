// tests/distribution/acd_fixture.h -- the ACD agent code in process: the
// registration fixture's accounts of domain 1 ("localhost": 1 "41", 2 "42",
// 3 "43", ...) with 13 "40" and 14 "51", and two ACD queues, 20 "500"
// (`acds` row 20) and 21 "501" (`acds` row 21), both with `jump` "4*"; the
// wall clock pinned by the test.
#pragma once

#include <cstdio>
#include <string>

#include "accounts/alias_index.h"
#include "accounts/timezones.h"
#include "accounts/timezones_builtin.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/acd_agents.h"
#include "runtime/log.h"
#include "tests/common/text.h"
#include "tests/common/utc_time.h"
#include "tests/registrar/registration_fixture.h"

class acd_test : public registration_test {
protected:
    static constexpr int agent41 = 1, agent42 = 2, agent40 = 13, agent51 = 14;
    static constexpr int queue500 = 20, queue501 = 21;

    void SetUp() override
    {
        registration_test::SetUp();
        add_acd_rows();
        rebuild_all_domain_indexes();
        acd_agent_calls = acd_agent_entries();
        read_timezones(str(builtin_timezones_xml, builtin_timezones_xml_length));
        set_log_category(3, true);
        walltime_pin((uint64_t)utc_seconds(2026, 12, 15, 8, 0, 0) * 1000);
    }

    void TearDown() override
    {
        acd_agent_calls = acd_agent_hooks{};
        set_log_category(3, false);
        registration_test::TearDown();
    }

    static void add_acd_rows()
    {
        memory_account(agent40, "extensions", "40");
        memory_account(agent51, "extensions", "51");
        extensions.set(agent40, column::password, "pw40", false, false);
        extensions.set(agent51, column::password, "pw51", false, false);
        memory_account(queue500, "acds", "500");
        memory_account(queue501, "acds", "501");
        acds.set(queue500, column::jump, "4*", false, false);
        acds.set(queue501, column::jump, "4*", false, false);
    }

    // An account of domain 1 whose detail row has the account's id.
    static void memory_account(int id, const char* type, const char* name)
    {
        str account(id, 0);
        users.set(id, column::alias, account, false, false);
        users.set(id, column::domain, "1", false, false);
        users.set(id, column::type, type, false, false);
        users.set(id, column::id, account, false, false);
        user_alias.set(id, column::user, account, false, false);
        user_alias.set(id, column::domain, "1", false, false);
        user_alias.set(id, column::name, name, false, false);
    }

    static void at(int day, int hour, int minute)
    {
        walltime_pin((uint64_t)utc_seconds(2026, 12, day, hour, minute, 0) * 1000);
    }

    static std::string cell(table& t, int row_id, const char* column) { return text_of(t.get(row_id, column)); }
    static std::string agents(int queue) { return cell(acds, queue, "agents"); }
    static void set_queue(int queue, const char* column, const char* value)
    {
        acds.set(queue, column, value, false, false);
    }

    // The `login` rows in row-id order as "e g s n r" lines, times as the
    // hour and minute of the day ("" when empty).
    static std::string login_rows()
    {
        std::string out;
        for (int id = login.first_row_id(); id != 0; id = login.next_row_id(id)) {
            out += cell(login, id, "e") + " " + cell(login, id, "g") + " " + clock_of(cell(login, id, "s")) + " " +
                   clock_of(cell(login, id, "n")) + " " + cell(login, id, "r") + "\n";
        }
        return out;
    }

    static std::string clock_of(const std::string& stamp)
    {
        if (stamp.empty())
            return "-";
        long seconds = std::stol(stamp.substr(0, stamp.find('.')));
        char text[16];
        snprintf(text, sizeof text, "%02ld:%02ld", seconds / 3600 % 24, seconds / 60 % 60);
        return text;
    }

    // The level of each stored line holding the part, joined by blanks.
    static std::string levels_of(const std::string& part)
    {
        std::string out;
        log_mutex.lock();
        for (const log_entry& e : log_entries)
            if (text_of(e.text).find(part) != std::string::npos)
                out += (out.empty() ? "" : " ") + std::to_string(e.level);
        log_mutex.unlock();
        return out;
    }

    // The stored lines emptied; a line of its own first, so that the next
    // line is stored even when it repeats the last one.
    static void clear_log()
    {
        log_message(0, 0, "next case", str::null);
        log_writer_drain();
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
    }
};
