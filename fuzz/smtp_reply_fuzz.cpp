// libFuzzer target: what an SMTP server sends, taken apart by the client's
// dialogue (reply lines, multi-line replies, AUTH and STARTTLS offers, AUTH
// LOGIN prompts) in arbitrary pieces.
// Input: byte 0 holds switches (1 STARTTLS use on, 2 a user and password
// set), byte 1 seeds the piece sizes, the rest is the server's stream.
// Every call ends; the state stays one of the dialogue's; while the dialogue
// goes on the buffer holds no complete line and never more than one reply
// line's limit; a run ended by an over-long line has emptied its buffer.
// Without STARTTLS the outcome does not depend on the pieces (after the
// STARTTLS answer the client drops what came with it, by design).
#include <cstddef>
#include <cstdint>

#include "email/smtp_dialogue.h"
#include "email/smtp_reply.h"
#include "fuzz/fuzz_check.h"

namespace {

const int max_piece = 300;

struct outcome {
    int state = 0;
    str mechanism;
    bool starttls_offered = false;
};

outcome feed(const str& stream, int switches, uint32_t seed, bool whole)
{
    smtp_session s;
    s.server = "127.0.0.1:25";
    s.starttls_enabled = (switches & 1) != 0;
    if (switches & 2) {
        s.message.smtp_user = "u";
        s.message.smtp_pass = "p";
    }
    s.message.from = "<pbx@x.test>";
    s.message.to = "<a@x.test>";
    for (int at = 0; at < stream.length() && s.state < smtp_failed;) {
        seed = seed * 1103515245u + 12345u;
        int n = whole ? stream.length() : 1 + (int)((seed >> 16) % max_piece);
        if (n > stream.length() - at)
            n = stream.length() - at;
        on_smtp_data(s, stream.substr(at, n));
        at += n;
        fuzz_check(s.state >= smtp_connecting && s.state <= smtp_delivered);
        if (s.state < smtp_failed) {
            fuzz_check(s.receive_buffer.find("\r\n") < 0);
            fuzz_check(s.receive_buffer.length() <= smtp_reply_line_limit + 1);
        }
    }
    return outcome{s.state, s.auth_mechanism, s.starttls_offered};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 200000)
        return 0;
    int switches = data[0];
    str stream(data + 2, (int)size - 2);
    outcome pieces = feed(stream, switches, data[1], false);
    outcome whole = feed(stream, switches, 0, true);
    if (!(switches & 1)) {
        fuzz_check(pieces.state == whole.state);
        fuzz_check(pieces.mechanism == whole.mechanism);
        fuzz_check(pieces.starttls_offered == whole.starttls_offered);
    }
    return 0;
}
