// libFuzzer target: the application's event dispatcher over arbitrary bytes.
// Every text goes through dispatch_sns_event and its handlers (the call
// events find no leg: the tables are not loaded); a TAPI request that gets
// through is decoded into every kind of record, so the field walk sees
// arbitrary content too.
// Logging stays off, so nothing grows from one input to the next.
#include <cstddef>
#include <cstdint>

#include "calls/event_records.h"
#include "calls/sns_bus.h"
#include "calls/tapi_hooks.h"
#include "fuzz/fuzz_check.h"

namespace {

template <class record_t>
void decode_as(const str& content)
{
    record_t r;
    read_event_record(content, r);
    // A text field is a decoded piece of the content: never longer.
    fuzz_check(r.call_id.length() <= content.length());
    event_record_text(r);
}

void decode_all(int, const str& content)
{
    decode_as<dialog_policy_event>(content);
    decode_as<dialog_state_event>(content);
    decode_as<dialog_response_event>(content);
    decode_as<dialog_hangup_event>(content);
    decode_as<dialog_eof_event>(content);
    decode_as<dialog_dtmf_event>(content);
    decode_as<dialog_timeout_event>(content);
    decode_as<dialog_hold_event>(content);
    decode_as<dialog_refer_event>(content);
    decode_as<register_request_event>(content);
    decode_as<register_policy_event>(content);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tapi_calls.process_request = decode_all;
    str text(data, (int)size);
    dispatch_sns_event(text);
    decode_all(0, text);
    fuzz_check(soap_envelope(text).find(text) >= 0);
    return 0;
}
