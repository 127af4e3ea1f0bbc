// standins/codecs.cpp -- the audio file thread until it lands.
#include "standins/codecs.h"

#include "standins/standin_log.h"

void run_audio_io()
{
    standin_thread_wait("run_audio_io");
}
