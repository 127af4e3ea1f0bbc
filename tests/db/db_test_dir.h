// A fresh directory under /tmp for one test, removed with its files at the end.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/str.h"

struct db_test_dir {
    std::string path;

    db_test_dir()
    {
        char name[] = "/tmp/pbx-db-test-XXXXXX";
        path = mkdtemp(name);
    }
    ~db_test_dir() { std::filesystem::remove_all(path); }

    // The path of an entry of the directory, as a str.
    str at(const std::string& entry) const
    {
        std::string p = path + "/" + entry;
        return str(p.data(), (int)p.size());
    }
};

inline std::string to_std(const str& s)
{
    return std::string(s.data(), (size_t)s.length());
}

inline std::string slurp(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void put(const std::string& path, const std::string& content)
{
    std::ofstream f(path, std::ios::binary);
    f << content;
}

// The names in a directory, sorted.
inline std::vector<std::string> entries_of(const std::string& dir)
{
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
