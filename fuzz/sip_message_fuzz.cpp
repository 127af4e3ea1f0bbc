// libFuzzer target: whole datagrams into the SIP parser. Each input is parsed,
// checked, masked and printed for UDP and TLS; every print must carry a
// Content-Length equal to its body and no line break or NUL of its own in a
// field of the head, printing the same message twice gives
// the same text, and the print parses and prints again under the same rule.
// Memory stays within a small multiple of the input: the parser only slices it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "settings/settings.h"
#include "tests/sip/sip_message_check.h"
#include "sip/sip_packet.h"
#include "sip/sip_trace.h"

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

// The number after "Content-Length: " in the head, and the body after it.
void check_length(const str& text)
{
    const char* p = text.data();
    int n = text.length();
    int head_end = -1;
    for (int i = 0; i + 4 <= n && head_end < 0; i++)
        if (memcmp(p + i, "\r\n\r\n", 4) == 0)
            head_end = i;
    check(head_end >= 0);
    // The printer's own line ends are the only CR, LF and NUL bytes of the head.
    for (int i = 0; i < head_end + 2; i++) {
        check(p[i] != '\0');
        check(p[i] != '\r' || p[i + 1] == '\n');
        check(p[i] != '\n' || (i > 0 && p[i - 1] == '\r'));
    }
    const char* marker = "\r\nContent-Length: ";
    int marker_length = (int)strlen(marker);
    int at = -1;
    for (int i = head_end + 2 - marker_length; i >= 0 && at < 0; i--)
        if (memcmp(p + i, marker, (size_t)marker_length) == 0)
            at = i + marker_length;
    check(at >= 0);
    check(text.substr(at, head_end - at).to_int() == n - head_end - 4);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    set_setting_raw(setting_short_header, "false");
    const ip_adr destination(str((u8)192, (u8)0, (u8)2, (u8)1), 5060);
    sip_packet m(str(data, (int)size));
    sip_message_fault(m, size % 2 == 0);
    // Each masked value of at least one byte becomes eight asterisks.
    str masked = mask_sip_secrets(m.text);
    check(masked.length() <= 8 * m.text.length());
    for (int t : {sip_transport::udp, sip_transport::tls}) {
        str printed = m.print(destination, sip_transport(t));
        check_length(printed);
        check(m.print(destination, sip_transport(t)) == printed);
        sip_packet again(printed);
        sip_message_fault(again, true);
        check_length(again.print(destination, sip_transport(t)));
    }
    return 0;
}
