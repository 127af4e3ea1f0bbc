// Q-encoded header values: the plain and encoded forms, folding at 72
// characters between UTF-8 characters, the address kept after the name.
#include <gtest/gtest.h>

#include <string>

#include "tests/email/str_text.h"
#include "email/mime_header.h"

TEST(mime_header, encodes_as_the_table_says)
{
    struct row {
        const char* name;
        const char* value;
        bool address;
        const char* expected;
    } rows[] = {
        {"Subject:", "Hello", false, "Subject:Hello"},
        {"Subject:", "Hi there", false, "Subject: =?UTF-8?Q?Hi_there?="},
        {"Subject:", "50% = half", false, "Subject: =?UTF-8?Q?50%_=3D_half?="},
        {"Subject:", "a?b_c", false, "Subject: =?UTF-8?Q?a=3Fb=5Fc?="},
        {"From:", "<pbx@x.test>", true, "From:<pbx@x.test>"},
        {"From:", "PBX Server <pbx@x.test>", true, "From: =?UTF-8?Q?PBX_Server?= <pbx@x.test>"},
        {"To:", "J\xc3\xb6rg<j@x.test>", true, "To: =?UTF-8?Q?J=C3=B6rg?= <j@x.test>"},
        {"Subject:", "\xe2\x82\xac", false, "Subject: =?UTF-8?Q?=E2=82=AC?="},
    };
    for (const row& r : rows)
        EXPECT_EQ(text(encode_header_q(r.name, r.value, r.address)), r.expected) << r.value;
}

TEST(mime_header, needs_encoding_for_blanks_controls_high_bytes_and_marks)
{
    EXPECT_FALSE(needs_q_encoding("plain-text.1%"));
    for (const char* v : {"a b", "a\tb", "a\x7f", "\xc3\xa4", "?", "=", "_"})
        EXPECT_TRUE(needs_q_encoding(v)) << v;
}

// Every line at most 72 characters, every encoded word whole UTF-8.
static void expect_folded_well(const std::string& header)
{
    size_t start = 0;
    while (start <= header.size()) {
        size_t end = header.find("\r\n", start);
        std::string line = header.substr(start, end == std::string::npos ? std::string::npos : end - start);
        EXPECT_LE(line.size(), 72u) << line;
        // No encoded word ends inside a sequence: the last byte before "?="
        // is never a lead byte or a continuation left open.
        size_t close = line.rfind("?=");
        if (close != std::string::npos && close >= 3) {
            std::string before = line.substr(close - 3, 3);
            if (before[0] == '=') {
                int byte = std::stoi(before.substr(1), nullptr, 16);
                EXPECT_FALSE(byte >= 0xC0) << "word ends after a lead byte: " << line;
            }
        }
        if (end == std::string::npos)
            break;
        EXPECT_EQ(header[end + 2], ' ') << "continuation lines begin with a blank";
        start = end + 2;
    }
}

TEST(mime_header, long_values_fold_between_characters)
{
    std::string name;
    for (int i = 0; i < 20; i++)
        name += "\xc3\x84\xc3\x9f\xe2\x82\xac";   // Ä ß €: 60 characters
    std::string from = name + " <pbx@x.test>";
    std::string subject(90, 'x');
    for (const char* h : {"From:", "To:", "Subject:"}) {
        expect_folded_well(text(encode_header_q(h, str(from.c_str()), true)));
        expect_folded_well(text(encode_header_q(h, str(subject.c_str()), false)));
    }
    std::string folded = text(encode_header_q("From:", str(from.c_str()), true));
    // Each continuation starts a new word; the euro sign is never split.
    EXPECT_EQ(folded.find("=E2?="), std::string::npos);
    EXPECT_EQ(folded.find("=E2=82?="), std::string::npos);
    EXPECT_EQ(folded.find("=C3?="), std::string::npos);
    EXPECT_NE(folded.find("<pbx@x.test>"), std::string::npos);
    // A plain value of 72 characters with the name is encoded.
    EXPECT_EQ(text(encode_header_q("Subject:", str(subject.substr(0, 64).c_str()), false)).substr(0, 19),
              "Subject: =?UTF-8?Q?");
    EXPECT_EQ(text(encode_header_q("Subject:", str(subject.substr(0, 63).c_str()), false)),
              "Subject:" + subject.substr(0, 63));
}
