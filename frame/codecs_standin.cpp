// frame/codecs_standin.cpp -- stand-in for the codec table and the audio file
// thread until codecs/ and media/ land; their build_codec_table and
// run_audio_io replace this file.
#include "frame/neighbour_services.h"

void build_codec_table()
{
    standin_called("build_codec_table");
}

void run_audio_io()
{
    standin_thread_wait("run_audio_io");
}
