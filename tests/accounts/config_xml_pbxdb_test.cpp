// A configuration exported with the pbxdb tool from one working directory is
// a document that xmllint accepts, and applied to an empty directory it gives
// back the same settings and the same rows with the same ids.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../runtime/test_dir.h"
#include "tests/common/command_output.h"
#include "tests/common/scratch_directory.h"
#include "tests/common/test_paths.h"

namespace config_xml_pbxdb_test {

using config_xml_pbxdb = temp_dir_test;

std::string pbxdb(const std::string& dir, const std::string& args)
{
    return command_output(std::string(PBX_BIN_DIR) + "/accounts_pbxdb '" + dir + "' " + args);
}

TEST_F(config_xml_pbxdb, export_applied_to_an_empty_system_gives_the_same_configuration)
{
    pbxdb(dir, "create-domain example.org");
    pbxdb(dir, "create-domain second.org");
    pbxdb(dir, "create-account 1 extensions 0 40 alice");
    pbxdb(dir, "create-account 2 hunts 0 sales");
    pbxdb(dir, "create-account 1 extensions 0 41");
    pbxdb(dir, "delete-account 3");
    std::string exported = pbxdb(dir, "export-xml");
    ASSERT_EQ(exported.rfind("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<Config><SetSetting name=", 0), 0u)
        << exported.substr(0, 200);
    EXPECT_NE(exported.find("<SetEntry table=\"users\" row=\"2\">"), std::string::npos);
    EXPECT_EQ(exported.find("<SetEntry table=\"users\" row=\"3\">"), std::string::npos);

    scratch_directory files("pbx-config-xml");
    std::ofstream(files.file("export.xml"), std::ios::binary) << exported;
    EXPECT_EQ(command_output("xmllint --noout '" + files.file("export.xml") + "' 2>&1; echo status $?"),
              "status 0\n");

    scratch_directory empty("pbx-config-empty");
    std::string out = pbxdb(empty.path, "apply-xml '" + files.file("export.xml") + "'");
    EXPECT_NE(out.find("id 0\n"), std::string::npos) << out;
    EXPECT_EQ(pbxdb(empty.path, "export-xml"), exported);
    // The document does not carry the next row ids: each is the highest id + 1.
    std::ifstream index(empty.file("users/index.txt"));
    std::string next;
    index >> next;
    EXPECT_EQ(next, "3");
}

}  // namespace config_xml_pbxdb_test
