// Masking of credentials in traced SIP text: every spelling of an
// Authorization header that a reader accepts (blanks before the colon, folded
// lines, blanks around "=", any case, bare LF or CR line ends) has its Digest
// response and cnonce masked, and the credentials of other schemes as a whole.
#include <gtest/gtest.h>

#include "sip/sip_trace.h"
#include "tests/common/text.h"

namespace {

// Runs mask_sip_secrets over a table of header texts and compares the whole result, so a lost
// blank or line end fails a row just as a leaked secret does. A masked value becomes eight
// asterisks whatever its length: the two characters of r1 and the eight of 0123abcd read alike
// afterwards. Each row stands alone and carries its own reason, which the loop prints when the row
// fails.
struct row {
    const char* text;
    const char* masked;
    const char* why;
};

// Rows above the "Left alone" mark must change; those below have the same text in both columns and
// guard against masking too much. In a recognized Digest list only the value goes: its quotes, the
// blanks around it and the folds stay. A value folded in two is masked piece by piece, so abcd,
// CRLF, blank, efgh gives two masks with the CRLF and the blank between them. An escaped quote
// does not end a value: in ab\"cd the mask reaches to the quote after cd.
const row rows[] = {
    {"Authorization : Digest username=\"a\", response=\"0123abcd\"",
     "Authorization : Digest username=\"a\", response=\"********\"", "blank before the colon"},
    {"Authorization: Digest username=\"a\",\r\n response=\"0123abcd\", nonce=\"n\"",
     "Authorization: Digest username=\"a\",\r\n response=\"********\", nonce=\"n\"", "response on a folded line"},
    {"Proxy-Authorization: Digest username=\"a\",\r\n\tresponse=\r\n \"6629fae4\"",
     "Proxy-Authorization: Digest username=\"a\",\r\n\tresponse=\r\n \"********\"", "value on a further folded line"},
    {"Authorization: Digest response=\"abcd\r\n efgh\"", "Authorization: Digest response=\"********\r\n ********\"",
     "a quoted value folded in two"},
    {"Authorization: Digest response = \"0123abcd\"", "Authorization: Digest response = \"********\"",
     "blanks around the equals sign"},
    {"Authorization: Digest response\t=\t0123abcd, nc=1", "Authorization: Digest response\t=\t********, nc=1",
     "tabs and a token value"},
    {"Authorization: Digest cnonce=\"0a4f113b\", nc=00000001, response=\"r1\"",
     "Authorization: Digest cnonce=\"********\", nc=00000001, response=\"********\"", "cnonce too"},
    {"AUTHORIZATION:digest RESPONSE=abc,CNonce=def", "AUTHORIZATION:digest RESPONSE=********,CNonce=********",
     "names in any case"},
    {"Authorization:: Digest response=abc", "Authorization:: Digest response=********", "a run of colons"},
    {"Authorization\r\n : Digest response=\"abc\"", "Authorization\r\n : Digest response=\"********\"",
     "the colon on a folded line"},
    {"Authorization: Digest username=\"a\"\r response=\"abc\"", "Authorization: Digest username=\"a\"\r response=\"********\"",
     "a bare CR before the folded line"},
    {"REGISTER sip:h SIP/2.0\nAuthorization: Digest response=\"abc\"\nX: y",
     "REGISTER sip:h SIP/2.0\nAuthorization: Digest response=\"********\"\nX: y", "bare LF line ends"},
    {"Authorization: Digest response=\"ab\\\"cd\", nonce=\"n\"", "Authorization: Digest response=\"********\", nonce=\"n\"",
     "an escaped quote inside the value"},
    {"Authorization: Digest\r\n response=\"abc\"", "Authorization: ********\r\n ********",
     "a list folded right after the scheme runs into its word: all masked"},
    {"Authorization: Basic dXNlcjpwYXNz", "Authorization: Basic ********", "Basic carries the password"},
    {"SIP/2.0 200 OK\r\nContent-Type: message/sipfrag\r\n\r\nINVITE sip:x SIP/2.0\r\nAuthorization: Digest response=\"abc\"\r\n",
     "SIP/2.0 200 OK\r\nContent-Type: message/sipfrag\r\n\r\nINVITE sip:x SIP/2.0\r\nAuthorization: Digest response=\"********\"\r\n",
     "headers of a sipfrag body"},
    // Left alone.
    {"X-Authorization: Digest response=\"keep\"", "X-Authorization: Digest response=\"keep\"", "another header"},
    {"Authorization: Digest username=\"response=keep\", nonce=\"n\"",
     "Authorization: Digest username=\"response=keep\", nonce=\"n\"", "inside another parameter's quotes"},
    {"Authorization: Digest cresponse=keep, xcnonce=keep", "Authorization: Digest cresponse=keep, xcnonce=keep",
     "names that only end alike"},
    {"Authorization: Digest response=\"\"", "Authorization: Digest response=\"\"", "nothing to mask"},
    {"WWW-Authenticate: Digest nonce=\"keep\"\r\n", "WWW-Authenticate: Digest nonce=\"keep\"\r\n", "a challenge"},
};

// A new spelling needs only a new row, with its expected text written out in full.
TEST(sip_credential_masking, every_spelling_of_the_header)
{
    // EXPECT_EQ does not stop the test, so one failing row does not hide the rows after it.
    for (const row& r : rows)
        EXPECT_EQ(text_of(mask_sip_secrets(str(r.text))), r.masked) << r.why;
}

} // namespace
