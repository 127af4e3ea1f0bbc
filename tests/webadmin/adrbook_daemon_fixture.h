// tests/webadmin/adrbook_daemon_fixture.h -- what the address-book tests of
// a started pbx share: the daemon started from doc/first.xml (domain 1 with
// 201 and 202, the trunk "provider") adapted with web passwords, the domain
// administrator 100 (account 3) and a second domain b.test with 301
// (account 4); address-book and call-record row files laid down before the
// start; logins; form posts with curl; the adrbook rows as the row dumper
// reads them.
#pragma once

#include <string>
#include <vector>

#include "tests/common/features_scenario.h"
#include "tests/common/ports.h"
#include "tests/common/table_rows.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace adrbook_daemon_test {

using login_daemon_test::answer;

const std::string first_document = std::string(PBX_SOURCE_DIR) + "/doc/first.xml";

// Accounts and a domain beside the document's own rows.
const char* const extra_rows = R"(
  <SetEntry table="users" row="3">
    <Column name="alias">4</Column>
    <Column name="domain">1</Column>
    <Column name="type">extensions</Column>
    <Column name="id">3</Column>
  </SetEntry>
  <SetEntry table="user_alias" row="4">
    <Column name="user">3</Column>
    <Column name="domain">1</Column>
    <Column name="name">100</Column>
  </SetEntry>
  <SetEntry table="extensions" row="3">
    <Column name="web_pass">pw100</Column>
    <Column name="admin">true</Column>
  </SetEntry>
  <SetEntry table="domains" row="2">
    <Column name="name">b.test</Column>
  </SetEntry>
  <SetEntry table="domain_alias" row="3">
    <Column name="domain">2</Column>
    <Column name="name">b.test</Column>
  </SetEntry>
  <SetEntry table="users" row="4">
    <Column name="alias">5</Column>
    <Column name="domain">2</Column>
    <Column name="type">extensions</Column>
    <Column name="id">4</Column>
  </SetEntry>
  <SetEntry table="user_alias" row="5">
    <Column name="user">4</Column>
    <Column name="domain">2</Column>
    <Column name="name">301</Column>
  </SetEntry>
  <SetEntry table="extensions" row="4">
    <Column name="web_pass">pw301</Column>
  </SetEntry>
</Config>)";

class adrbook_daemon : public login_daemon_test::login_daemon {
protected:
    int provider_port = 0;    // the trunk provider's SIP port on 127.0.0.1

    std::string folder() const { return dir.substr(0, dir.rfind('/')); }

    // Starts the daemon from the adapted document with the row files that
    // lay_rows writes first, and waits until the address book (the last of
    // the large tables) is read with the given number of rows.
    template <typename F>
    void start_book(int adrbook_rows, F lay_rows, const std::string& extension_202 = "")
    {
        provider_port = free_tcp_udp_port();
        std::string document = folder() + "/first.xml";
        ASSERT_TRUE(write_adapted_document(
            first_document, document,
            {{"127.0.0.1:5070", "127.0.0.1:" + std::to_string(provider_port)},
             {"<Column name=\"password\">Change-Me-201</Column>",
              "<Column name=\"password\">Change-Me-201</Column><Column name=\"web_pass\">pw201</Column>"},
             {"<Column name=\"password\">Change-Me-202</Column>",
              "<Column name=\"password\">Change-Me-202</Column><Column name=\"web_pass\">pw202</Column>" +
                  extension_202},
             {"</Config>", extra_rows}}));
        lay_rows();
        write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>");
        std::vector<std::string> args = foreground_args();
        args.insert(args.end(), {"--default", document});
        start(args);
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
        ASSERT_TRUE(wait_log("Restoring default configuration", 20)) << log_text();
        ASSERT_TRUE(wait_log("Table adrbook: Finished reading " + std::to_string(adrbook_rows) + " rows", 40))
            << log_text();
    }

    std::string log_in_as(const std::string& account, const std::string& type, const std::string& page)
    {
        return log_in(new_session(), "login_account=" + account + "&login_password=pw" +
                                         account.substr(0, account.find('@')) + "&login_type=" + type + "&login=1",
                      page);
    }
    std::string domain_admin() { return log_in_as("100@localhost", "domain", "dom_index.htm"); }
    std::string user(const std::string& name) { return log_in_as(name + "@localhost", "user", "usr_index.htm"); }

    // A form posted from the page to the page, as its browser would.
    answer post(const std::string& session, const std::string& page, const std::string& data)
    {
        return curl("-H 'Cookie: session=" + session + "' -H 'Referer: " + url("/" + page) + "' --data-raw '" + data +
                    "' '" + url("/" + page) + "'");
    }
    answer page(const std::string& session, const std::string& path)
    {
        return get(path, session, "-H 'Referer: " + url(path) + "'");
    }

    std::vector<dumped_row> book() const { return read_table_rows(dir, "adrbook"); }
    // The rows of the domain's shared book, or the account's personal rows.
    std::vector<dumped_row> shared_rows(int domain) const
    {
        std::vector<dumped_row> out;
        for (const dumped_row& r : book())
            if (cell(r, "domain") == std::to_string(domain) && cell(r, "user").empty())
                out.push_back(r);
        return out;
    }
    std::vector<dumped_row> personal_rows(int account) const
    {
        std::vector<dumped_row> out;
        for (const dumped_row& r : book())
            if (cell(r, "user") == std::to_string(account))
                out.push_back(r);
        return out;
    }
    dumped_row row(int id) const
    {
        for (const dumped_row& r : book())
            if (cell(r, "#") == std::to_string(id))
                return r;
        return dumped_row();
    }
    static std::string cell(const dumped_row& r, const std::string& column)
    {
        auto it = r.find(column);
        return it == r.end() ? "" : it->second;
    }
    // The first row whose column holds the value; an empty row for none.
    dumped_row find_row(const std::string& column, const std::string& value) const
    {
        for (const dumped_row& r : book())
            if (cell(r, column) == value)
                return r;
        return dumped_row();
    }
};

}  // namespace adrbook_daemon_test
