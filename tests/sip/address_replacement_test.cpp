// ip_replacement_list: the address placeholders show the replacement of our
// own IPv4 address; IPv6 items and malformed items are ignored; a replacement
// that itself holds a placeholder is inserted as it stands, once. The daemon
// builds the map once, at its first use; each test builds it again from the
// list it sets.
#include <gtest/gtest.h>

#include "settings/settings.h"
#include "sip/address_placeholders.h"
#include "sip_ports_util.h"
#include "sip_test_util.h"

namespace address_replacement_test {

const str loopback = str((u8)127, (u8)0, (u8)0, (u8)1);

void use_replacement_list(const char* list)
{
    set_setting_raw(setting_ip_replacement_list, list);
    build_address_replacements();
}

std::string open_loopback_socket(int& port)
{
    port = free_sip_port();
    std::string p = std::to_string(port);
    open_sip_ports_on("127.0.0.1:" + p, "127.0.0.1:" + p, "127.0.0.1:" + std::to_string(free_sip_port()));
    return text_of(sip_udp_ports.begin()->first);
}

TEST(address_replacement, our_address_is_shown_as_its_replacement_with_the_same_port)
{
    use_replacement_list(" 10.9.9.9/1.1.1.1  127.0.0.1/203.0.113.7/x ::1/2001:db8::9 bad ");
    int port;
    std::string socket = open_loopback_socket(port);
    str text = expand_address_placeholders("<sip:a@{x-pre-adr}:{x-pre-port}>", loopback,
                                           sip_transport(sip_transport::udp), str(socket.c_str()));
    EXPECT_EQ(text_of(text), "<sip:a@203.0.113.7:" + std::to_string(port) + ">");
    EXPECT_EQ(text_of(replace_address("127.0.0.1")), "203.0.113.7");
    EXPECT_EQ(text_of(replace_address("10.9.9.9")), "1.1.1.1");
    EXPECT_EQ(text_of(replace_address("::1")), "::1");          // IPv6 items are ignored
    EXPECT_EQ(text_of(replace_address("bad")), "bad");
}

TEST(address_replacement, a_later_item_of_the_same_key_wins_and_empty_replacements_are_skipped)
{
    use_replacement_list("127.0.0.1/192.0.2.1 127.0.0.1/192.0.2.2 10.0.0.1/ 10.0.0.2");
    EXPECT_EQ(text_of(replace_address("127.0.0.1")), "192.0.2.2");
    EXPECT_EQ(text_of(replace_address("10.0.0.1")), "10.0.0.1");
    EXPECT_EQ(text_of(replace_address("10.0.0.2")), "10.0.0.2");
}

TEST(address_replacement, a_replacement_holding_a_placeholder_is_inserted_once)
{
    use_replacement_list("127.0.0.1/{x-pre-adr}");
    int port;
    std::string socket = open_loopback_socket(port);
    str text = expand_address_placeholders("{x-pre-adr}|{x-pre-port}", loopback, sip_transport(sip_transport::udp),
                                           str(socket.c_str()));
    EXPECT_EQ(text_of(text), "{x-pre-adr}|" + std::to_string(port));
}

} // namespace
