// Splitting multipart bodies: text fields trimmed, uploaded files byte-exact,
// the last of two equal names, a body without its end marker refused.
#include <gtest/gtest.h>

#include <map>

#include "webadmin/multipart_form.h"

namespace multipart_form_test {

// Builds the string from pointer and length, so zero bytes inside a field take part in the
// comparison.
std::string bytes(const str& s)
{
    return std::string(s.data(), (size_t)s.length());
}

TEST(multipart_form, files_keep_every_byte_and_text_fields_lose_blanks_at_both_ends)
{
    // The count of 11 is needed because a plain literal would end at the first zero byte, leaving
    // a single blank.
    std::string file("\x20\x00 data \t\x00\x20", 11);
    std::string body = "preamble\r\n--B0\r\nContent-Disposition: form-data; name=\"text\"\r\n\r\n  two\t\r\n"
                       "--B0\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.bin\"\r\n"
                       "Content-Type: application/octet-stream\r\n\r\n" + file +
                       "\r\n--B0\r\ncontent-disposition: form-data; name=\"same\"\r\n\r\nfirst\r\n"
                       "--B0\r\nContent-Disposition: form-data; name=\"same\"\r\n\r\nsecond\n\r\n--B0--\r\n";
    std::map<str, str> fields;
    ASSERT_TRUE(split_multipart_body(str(body.data(), (int)body.size()), "B0", fields));
    EXPECT_EQ(bytes(fields["text"]), "two");
    EXPECT_EQ(bytes(fields["file"]), file);
    // Only blanks and tabs go: "  two\t" became "two", but this line feed belongs to the value.
    EXPECT_EQ(bytes(fields["same"]), "second\n") << "a line break at the end stays";
    EXPECT_EQ(fields.size(), 3u);
}

TEST(multipart_form, a_body_without_its_end_marker_is_refused)
{
    std::map<str, str> fields;
    // The bodies stop after an ordinary marker, one dash short of the end marker, and before any
    // content.
    for (const char* body : {"--B0\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n--B0\r\n",
                             "--B0\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n--B0-", ""})
        EXPECT_FALSE(split_multipart_body(body, "B0", fields)) << body;
    // The map is shared by all three calls, so even the complete field "a" must not be handed out.
    EXPECT_TRUE(fields.empty());
}

}
