// From outside, a MESSAGE of a phone with several lines: the lines register
// from one address and port, and each line's MESSAGE is challenged with the
// credentials of its own registration (the one whose From user is the
// MESSAGE's), not those of the line that registered first. A user with no
// registration there is refused.
//
// Rows: domain "localhost" with extensions 41 and 42 (passwords pw41, pw42)
// and 43 (pw43, never registered).
#include <gtest/gtest.h>

#include <string>

#include "tests/common/bus_caller_daemon.h"
#include "tests/common/row_files.h"
#include "tests/registrar/loopback_sip_phone.h"

namespace message_lines_daemon_test {

using namespace loopback_sip;

class message_lines_daemon : public bus_caller_daemon_test {
protected:
    const char* rules() const override { return ""; }

    void prepare_directory() override
    {
        write_domain_rows(dir, 1, "localhost");
        write_account_rows(dir, 41, 1, "extensions", "41", {{"password", "pw41"}});
        write_account_rows(dir, 42, 1, "extensions", "42", {{"password", "pw42"}});
        write_account_rows(dir, 43, 1, "extensions", "43", {{"password", "pw43"}});
    }
};

TEST_F(message_lines_daemon, a_message_from_each_line_passes_with_that_lines_credentials)
{
    loopback_phone phone("127.0.0.1");
    for (const char* user : {"41", "42"}) {
        request r;
        r.user = user;
        r.call_id = std::string("line-") + user;
        ASSERT_EQ(status_of(with_digest(phone, sip_port, r, std::string("pw") + user)).substr(0, 11), "SIP/2.0 200")
            << user << log_text();
    }
    struct message_case {
        const char* from;
        const char* password;
        const char* final_status;
    } cases[] = {
        {"41", "pw41", "SIP/2.0 200"},
        {"42", "pw42", "SIP/2.0 200"},
        {"43", "pw43", "SIP/2.0 403"},    // no line of this phone
    };
    for (const message_case& c : cases) {
        request m;
        m.method = "MESSAGE";
        m.user = c.from;
        m.to_user = "41";
        m.call_id = std::string("message-from-") + c.from;
        m.extra = "Content-Type: text/plain\r\n";
        m.body = "hello";
        std::string answer = with_digest(phone, sip_port, m, c.password);
        EXPECT_EQ(status_of(answer).substr(0, 11), c.final_status) << c.from << "\n" << answer << log_text();
    }
}

}  // namespace message_lines_daemon_test
