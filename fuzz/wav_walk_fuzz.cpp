// libFuzzer target: the chunk walks of WAV files on arbitrary bytes: the
// upload check, the search for a chunk header, and the walk the readers do.
// Every chunk the walk hands out must lie inside the text.
#include <cstddef>
#include <cstdint>

#include "codecs/wav_file.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    str text(data, (int)size);
    check_wav_header(text);
    for (const char* id : {"data", "fact", "fmt "}) {
        int at = wav_chunk_header_offset(text, id);
        fuzz_check(at == -1 || (at >= 12 && at + 8 <= text.length() && text.substr(at, 4) == id));
    }
    wav_chunk c;
    int count = 0;
    for (int64_t at = 12; wav_chunk_at(text, at, c); at = wav_chunk_next(c)) {
        fuzz_check(c.header == at && c.body == at + 8);
        fuzz_check((int64_t)c.body + c.length <= text.length());
        fuzz_check(++count <= (int)size / 8 + 1);
    }
    return 0;
}
