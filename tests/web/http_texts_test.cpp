// The texts of the web server's answers: the HTTP date in its two forms, the
// content type by file name and the If-Modified-Since value.
#include <gtest/gtest.h>

#include <string>

#include "../common/text.h"

#include "runtime/time.h"
#include "web/http_request.h"

namespace http_texts_test {

// 2026-12-11 17:05:09 UTC in seconds since 1970.
const long long friday_afternoon = 1797008709;

// http_date adds its argument to the pinned clock, and the same argument picks the form: zero
// gives the spaces of a header date, 3600 the hyphens of a cookie date.
TEST(http_texts, dates_carry_the_time_and_the_cookie_form_has_hyphens)
{
    struct date_case {
        long long seconds;
        int ahead;
        const char* text;
        const char* why;
    } cases[] = {
        {friday_afternoon, 0, "Fri, 11 Dec 2026 17:05:09 GMT", "a Date header shows the current time"},
        {friday_afternoon, 3600, "Fri, 11-Dec-2026 18:05:09 GMT", "ahead: the cookie form"},
        {friday_afternoon - 17 * 3600 - 309 + 23 * 3600 + 1800, 3600, "Sat, 12-Dec-2026 00:30:00 GMT",
         "an hour after 23:30 is the next day"},
        {friday_afternoon + 25 * 86400, 0, "Tue, 05 Jan 2027 17:05:09 GMT", "two-digit days, next year"},
        {0, 0, "Thu, 01 Jan 1970 00:00:00 GMT", "the epoch"},
    };
    for (const date_case& c : cases) {
        // The 999 milliseconds must be cut off, not rounded up to the next second. They also keep
        // the epoch case from pinning 0, the value that ends the loop's pinning below.
        walltime_pin((uint64_t)c.seconds * 1000 + 999);
        EXPECT_EQ(text_of(http_date(c.ahead)), c.text) << c.why;
    }
    walltime_pin(0);
    // Here the time is passed in and the flag alone asks for hyphens, so the result does not
    // depend on the clock.
    EXPECT_EQ(text_of(http_date_at(friday_afternoon, true)), "Fri, 11-Dec-2026 17:05:09 GMT");
}

// The comparison is exact and takes the dot as one of the four characters: "a.GIF" differs in
// case, "a.jpeg" ends in "jpeg", and "gif" is too short to match. Such names, like the empty one,
// get the general binary type.
TEST(http_texts, the_content_type_follows_the_last_four_characters)
{
    struct type_case {
        const char* name;
        const char* type;
    } cases[] = {
        {"a.gif", "image/gif"},        {"img/x.jpg", "image/jpg"},   {"scan.tif", "image/tiff"},
        {"b.bmp", "image/bmp"},        {"favicon.ico", "image/x-icon"}, {"style.css", "text/css"},
        {"m.wav", "audio/wav"},        {"a.GIF", "application/octet-stream"},
        {"a.jpeg", "application/octet-stream"}, {"a.png", "application/octet-stream"},
        {"gif", "application/octet-stream"},    {"", "application/octet-stream"},
    };
    for (const type_case& c : cases)
        EXPECT_EQ(text_of(mime_type_of(c.name)), c.type) << c.name;
}

// The header is found whatever the case of its name, and the blanks on both sides of the value are
// dropped. A request without it gives an empty text.
TEST(http_texts, if_modified_since_is_the_headers_value)
{
    EXPECT_EQ(text_of(if_modified_since("GET / HTTP/1.1\r\nif-modified-since:  Fri, 11 Dec 2026 \r\n\r\n")),
              "Fri, 11 Dec 2026");
    EXPECT_EQ(text_of(if_modified_since("GET / HTTP/1.1\r\nHost: x\r\n\r\n")), "");
}

}  // namespace http_texts_test
