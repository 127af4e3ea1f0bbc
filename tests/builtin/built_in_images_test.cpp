// The drawn images of the packed set (generated/builtin/staging) against the
// manifest of builtin/draw_images.py, as python3-pil reads them
// (tests/builtin/image_facts.py): every image name of the lists is drawn, of
// the format its extension says, of the manifest's size; favicon.ico holds a
// 16 and a 32 px frame; two names are the same bytes only when the manifest
// gives them the same drawing. The licence texts beside the images name the
// terms of LICENSE.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"

namespace built_in_images_test {

std::string staging()
{
    return std::string(PBX_BIN_DIR) + "/../generated/builtin/staging";
}

std::vector<std::vector<std::string>> lines_of_words(const std::string& text)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        std::string word;
        while (words >> word)
            fields.push_back(word);
        if (!fields.empty())
            lines.push_back(fields);
    }
    return lines;
}

struct drawn {
    std::string size;      // "WxH"
    std::string drawing;   // the same text for names that share a drawing
};

// name -> size and drawing, from the script's own manifest.
std::map<std::string, drawn> manifest()
{
    std::map<std::string, drawn> names;
    std::string out = command_output(std::string("/usr/bin/python3 ") + PBX_SOURCE_DIR +
                                     "/builtin/draw_images.py --manifest");
    for (const auto& f : lines_of_words(out))
        if (f.size() == 3)
            names[f[0]] = {f[1], f[2]};
    return names;
}

// name -> the words of image_facts.py after the name.
std::map<std::string, std::vector<std::string>> facts()
{
    std::map<std::string, std::vector<std::string>> images;
    std::string out = command_output(std::string("/usr/bin/python3 ") + PBX_SOURCE_DIR +
                                     "/tests/builtin/image_facts.py " + staging() + " 2>&1");
    for (const auto& f : lines_of_words(out))
        images[f[0]] = std::vector<std::string>(f.begin() + 1, f.end());
    return images;
}

// The names of one list of builtin/file_lists.txt.
std::vector<std::string> listed(const std::string& list)
{
    std::string out = command_output("sed -n '/^list " + list + "$/,/^$/p' " + PBX_SOURCE_DIR +
                                     "/builtin/file_lists.txt | sed 1d");
    std::vector<std::string> names;
    for (const auto& f : lines_of_words(out))
        names.push_back(f[0]);
    return names;
}

std::string extension(const std::string& name)
{
    return name.substr(name.rfind('.') + 1);
}

TEST(built_in_images, every_listed_image_is_drawn_in_the_format_and_size_of_the_manifest)
{
    std::map<std::string, drawn> drawings = manifest();
    std::map<std::string, std::vector<std::string>> images = facts();
    ASSERT_GT(drawings.size(), 250u);
    std::vector<std::string> names = listed("register_images");
    ASSERT_GT(names.size(), 250u);
    names.push_back("favicon.ico");
    // format and mode of each extension: palette GIFs, PNGs with alpha.
    const std::map<std::string, std::pair<std::string, std::string>> formats = {
        {"png", {"PNG", "RGBA"}}, {"gif", {"GIF", "P"}}, {"jpg", {"JPEG", "RGB"}}, {"ico", {"ICO", "RGBA"}}};
    std::set<std::string> seen;
    for (const std::string& name : names) {
        seen.insert(name);
        auto format = formats.find(extension(name));
        // The logo has its own tests (page_serving_daemon); the texts are checked below.
        if (format == formats.end() || name == "img/l11.gif")
            continue;
        ASSERT_EQ(drawings.count(name), 1u) << name << " has no drawing";
        ASSERT_EQ(images.count(name), 1u) << name << " is not in the packed set";
        const std::vector<std::string>& f = images[name];
        ASSERT_GE(f.size(), 6u) << name;
        ASSERT_NE(f[0], "error") << name << " does not open: " << f[1];
        EXPECT_EQ(f[0], format->second.first) << name;
        EXPECT_EQ(f[1], drawings[name].size) << name;
        EXPECT_EQ(f[2], format->second.second) << name;
        // A GIF with a transparent ground says which colour is transparent.
        const std::string& drawing = drawings[name].drawing;
        bool clear_ground = drawing.rfind("icon:", 0) == 0 || drawing.rfind("tab:", 0) == 0 || drawing == "blank";
        if (f[0] == "GIF" && clear_ground)
            EXPECT_EQ(f[3], "yes") << name;
    }
    for (const auto& [name, d] : drawings)
        EXPECT_EQ(seen.count(name), 1u) << name << " is drawn but in no list";
}

TEST(built_in_images, the_favicon_holds_a_16_and_a_32_pixel_frame)
{
    std::map<std::string, std::vector<std::string>> images = facts();
    ASSERT_EQ(images.count("favicon.ico"), 1u);
    ASSERT_GE(images["favicon.ico"].size(), 5u);
    EXPECT_EQ(images["favicon.ico"][4], "16x16,32x32");
}

TEST(built_in_images, two_names_are_the_same_bytes_only_when_they_share_a_drawing)
{
    std::map<std::string, drawn> drawings = manifest();
    std::map<std::string, std::string> first_of_digest;   // digest -> first name with it
    int shared = 0;
    for (const auto& [name, f] : facts()) {
        if (f.size() < 6 || f[0] == "error" || drawings.count(name) == 0)
            continue;
        auto [at, fresh] = first_of_digest.emplace(f.back(), name);
        if (fresh)
            continue;
        const std::string& other = at->second;
        EXPECT_EQ(drawings[name].drawing, drawings[other].drawing) << name << " and " << other << " are the same bytes";
        EXPECT_EQ(extension(name), extension(other)) << name << " and " << other;
        ++shared;
    }
    EXPECT_GT(shared, 0) << "the status dots of both consoles share their drawings";
}

TEST(built_in_images, the_licence_texts_name_the_terms_of_the_license_file)
{
    std::string license = command_output(std::string("cat ") + PBX_SOURCE_DIR + "/LICENSE");
    ASSERT_NE(license.find("All rights reserved."), std::string::npos) << license;
    std::string readme = command_output("cat " + staging() + "/monitor/images/readme.txt");
    std::string pdf = command_output("pdftotext " + staging() + "/monitor/images/license.pdf - 2>&1");
    EXPECT_NE(readme.find(license.substr(0, license.find_last_not_of('\n') + 1)), std::string::npos) << readme;
    EXPECT_NE(readme.find("own drawings"), std::string::npos) << readme;
    EXPECT_NE(pdf.find("own drawings"), std::string::npos) << pdf;
    for (const auto& line : lines_of_words(license)) {
        std::string words;
        for (const std::string& w : line)
            words += (words.empty() ? "" : " ") + w;
        EXPECT_NE(pdf.find(words), std::string::npos) << "license.pdf lacks: " << words << "\n" << pdf;
    }
    EXPECT_EQ(command_output("pdfinfo " + staging() + "/monitor/images/license.pdf | awk '/^Pages:/ {print $2}'"),
              "1\n");
}

}
