// tests/calls/system_events_fixture.h -- the trunk and system events in
// process: a working directory of accounts, a trunk and a registration loaded
// as at start-up; the commands queued for the core, the log lines and the
// mail queued in the spool, the TAPI requests handed on.
//
// Domain 1 "localhost": extensions 41 (account 1, password pw41), 42
// (account 2), 43 (account 3, admin). Domain 2 "other.org": extension 51
// (account 9, password pw51). Registration row 1: Call-ID "reg-43" of 43's
// phone; row 2: Call-ID "reg-41" of 41's phone. Trunk row 4 "carrier".
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "../db/schema_test_support.h"
#include "calls_fixture.h"
#include "accounts/alias_index.h"
#include "corebus/bus_envelope.h"
#include "corebus/corebus.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/common/email_record.h"
#include "tests/common/email_wiring.h"
#include "tests/common/starcodes_wiring.h"
#include "tests/common/tapi_recorder.h"
#include "tests/common/text.h"

class system_events_test : public calls_test {
protected:
    std::vector<int> changed_settings;

    void SetUp() override
    {
        // The rows go down before the tables load: not calls_test's start.
        schema_test::SetUp();
        // The defaults and key names of a start without pbx.xml.
        load_settings();
        domain_alias_index.clear();
        write_rows();
        start_up();
        wire_email_notices();
        wire_instant_messages();
        rebuild_all_domain_indexes();
        take_commands();
        record_tapi_entries();
        for (int c : {3, 5, 8, 13})
            set_log_category(c, true);
    }

    void TearDown() override
    {
        tapi_calls = {};
        instant_message_calls = {};
        for (int id : changed_settings)
            set_setting_raw(id, setting_catalogue_entry(id).default_value);
        domain_alias_index.clear();
        calls_test::TearDown();
    }

    void set(int id, const std::string& value)
    {
        changed_settings.push_back(id);
        set_setting_raw(id, str_of(value));
    }

    static str str_of(const std::string& s) { return str(s.data(), (int)s.size()); }

    static void row(const char* table_name, int id, const std::vector<std::pair<const char*, std::string>>& cells)
    {
        std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row>";
        for (auto& cell : cells)
            body += std::string("<") + cell.first + ">" + xml_escaped_text(cell.second) + "</" + cell.first + ">";
        write_text((std::string(table_name) + "/" + std::to_string(id) + ".xml").c_str(), (body + "</row>").c_str());
    }

    static void account(int id, int domain, const char* name, const std::string& password, bool admin = false)
    {
        std::string n = std::to_string(id), d = std::to_string(domain);
        row("users", id, {{"alias", n}, {"domain", d}, {"type", "extensions"}, {"id", n}});
        row("user_alias", id, {{"user", n}, {"domain", d}, {"name", name}});
        if (admin)
            row("extensions", id, {{"password", password}, {"admin", "true"}});
        else
            row("extensions", id, {{"password", password}});
    }

    static void write_rows()
    {
        row("domains", 1, {{"name", "localhost"}});
        row("domains", 2, {{"name", "other.org"}});
        row("domain_alias", 1, {{"domain", "1"}, {"name", "localhost"}});
        row("domain_alias", 2, {{"domain", "2"}, {"name", "other.org"}});
        account(1, 1, "41", "pw41");
        account(2, 1, "42", "pw42");
        account(3, 1, "43", "pw43", true);
        account(9, 2, "51", "pw51");
        row("registrations", 1, {{"callid", "reg-43"}, {"fuser", "3"}, {"tuser", "3"}});
        row("registrations", 2, {{"callid", "reg-41"}, {"fuser", "1"}, {"tuser", "1"}});
        row("registrations", 3, {{"callid", "reg-42"}, {"fuser", "2"}, {"tuser", "2"}});
        row("trunks", 4, {{"name", "carrier"}, {"status", "200 Ok"}, {"minor", "registered"}});
    }

    static std::vector<std::string> take_commands() { return take_queued(); }

    // The queued mail, one line each (tests/common/email_record.h).
    std::vector<std::string> mails() const { return email_record_lines(dir); }

    static std::string event_text(const std::string& name, const std::string& fields)
    {
        return text_of(bus_event_envelope(str_of("<sns:" + name + ">" + fields + "</sns:" + name + ">")));
    }

    static std::string cell(table& t, int row_id, const char* column) { return text_of(t.get(row_id, column)); }

    static std::string joined(const std::vector<std::string>& lines)
    {
        std::string all;
        for (const std::string& l : lines)
            all += l + "\n";
        return all;
    }
};
