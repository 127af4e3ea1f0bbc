// rooms/deposit_repair.cpp -- deposits cut short by a stop, finished or
// removed at start (see the header).
#include "rooms/deposit_repair.h"

#include <vector>

#include "accounts/mailbox_notice_hooks.h"
#include "codecs/wav_file.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/message_waiting.h"
#include "rooms/mailbox.h"
#include "rooms/mailbox_messages.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/random.h"

// Overwrites four little-endian bytes of text at offset.
static void put_le32(str& text, int offset, uint32_t value)
{
    // Replaces bytes without changing the length, provided offset + 4 lies within the text. Chunk
    // offsets found earlier therefore stay valid across calls.
    text = text.left(offset) + wav_le32_text(value) + text.substr(offset + 4);
}

bool repair_recording_header(const str& text, str& out_fixed, int& out_seconds)
{
    out_seconds = 0;
    if (!wav_is_riff_wave(text))
        return false;
    int fmt = wav_chunk_header_offset(text, "fmt ");
    int data = wav_chunk_header_offset(text, "data");
    // Both chunk headers (8 bytes each) and the 16 basic format bytes must be present before
    // anything is read from them.
    if (fmt < 0 || data < 0 || fmt + 8 + 16 > text.length() || data + 8 > text.length())
        return false;
    int format = wav_le16(text, fmt + 8);
    // The audio is taken to run from the data header to the end of the text; the size stored in
    // the header is not consulted, as it may be out of date.
    int64_t bytes = (int64_t)text.length() - (data + 8);
    int64_t samples = 0;
    if (format == wav_format_gsm) {
        // With blocks of 65 octets and 320 samples, 10000 bytes hold 153 whole blocks: 9945 bytes
        // are kept, giving 48960 samples or 6 seconds.
        int64_t blocks = bytes / wav_gsm_block_octets;
        bytes = blocks * wav_gsm_block_octets;
        samples = blocks * wav_gsm_block_samples;
    } else if (format == wav_format_pcm) {
        bytes -= bytes % 2;
        samples = bytes / 2;
    } else if (format == wav_format_ulaw) {
        samples = bytes;
    } else {
        return false;
    }
    // The upper bound keeps the cast to int below in range.
    if (bytes <= 0 || bytes > 0x7fff0000)
        return false;
    out_fixed = text.left(data + 8 + (int)bytes);
    // The RIFF size leaves out the first 8 bytes. A 44-byte header with 16000 bytes of PCM gets
    // 16036 here, 16000 in the data chunk and a duration of 1 second.
    put_le32(out_fixed, 4, (uint32_t)(out_fixed.length() - 8));
    put_le32(out_fixed, data + 4, (uint32_t)bytes);
    int fact = wav_chunk_header_offset(out_fixed, "fact");
    // A match behind the data header could be audio bytes that happen to read "fact", so only one
    // in front of it is patched.
    if (fact >= 0 && fact < data && fact + 12 <= out_fixed.length())
        put_le32(out_fixed, fact + 8, (uint32_t)samples);
    out_seconds = (int)(samples / 8000);
    return true;
}

static void log_repair_line(const str& text)
{
    if (log_enabled(3, 2))
        log_message(3, 2, text, str::null);
}

// The row and its file go: no other row names the file of a deposit.
static void remove_cut_deposit(int message, const str& file)
{
    log_repair_line(str::format("Removing voicemail %d cut short by a stop: its file %s holds no audio", message,
                                file));
    // The row goes first, so that the reference check no longer finds it naming the file.
    messages.delete_row(message);
    check_message_references(file, false);
}

static void finish_cut_deposit(int message, const str& file, const str& fixed, int seconds)
{
    // On a failed write the row keeps its type "com", so the next run of the repair tries it
    // again.
    if (!write_file(fixed, file)) {
        log_repair_line(str::format("Voicemail %d cut short by a stop: cannot write %s", message, file));
        return;
    }
    messages.set(message, column::type, "vmail", false, false);
    messages.set(message, column::callid, "restart-" + random_string(24), false, false);
    messages.set(message, column::duration, str(seconds, 0), true, false);
    log_repair_line(str::format("Finished voicemail %d cut short by a stop: %s, %d s", message, file, seconds));
    // Read before the copying and mailing, so that the message-waiting update does not depend on
    // the row still being there afterwards.
    int owner = messages.get(message, column::user).to_int();
    copy_deposit_for_access(message);
    mail_voicemail_message(message);
    update_mwi_state(owner);
}

void repair_cut_deposits()
{
    for (int message : messages.list_rows(0x7fffffff, 0, false)) {
        // The list of rows is taken before the loop, and handling one deposit may remove others,
        // so each row is checked again.
        if (!messages.has_row(message) || messages.get(message, column::type) != "com")
            continue;
        str file = messages.get(message, column::filename);
        str fixed;
        int seconds = 0;
        if (file.empty() || !repair_recording_header(read_file(file, true), fixed, seconds))
            remove_cut_deposit(message, file);
        else
            finish_cut_deposit(message, file, fixed, seconds);
    }
}
