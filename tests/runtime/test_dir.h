// tests/runtime/test_dir.h -- a fresh temporary working directory per test and
// a view of the log lines stored meanwhile.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/log.h"

class temp_dir_test : public ::testing::Test {
protected:
    std::string dir;
    std::string old_dir;

    void SetUp() override
    {
        char cwd[4096];
        old_dir = getcwd(cwd, sizeof cwd) ? cwd : "/";
        char tmpl[] = "/tmp/pbx_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        log_up = true;
        set_log_level(9);
        set_log_file("");     // no log file unless a test asks for one
        set_log_limit(100);
        for (int c = 0; c < 64; c++)        // past the last category: ignored
            set_log_category(c, c == 0);   // as at start-up
        set_log_to_stderr(false);
        set_log_remote_sender(nullptr);
        // The log keeps the last message to count repeats: a line no test
        // logs ends whatever an earlier test of this program left counting.
        static int test_number = 0;
        log_message(0, 0, str::format("test %d starts", ++test_number), str::null);
        log_writer_drain();
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
    }

    void TearDown() override
    {
        log_up = false;
        if (chdir(old_dir.c_str()) == 0) {
            std::string cmd = "rm -rf '" + dir + "'";
            if (system(cmd.c_str()) != 0)
                ADD_FAILURE() << "could not remove " << dir;
        }
    }

    // Texts of the stored log lines, oldest first.
    static std::vector<std::string> logged()
    {
        std::vector<std::string> out;
        log_mutex.lock();
        for (const log_entry& e : log_entries) {
            str t = e.text;
            out.emplace_back(t.data(), (size_t)t.length());
        }
        log_mutex.unlock();
        return out;
    }

    static std::string slurp(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    static void put(const std::string& path, const std::string& content)
    {
        std::ofstream(path, std::ios::binary) << content;
    }

    static std::string text(const str& s)
    {
        return std::string(s.data(), (size_t)s.length());
    }
};
