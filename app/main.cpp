// app/main.cpp -- entry point of the pbx daemon: the whole start-up is the
// process frame's (frame/startup.cpp), which never returns.
// Owns:    nothing; runs on the process's first thread before any other starts.
#include "frame/process.h"

int main(int argc, char** argv)
{
    pbx_main(argc, argv);
}
