// tests/webadmin/settings_pages.h -- the system administrator's settings
// pages as their sources in builtin/files give them: every reg_ page whose
// form posts `save`, with the names of its fields in page order (a select
// that {ssi list_languages NAME ...} writes is named NAME); and a setting's
// value in a pbx.xml as xmllint reads it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"

struct settings_page {
    std::string page;
    std::vector<std::string> names;
};

inline std::vector<settings_page> settings_pages()
{
    std::vector<settings_page> pages;
    std::regex named("<(?:input|select|textarea|button)\\b[^>]*\\bname=\"([^\"]*)\"");
    std::regex generated_select("\\{ssi list_languages ([^ }]+)");
    for (const auto& entry : std::filesystem::directory_iterator(std::string(PBX_SOURCE_DIR) + "/builtin/files")) {
        std::string name = entry.path().filename().string();
        if (name.rfind("reg_", 0) != 0)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        std::string source = all.str();
        if (source.find("name=\"save\"") == std::string::npos)
            continue;
        settings_page page{name, {}};
        for (std::sregex_iterator it(source.begin(), source.end(), named), end; it != end; ++it)
            page.names.push_back((*it)[1].str());
        for (std::sregex_iterator it(source.begin(), source.end(), generated_select), end; it != end; ++it)
            page.names.push_back((*it)[1].str());
        pages.push_back(page);
    }
    std::sort(pages.begin(), pages.end(), [](const settings_page& a, const settings_page& b) { return a.page < b.page; });
    return pages;
}

// The text of /pbx-config/<key> in dir/pbx.xml (without the line end xmllint adds).
inline std::string settings_file_value(const std::string& dir, const std::string& key)
{
    std::string text = command_output("xmllint --xpath 'string(/pbx-config/" + key + ")' '" + dir + "/pbx.xml'");
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}
