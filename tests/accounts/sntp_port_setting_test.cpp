// The SNTP sockets open only for a port setting that is a number.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <string>

#include "accounts/sntp_server.h"
#include "settings/settings.h"
#include "tests/common/ports.h"

namespace sntp_port_setting_test {

// Each case stores a text in the port setting, calls open_sntp_sockets() and looks at the IPv4
// socket, and because setting and sockets are globals, TearDown closes both sockets and empties
// the setting.
class sntp_port_setting : public ::testing::Test {
protected:
    void TearDown() override
    {
        sntp_socket4.close();
        sntp_socket6.close();
        set_setting_raw(setting_ip_ntp_port, str());
    }
};

TEST_F(sntp_port_setting, only_a_number_opens_the_sockets)
{
    int port = free_port(SOCK_DGRAM);
    // The refused texts are built around the same free port, so they differ from the accepted one
    // only by what follows the digits.
    std::string p = std::to_string(port);
    struct {
        std::string value;
        bool opens;
    } cases[] = {
        {"", false},
        {p + "x", false},       // a number only in its first digits
        {p + ".5", false},
        {"x", false},
        {p, true},
    };
    for (const auto& c : cases) {
        set_setting_raw(setting_ip_ntp_port, str(c.value.c_str()));
        open_sntp_sockets();
        EXPECT_EQ(sntp_socket4.is_open(), c.opens) << "'" << c.value << "'";
        if (c.opens) {
            EXPECT_EQ(sntp_socket4.get_port(), port);
        }
        sntp_socket4.close();
        sntp_socket6.close();
    }
}

}  // namespace sntp_port_setting_test
