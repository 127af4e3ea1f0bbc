// tests/apis/csta_event_fixtures.h -- the expected XML texts of the CSTA
// event frames (tests/apis/fixtures/csta_events.txt), with their "{name}"
// fields filled in.
#pragma once

#include <fstream>
#include <map>
#include <string>

#include "tests/common/test_paths.h"

// The text of the named event with every "{key}" replaced by its value;
// "(no fixture NAME)" when the file has no such line.
inline std::string csta_event_text(const std::string& name, const std::map<std::string, std::string>& values)
{
    std::ifstream in(std::string(PBX_SOURCE_DIR) + "/tests/apis/fixtures/csta_events.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name + " ", 0) != 0)
            continue;
        std::string text = line.substr(name.size() + 1);
        for (const auto& value : values) {
            std::string key = "{" + value.first + "}";
            for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.second.size()))
                text.replace(at, key.size(), value.second);
        }
        return text;
    }
    return "(no fixture " + name + ")";
}
