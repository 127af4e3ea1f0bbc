// Time-zone parameters by key, one table of cases, and the time server's
// address toward a phone by the SNTP port setting.
#include <gtest/gtest.h>

#include "accounts/tz_parameters.h"
#include "settings/settings.h"
#include "tests/accounts/timezone_fixture.h"
#include "tests/common/daemon_runner.h"

namespace tz_parameter_cases_test {

TEST(tz_parameter, cases)
{
    timezone_fixture::load_fixture_zones("<zone name=\"berlin\"><gmt_offset>3600</gmt_offset></zone>"
                                         "<zone name=\"Quarter\"><gmt_offset>20700</gmt_offset><hint>x y</hint></zone>"
                                         "<zone name=\"West\"><gmt_offset>-9000</gmt_offset></zone>");
    struct {
        const char* zone;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Plus530", "gmt-offset", "19800"},
        {"Plus530", "gmt-hourminute", "5:30"},
        {"Plus530", "gmt-string", "GMT+05:30"},
        {"Plus530", "gmt-hour-wren", "23"},
        {"Plus530", "dst-enable", "0"},
        {"Plus530", "dst-enable on", "0"},
        {"Plus530", "dst-orva", ""},
        {"Plus530", "dst-spa", ""},
        {"Minus330", "gmt-hourminute", "-3:-30"},
        {"Minus330", "gmt-string", "GMT-03:30"},
        {"Minus330", "gmt-hour 2", "-1"},
        {"Minus330", "gmt-hour-wren", "8"},
        {"West", "gmt-hour-wren", "10"},           // -2.5 h
        {"Quarter", "gmt-hour-wren", "24"},        // +5.75 h
        {"GMT", "gmt-string", "GMT+00:00"},
        {"GMT", "gmt-hour", "0"},
        {"NoDst", "gmt-hour-wren", "17"},
        {"EU", "dst-start-week", "9"},
        {"EU", "dst-start-last", "1"},
        {"EU", "dst-start-wday", "1"},
        {"EU", "dst-start-day", ""},
        {"EU", "dst-start-dayp", ""},
        {"EU", "dst-start-day0", "0"},
        {"EU", "dst-start-time", "02:00"},
        {"EU", "dst-start-hour", "2"},
        {"EU", "dst-start-month", "3"},
        {"EU", "dst-stop-secs", "10800"},
        {"EU", "dst-stop-time", "03:00"},
        {"EU", "dst-stop-month", "10"},
        {"EU", "dst-fixed", "0"},
        {"EU", "dst-enable", "1"},
        {"EU", "dst-enable on", "on"},
        {"EU", "dst-offset", "3600"},
        {"EU", "DST-OFFSET", "3600"},
        {"EU", "dst-orva", "3600 3.5.7 2:0:0 10.5.7 3:0:0"},
        {"EU", "dst-spa", "start=3/-1/7/2:0;end=10/-1/7/3:0;save=1"},
        {"EU", "ampm", "24"},
        {"EU", "AMPM", "24"},
        {"EU", "no-such-key", ""},
        {"South", "dst-orva", "3600 10.1.7 2:0:0 4.1.7 3:0:0"},
        {"South", "dst-spa", "start=10/1/7/2:0;end=4/1/7/3:0;save=1"},
        {"Fixed", "dst-fixed", "1"},
        {"Fixed", "dst-start-day", "15"},
        {"Fixed", "dst-start-dayp", ""},
        {"Fixed", "dst-stop-time", "01:00"},
        {"Fixed", "dst-orva", "3600 15.4 0:0:0 15.9 1:0:0"},
        {"Fixed", "dst-spa", "start=4/15/0/0:0;end=9/15/0/1:0;save=1"},
        {"Fixed", "gmt-hour-wren", "7"},
        {"berlin", "enum X Berlin=A NewYork=B", "A"},
        {"Plus530", "enum X Berlin=A NewYork=B", "X"},
        {"berlin", "enum X Berlin=a+b%3D NewYork=B", "a b="},
        {"berlin", "enum X Berlin=a=b", "a"},
        {"Plus530", "enum x&y=z", "x\ny:z"},
        {"Plus530", "enum x%26y%3d", "x&y="},
        {"Quarter", "hint", "x y"},
        {"Nowhere", "gmt-offset", ""},
        {"", "gmt-offset", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(get_timezone_parameter(c.zone, c.key, "")), c.expected) << c.zone << " / " << c.key;
}

TEST(tz_parameter, time_server_address_by_port)
{
    timezone_fixture::load_fixture_zones();
    str saved_port = get_setting(setting_ip_ntp_port);
    str saved_host = get_setting(setting_ntp_host);
    set_setting_raw(setting_ntp_host, "time.example.org");
    struct {
        const char* port;
        const char* phone;
        const char* expected;
    } cases[] = {
        {"", "127.0.0.1", "time.example.org"},
        {"123", "127.0.0.1", "127.0.0.1"},
        {"1123", "127.0.0.1", "127.0.0.1:1123"},
        {"123", "::1", "::1"},
        {"1123", "::1", "[::1]:1123"},
    };
    for (const auto& c : cases) {
        if (std::string(c.phone) == "::1" && !host_has_ipv6())
            continue;
        set_setting_raw(setting_ip_ntp_port, c.port);
        EXPECT_EQ(text_of(get_timezone_parameter("EU", "ntp-adr", c.phone)), c.expected) << c.port << " " << c.phone;
    }
    set_setting_raw(setting_ip_ntp_port, saved_port);
    set_setting_raw(setting_ntp_host, saved_host);
}

}
