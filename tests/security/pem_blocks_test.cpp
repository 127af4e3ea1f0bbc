// PEM texts: blocks by label, in text order, whatever the blanks and line ends.
#include <gtest/gtest.h>

#include "runtime/encoding.h"
#include "security/pem.h"
#include "tool_helpers.h"

using namespace sec_test;

static std::string b64(const char* text)
{
    return to_std(base64_encode(str(text), 16));
}

TEST(pem_blocks, blocks_by_label_in_text_order)
{
    std::string text = "junk before\r\n"
                       "-----BEGIN CERTIFICATE-----\r\n" + b64("first certificate") + "\r\n"
                       "-----END CERTIFICATE-----\r\n"
                       "\r\n"
                       "-----BEGIN RSA PRIVATE KEY-----\n" + b64("a key") + "\n-----END RSA PRIVATE KEY-----\n"
                       "  \t-----begin certificate-----  \n"
                       "\t" + b64("second one, a little longer than the first") + "   \n"
                       "-----END CERTIFICATE-----";
    std::list<str> certs = pem_blocks(str(text.c_str()), "BEGIN CERTIFICATE", "END CERTIFICATE");
    ASSERT_EQ(certs.size(), 2u);
    EXPECT_EQ(certs.front(), "first certificate");
    EXPECT_EQ(certs.back(), "second one, a little longer than the first");

    std::list<str> keys = pem_blocks(str(text.c_str()), "BEGIN RSA PRIVATE KEY", "END RSA PRIVATE KEY");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys.front(), "a key");
}

TEST(pem_blocks, unfinished_or_missing_blocks)
{
    struct pem_case {
        const char* what;
        std::string text;
        size_t count;
    } cases[] = {
        {"no markers", b64("plain"), 0},
        {"begin without end", "-----BEGIN CERTIFICATE-----\n" + b64("x") + "\n", 0},
        {"end without begin", b64("x") + "\n-----END CERTIFICATE-----\n", 0},
        {"other label only", "-----BEGIN PRIVATE KEY-----\n" + b64("x") + "\n-----END PRIVATE KEY-----\n", 0},
        {"empty text", "", 0},
        {"a new begin restarts the block",
         "-----BEGIN CERTIFICATE-----\n" + b64("lost") + "\n-----BEGIN CERTIFICATE-----\n" + b64("kept") +
             "\n-----END CERTIFICATE-----\n", 1},
    };
    for (const pem_case& c : cases) {
        std::list<str> blocks = pem_blocks(str(c.text.c_str()), "BEGIN CERTIFICATE", "END CERTIFICATE");
        EXPECT_EQ(blocks.size(), c.count) << c.what;
        if (c.count == 1) {
            EXPECT_EQ(blocks.front(), "kept");
        }
    }
}
