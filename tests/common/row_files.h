// tests/common/row_files.h -- row files of a daemon's working directory written
// by a test before the start, in the XML form db/ writes them.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/daemon_runner.h"
#include "tests/common/text.h"

typedef std::vector<std::pair<std::string, std::string>> row_cells;

// <dir>/<table>/<id>.xml, and index.txt one past the highest id written.
inline bool write_row_file(const std::string& dir, const std::string& table_name, int id, const row_cells& row)
{
    std::string table_dir = dir + "/" + table_name;
    mkdir(table_dir.c_str(), 0700);
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row>";
    for (auto& cell : row)
        body += "<" + cell.first + ">" + xml_escaped_text(cell.second) + "</" + cell.first + ">";
    body += "</row>";
    write_text_file(table_dir + "/" + std::to_string(id) + ".xml", body);
    std::string index = table_dir + "/index.txt";
    std::string old = slurp_file(index);
    if (old.empty() || std::stoi(old) <= id)
        write_text_file(index, std::to_string(id + 1));
    return true;
}

// A domain with its alias row (both row id domain_id).
inline void write_domain_rows(const std::string& dir, int domain_id, const std::string& name,
                              const row_cells& extra = {})
{
    row_cells domain = {{"name", name}};
    domain.insert(domain.end(), extra.begin(), extra.end());
    write_row_file(dir, "domains", domain_id, domain);
    write_row_file(dir, "domain_alias", domain_id, {{"domain", std::to_string(domain_id)}, {"name", name}});
}

// An account of the type (its details row and its `users` row share the
// account id) with its primary alias (the same row id).
inline void write_account_rows(const std::string& dir, int account_id, int domain_id, const std::string& type,
                               const std::string& name, const row_cells& details = {},
                               const row_cells& user_extra = {})
{
    std::string id = std::to_string(account_id);
    row_cells user = {{"alias", id}, {"domain", std::to_string(domain_id)}, {"type", type}, {"id", id}};
    user.insert(user.end(), user_extra.begin(), user_extra.end());
    write_row_file(dir, "users", account_id, user);
    write_row_file(dir, "user_alias", account_id,
                   {{"user", id}, {"domain", std::to_string(domain_id)}, {"name", name}});
    write_row_file(dir, type, account_id, details);
}

// The text of the column in the row file <dir>/<table>/<id>.xml as stored
// (XML escapes kept); empty when the row or the cell is missing.
inline std::string row_file_cell(const std::string& dir, const std::string& table_name, int id,
                                 const std::string& column)
{
    std::string text = slurp_file(dir + "/" + table_name + "/" + std::to_string(id) + ".xml");
    std::string open = "<" + column + ">", close = "</" + column + ">";
    size_t begin = text.find(open);
    if (begin == std::string::npos)
        return "";
    begin += open.size();
    size_t end = text.find(close, begin);
    return end == std::string::npos ? "" : text.substr(begin, end - begin);
}
