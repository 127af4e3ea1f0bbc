// libFuzzer target: session descriptions from arbitrary bytes. Parse, the
// queries, print with and without keys, and a second parse of the printed
// text that must find the same media lines and formats.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "sip/sdp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    sdp d{str(data, (int)size)};
    d.direction();
    d.lacks_media();
    d.media_port(m_line::m_audio);
    for (m_line& m : d.media) {
        m.ptime();
        m.attribute_values(str("fmtp"));
        m.rtpmap(0);
        m.remove_rtpmap(101);
    }
    str without_keys = d.print(false);
    str printed = d.print(true);
    fuzz_check(without_keys.length() <= printed.length());

    sdp again(printed);
    fuzz_check(again.media.size() == d.media.size());
    for (size_t i = 0; i < d.media.size(); i++) {
        // The first three fields split at blanks only (runs count as one, so an
        // empty field moves the next one up), the formats at any blank or tab.
        const m_line& m = d.media[i];
        bool whole = !m.media.empty() && !m.port.empty() && !m.profile.empty();
        bool tab = m.media.contains('\t') || m.port.contains('\t') || m.profile.contains('\t');
        if (!whole || tab)
            continue;
        fuzz_check(again.media[i].media == m.media);
        if (!m.formats.empty())
            fuzz_check(again.media[i].formats == m.formats);
    }
    d.set_direction(str("inactive"));
    return 0;
}
