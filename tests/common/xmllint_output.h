// tests/common/xmllint_output.h -- what xmllint says of an XML text, for the
// web daemon tests that check their AJAX answers are well formed.
#pragma once

#include <algorithm>
#include <string>

#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"

// xmllint's output for the XML text with the arguments, without line feeds
// (newer xmllint ends each node and number with one), then "exit=<code>".
// The text goes to answer.xml in the folder.
inline std::string xmllint_output(const std::string& folder, const std::string& xml, const std::string& args)
{
    std::string path = folder + "/answer.xml";
    write_text_file(path, xml);
    std::string out = command_output("xmllint " + args + " '" + path + "' 2>&1; echo exit=$?");
    out.erase(std::remove(out.begin(), out.end(), '\n'), out.end());
    return out;
}
