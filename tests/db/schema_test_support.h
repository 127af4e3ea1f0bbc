// tests/db/schema_test_support.h -- a fresh working directory per test with
// every table of the schema back in its state before start-up, and fixture
// row files.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "../runtime/test_dir.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "runtime/files.h"

class schema_test : public temp_dir_test {
protected:
    void SetUp() override
    {
        temp_dir_test::SetUp();
        reset_all_tables();
    }

    // As at process start: no columns, no rows, no directory. Files stay.
    static void reset_all_tables()
    {
        for (int i = 0; i < schema_table_count; i++) {
            table& t = *config_database[i];
            t.rows.clear();
            t.indexes.clear();
            t.columns.clear();
            t.column_slots.clear();
            t.column_names.clear();
            t.unreadable_rows.clear();
            t.dir = str();
            t.next_id = 1;
            t.index_written = 0;
            t.create_on_write = true;
            t.binary_rows = false;
            t.change_callback = nullptr;
            t.row_watch = nullptr;
            t.watched_columns.clear();
            t.change_count++;   // what it answers has changed
        }
    }

    // The three steps before the service threads start.
    static void start_up()
    {
        load_table_schema();
        add_cdr_columns();
        add_rates_columns();
    }

    // dir/<id>.xml in the XML form with one cell. Plain stream writes: the
    // fixtures need no sync to disk, and hundreds of them must be quick.
    static void write_row_file(const char* dir, int id, const char* column, const std::string& value)
    {
        write_text((std::string(dir) + "/" + std::to_string(id) + ".xml").c_str(),
                   ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row><" + std::string(column) +
                    ">" + value + "</" + column + "></row>")
                       .c_str());
    }

    static void write_text(const char* path, const char* text)
    {
        std::filesystem::path p(path);
        if (p.has_parent_path())
            std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << text;
        ASSERT_TRUE(out.good()) << path;
    }

public:
    static int count_lines_containing(const std::string& part)
    {
        int n = 0;
        for (const std::string& line : logged())
            if (line.find(part) != std::string::npos)
                n++;
        return n;
    }

    static int count_lines_starting(const std::string& prefix)
    {
        int n = 0;
        for (const std::string& line : logged())
            if (line.compare(0, prefix.size(), prefix) == 0)
                n++;
        return n;
    }
};
