// tests/webcontent/console_fixture.h -- the tables of the console tests in
// this process: accounts of two domains with their aliases and detail rows,
// call objects and legs, web sessions, and the console setting on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/text.h"
#include "../db/schema_test_support.h"
#include "accounts/alias_index.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/http_sessions.h"

class console_test : public schema_test {
protected:
    void SetUp() override
    {
        schema_test::SetUp();
        domain_alias_index.clear();
        start_up();
        http_session_map.clear();
        set_setting_raw(setting_web_console_disabled, "false");
    }

    void TearDown() override
    {
        http_session_map.clear();
        set_setting_raw(setting_web_console_disabled, "false");
        schema_test::TearDown();
    }

    // An account whose detail row (in the table of its type) has the same id.
    static void account(int id, int domain, const char* type, const char* name)
    {
        str account_id(id, 0);
        users.set(id, column::alias, account_id, false, false);
        users.set(id, column::domain, str(domain, 0), false, false);
        users.set(id, column::type, type, false, false);
        users.set(id, column::id, account_id, false, false);
        user_alias.set(id, column::user, account_id, false, false);
        user_alias.set(id, column::domain, str(domain, 0), false, false);
        user_alias.set(id, column::name, name, false, false);
        update_domain_alias_index(domain);
    }

    // An extension with the given cells of its `extensions` row.
    static void extension(int id, int domain, const char* name,
                          const std::vector<std::pair<const char*, std::string>>& cells = {})
    {
        account(id, domain, "extensions", name);
        extensions.set(id, column::dnd, "false", false, false);
        for (const auto& cell : cells)
            extensions.set(id, cell.first, str_of(cell.second), false, false);
    }

    // The row of that id, made with new_row when it is missing: the call
    // tables create no row on a write.
    static void ensure_row(table& t, int id)
    {
        if (t.has_row(id))
            return;
        int saved = t.next_id;
        t.next_id = id;
        t.new_row(false);
        t.next_id = saved > id + 1 ? saved : id + 1;
    }

    static void call(int id, int domain, const char* type, const char* from, const char* to, int ringing = 0)
    {
        ensure_row(cobjs, id);
        cobjs.set(id, column::domain, str(domain, 0), false, false);
        cobjs.set(id, column::type, type, false, false);
        cobjs.set(id, column::from, from, false, false);
        cobjs.set(id, column::to, to, false, false);
        cobjs.set(id, column::ss, "2026-12-16 10:00:00", false, false);
        if (ringing != 0)
            cobjs.set(id, column::ia, str(ringing, 0), false, false);
    }

    static void leg(int id, int call_object, const char* leg_id, const char* state, const char* from = "")
    {
        ensure_row(legs, id);
        legs.set(id, column::ref, str(call_object, 0), false, false);
        legs.set(id, column::id, leg_id, false, false);
        legs.set(id, column::state, state, false, false);
        legs.set(id, column::from, from, false, false);
    }

    // A web session of the account in the domain; its id.
    static std::string console_session(int domain, int account)
    {
        http_session session;
        session.level = 2;
        session.variables["domain"] = str(domain, 0);
        session.variables["id"] = str(account, 0);
        str id = new_http_session_id();
        add_http_session(id, session, 600);
        return text_of(id);
    }
};
