// Reading SMTP replies, envelope addresses and the AUTH PLAIN argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/email/str_text.h"
#include "email/smtp_address.h"
#include "email/smtp_client.h"
#include "email/smtp_dialogue.h"
#include "email/smtp_reply.h"
#include "runtime/encoding.h"

// Each row hands the parser one buffer and checks all it changes: the return code, the chosen
// mechanism, the STARTTLS flag and the bytes left over. A code of 0 means the final line of the
// reply, the one with a space after the code, has not arrived yet.
TEST(smtp_reply, codes_mechanisms_and_starttls)
{
    struct row {
        const char* buffer;
        bool starttls_enabled;
        int code;
        // Starting from "old" shows whether the parser wrote to it: CRAM-MD5 leaves it alone,
        // PLAIN wins over LOGIN when both are offered, and lower-case "login" is stored as
        // "LOGIN".
        const char* mechanism;   // after parsing, starting from "old"
        bool starttls;
        // Complete lines are consumed even when the reply is unfinished, so "250-AUTH PLAIN\r\n250
        // O" leaves only "250 O". The mechanism must therefore survive between calls. Just one
        // reply is taken per call: after "450 busy", the "250 next" line stays.
        const char* left;
    } rows[] = {
        {"220 ready\r\n", true, 220, "old", false, ""},
        {"250-x\r\n250-AUTH LOGIN PLAIN\r\n250 OK\r\n", true, 250, "PLAIN", false, ""},
        {"250-AUTH login\r\n250 OK\r\n", true, 250, "LOGIN", false, ""},
        {"250 AUTH CRAM-MD5\r\n", true, 250, "old", false, ""},
        {"250-STARTTLS\r\n250 OK\r\n", true, 250, "old", true, ""},
        {"250-STARTTLS\r\n250 OK\r\n", false, 250, "old", false, ""},
        {"250-AUTH PLAIN\r\n250 O", true, 0, "PLAIN", false, "250 O"},
        {"250-x\r\n", true, 0, "old", false, ""},
        {"450 busy\r\n250 next\r\n", true, 450, "old", false, "250 next\r\n"},
        // Empty lines and last lines without a code leave nothing behind.
        {"\r\n\r\n220 ready\r\n", true, 220, "old", false, ""},
        {"abc x\r\n\r\n", true, 0, "old", false, ""},
        {"abc x\r\n250 ok\r\n", true, 250, "old", false, ""},
    };
    for (const row& r : rows) {
        str buffer = r.buffer, mechanism = "old";
        bool starttls = false;
        // The call changes buffer, mechanism and starttls in place, so the checks below have to
        // follow it. Failure messages print r.buffer, which still holds the original input.
        EXPECT_EQ(parse_smtp_reply(buffer, mechanism, starttls, r.starttls_enabled), r.code) << r.buffer;
        EXPECT_EQ(text(mechanism), r.mechanism) << r.buffer;
        EXPECT_EQ(starttls, r.starttls) << r.buffer;
        EXPECT_EQ(text(buffer), r.left) << r.buffer;
    }
    EXPECT_EQ(text(reply_prompt("334 VXNlcm5hbWU6\r\n")), "VXNlcm5hbWU6");
}

// Reply lines up to 1 000 bytes without their CR LF are taken; a longer
// one, complete or still growing, gives -1 and empties the buffer.
TEST(smtp_reply, an_over_long_line_is_refused)
{
    // The four bytes "250 " plus 996 fill bytes make exactly 1000, the longest line accepted; 997
    // makes 1001. A lone trailing CR is not counted, so 1000 bytes plus CR still waits for its LF
    // and gives 0.
    struct row {
        std::string buffer;
        int code;
    } rows[] = {
        {"250 " + std::string(996, 'x') + "\r\n", 250},
        {"250 " + std::string(997, 'x') + "\r\n", -1},
        {"250-" + std::string(1996, 'x') + "\r\n250 OK\r\n", -1},
        {"250-ok\r\n250 " + std::string(996, 'x') + "\r", 0},
        {"250-ok\r\n250 " + std::string(997, 'x') + "\r", -1},
        {"250-ok\r\n250 " + std::string(997, 'x'), -1},
        {"220-" + std::string(65536, 'x'), -1},
    };
    for (const row& r : rows) {
        str buffer(r.buffer.data(), (int)r.buffer.size()), mechanism;
        bool starttls = false;
        EXPECT_EQ(parse_smtp_reply(buffer, mechanism, starttls, true), r.code) << r.buffer.size();
        if (r.code < 0) {
            EXPECT_TRUE(buffer.empty());
        }
    }
    // The dialogue ends as refused.
    smtp_session s;
    on_smtp_data(s, "220 ready\r\n");
    // No line end ever comes, so the session has to give up on length alone instead of waiting for
    // more data.
    std::string endless = "250-" + std::string(40000, 'x');
    on_smtp_data(s, str(endless.data(), (int)endless.size()));
    EXPECT_EQ(s.state, smtp_failed);
    EXPECT_TRUE(s.receive_buffer.empty());
}

// An address in angle brackets wins and the text around it is dropped. Without one, the last word
// is wrapped in brackets; brackets inside a quoted display name do not count, so <J> is passed
// over. An empty value stays empty and does not become "<>".
TEST(smtp_reply, envelope_addresses)
{
    struct row {
        const char* value;
        const char* expected;
    } rows[] = {
        {"", ""},
        {"a@b", "<a@b>"},
        {"<a@b>", "<a@b>"},
        {"Name<a@b>", "<a@b>"},
        {"Name <a@b> x", "<a@b>"},
        {"\"Doe, <J>\" a@b ", "<a@b>"},
    };
    for (const row& r : rows)
        EXPECT_EQ(text(envelope_address(r.value)), r.expected) << r.value;
}

TEST(smtp_reply, auth_plain_names_the_user_twice)
{
    email_message m;
    m.smtp_user = "u";
    m.smtp_pass = "p";
    std::string decoded = text(base64_decode(auth_plain_credentials(m)));
    // The explicit length of 5 is needed because the string holds NUL separators; built from the
    // bare literal, it would end after the first "u".
    EXPECT_EQ(decoded, std::string("u\0u\0p", 5));
}

TEST(smtp_reply, message_text_stuffs_dots_and_counts_the_body)
{
    email_message m;
    m.from = "<pbx@x.test>";
    m.to = "<a@x.test>";
    m.subject = "Hi there";
    m.content_type = "text/plain";
    // The body is 3 + 4 + 5 + 1 = 13 bytes, which is the Content-Length expected below. The three
    // dots added by stuffing and the closing CR LF are not counted.
    m.body = ".\r\n.x\r\n..y\r\nz";
    str head;
    std::string wire = text(smtp_message_text(m, 0, head));
    EXPECT_NE(wire.find("Subject: =?UTF-8?Q?Hi_there?=\r\n"), std::string::npos);
    EXPECT_NE(wire.find("MIME-Version: 1.0\r\n"), std::string::npos);
    EXPECT_NE(wire.find("Content-Length: 13\r\n\r\n"), std::string::npos);
    EXPECT_NE(wire.find("\r\n\r\n..\r\n..x\r\n...y\r\nz\r\n.\r\n"), std::string::npos) << wire;
    // The head runs through the blank line after the headers, so head plus the stuffed body and
    // the final dot line is the whole wire text.
    EXPECT_EQ(text(head) + "..\r\n..x\r\n...y\r\nz\r\n.\r\n", wire);
    // A body whose last line ends gets the dot line right after it.
    m.body = "a\r\n";
    wire = text(smtp_message_text(m, 0, head));
    // The nine bytes checked start in the blank line that ends the headers, which shows that no
    // extra CR LF is put between "a\r\n" and the dot.
    EXPECT_EQ(wire.substr(wire.size() - 9), "\n\r\na\r\n.\r\n");
}

// Replies in pieces: an offer in an early piece still counts, and the step
// is taken once, when the last line is in. No connection: what the client
// sends goes nowhere, only the state moves.
TEST(smtp_reply, a_reply_in_pieces_is_acted_on_once_with_all_its_offers)
{
    // The pieces are fed in order to one session, and the state is checked after the last. In the
    // first row STARTTLS is split across two pieces and still counts. Once MAIL has been sent, a
    // 450 means retry and a 550 means failure, while a 550 straight after the greeting lets a
    // session without a user carry on.
    struct row {
        std::vector<const char*> pieces;
        bool starttls_enabled;
        const char* user;
        int state;
    } rows[] = {
        {{"220 x\r\n", "250-x\r\n250-STAR", "TTLS\r\n", "250 OK\r\n"}, true, "u", smtp_starttls_sent},
        {{"220 x\r\n", "250-STARTTLS\r\n", "250 OK\r\n"}, false, "", smtp_mail_from_sent},
        // A user and no TLS: neither AUTH nor MAIL, tried again.
        {{"220 x\r\n", "250-STARTTLS\r\n", "250 OK\r\n"}, false, "u", smtp_retry},
        {{"220 x\r\n", "250-AUTH PLAIN\r\n", "250 OK\r\n"}, true, "u", smtp_retry},
        {{"220 x\r\n", "250-AUTH PLAIN\r\n", "250 OK\r\n"}, true, "", smtp_mail_from_sent},
        {{"220 x\r\n", "550 no\r\n", "250 OK\r\n"}, true, "u", smtp_retry},
        {{"220 x\r\n", "550 no\r\n", "250 OK\r\n"}, true, "", smtp_mail_from_sent},
        {{"220 x\r\n", "250 OK\r\n", "450 later\r\n"}, true, "", smtp_retry},
        {{"220 x\r\n", "250 OK\r\n", "550 never\r\n"}, true, "", smtp_failed},
        {{"554 go away\r\n"}, true, "", smtp_failed},
    };
    for (const row& r : rows) {
        smtp_session s;
        s.starttls_enabled = r.starttls_enabled;
        // The user is set before any data arrives because it decides the path: with "u" and no TLS
        // the session ends in retry even when AUTH PLAIN is offered, while with no user it goes on
        // to MAIL.
        s.message.smtp_user = r.user;
        for (const char* piece : r.pieces)
            on_smtp_data(s, piece);
        EXPECT_EQ(s.state, r.state) << r.pieces[1];
    }
}

// A port in the text wins over the default, even with tls_first. Without one, tls_first picks 465
// and otherwise 25. The IPv6 address stands in brackets so that its colons are not taken for the
// port separator.
TEST(smtp_reply, server_texts_give_address_and_port)
{
    struct row {
        const char* server;
        bool tls_first;
        const char* address;
        int port;
    } rows[] = {
        {"127.0.0.1", false, "127.0.0.1:25", 25},
        {"127.0.0.1", true, "127.0.0.1:465", 465},
        {"127.0.0.1:2525", true, "127.0.0.1:2525", 2525},
        {"[::1]:587", false, "[::1]:587", 587},
    };
    for (const row& r : rows) {
        ip_adr out;
        // ASSERT ends the test here, since the checks below read out, which is only meaningful
        // after a successful parse.
        ASSERT_TRUE(server_destination(r.server, r.tls_first, out)) << r.server;
        EXPECT_EQ(text(ip_port_to_string(out)), r.address) << r.server;
        EXPECT_EQ(out.port, r.port);
    }
}
