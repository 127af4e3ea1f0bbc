// The configuration backup and restore on a large configuration: 10 000
// account row files and 200 recordings. The backup is measured against GNU
// tar packing the same files (--format=v7, the old form ours resembles) in the
// same run; the restore as it runs in the daemon, under ctrl_run_mutex, with
// the in-process restart left out (it is the configuration load, measured by
// startup_bench).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "db/config_tar.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "runtime/timeout.h"
#include "settings/settings.h"

namespace {

const int accounts = 10000;
const int recordings = 200;

struct configuration_dir {
    std::string path;
    configuration_dir()
    {
        char name[] = "/tmp/pbx-tar-bench-XXXXXX";
        path = mkdtemp(name);
        std::filesystem::create_directories(path + "/users");
        std::filesystem::create_directories(path + "/recordings");
        for (int i = 1; i <= accounts; i++)
            std::ofstream(path + "/users/" + std::to_string(i) + ".xml")
                << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row><domain>1</domain><type>extensions</type>"
                   "<name>user" << i << "</name><display>Account " << i << "</display></row>";
        std::ofstream(path + "/users/index.txt") << accounts + 1;
        std::string audio(16000, 'a');
        for (int i = 1; i <= recordings; i++)
            std::ofstream(path + "/recordings/r" + std::to_string(i) + ".wav") << audio;
        std::ofstream(path + "/pbx.xml") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<pbx-config>"
                                             "<max_tar>0</max_tar></pbx-config>";
    }
    ~configuration_dir() { std::filesystem::remove_all(path); }
};

configuration_dir& configuration()
{
    static configuration_dir dir;
    static bool loaded = false;
    if (!loaded) {
        loaded = chdir(dir.path.c_str()) == 0 && load_settings();
        load_table_schema();
    }
    return dir;
}

void BM_config_backup(benchmark::State& state)
{
    configuration();
    int64_t bytes = 0;
    for (auto _ : state) {
        str archive = make_config_tar();
        bytes += archive.length();
        benchmark::DoNotOptimize(archive);
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_config_backup)->Unit(benchmark::kMillisecond);

void BM_config_backup_peer(benchmark::State& state)
{
    configuration_dir& dir = configuration();
    std::string command = "tar --format=v7 -C " + dir.path + " -cf - pbx.xml users recordings > /dev/null";
    for (auto _ : state)
        if (system(command.c_str()) != 0)
            state.SkipWithError("GNU tar failed");
}
BENCHMARK(BM_config_backup_peer)->Unit(benchmark::kMillisecond);

void BM_config_restore(benchmark::State& state)
{
    configuration();
    str archive = make_config_tar();
    for (auto _ : state) {
        ctrl_run_mutex.lock();
        bool ok = load_config_tar(archive);
        ctrl_run_mutex.unlock();
        if (!ok)
            state.SkipWithError("restore refused");
    }
    state.SetBytesProcessed((int64_t)state.iterations() * archive.length());
}
BENCHMARK(BM_config_restore)->Unit(benchmark::kMillisecond);

}  // namespace
