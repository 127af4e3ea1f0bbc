// From outside, the automatic recording of a call between two extensions:
// 41 records its internal calls (rec_internal "true"), so the call it places
// to 42 leaves one WAV file under recordings/<domain>/<account>/, named by
// the built-in template with the date, the time and the direction "o". sox,
// the independent reader, takes it for a valid WAV as long as the call and
// finds sound in it.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/command_output.h"

namespace call_recording_daemon_test {

const char* const voice_pcap = "/usr/share/sip-tester/g711a.pcap";

// The names of the entries of a directory, without "." and "..".
std::vector<std::string> entries_of(const std::string& path)
{
    std::vector<std::string> out;
    DIR* d = opendir(path.c_str());
    if (!d)
        return out;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..")
            out.push_back(name);
    }
    closedir(d);
    return out;
}

// What `sox --i` says about the file for one option (-t, -r, -c, -b, -e, -D).
std::string sox_info(const std::string& file, const char* option)
{
    std::string out = command_output(std::string("sox --i ") + option + " '" + file + "' 2>&1");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// The RMS amplitude sox's stat finds in a stretch of the file (seconds).
double rms_between(const std::string& file, double from, double length)
{
    std::string out = command_output("sox '" + file + "' -n trim " + std::to_string(from) + " " +
                                     std::to_string(length) + " stat 2>&1");
    size_t at = out.find("RMS     amplitude:");
    return at == std::string::npos ? -1 : atof(out.c_str() + at + 18);
}

class call_recording_daemon : public extension_call_daemon_test {
protected:
    std::string extra_settings() const override
    {
        return "<codec_preference>8</codec_preference><ring180>true</ring180><packet_size>20</packet_size>";
    }
    // 41 records its internal calls.
    void prepare_directory() override
    {
        extension_call_daemon_test::prepare_directory();
        write_account_rows(dir, 41, 1, "extensions", "41", {{"rec_internal", "true"}});
    }
};

TEST_F(call_recording_daemon, an_internal_call_of_a_recording_extension_leaves_a_wav_of_the_call)
{
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/calls/scenarios/uas_answering_callee_playing.xml", phone_folder,
                                         {"-key", "pcap", voice_pcap, "-mi", "127.0.0.1", "-mp",
                                          std::to_string(free_media_port())});
    ASSERT_GT(phone, 0);
    sipp = sipp_start("tests/calls/scenarios/uac_extension_call_talking.xml", sipp_port, folder(), sip_port,
                      {"-key", "pcap", voice_pcap, "-mi", "127.0.0.1", "-mp", std::to_string(free_media_port())});
    ASSERT_GT(sipp, 0);
    EXPECT_EQ(sipp_result(), 0) << "41 talks for four seconds and hangs up\n" << failure_text();
    EXPECT_EQ(sipp_exit_code(phone, 40), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
    // The file is finished once the leg is gone.
    ASSERT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();

    std::string folder_of_41 = dir + "/recordings/localhost/41";
    std::vector<std::string> files;
    for (int i = 0; i < 100 && files.empty(); i++) {
        files = entries_of(folder_of_41);
        if (files.empty())
            usleep(100000);
    }
    ASSERT_EQ(files.size(), 1u) << "one recording in " << folder_of_41 << "\n" << log_text();
    // The date, the time, the direction of 41's leg and the caller.
    EXPECT_TRUE(std::regex_match(files[0], std::regex("[0-9]{8}-[0-9]{6}-o-.*41.*\\.wav"))) << files[0];
    EXPECT_TRUE(entries_of(dir + "/recordings/localhost/42").empty()) << "42 records nothing";

    // sox waits for the audio thread's final write: the header then has the sizes.
    std::string wav = folder_of_41 + "/" + files[0];
    std::string seconds;
    for (int i = 0; i < 100; i++) {
        seconds = sox_info(wav, "-D");
        if (atof(seconds.c_str()) > 0)
            break;
        usleep(100000);
    }
    EXPECT_EQ(sox_info(wav, "-t"), "wav");
    EXPECT_EQ(sox_info(wav, "-r"), "8000");
    EXPECT_EQ(sox_info(wav, "-c"), "1");
    EXPECT_EQ(sox_info(wav, "-b"), "16");
    // From the answer to the BYE: four seconds and the answer's round trip.
    double length = atof(seconds.c_str());
    EXPECT_GT(length, 3.5) << seconds;
    EXPECT_LT(length, 6.0) << seconds;
    // 41 speaks from the answer on, 42 from two seconds after it.
    EXPECT_GT(rms_between(wav, 0.2, 1.5), 0.01) << "41's voice is recorded";
    EXPECT_GT(rms_between(wav, 2.5, 1.0), 0.01) << "the voices go on";
}

}  // namespace call_recording_daemon_test
