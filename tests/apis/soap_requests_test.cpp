// The SOAP entry called in place on tables in memory: a new extension
// password goes to the core for every current registration of the account
// that owns the row (and only for that table and column), and the log's copy
// of a request body masks the secret cells it writes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "accounts/http_session.h"
#include "apis/soap_db_requests.h"
#include "apis/soap_dispatch.h"
#include "apis/soap_log_text.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "registrar/registration_answer_hooks.h"
#include "tests/runtime/test_dir.h"

namespace soap_requests_test {

// Shared by the recorder, the fixture and the test bodies: each entry is a call id and a password,
// in the order of the calls.
std::vector<std::pair<std::string, std::string>> pushed;

// Stands in for the hook that hands a password to the core. It copies both texts by their length,
// so the entries stay valid after the call has returned.
void record_password(const str& call_id, const str& password)
{
    pushed.emplace_back(std::string(call_id.data(), call_id.length()),
                        std::string(password.data(), password.length()));
}

// Builds a DBSet request for one cell. The texts are joined in without escaping, so a value
// holding markup characters would change the XML itself; callers pass plain words only.
std::string request(const std::string& table, int index, const std::string& name, const std::string& value)
{
    return "<Envelope><Body><DBSet><Table>" + table + "</Table><Index>" + std::to_string(index) +
           "</Index><Column><Name>" + name + "</Name><Value>" + value + "</Value></Column></DBSet></Body></Envelope>";
}

class soap_requests : public temp_dir_test {
protected:
    void SetUp() override
    {
        temp_dir_test::SetUp();
        // The static flag limits the schema load to the first test of the process; the rows are
        // cleared and written anew before each test.
        static bool loaded = false;
        if (!loaded)
            load_table_schema();
        loaded = true;
        clear_all_tables();
        // Extension row 7 belongs to account 3; account 3 has a live binding.
        users.set(3, column::type, "extensions", false, false);
        // This cell and the type above it link account 3 to extensions row 7. Row 8 has no such
        // link, which makes it the unowned row of the last push case.
        users.set(3, column::id, "7", false, false);
        extensions.set(7, column::password, "old", false, false);
        // Binding 1 belongs to the owner, binding 2 to account 4. The second is there to show that
        // a push does not spread to other accounts.
        registrations.set(1, column::tuser, "3", false, false);
        registrations.set(1, column::callid, "call-3", false, false);
        registrations.set(2, column::tuser, "4", false, false);
        registrations.set(2, column::callid, "call-4", false, false);
        pushed.clear();
        // Installed after the rows are written and the list is emptied, so a test starts with
        // nothing recorded.
        registration_answer_calls.set_password = record_password;
    }
    void TearDown() override
    {
        // The hook is global and would otherwise still point at the recorder when later tests run
        // in the same process.
        registration_answer_calls.set_password = nullptr;
        temp_dir_test::TearDown();
    }

    // Calls the SOAP entry directly, without a socket, and returns only the reply body; the status
    // and reason are dropped.
    std::string run(const std::string& body)
    {
        http_session none;
        int status = 200;
        str reason, reply;
        soap_http_request(none, true, str(body.c_str()), status, reason, reply);
        return std::string(reply.data(), reply.length());
    }
};

TEST_F(soap_requests, an_extension_password_goes_to_the_bindings_of_the_owning_account_only)
{
    // Each row after the first changes one thing: the column, the table or the row index. Index 7
    // in trunks shows that a matching number and column name are not enough.
    struct push_case {
        const char* name;
        std::string body;
        std::vector<std::pair<std::string, std::string>> pushed;
    } cases[] = {
        {"extensions.password", request("extensions", 7, "password", "new"), {{"call-3", "new"}}},
        {"another column", request("extensions", 7, "first_name", "new"), {}},
        {"the same column of another table", request("trunks", 7, "password", "new"), {}},
        {"a row no account owns", request("extensions", 8, "password", "new"), {}},
    };
    for (const push_case& c : cases) {
        // Emptied for each case, otherwise the call-3 entry of the first one would fail those that
        // expect no push.
        pushed.clear();
        std::string reply = run(c.body);
        // An Index element in the reply shows that the request was answered, so an empty list does
        // not merely come from a refused request.
        EXPECT_NE(reply.find("<Index>"), std::string::npos) << c.name;
        EXPECT_EQ(pushed, c.pushed) << c.name;
    }
    // Row 7 started as "old"; the first case stored "new", and the later ones write another
    // column, table or row.
    EXPECT_EQ(std::string(extensions.get(7, column::password).data(), 3), "new");
}

TEST_F(soap_requests, the_log_copy_masks_secret_cells_and_password_elements)
{
    // In a DBSet body the table and column names decide whether Value is secret; in the other
    // bodies the element's own name does. The last row carries the same s3cret text in a Name
    // element and keeps it, so the value itself plays no part.
    struct mask_case {
        const char* name;
        std::string body;
        std::string hidden;     // "" when the value stays
    } cases[] = {
        {"extensions.password", request("extensions", 7, "password", "s3cret"), "s3cret"},
        {"extensions.web_pass", request("extensions", 7, "web_pass", "s3cret"), "s3cret"},
        {"trunks.reg_pass", request("trunks", 1, "reg_pass", "s3cret"), "s3cret"},
        {"a Password element", "<Envelope><Body><CreateExtension><Password>s3cret</Password></CreateExtension>"
                               "</Body></Envelope>", "s3cret"},
        {"a plain column", request("extensions", 7, "first_name", "Ann"), ""},
        {"a trunk's registration password", "<Envelope><Body><CreateTrunk><Name>t</Name><REG_PASS>s3cret</REG_PASS>"
                                            "</CreateTrunk></Body></Envelope>", "s3cret"},
        {"a mailbox PIN and a web password", "<Envelope><Body><CreateExtension><mb_pin>s3cret</mb_pin><web_pass>"
                                             "s3cret</web_pass></CreateExtension></Body></Envelope>", "s3cret"},
        {"a plain parameter", "<Envelope><Body><CreateTrunk><Name>s3cret</Name></CreateTrunk></Body></Envelope>", ""},
    };
    for (const mask_case& c : cases) {
        str logged = soap_text_for_log(str(c.body.c_str()));
        std::string text(logged.data(), logged.length());
        if (c.hidden.empty()) {
            EXPECT_EQ(text, c.body) << c.name;
        } else {
            // A search of the whole text also covers the row with two secrets: it fails if either
            // the PIN or the web password is left.
            EXPECT_EQ(text.find(c.hidden), std::string::npos) << c.name << ": " << text;
            EXPECT_NE(text.find("********"), std::string::npos) << c.name << ": " << text;
        }
    }
}

}  // namespace soap_requests_test
