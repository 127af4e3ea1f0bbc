// tests/accounts/accounts_fixture.h -- a working directory of row files for the
// account tables, read by the real start-up load, and the alias index built
// over it as the configuration load builds it.
//
// Domains: 1 example.org (49 / 030), 2 pbx.local carrying "localhost"
// (1 / 212), 3 other.net (no country code), 4 two.names.
// Accounts (users row: names in its domain):
//   1 alice, 41 (extension, MAC "<b>&", cfr 5000)    2 carol (disabled)
//   3 carol in other.net (cfr 5000)                  4 sales (hunt, empty domain cell)
//   5 +4930567890, 400 (extension)                   6 40, alice in two.names
//   7 bob (extension, MAC 0004f2aabbcc)              8 12345 (attendant)
//   9 40 (attendant)                                 10 +12125550199 in pbx.local
// Registrations: account 1 one live binding and one expired, account 5 one
// live binding, account 7 a live dialog subscription only.
// Rows enter the value indexes in the order of the directory listing, so a
// lookup over an index that meets two rows of one value may list them either
// way: the tests compare such lists without their order.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "../common/text.h"
#include "../db/schema_test_support.h"
#include "accounts/alias_index.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/time.h"

namespace accounts_fixture_rows {

typedef std::vector<std::pair<const char*, std::string>> cells;

}  // namespace accounts_fixture_rows

class accounts_test : public schema_test {
protected:
    void SetUp() override
    {
        schema_test::SetUp();
        domain_alias_index.clear();
        write_fixture();
    }

    // table/<id>.xml with the cells in the XML row form.
    static void write_row(const char* table_name, int id, const accounts_fixture_rows::cells& cells)
    {
        std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row>";
        for (auto& cell : cells)
            body += std::string("<") + cell.first + ">" + xml_escaped_text(cell.second) +
                    "</" + cell.first + ">";
        body += "</row>";
        write_text((std::string(table_name) + "/" + std::to_string(id) + ".xml").c_str(), body.c_str());
    }

    static void write_alias(int id, int user, int domain, const char* name, const char* display)
    {
        write_row("user_alias", id,
                  {{"user", std::to_string(user)}, {"domain", std::to_string(domain)}, {"name", name},
                   {"display", display}});
    }

    static void write_user(int id, int alias, const char* domain, const char* type, int detail,
                           const char* disabled = "false")
    {
        write_row("users", id,
                  {{"alias", std::to_string(alias)}, {"domain", domain}, {"type", type},
                   {"id", std::to_string(detail)}, {"disabled", disabled}});
    }

    static std::string expiry_in(int seconds)
    {
        return text_of(u64_to_hex((uint64_t)(rtimestamp::now().ns + (int64_t)seconds * 1000000000)));
    }

    void write_fixture()
    {
        write_row("domains", 1, {{"name", "example.org"}, {"country_code", "49"}, {"area_code", "030"}});
        write_row("domains", 2, {{"name", "pbx.local"}, {"country_code", "1"}, {"area_code", "212"}});
        write_row("domains", 3, {{"name", "other.net"}});
        write_row("domains", 4, {{"name", "two.names"}});
        write_row("domain_alias", 1, {{"domain", "1"}, {"name", "example.org"}});
        write_row("domain_alias", 2, {{"domain", "2"}, {"name", "pbx.local"}});
        write_row("domain_alias", 3, {{"domain", "2"}, {"name", "localhost"}});
        write_row("domain_alias", 4, {{"domain", "3"}, {"name", "other.net"}});
        write_row("domain_alias", 5, {{"domain", "4"}, {"name", "two.names"}});
        write_row("domain_alias", 6, {{"domain", "1"}, {"name", "www.example.org"}});

        write_alias(1, 1, 1, "alice", "alice");
        write_alias(2, 2, 1, "carol", "carol");
        write_alias(3, 3, 3, "carol", "Carol");
        write_alias(4, 4, 1, "sales", "sales");
        write_alias(5, 5, 1, "+4930567890", "030 567890");
        write_alias(6, 1, 1, "41", "41");
        write_alias(7, 5, 1, "400", "400");
        write_alias(8, 6, 4, "40", "40");
        write_alias(9, 6, 4, "alice", "Alice");
        write_alias(10, 7, 1, "bob", "bob");
        write_alias(11, 8, 1, "12345", "12345");
        write_alias(12, 9, 1, "40", "40");
        write_alias(13, 10, 2, "+12125550199", "212 555 0199");

        write_user(1, 1, "1", "extensions", 1);
        write_user(2, 2, "1", "extensions", 2, "true");
        write_user(3, 3, "3", "extensions", 3);
        write_user(4, 4, "", "hunts", 1);
        write_user(5, 5, "1", "extensions", 4);
        write_user(6, 8, "4", "extensions", 6);
        write_user(7, 10, "1", "extensions", 5);
        write_user(8, 11, "1", "attendants", 1);
        write_user(9, 12, "1", "attendants", 2);
        write_user(10, 13, "2", "extensions", 7);

        write_row("extensions", 1, {{"mac", "<b>&"}, {"cfr", "5000"}, {"first_name", "Alice"}});
        write_row("extensions", 2, {{"first_name", "Carol"}});
        write_row("extensions", 3, {{"first_name", "Carol"}, {"cfr", "5000"}});
        write_row("extensions", 4, {{"first_name", "Global"}});
        write_row("extensions", 5, {{"mac", "0004f2aabbcc"}});
        write_row("extensions", 6, {{"first_name", "Forty"}});
        write_row("extensions", 7, {{"first_name", "Nanpa"}});

        write_row("registrations", 1, {{"tuser", "1"}, {"event", ""}, {"date", expiry_in(3600)}});
        write_row("registrations", 2, {{"tuser", "1"}, {"event", ""}, {"date", expiry_in(-3600)}});
        write_row("registrations", 3, {{"tuser", "7"}, {"event", "dialog"}, {"date", expiry_in(3600)}});
        write_row("registrations", 4, {{"tuser", "5"}, {"event", ""}, {"date", expiry_in(3600)}});
    }

    // Log lines holding part, each immediate repeat counted: the log keeps a
    // repeat only as "Last message repeated %d times", written when another
    // line arrives, so a line of its own goes first.
    static int count_logged(const std::string& part)
    {
        static int flushes = 0;
        log_message(0, 0, str::format("count_logged %d", ++flushes), str::null);
        const std::string repeated = "Last message repeated ";
        int n = 0;
        bool previous_matched = false;
        for (const std::string& line : logged()) {
            if (previous_matched && line.compare(0, repeated.size(), repeated) == 0) {
                n += std::stoi(line.substr(repeated.size())) - 1;
                continue;
            }
            previous_matched = line.find(part) != std::string::npos;
            if (previous_matched)
                n++;
        }
        return n;
    }

    // The tables read as at start-up, then the alias index as the
    // configuration load builds it.
    static void load()
    {
        start_up();
        rebuild_all_domain_indexes();
    }
};
