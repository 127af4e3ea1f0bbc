// tests/common/table_rows.h -- the rows of one table of a daemon's directory
// as the pbxdb tool dumps them, each a map from column to cell, so a test
// checks the cells by name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"

using dumped_row = std::map<std::string, std::string>;

// pbxdb prints one line per row: "<table> <id>" and " <column>=<cell>" per
// column, a cell's backslashes, CR and LF escaped. A cell may hold blanks: a
// word that does not start with a column name and "=" belongs to the cell
// before it. The row id goes in under the column name "#".
inline std::vector<dumped_row> read_table_rows(const std::string& dir, const std::string& table_name)
{
    std::string dump =
        command_output(std::string(PBX_BIN_DIR) + "/accounts_pbxdb '" + dir + "' dump-table " + table_name);
    std::vector<dumped_row> rows;
    std::string head = table_name + " ";
    for (size_t at = 0; at < dump.size();) {
        size_t end = dump.find('\n', at);
        std::string line = dump.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? dump.size() : end + 1;
        if (line.rfind(head, 0) != 0)
            continue;
        dumped_row row;
        std::string* last = nullptr;
        size_t word = head.size();
        while (word <= line.size()) {
            size_t blank = line.find(' ', word);
            std::string w = line.substr(word, blank == std::string::npos ? std::string::npos : blank - word);
            word = blank == std::string::npos ? line.size() + 1 : blank + 1;
            size_t equals = w.find('=');
            bool named = equals != std::string::npos && equals > 0 &&
                         w.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == equals;
            if (!last) {
                row["#"] = w;
                last = &row["#"];
            } else if (named) {
                last = &row[w.substr(0, equals)];
                *last = w.substr(equals + 1);
            } else {
                *last += " " + w;
            }
        }
        rows.push_back(row);
    }
    return rows;
}
