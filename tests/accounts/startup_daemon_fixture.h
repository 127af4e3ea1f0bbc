// tests/accounts/startup_daemon_fixture.h -- a daemon started on a working
// directory of row files that the test writes, in the form db/ writes them,
// and readers of the cells and files it leaves.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/daemon_runner.h"
#include "tests/common/row_files.h"
#include "tests/common/text.h"

class startup_daemon_test : public daemon_test {
protected:
    typedef std::vector<std::pair<std::string, std::string>> cells;

    static std::string xml_unescaped(const std::string& value)
    {
        static const std::pair<const char*, char> entities[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
        std::string out;
        for (size_t i = 0; i < value.size(); i++) {
            bool replaced = false;
            for (auto& e : entities) {
                std::string name = e.first;
                if (value.compare(i, name.size(), name) == 0) {
                    out += e.second;
                    i += name.size() - 1;
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                out += value[i];
        }
        return out;
    }

    void write_file_in_dir(const std::string& relative, const std::string& content)
    {
        std::string path = dir + "/" + relative;
        size_t slash = path.rfind('/');
        std::string cmd = "mkdir -p '" + path.substr(0, slash) + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
        write_text_file(path, content);
    }

    // table/<id>.xml in the XML row form, and index.txt one past the highest id.
    void write_row(const std::string& table_name, int id, const cells& row)
    {
        write_row_file(dir, table_name, id, row);
    }

    bool has_file(const std::string& relative) const
    {
        struct stat st;
        return lstat((dir + "/" + relative).c_str(), &st) == 0;
    }

    // The cell as stored in the row file; "(no file)" when the row file is gone.
    std::string cell(const std::string& table_name, int id, const std::string& column) const
    {
        std::string relative = table_name + "/" + std::to_string(id) + ".xml";
        if (!has_file(relative))
            return "(no file)";
        std::string text = slurp_file(dir + "/" + relative);
        std::string open = "<" + column + ">", close = "</" + column + ">";
        size_t from = text.find(open);
        if (from == std::string::npos)
            return "";
        from += open.size();
        size_t to = text.find(close, from);
        return to == std::string::npos ? "(cut)" : xml_unescaped(text.substr(from, to - from));
    }

    // Every file under the table directories (path -> content): what a start
    // may change on disk.
    std::map<std::string, std::string> table_files() const
    {
        std::map<std::string, std::string> out;
        DIR* d = opendir(dir.c_str());
        while (dirent* e = d ? readdir(d) : nullptr) {
            std::string name = e->d_name;
            if (name == "." || name == ".." || e->d_type != DT_DIR)
                continue;
            DIR* t = opendir((dir + "/" + name).c_str());
            while (dirent* f = t ? readdir(t) : nullptr)
                if (f->d_type == DT_REG)
                    out[name + "/" + f->d_name] = slurp_file(dir + "/" + name + "/" + f->d_name);
            if (t)
                closedir(t);
        }
        if (d)
            closedir(d);
        return out;
    }

    // Starts the daemon and waits until its web port answers: by then the
    // configuration load, with its check and restore, is over.
    void start_and_wait()
    {
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    }

    void stop_all()
    {
        for (pid_t p : started)
            stop(p);
        started.clear();
    }
};
