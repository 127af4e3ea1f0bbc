// app/main.cpp -- entry point of the pbx daemon.
// Owns:    nothing; runs on the process's first thread before any other starts.
//
// Only the core runtime is built so far, so the process does not start the
// daemon yet: it answers --version and otherwise prints the options it will
// take, then exits.
#include <cstdio>
#include <cstring>

#ifndef PBX_VERSION
#define PBX_VERSION "0"
#endif

static const char usage_text[] =
    "usage: pbx [options]\n"
    "  --http-port <n>           HTTP port of the web server\n"
    "  --https-port <n>          HTTPS port of the web server\n"
    "  --http-dir <dir>          directory whose files override the built-in web files\n"
    "  --log <n>                 log level (0 to 9)\n"
    "  --config <f>              read the settings from file f (default pbx.xml)\n"
    "  --pidfile <f>             write the process id to file f\n"
    "  --default <f>             default configuration file (default default.tar)\n"
    "  --dir <dir>               working directory\n"
    "  --no-daemon               do not detach from the terminal\n"
    "  --no-check-ports          do not stop when a service port cannot be opened\n"
    "  --flash                   assume a slow file system (keep audio files cached)\n"
    "  --ipv4 <true|false>       use IPv4\n"
    "  --ipv6 <true|false>       use IPv6\n"
    "  --version                 print the version and exit\n"
    "\n"
    "The daemon does not start yet: only the core runtime is built so far.\n";

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--version") == 0) {
            printf("pbx %s\n", PBX_VERSION);
            return 0;
        }
    }
    fputs(usage_text, stdout);
    return 0;
}
