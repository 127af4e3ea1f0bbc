// The audio file thread at work beside a player and recorder on another
// thread, as in the daemon: plays argv[2] (relative to the directory argv[1])
// through a reader until its end, records every piece to argv[3], and prints
// "written <name>" when the thread reports the file complete. Exit status 0
// when it did within 20 s, 1 otherwise. The thread never ends, so the
// program leaves with _exit.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "codecs/audio_io.h"
#include "codecs/audio_io_hooks.h"
#include "codecs/wav_file.h"
#include "codecs/wav_reader.h"
#include "codecs/wav_writer.h"

static std::atomic<bool> audio_thread_written{false};

static void audio_thread_on_written(const str& file)
{
    printf("written %.*s\n", file.length(), file.data());
    fflush(stdout);
    audio_thread_written = true;
}

static void* audio_thread_body(void*)
{
    run_audio_io();
}

int main(int argc, char** argv)
{
    if (argc != 4 || chdir(argv[1]) != 0)
        return 2;
    mutexes_disabled = false;
    audio_io_events.file_written = audio_thread_on_written;
    pthread_t id;
    pthread_create(&id, nullptr, audio_thread_body, nullptr);

    wav_reader_ref player;
    player.open(argv[2], false);
    wav_writer_ref recorder;
    recorder.gathering = false;
    recorder.open(argv[3], wav_format_pcm, 600, false);
    // Silence until the thread has loaded the file; then the file itself.
    for (int waited = 0; waited < 20000; waited++) {
        if (audio_cache_uses(str(argv[2])) > 0)
            break;
        usleep(1000);
    }
    for (str piece = player.read(160); !piece.empty(); piece = player.read(160))
        recorder.write(piece);
    player.release();
    recorder.release();
    for (int waited = 0; waited < 20000 && !audio_thread_written; waited++)
        usleep(1000);
    _exit(audio_thread_written ? 0 : 1);
}
