// Names of files to record, rename to or delete that could leave the
// daemon's working directory ("..", absolute paths) are refused with a log
// line by SetRecording, ChangeRecordFilename and DeleteFile, and the disk
// stays as it was: no file, no directory made on the way, nothing deleted.
// Names inside the directory work.
#include <sys/stat.h>

#include "tests/corebus/media_commands_daemon_fixture.h"

namespace media_commands_file_names_daemon_test {

class media_commands_file_names : public media_commands_daemon_test {
protected:
    static bool exists(const std::string& path)
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }
};

TEST_F(media_commands_file_names, names_that_leave_the_working_directory_are_refused)
{
    media_callee& a = add_callee("tests/corebus/scenarios/media_bridge_uas.xml", "a");
    std::string slot = call("names-a", a);
    ASSERT_FALSE(slot.empty()) << log_text() << a.messages();
    std::string outside = top() + "/victim.wav";
    write_text_file(outside, "keep me");
    write_text_file(dir + "/inside.wav", "delete me");

    const std::string bad[] = {"../x.wav", "/tmp/pbx-refused-dir/y.wav", "sub/../../x.wav", "../victim.wav",
                               outside};
    for (const std::string& name : bad)
        bus.send_command("<sns:SetRecording>" + leg(slot) + "<ID>bad</ID><RecordFile>" + name +
                         "</RecordFile></sns:SetRecording>");
    bus.send_command("<sns:SetRecording>" + leg(slot) +
                     "<ID>good</ID><RecordFile>calls/good.wav</RecordFile></sns:SetRecording>");
    for (const std::string& name : bad)
        bus.send_command("<sns:ChangeRecordFilename>" + leg(slot) + "<ID>good</ID><RecordFile>" + name +
                         "</RecordFile></sns:ChangeRecordFilename>");
    for (const std::string& name : bad)
        bus.send_command("<sns:DeleteFile><Name>" + name + "</Name></sns:DeleteFile>");
    bus.send_command("<sns:DeleteFile><Name>inside.wav</Name></sns:DeleteFile>");
    bus.send_command("<sns:SetRecording>" + leg(slot) + "<ID>good</ID><RecordFile></RecordFile></sns:SetRecording>");

    for (int i = 0; i < 500 && (!exists(dir + "/calls/good.wav") || exists(dir + "/inside.wav")); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(exists(dir + "/calls/good.wav")) << log_text();
    EXPECT_FALSE(exists(dir + "/inside.wav"));
    for (const std::string& name : bad)
        EXPECT_GE(count_in_log("Refused audio file name " + name), 3) << name << log_text();
    EXPECT_EQ(slurp_file(outside), "keep me");
    EXPECT_FALSE(exists(top() + "/x.wav"));
    EXPECT_FALSE(exists(dir + "/sub"));
    EXPECT_FALSE(exists("/tmp/pbx-refused-dir"));
    EXPECT_EQ(count_in_log("Cannot rename file"), 0);
}

}
