// Automatic recording of an internal call, from outside: the real pbx with
// the domain rec.example.org (also named localhost) and extensions 201 and
// 202, two baresip phones that register with Digest, each playing a tone of
// its own. 201 calls 202, 202 answers, they talk, one of them hangs up.
// - 201 records its internal calls (rec_internal "true"): one WAV file under
//   recordings/rec.example.org/201/, named by the built-in template (date,
//   time, direction "o", caller). sox reads it as 16-bit mono PCM at 8000 Hz
//   whose header, fixed up at the hang-up (201's or 202's), gives the
//   length of the talk; both tones are in it, as the recorder mixes what 201
//   says with what it hears.
// - 201 keeps the default while 202, the callee, records its internal
//   calls, or 201 says "false" while its domain says "true": nothing is
//   recorded (the callee's rec_internal is for the calls it places).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/common/baresip_peer.h"
#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/row_files.h"
#include "tests/common/test_paths.h"

namespace call_recording_phones_daemon_test {

const char* const domain_name = "rec.example.org";
const char* const password_201 = "Rec-Phone-201";
const char* const password_202 = "Rec-Phone-202";
// The tones the phones play, low enough that their sum does not clip.
const int tone_201 = 1000;
const int tone_202 = 600;
// The recorder writes to disk in pieces of 64000 bytes: once the first piece
// is on disk the call has been recorded for at least this long.
const double first_piece_seconds = 4.0;

// What `sox --i` says about a file for one option (-t, -r, -c, -b, -e, -D,
// -s), without the line end.
std::string sox_info(const std::string& file, const char* option)
{
    std::string out = command_output(std::string("sox --i ") + option + " '" + file + "' 2>&1");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// The RMS amplitude of the stretch (seconds) of the file within the band of
// frequencies (Hz).
double band_rms(const std::string& file, double from, double length, int low, int high)
{
    std::string out = command_output("sox '" + file + "' -n trim " + std::to_string(from) + " " +
                                     std::to_string(length) + " sinc " + std::to_string(low) + "-" +
                                     std::to_string(high) + " stat 2>&1");
    size_t at = out.find("RMS     amplitude:");
    return at == std::string::npos ? -1 : atof(out.c_str() + at + 18);
}

long file_size(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

// The rec_internal cells of 201 (the caller), 202 and the domain; "" leaves
// the column out.
struct rec_internal_cells {
    std::string caller, callee, domain;
};

// One call: its name, the cells, and who hangs up (201, whose leg a
// recording is of, or 202, when the daemon ends 201's leg).
struct call_case {
    const char* name;
    rec_internal_cells cells;
    bool hung_up_by_201;
};

void PrintTo(const call_case& c, std::ostream* out)
{
    *out << c.name;
}

std::string case_name(const ::testing::TestParamInfo<call_case>& info)
{
    return info.param.name;
}

class call_recording_phones : public daemon_test, public ::testing::WithParamInterface<call_case> {
protected:
    baresip_peer phone_201, phone_202;
    // When 201 dialled and when both legs had ended: no recording of the
    // call is longer than that.
    std::chrono::steady_clock::time_point dialled, ended;

    void TearDown() override
    {
        phone_201.stop();
        phone_202.stop();
        daemon_test::TearDown();
    }

    // Files of the test's peers go beside the daemon's directory.
    std::string folder() const { return dir.substr(0, dir.rfind('/')); }

    // The daemon with the domain and the two extensions, each with its
    // rec_internal cell, and both phones registered.
    void start_call_ready(const rec_internal_cells& cells)
    {
        row_cells domain;
        if (!cells.domain.empty())
            domain.push_back({"rec_internal", cells.domain});
        write_domain_rows(dir, 1, domain_name, domain);
        write_row_file(dir, "domain_alias", 2, {{"domain", "1"}, {"name", "localhost"}});
        struct extension_row {
            int id;
            const char* name;
            const char* password;
            std::string rec_internal;
        } rows[] = {{1, "201", password_201, cells.caller}, {2, "202", password_202, cells.callee}};
        for (const extension_row& r : rows) {
            row_cells details = {{"password", r.password}};
            if (!r.rec_internal.empty())
                details.push_back({"rec_internal", r.rec_internal});
            write_account_rows(dir, r.id, 1, "extensions", r.name, details);
        }
        write_settings("<log_level>9</log_level>");
        start(foreground_args());
        ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();
        ASSERT_TRUE(start_phone(phone_201, "201", password_201, tone_201));
        ASSERT_TRUE(start_phone(phone_202, "202", password_202, tone_202));
        ASSERT_TRUE(phone_201.wait_for("[1 binding]", 20)) << phone_201.output() << log_text();
        ASSERT_TRUE(phone_202.wait_for("[1 binding]", 20)) << phone_202.output() << log_text();
    }

    // The phone of the user playing its tone (a WAV made by sox, longer than
    // the call); false when sox or baresip fails.
    bool start_phone(baresip_peer& phone, const std::string& user, const std::string& password, int tone)
    {
        std::string wav = folder() + "/tone-" + user + ".wav";
        std::string made = command_output("sox -n -r 8000 -c 1 -b 16 '" + wav + "' synth 60 sine " +
                                          std::to_string(tone) + " vol 0.3 2>&1 && echo made");
        if (made.find("made") == std::string::npos)
            return false;
        int media = free_media_port();
        return phone.start(user + "@localhost", password, sip_port,
                           {"rtp_ports " + std::to_string(media) + "-" + std::to_string(media + 3),
                            "audio_source aufile," + wav});
    }

    // The daemon and the phones as start_call_ready makes them with the
    // case's cells; 201 calls 202 and both see the call established.
    void start_call()
    {
        start_call_ready(GetParam().cells);
        if (HasFatalFailure())
            return;
        dialled = std::chrono::steady_clock::now();
        ASSERT_TRUE(phone_201.dial("sip:202@localhost")) << phone_201.control_text();
        ASSERT_TRUE(phone_202.wait_for("CALL_ESTABLISHED", 20)) << phone_202.control_text() << log_text();
        ASSERT_TRUE(phone_201.wait_for("CALL_ESTABLISHED", 20)) << phone_201.control_text() << log_text();
    }

    // The case's phone hangs up and both legs end.
    void hang_up()
    {
        ASSERT_TRUE((GetParam().hung_up_by_201 ? phone_201 : phone_202).hangup());
        EXPECT_TRUE(phone_201.wait_for("CALL_CLOSED", 20)) << phone_201.control_text();
        EXPECT_TRUE(phone_202.wait_for("CALL_CLOSED", 20)) << phone_202.control_text() << log_text();
        ended = std::chrono::steady_clock::now();
    }

    // The files below the recordings directory (beside the index.txt the
    // start-up leaves there), relative to the daemon's directory, one a line.
    std::string recorded_files() const
    {
        return command_output("cd '" + dir + "' && find recordings -type f ! -path recordings/index.txt 2>/dev/null");
    }
};

class call_recording_kept : public call_recording_phones {};

TEST_P(call_recording_kept, an_internal_call_of_a_recording_extension_leaves_a_wav_of_both_voices)
{
    ASSERT_NO_FATAL_FAILURE(start_call());
    // The name the daemon gives the recording of 201's leg.
    const std::string started = "is being recorded at ";
    ASSERT_TRUE(wait_log(started, 20)) << log_text();
    std::string log = log_text();
    size_t at = log.find(started) + started.size();
    std::string name = log.substr(at, log.find_first_of("\r\n", at) - at);
    std::string wav = dir + "/" + name;
    // The talk lasts until the first piece of the recording is on disk.
    for (int i = 0; i < 1500 && file_size(wav) <= 0; i++)
        usleep(20000);
    ASSERT_GT(file_size(wav), 0) << name << "\n" << log_text();
    hang_up();

    // One file, 201's, named by the template: the date, the time, the
    // direction of 201's leg and the caller.
    EXPECT_EQ(recorded_files(), name + "\n");
    std::string folder_of_201 = std::string("recordings/") + domain_name + "/201/";
    ASSERT_EQ(name.rfind(folder_of_201, 0), 0u) << name;
    EXPECT_TRUE(std::regex_match(name.substr(folder_of_201.size()),
                                 std::regex("[0-9]{8}-[0-9]{6}-o-[^/]*201[^/]*\\.wav")))
        << name;

    // The hang-up ends the recording: its header gets the sizes.
    std::string seconds;
    for (int i = 0; i < 500 && atof(seconds.c_str()) <= 0; i++) {
        seconds = sox_info(wav, "-D");
        if (atof(seconds.c_str()) <= 0)
            usleep(20000);
    }
    EXPECT_EQ(sox_info(wav, "-t"), "wav");
    EXPECT_EQ(sox_info(wav, "-r"), "8000");
    EXPECT_EQ(sox_info(wav, "-c"), "1");
    EXPECT_EQ(sox_info(wav, "-b"), "16");
    EXPECT_EQ(sox_info(wav, "-e"), "Signed Integer PCM");
    // The header's length covers the file's samples, and the samples the
    // talk: at least the first piece, at most the call from the dialling to
    // the end of both legs.
    long samples = atol(sox_info(wav, "-s").c_str());
    long header_bytes = file_size(wav) - 2 * samples;
    EXPECT_TRUE(header_bytes >= 44 && header_bytes < 100) << "header bytes " << header_bytes;
    double length = atof(seconds.c_str());
    double call = std::chrono::duration<double>(ended - dialled).count();
    EXPECT_GE(length, first_piece_seconds) << seconds;
    EXPECT_LE(length, call + 0.1) << seconds << " of a call of " << call;

    // Both voices, from a second into the call: 201's tone and 202's, and
    // nothing between them.
    struct band_case {
        const char* what;
        int low, high;
        bool sounds;
    } bands[] = {
        {"201's tone", tone_201 - 100, tone_201 + 100, true},
        {"202's tone", tone_202 - 100, tone_202 + 100, true},
        {"between the tones", 760, 840, false},
    };
    for (const band_case& b : bands) {
        double rms = band_rms(wav, 1.0, 2.0, b.low, b.high);
        if (b.sounds)
            EXPECT_GT(rms, 0.1) << b.what;
        else
            EXPECT_TRUE(rms >= 0 && rms < 0.02) << b.what << " " << rms;
    }
}

INSTANTIATE_TEST_SUITE_P(cases, call_recording_kept,
                         ::testing::Values(call_case{"caller_hangs_up", {"true", "", ""}, true},
                                           call_case{"callee_hangs_up", {"true", "", ""}, false}),
                         case_name);

// A call whose caller does not record its internal calls: the default, or
// its own "false" over the domain's "true"; the callee's rec_internal does
// not count for a call it receives.
class call_recording_quiet : public call_recording_phones {};

TEST_P(call_recording_quiet, the_call_records_nothing)
{
    ASSERT_NO_FATAL_FAILURE(start_call());
    hang_up();
    // The call is over for the daemon once its leg records stand.
    std::string dump;
    for (int i = 0; i < 250 && dump.find("cdre ") == std::string::npos; i++) {
        dump = command_output(std::string(PBX_BIN_DIR) + "/accounts_pbxdb '" + dir + "' dump-table cdre");
        if (dump.find("cdre ") == std::string::npos)
            usleep(20000);
    }
    ASSERT_NE(dump.find("cdre "), std::string::npos) << log_text();
    EXPECT_EQ(recorded_files(), "");
    EXPECT_EQ(log_text().find("is being recorded at"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(cases, call_recording_quiet,
                         ::testing::Values(call_case{"default_caller_recording_callee", {"", "true", ""}, true},
                                           call_case{"caller_false_over_domain_true", {"false", "", "true"}, true}),
                         case_name);

}  // namespace call_recording_phones_daemon_test
