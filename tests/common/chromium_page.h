// tests/common/chromium_page.h -- a page as a real browser shows it: runs
// tests/common/chromium_page.py (headless Chromium driven by Selenium, with
// Debian's /usr/bin/python3) and gives its "name: value" lines. Screenshots go
// to the test's output directory, <build>/test-output/<suite>.<case>/, which
// outlives the test.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"

struct chromium_view {
    std::map<std::string, std::string> lines;   // "url", "title", "style body color", "screenshot", "error"...
    std::string output;                         // everything the harness printed

    std::string value(const std::string& name) const
    {
        auto it = lines.find(name);
        return it == lines.end() ? std::string() : it->second;
    }
};

// <build>/test-output/<suite>.<case>, made if missing.
inline std::string test_output_directory()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "no-test";
    for (char& c : name)
        if (c == '/')
            c = '_';
    std::string path = std::string(PBX_BIN_DIR) + "/../test-output/" + name;
    command_output("mkdir -p '" + path + "'");
    return path;
}

// The "name: value" lines of a browser script's output (the last of a name wins).
inline std::map<std::string, std::string> chromium_output_lines(const std::string& output)
{
    std::map<std::string, std::string> lines;
    size_t at = 0;
    while (at < output.size()) {
        size_t end = output.find('\n', at);
        if (end == std::string::npos)
            end = output.size();
        std::string line = output.substr(at, end - at);
        size_t colon = line.find(": ");
        if (colon != std::string::npos)
            lines[line.substr(0, colon)] = line.substr(colon + 2);
        at = end + 1;
    }
    return lines;
}

// Opens url in a fresh headless Chromium. arguments: more harness options,
// each one word, such as "--style=body=color", "--text=h1", "--home=/tmp/x",
// "--script=jQuery.fn.jquery" (line "script jQuery.fn.jquery", a JSON value),
// "--console-log" (lines "console N"), "--request-log" (lines "request URL"),
// "--full-page" (the screenshot holds the whole page).
// With a screenshot name, the PNG goes to the test's output directory and its
// path is printed for the reader of the test's output.
inline chromium_view chromium_open(const std::string& url, const std::vector<std::string>& arguments,
                                   const std::string& screenshot = "")
{
    std::string command =
        "/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) + "/tests/common/chromium_page.py' --url '" + url + "'";
    for (const std::string& a : arguments)
        command += " '" + a + "'";
    if (!screenshot.empty())
        command += " --screenshot '" + test_output_directory() + "/" + screenshot + "'";
    chromium_view view;
    view.output = command_output(command + " 2>&1");
    size_t at = 0;
    while (at < view.output.size()) {
        size_t end = view.output.find('\n', at);
        if (end == std::string::npos)
            end = view.output.size();
        std::string line = view.output.substr(at, end - at);
        size_t colon = line.find(": ");
        if (colon != std::string::npos && view.lines.count(line.substr(0, colon)) == 0)
            view.lines[line.substr(0, colon)] = line.substr(colon + 2);
        at = end + 1;
    }
    if (!view.value("screenshot").empty())
        printf("screenshot: %s\n", view.value("screenshot").c_str());
    return view;
}
