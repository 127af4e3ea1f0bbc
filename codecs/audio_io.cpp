// codecs/audio_io.cpp -- the request queue, the audio cache and the thread
// that serves them. Names check: audio_io_names.cpp.
#include "codecs/audio_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <list>
#include <map>
#include <string>

#include "codecs/audio_io_hooks.h"
#include "codecs/wav_file.h"
#include "codecs/wav_writer.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "settings/process_state.h"

// Keeps whole audio files in memory for readers and does the disk work on one serving thread.
// Producers append requests to a queue under the mutex and post the semaphore; the serving loop
// takes them in order and hands each to the handler for its kind. A read loads the file and counts
// a use, and a close gives that use back. Writes, deletes and renames drop the cached copy of the
// file before touching the disk. Handlers are entered and left with the mutex held, and release it
// around the disk.
mutex audio_mutex;
semaphore audio_sema;
int audio_io_disk_reads = 0;

namespace {

// An entry also exists for a file that could not be read, so that its reader finds the name and
// its close has a count to lower.
struct audio_cache_entry {
    int uses = 0;
    bool keep = false;     // loaded for a cached open: stays at 0 uses
    str data;              // the whole file; empty when it could not be read
};

enum audio_request_kind { ar_read, ar_close, ar_write, ar_delete, ar_rename };

// One record serves all kinds: a handler looks only at the fields of its own kind, and the others
// keep their defaults.
struct audio_request {
    audio_request_kind kind = ar_read;
    str name;
    str new_name;          // rename
    str data;              // write
    int format = 0;
    bool cached = false;
    bool new_file = false;
    bool final_write = false;
    int produced = 0;      // data bytes of the recording so far
};

// Never destroyed: a handle released by a static destructor at exit (a call
// port's player) may still queue its close.
std::map<str, audio_cache_entry>& audio_cache = *new std::map<str, audio_cache_entry>;
// Order matters: a close must follow the read it balances, and the pieces of a recording are
// appended in the order they were queued.
std::list<audio_request>& audio_requests = *new std::list<audio_request>;

void audio_queue(audio_request&& r)
{
    // The post comes after the unlock, so the woken thread does not run straight into a held
    // mutex.
    audio_mutex.lock();
    audio_requests.push_back(std::move(r));
    audio_mutex.unlock();
    audio_sema.post();
}

std::string audio_os_path(const str& name)
{
    return name.empty() ? std::string() : std::string(name.data(), (size_t)name.length());
}

// The whole file, or empty when it cannot be read whole. False when it cannot
// be opened or sized.
bool audio_read_disk(const str& name, str& out)
{
    int fd = open(audio_os_path(name).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    // Lengths are ints here, so a file above 0x7fffffff bytes is given size 0 and ends up as empty
    // data, still with a true result.
    int size = st.st_size > 0x7fffffff ? 0 : (int)st.st_size;
    out = str(nullptr, size);
    char* p = size ? out.buffer() : nullptr;
    int done = 0;
    while (done < size) {
        // A read may return fewer bytes than asked, so the loop goes on from where it stopped
        // until the size is reached, the file ends or an error comes.
        ssize_t n = ::read(fd, p + done, (size_t)(size - done));
        if (n <= 0)
            break;
        done += (int)n;
    }
    // A file that came up short, say cut while it was being read, is dropped whole rather than
    // played in part.
    if (done < size || st.st_size > 0x7fffffff)
        out = str();
    close(fd);
    return true;
}

// Lock held on entry and on return, released around the disk.
void audio_serve_read(const audio_request& r)
{
    // A file already in the cache costs no disk access; the new reader is only counted.
    auto it = audio_cache.find(r.name);
    if (it != audio_cache.end()) {
        it->second.uses++;
        return;
    }
    audio_mutex.unlock();
    str data;
    bool opened = audio_read_disk(r.name, data);
    if (!opened && log_enabled(2, 3))
        log_message(2, 3, str::format("Could not open WAV file %s", r.name), str::null);
    audio_mutex.lock();
    audio_io_disk_reads++;
    audio_cache_entry& e = audio_cache[r.name];
    e.uses++;
    // After a failed open the entry keeps its use but neither data nor the keep mark, so the last
    // close removes it and a later read tries the disk again.
    if (opened) {
        e.keep = e.keep || r.cached;
        e.data = data;
    }
}

void audio_serve_close(const audio_request& r)
{
    // The entry may be gone already, since a write, delete or rename erases it whatever its count.
    auto it = audio_cache.find(r.name);
    if (it == audio_cache.end())
        return;
    // With two readers the first close leaves 1 and the entry stays; the second reaches 0 and
    // erases it, unless it is marked keep or flash_operation is set.
    if (--it->second.uses <= 0 && !it->second.keep && !flash_operation)
        audio_cache.erase(it);
}

// Writes at an explicit offset and leaves the file position alone, so header fields can be patched
// without a seek. Short writes are continued; false means that part of the text may already be in
// the file.
bool audio_write_all(int fd, const str& text, off_t at)
{
    int done = 0;
    while (done < text.length()) {
        ssize_t n = pwrite(fd, text.data() + done, (size_t)(text.length() - done), at + done);
        if (n <= 0)
            return false;
        done += (int)n;
    }
    return true;
}

// The sizes of a finished recording cover the whole file, so a recording
// appended to an older one leaves a header that holds both.
bool audio_patch_sizes(int fd, int format)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return false;
    str head(nullptr, 4096);
    ssize_t got = pread(fd, head.buffer(), 4096, 0);
    // Cut to the bytes really read, so the chunk search does not run into unfilled buffer.
    head = head.left(got > 0 ? (int)got : 0);
    bool gsm = format == wav_format_gsm;
    int data_at = wav_chunk_header_offset(head, "data");
    // If no data chunk is found in the first 4096 bytes, its header is taken to be the last 8
    // bytes of the header this program writes.
    if (data_at < 0)
        data_at = gsm ? wav_gsm_header_length - 8 : wav_pcm_header_length - 8;
    // A chunk header is 8 bytes, a 4-byte name and a 4-byte size. With the data header at 36 in a
    // file of 16044 bytes, the data size is 16044 - 36 - 8 = 16000, and the RIFF size written at
    // offset 4 is 16036.
    uint32_t data_bytes = st.st_size > data_at + 8 ? (uint32_t)(st.st_size - data_at - 8) : 0;
    bool ok = audio_write_all(fd, wav_le32_text((uint32_t)(st.st_size - 8)), 4) &&
              audio_write_all(fd, wav_le32_text(data_bytes), data_at + 4);
    int fact_at = wav_chunk_header_offset(head, "fact");
    // The fact chunk holds the sample count, which for GSM follows from the number of whole
    // blocks; the division drops a partial one. A fact chunk placed after the data header is left
    // alone.
    if (ok && gsm && fact_at >= 0 && fact_at < data_at)
        ok = audio_write_all(fd, wav_le32_text(data_bytes / wav_gsm_block_octets * wav_gsm_block_samples),
                             fact_at + 8);
    return ok;
}

// Appends one piece of a recording; true when the file took it.
bool audio_write_disk(const audio_request& r)
{
    std::string path = audio_os_path(r.name);
    // Read and write: the final piece reads the header back to patch its sizes.
    int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC;
    // Only a first piece may create the file. A later piece opens without O_CREAT, so it fails if
    // the file has gone instead of starting one without a header.
    if (r.new_file) {
        make_directories(r.name);
        flags |= O_CREAT | O_TRUNC;
    }
    int fd = open(path.c_str(), flags, 0600);
    if (fd < 0)
        return false;
    bool ok = true;
    off_t at = 0;
    if (r.new_file) {
        // The mode given to open counts only when the file is created; this also sets it on an
        // older file that was truncated.
        fchmod(fd, 0600);
        // The sizes start as 0 because the length is not known yet; the final piece fills them in.
        str header = wav_recording_header(r.format, 0, 0);
        ok = audio_write_all(fd, header, 0);
        at = header.length();
    } else {
        at = lseek(fd, 0, SEEK_END);
        ok = at >= 0;
    }
    ok = ok && audio_write_all(fd, r.data, at);
    // Sizes are patched only after the last data is in the file, as they are worked out from its
    // length.
    if (ok && r.final_write)
        ok = audio_patch_sizes(fd, r.format);
    close(fd);
    return ok;
}

void audio_serve_write(const audio_request& r)
{
    // Dropped first, so that a read served later loads the new bytes instead of the old copy.
    audio_cache.erase(r.name);
    audio_mutex.unlock();
    // The name check looks at directories on disk and may log, so it runs without the mutex.
    if (!audio_name_writable(r.name)) {
        audio_mutex.lock();
        return;
    }
    bool written = audio_write_disk(r);
    if (!written && log_enabled(2, 3))
        log_message(2, 3, str::format("Could not write WAV file %s", r.name), str::null);
    // Reported only for a final piece that was written whole with its sizes patched, and with the
    // mutex released, since the hook calls out of this module.
    if (written && r.final_write && audio_io_events.file_written)
        audio_io_events.file_written(r.name);
    audio_mutex.lock();
}

void audio_serve_delete(const audio_request& r)
{
    audio_cache.erase(r.name);
    audio_mutex.unlock();
    // The name was checked when queued, but directories and links can change while the request
    // waits, so it is checked again just before the disk is touched.
    if (audio_name_writable(r.name))
        remove_file(r.name, true);
    audio_mutex.lock();
}

void audio_serve_rename(const audio_request& r)
{
    audio_cache.erase(r.name);
    audio_mutex.unlock();
    // Both names must pass, as a rename changes the directory of each.
    if (audio_name_writable(r.name) && audio_name_writable(r.new_name)) {
        make_directories(r.new_name);
        rename_file(r.name, r.new_name);
    }
    audio_mutex.lock();
}

}  // namespace

void request_wav_read(const str& name, bool cached)
{
    audio_mutex.lock();
    auto it = cached ? audio_cache.find(name) : audio_cache.end();
    if (it != audio_cache.end()) {
        // Counted at once, ahead of requests still queued: if another reader's close is waiting,
        // the count goes from 1 to 2 and then back to 1, and the entry survives.
        it->second.uses++;
        audio_mutex.unlock();
        return;
    }
    audio_mutex.unlock();
    audio_request r;
    r.kind = ar_read;
    r.name = name;
    r.cached = cached;
    audio_queue(std::move(r));
}

void request_wav_close(const str& name)
{
    // The close goes through the queue even when the entry is cached, so it cannot overtake a read
    // still waiting there.
    audio_request r;
    r.kind = ar_close;
    r.name = name;
    audio_queue(std::move(r));
}

void queue_wav_write(const str& name, const str& data, int format, bool new_file, bool final_write,
                     int data_bytes_produced)
{
    audio_request r;
    r.kind = ar_write;
    r.name = name;
    r.data = data;
    r.format = format;
    r.new_file = new_file;
    r.final_write = final_write;
    r.produced = data_bytes_produced;
    audio_queue(std::move(r));
}

void request_file_delete(const str& name)
{
    // A refused name is logged by the check and never reaches the queue.
    if (!audio_name_writable(name))
        return;
    audio_request r;
    r.kind = ar_delete;
    r.name = name;
    audio_queue(std::move(r));
}

void request_file_rename(wav_writer_ref& writer, const str& new_name)
{
    if (!writer.writer || !audio_name_writable(new_name))
        return;
    audio_request r;
    r.kind = ar_rename;
    r.new_name = new_name;
    // The old name is read, the new one set and the request queued under one lock. Pieces queued
    // before under the old name are thus written before the rename. The request is pushed here
    // directly because audio_queue would take the mutex a second time.
    audio_mutex.lock();
    r.name = writer.writer->name;
    writer.writer->name = new_name;
    audio_requests.push_back(std::move(r));
    audio_mutex.unlock();
    audio_sema.post();
}

bool audio_cache_fetch(const str& name, int offset, int length, str& out)
{
    out = str();
    audio_mutex.lock();
    auto it = audio_cache.find(name);
    bool found = it != audio_cache.end();
    // The sum is taken in 64 bits so that a large offset plus length cannot wrap. In a 200-byte
    // file, offset 100 with length 160 gives empty output, but the result is still true.
    if (found && offset >= 0 && length >= 0 && (int64_t)offset + length <= it->second.data.length())
        out = it->second.data.substr(offset, length);
    audio_mutex.unlock();
    return found;
}

bool audio_cache_data(const str& name, str& out)
{
    out = str();
    audio_mutex.lock();
    auto it = audio_cache.find(name);
    bool found = it != audio_cache.end();
    if (found)
        out = it->second.data;
    audio_mutex.unlock();
    return found;
}

int audio_cache_uses(const str& name)
{
    audio_mutex.lock();
    auto it = audio_cache.find(name);
    int uses = it == audio_cache.end() ? -1 : it->second.uses;
    audio_mutex.unlock();
    return uses;
}

str audio_cache_status()
{
    audio_mutex.lock();
    int count = (int)audio_cache.size();
    audio_mutex.unlock();
    return str::format("WAV cache: %d", count);
}

void audio_io_serve()
{
    audio_mutex.lock();
    while (!audio_requests.empty()) {
        // Moved out and popped before it is served, because producers may append to the queue
        // while a handler has the mutex released.
        audio_request r = std::move(audio_requests.front());
        audio_requests.pop_front();
        switch (r.kind) {
        case ar_read:
            audio_serve_read(r);
            break;
        case ar_close:
            audio_serve_close(r);
            break;
        case ar_write:
            audio_serve_write(r);
            break;
        case ar_delete:
            audio_serve_delete(r);
            break;
        case ar_rename:
            audio_serve_rename(r);
            break;
        }
    }
    audio_mutex.unlock();
}

void run_audio_io()
{
    for (;;) {
        // One wake-up can serve several requests; the posts left over from them each find an empty
        // queue and go back to waiting.
        audio_sema.wait();
        audio_io_serve();
    }
}

void audio_io_reset()
{
    audio_mutex.lock();
    audio_requests.clear();
    audio_cache.clear();
    audio_io_disk_reads = 0;
    audio_mutex.unlock();
    while (audio_sema.wait(0) == 2) {
    }
}
