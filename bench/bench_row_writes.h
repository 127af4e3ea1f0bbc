// bench/bench_row_writes.h -- row files a benchmark's daemon writes: the .xml
// files renamed into place below its working directory (the directory, its
// table folders and those made later), seen with inotify on a thread of
// their own until stopped; counted in all and per table folder.
#pragma once

#include <dirent.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct row_write_counter {
    int fd = -1;
    std::atomic<bool> stop{false};
    std::atomic<long> writes{0};
    std::thread reader;
    std::map<int, std::string> folders;   // watch -> folder
    std::string top;                      // the working directory
    std::mutex tables_mutex;
    std::map<std::string, long> tables;   // table folder (below top) -> writes

    void watch(const std::string& folder)
    {
        int w = inotify_add_watch(fd, folder.c_str(), IN_MOVED_TO | IN_CREATE);
        if (w >= 0)
            folders[w] = folder;
    }

    void start(const std::string& dir)
    {
        top = dir;
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        watch(dir);
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_type == DT_DIR && e->d_name[0] != '.')
                    watch(dir + "/" + e->d_name);
            closedir(d);
        }
        reader = std::thread([this] { run(); });
    }

    // The first folder below the working directory ("." for the directory itself).
    std::string table_of(const std::string& folder) const
    {
        if (folder.size() <= top.size() + 1)
            return ".";
        std::string below = folder.substr(top.size() + 1);
        return below.substr(0, below.find('/'));
    }

    void run()
    {
        alignas(inotify_event) char buffer[65536];
        while (!stop) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            for (char* p = buffer; p < buffer + n;) {
                inotify_event* e = (inotify_event*)p;
                p += sizeof(inotify_event) + e->len;
                std::string name = e->len ? e->name : "";
                if ((e->mask & IN_CREATE) && (e->mask & IN_ISDIR)) {
                    watch(folders[e->wd] + "/" + name);
                } else if ((e->mask & IN_MOVED_TO) && name.size() > 4 &&
                           name.compare(name.size() - 4, 4, ".xml") == 0) {
                    writes++;
                    std::lock_guard<std::mutex> hold(tables_mutex);
                    tables[table_of(folders[e->wd])]++;
                }
            }
        }
    }

    void finish()
    {
        stop = true;
        if (reader.joinable())
            reader.join();
        if (fd >= 0)
            close(fd);
        fd = -1;
    }

    // The writes per table folder so far.
    std::map<std::string, long> per_table()
    {
        std::lock_guard<std::mutex> hold(tables_mutex);
        return tables;
    }
};
