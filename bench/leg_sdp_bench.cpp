// Offer and answer of a leg: a peer's offer of G.729, PCMU and
// telephone-event taken by the port, its codec list computed, its answer
// built and printed, per iteration.
#include <benchmark/benchmark.h>

#include "codecs/codec_table.h"
#include "media/codec_negotiation.h"
#include "media/leg_sdp.h"
#include "settings/settings.h"

namespace {

// One call port is prepared outside the timed loop and serves every iteration. Within the loop the
// order matters: the offer is processed into the port, the codec list is updated, the local media
// is built, and only then is the local SDP printed as the answer.
const char* const leg_sdp_offer_text = "v=0\r\no=- 1 1 IN IP4 10.0.0.5\r\ns=-\r\nc=IN IP4 10.0.0.5\r\nt=0 0\r\n"
                                       "m=audio 4000 RTP/AVP 18 0 101\r\na=rtpmap:18 G729/8000\r\n"
                                       "a=rtpmap:0 PCMU/8000\r\na=rtpmap:101 telephone-event/8000\r\n"
                                       "a=fmtp:101 0-16\r\na=ptime:20\r\na=sendrecv\r\n";

void BM_leg_sdp_offer_answer(benchmark::State& state)
{
    // The codec preference is left out of the defaults, and the codec table gets its list directly
    // below.
    for (int id = 0; id < setting_count; id++)
        if (id != setting_codec_preference)
            set_setting_raw(id, str(setting_catalogue_entry(id).default_value));
    build_codec_table(str("0 8 9 18 2 3"));
    str call_id("bench-sdp");
    int slot = allocate_call_port(call_id, str("ltag"));
    call_port& cp = call_ports[slot];
    call_port::apply_dialog_settings(cp, call_id);
    set_codecs(cp, str("18 0"), false);
    // Parsed once ahead of the loop, so the figure leaves out the parsing of the offer text.
    sdp offer{str(leg_sdp_offer_text)};
    int bytes = 0;
    for (auto _ : state) {
        // The port is reused, so without this reset an iteration would start from the state the
        // previous exchange left.
        cp.oa_state = 0;
        call_port_process_sdp(cp, offer, false);
        update_codecs(cp);
        call_port_build_local_media(cp);
        str answer = cp.local_sdp.print(false);
        bytes = answer.length();
        // Keeps the compiler from dropping the printed answer as unused.
        benchmark::DoNotOptimize(answer.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = bytes;
    call_port::release(slot);
}
BENCHMARK(BM_leg_sdp_offer_answer);

} // namespace
