// The advice-of-charge body.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "accounts/aoc.h"
#include "tests/common/command_output.h"

namespace aoc_test {

// Builds the charge body from an amount and a currency and copies it out by length for comparison.
// One test pins the exact bytes; the other puts markup characters into both values and has
// xmllint, which must be installed, read them back unchanged.
std::string aoc_text(const char* amount, const char* currency)
{
    str s = make_aoc_xml(amount, currency);
    return std::string(s.data(), (size_t)s.length());
}

TEST(aoc, body_names_currency_and_amount)
{
    EXPECT_EQ(aoc_text("1.50", "EUR"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<aoc><aoc-d><charging-info>subtotal</charging-info>"
              "<recorded-charges><recorded-currency-units><currency-id>EUR</currency-id>"
              "<currency-amount>1.50</currency-amount></recorded-currency-units></recorded-charges>"
              "<billing-id>normal-charging</billing-id></aoc-d></aoc>");
}

TEST(aoc, texts_from_cells_are_escaped_and_xmllint_reads_the_body)
{
    struct {
        const char* amount;
        const char* currency;
        // The escaped form expected in the raw body. The last amount, if left unescaped, would
        // close its element early and leave <x> open.
        const char* currency_text;
    } cases[] = {
        {"1.50", "E<R", "<currency-id>E&lt;R</currency-id>"},
        {"1&2", "\"$\"", "<currency-id>&quot;$&quot;</currency-id>"},
        {"</currency-amount><x>", "EUR", "<currency-id>EUR</currency-id>"},
    };
    for (const auto& c : cases) {
        std::string body = aoc_text(c.amount, c.currency);
        EXPECT_NE(body.find(c.currency_text), std::string::npos) << body;
        char path[] = "/tmp/pbx_aoc_XXXXXX";
        int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        close(fd);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before xmllint opens it.
        std::ofstream(path, std::ios::binary) << body;
        // Error output is merged in, so "0" alone means both success and no message.
        EXPECT_EQ(command_output(std::string("xmllint --noout ") + path + " 2>&1; echo $?"), "0\n") << body;
        EXPECT_EQ(command_output(std::string("xmllint --xpath 'string(//currency-amount)' ") + path),
                  std::string(c.amount) + "\n");
        EXPECT_EQ(command_output(std::string("xmllint --xpath 'string(//currency-id)' ") + path),
                  std::string(c.currency) + "\n");
        unlink(path);
    }
}

}  // namespace aoc_test
