// tests/email/email_test_dir.h -- the fresh working directory of
// tests/runtime/test_dir.h (the spool lives in spool/ below it) with the email
// log category on, the stored log as one text, and the spool's file names.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "builtin/dictionary.h"
#include "builtin/web_pages.h"
#include "db/schema_load.h"
#include "tests/runtime/test_dir.h"

// The columns of the tables (domains, messages, users...), once per program.
inline void load_schema_once()
{
    static bool loaded = false;
    if (!loaded)
        load_table_schema();
    loaded = true;
}

// The columns, the built-in files (registered once per program) and the
// dictionary, as the composers of pages read them.
inline void load_pages_once()
{
    load_schema_once();
    static bool files = false;
    if (!files)
        web_pages::init();
    files = true;
    load_dictionary();
}

class email_dir_test : public temp_dir_test {
protected:
    void SetUp() override
    {
        temp_dir_test::SetUp();
        set_log_limit(100000);
        set_log_category(4, true);
        set_log_category(13, true);
    }

    static std::string log_text()
    {
        std::string out;
        for (const std::string& line : logged())
            out += line + "\n";
        return out;
    }

    // The names in spool/ ending in ".msg", sorted.
    std::vector<std::string> spool_files() const
    {
        std::vector<std::string> out;
        DIR* d = opendir((dir + "/spool").c_str());
        while (dirent* e = d ? readdir(d) : nullptr) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.substr(n.size() - 4) == ".msg")
                out.push_back(n);
        }
        if (d)
            closedir(d);
        std::sort(out.begin(), out.end());
        return out;
    }
};
