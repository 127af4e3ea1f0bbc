// media/audio_source.cpp -- music-on-hold sources: files in step with the
// process clock and live streams read behind their writer (see the header).
#include "media/audio_source.h"

#include <cstring>

#include "media/moh_stream.h"
#include "media/rtp_socket_changes.h"
#include "net/ip_families.h"
#include "runtime/log.h"
#include "settings/process_state.h"

// A listener starts half a ring behind the writer, and is moved by one read
// whenever it drifts outside the middle half.
static const int moh_listen_distance = moh_ring_samples / 2;
static const int moh_drift_high = 3 * moh_ring_samples / 4;
static const int moh_drift_low = moh_ring_samples / 4;
static const int moh_drift_check_reads = 16;

static int moh_ring_wrap(int position)
{
    position %= moh_ring_samples;
    return position < 0 ? position + moh_ring_samples : position;
}

// Opens both sockets of a stream on its port, on every family in use; done
// at each open, so a socket that failed once is tried again.
static void moh_stream_open_sockets(moh_rtp& stream)
{
    if (system_ipv6)
        stream.socket6.open(stream.port, str('\0', 16), true);
    if (system_ipv4)
        stream.socket4.open(stream.port, str(), true);
    rtp_shared_sockets_opened();
}

void audio_source::open(const str& new_name)
{
    close();
    name = new_name;
    if (new_name.field(0, ':') == "rtp" && new_name.contains(':')) {
        str number = new_name.fields_from(1, ':');
        int p = number.to_int();
        if (!number.is_number() || p <= 0 || p > 65535) {
            if (log_enabled(2, 4))
                log_message(2, 4, str::format("MOH: no port in stream name %s", new_name), str::null);
            kind = audio_source_silence;
            return;
        }
        kind = audio_source_stream;
        port = p;
        moh_rtp& stream = moh_stream_get(p);
        moh_stream_open_sockets(stream);
        moh_mutex.lock();
        ring_position = moh_ring_wrap(stream.write_index + moh_listen_distance);
        moh_mutex.unlock();
        read_count = 0;
        return;
    }
    kind = audio_source_file;
    reader.open(new_name, true);
    in_step = true;
}

void audio_source::close()
{
    name.clear();
    reader.release();
    kind = audio_source_silence;
    in_step = false;
    ring_position = read_count = port = 0;
}

str audio_source::read(int n)
{
    return read(n, rtimestamp::now());
}

str audio_source::read(int n, const rtimestamp& now)
{
    if (n <= 0)
        return str();
    if (kind == audio_source_stream)
        return read_stream(n);
    if (kind == audio_source_file)
        return read_file(n, now);
    return str('\0', n);
}

str audio_source::read_stream(int n)
{
    moh_rtp* stream = moh_stream_find(port);
    if (!stream)
        return str('\0', n);
    int m = n / 2;
    str out(nullptr, n);
    char* to = out.buffer();
    if (n & 1)
        to[n - 1] = 0;
    ring_position = moh_ring_wrap(ring_position);
    moh_mutex.lock();
    for (int done = 0; done < m;) {
        int chunk = m - done;
        if (chunk > moh_block_samples)
            chunk = moh_block_samples;
        if (chunk > moh_ring_samples - ring_position)
            chunk = moh_ring_samples - ring_position;
        memcpy(to + 2 * done, stream->ring + 2 * ring_position, (size_t)(2 * chunk));
        done += chunk;
        ring_position = moh_ring_wrap(ring_position + chunk);
    }
    bool check = read_count % moh_drift_check_reads == 0;
    read_count++;
    if (check) {
        int distance = moh_ring_wrap(stream->write_index - ring_position);
        if (distance > moh_drift_high)
            ring_position = moh_ring_wrap(ring_position + m);
        else if (distance < moh_drift_low)
            ring_position = moh_ring_wrap(ring_position - m);
    }
    moh_mutex.unlock();
    return out;
}

str audio_source::read_file(int n, const rtimestamp& now)
{
    if (in_step) {
        // Reading nothing makes the reader take the file's header once the
        // audio thread has loaded it, without moving from the start.
        if (reader.reader && reader.reader->state == 0)
            reader.read(0);
        if (!reader.reader || reader.reader->state == 0)
            return str('\0', n);
        int tens = reader.duration() / 10;
        if (tens == 0)
            return str('\0', n);
        int64_t since_start = rtimestamp(now.ns - start_time.ns).to_ms();
        if (since_start < 0)
            since_start = 0;
        reader.skip((int)(since_start / 10 % tens) * 10);
        in_step = false;
    }
    str out = reader.read(n);
    if (out.length() == n)
        return out;
    reader.rewind();
    out = reader.read(n);
    return out.length() == n ? out : str('\0', n);
}
