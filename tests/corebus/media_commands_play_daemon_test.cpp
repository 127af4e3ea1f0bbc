// What a leg plays, seen at its peer on the running daemon, with files made
// by sox and the RTP read from the callee's media socket:
// - SetPlayfile with PlayAlert sends the files' samples as sox encodes them,
//   to within a step of the mu-law quantiser,
//   once, even when the same command comes again while they play; then
//   DialogEOF names the files. A file that is not there ends at once.
// - SetMohFile with gain 0, step 64 and target 65536 fades the music in
//   over its first 1024 samples.
// - MoveIVR hands a playing file to another leg, which goes on from where
//   the first one was.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

#include "tests/corebus/media_commands_daemon_fixture.h"

namespace media_commands_play_daemon_test {

using namespace rtp_receive_fixture;

const char* const pcmu_callee = "tests/corebus/scenarios/media_bridge_uas.xml";

// Reads the PCMU payloads that reach some callees' sockets, on a thread of
// its own, until it is stopped.
class payload_collector {
public:
    explicit payload_collector(std::vector<media_callee*> from) : sources(std::move(from))
    {
        reader = std::thread([this] { run(); });
    }
    ~payload_collector() { stop(); }
    void stop()
    {
        running = false;
        if (reader.joinable())
            reader.join();
    }
    // The payloads that reached the callee so far, one after the other.
    std::string of(const media_callee& c)
    {
        std::lock_guard<std::mutex> hold(lock);
        return streams[&c];
    }

private:
    std::vector<media_callee*> sources;
    std::map<const media_callee*, std::string> streams;
    std::mutex lock;
    std::atomic<bool> running{true};
    std::thread reader;

    void run()
    {
        while (running) {
            std::vector<pollfd> fds;
            for (media_callee* c : sources)
                fds.push_back({c->media.fd(), POLLIN, 0});
            if (poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            for (size_t i = 0; i < fds.size(); i++) {
                if (!(fds[i].revents & POLLIN))
                    continue;
                str datagram;
                ip_adr from;
                sources[i]->media.receive(datagram, from);
                if (datagram.length() <= 12 || (datagram.at(1) & 0x7F) != 0)
                    continue;
                std::lock_guard<std::mutex> hold(lock);
                streams[sources[i]].append((const char*)datagram.data() + 12, (size_t)datagram.length() - 12);
            }
        }
    }
};

// The place of a mu-law byte on the scale of its levels, from -127 (most
// negative) to 127: 0xFF and 0x7F are both zero.
int ulaw_level(char byte)
{
    int b = (uint8_t)byte;
    return b >= 0x80 ? 0xFF - b : b - 0x7F;
}

// Mu-law bytes of the same sample: one step apart at the most (encoders
// differ in how they round at the edge of a step).
bool ulaw_near(char a, char b)
{
    return std::abs(ulaw_level(a) - ulaw_level(b)) <= 1;
}

// Where needle stands in hay from the place on, each byte near sox's own
// coding of the sample; npos when nowhere.
size_t find_near(const std::string& hay, const std::string& needle, size_t from = 0)
{
    for (size_t at = from; at + needle.size() <= hay.size(); at++) {
        size_t i = 0;
        while (i < needle.size() && ulaw_near(hay[at + i], needle[i]))
            i++;
        if (i == needle.size())
            return at;
    }
    return std::string::npos;
}

int16_t sample_at(const std::string& s16, size_t i)
{
    return (int16_t)((uint8_t)s16[2 * i] | (uint8_t)s16[2 * i + 1] << 8);
}

// How far two samples of the same sound may lie apart after mu-law coding:
// a step of the quantiser at that level.
int ulaw_step(int level)
{
    return std::max(16, std::abs(level) / 14);
}

class media_commands_play : public media_commands_daemon_test {
protected:
    // A WAV file made by sox in the daemon's directory (16-bit PCM, 8000 Hz).
    void sox_wav(const std::string& name, const std::string& synth)
    {
        std::string command = "sox -n -r 8000 -c 1 -b 16 -e signed-integer '" + dir + "/" + name + "' synth " + synth;
        ASSERT_EQ(system(command.c_str()), 0) << command;
    }
    // A sound file as sox converts it.
    std::string sox_convert(const std::string& from, const std::string& type)
    {
        std::string to = top() + "/converted." + type;
        std::string command = "sox '" + from + "' -t " + type + " '" + to + "'";
        EXPECT_EQ(system(command.c_str()), 0) << command;
        return slurp_file(to);
    }
    // Mu-law bytes decoded by sox to 16-bit samples.
    std::string sox_decode_ulaw(const std::string& ulaw)
    {
        std::string file = top() + "/stream.ul";
        write_text_file(file, ulaw);
        std::string to = top() + "/stream.s16";
        std::string command = "sox -t ul -r 8000 -c 1 '" + file + "' -t s16 '" + to + "'";
        EXPECT_EQ(system(command.c_str()), 0) << command;
        return slurp_file(to);
    }
    // One packet from the callee, so that the leg's files start at once.
    static void speak_once(media_callee& c)
    {
        c.media.set(ip_adr(loopback(), c.pbx_media_port()));
        rtp_header h;
        std::string silence(160, (char)0xFF);
        c.media.send(rtp_packet(h, str(silence.data(), 160)));
    }
    // Waits until the text stands in the collected stream, or the seconds pass.
    static bool wait_stream(payload_collector& seen, const media_callee& c, const std::string& text, int seconds)
    {
        for (int i = 0; i < seconds * 50; i++) {
            if (find_near(seen.of(c), text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    std::vector<std::string> events(const std::string& name, const std::string& slot) const
    {
        return bus.lines_with("<sns:" + name + "><Call-ID>" + slot + "</Call-ID>");
    }
};

TEST_F(media_commands_play, files_play_once_to_the_end_and_move_with_the_ivr)
{
    media_callee& played = add_callee(pcmu_callee, "played");
    media_callee& missing = add_callee(pcmu_callee, "missing");
    media_callee& music = add_callee(pcmu_callee, "music");
    media_callee& ivr_from = add_callee(pcmu_callee, "ivr-from");
    media_callee& ivr_to = add_callee(pcmu_callee, "ivr-to");
    std::map<const media_callee*, std::string> slot;
    for (media_callee* c : {&played, &missing, &music, &ivr_from, &ivr_to}) {
        std::string name = c->folder.substr(c->folder.rfind('/') + 1);
        slot[c] = call("play-" + name, *c);
        ASSERT_FALSE(slot[c].empty()) << log_text() << c->messages();
    }
    sox_wav("one.wav", "0.6 sine 300-3000 vol 0.6");
    sox_wav("two.wav", "0.4 sine 2000-500 vol 0.4");
    sox_wav("music.wav", "2 sine 440 vol 0.7");
    sox_wav("long.wav", "3 sine 200-3400 vol 0.5");
    std::string one = sox_convert(dir + "/one.wav", "ul"), two = sox_convert(dir + "/two.wav", "ul");
    std::string long_file = sox_convert(dir + "/long.wav", "ul");
    payload_collector seen({&played, &music, &ivr_from, &ivr_to});
    for (media_callee* c : {&played, &music, &ivr_from})
        speak_once(*c);

    const std::string play_both = "<sns:SetPlayfile>" + leg(slot[&played]) +
                                  "<PlayFile>one.wav two.wav</PlayFile><PlayAlert>true</PlayAlert></sns:SetPlayfile>";
    bus.send_command(play_both);
    bus.send_command("<sns:SetPlayfile>" + leg(slot[&missing]) +
                     "<PlayFile>not-there.wav</PlayFile><PlayAlert>true</PlayAlert></sns:SetPlayfile>");
    bus.send_command("<sns:SetMohFile>" + leg(slot[&music]) +
                     "<MOHFile>music.wav</MOHFile><MOHVolume>0</MOHVolume><MOHDelta>64</MOHDelta>"
                     "<MOHDestination>65536</MOHDestination></sns:SetMohFile>");
    bus.send_command("<sns:SetPlayfile>" + leg(slot[&ivr_from]) + "<PlayFile>long.wav</PlayFile></sns:SetPlayfile>");

    // The same command while the first file plays changes nothing.
    ASSERT_TRUE(wait_stream(seen, played, one.substr(0, 800), 5)) << log_text();
    bus.send_command(play_both);
    ASSERT_TRUE(wait_stream(seen, ivr_from, long_file.substr(0, 4000), 5)) << log_text();
    bus.send_command("<sns:MoveIVR><From>" + slot[&ivr_from] + "</From><To>" + slot[&ivr_to] + "</To></sns:MoveIVR>");
    bus.send_command("<sns:SetPlayfile>" + leg(slot[&ivr_from]) + "<PlayFile></PlayFile></sns:SetPlayfile>");

    std::string eof = bus.wait_for("<sns:DialogEOF><Call-ID>" + slot[&played] + "</Call-ID>", 10);
    EXPECT_NE(eof.find("<File>one.wav two.wav</File>"), std::string::npos) << eof << log_text();
    std::string missing_eof = bus.wait_for("<sns:DialogEOF><Call-ID>" + slot[&missing] + "</Call-ID>", 5);
    EXPECT_NE(missing_eof.find("<File>not-there.wav</File>"), std::string::npos) << missing_eof << log_text();
    EXPECT_TRUE(wait_stream(seen, ivr_to, long_file.substr(long_file.size() - 800), 10)) << log_text();
    bus.read_for(500);
    seen.stop();

    // Played: each file once, whole, as sox encodes it; one report.
    std::string stream = seen.of(played);
    size_t at_one = find_near(stream, one);
    ASSERT_NE(at_one, std::string::npos) << "the first file was not sent whole";
    EXPECT_EQ(find_near(stream, one.substr(0, 800), at_one + 1), std::string::npos) << "the first file started again";
    size_t at_two = find_near(stream, two);
    ASSERT_NE(at_two, std::string::npos) << "the second file was not sent whole";
    // The second file follows; the audio thread loads it meanwhile, so a
    // moment of silence may go between them.
    ASSERT_GE(at_two, at_one + one.size());
    size_t pause = at_two - at_one - one.size();
    EXPECT_LE(pause, 800u);
    EXPECT_EQ(stream.substr(at_one + one.size(), pause).find_first_not_of(std::string("\xff\x7f", 2)),
              std::string::npos);
    EXPECT_EQ(events("DialogEOF", slot[&played]).size(), 1u);
    EXPECT_EQ(events("DialogEOF", slot[&missing]).size(), 1u);
    EXPECT_TRUE(events("DialogEOF", slot[&ivr_from]).empty());
    EXPECT_TRUE(events("DialogEOF", slot[&ivr_to]).empty());

    // Music: the file's samples at a gain that grows by 64/65536 a sample
    // from the first block mixed. Music on hold keeps in step with the
    // clock, so it starts somewhere in the file, at a whole 10-ms block.
    std::string file = sox_convert(dir + "/music.wav", "s16");
    std::string heard = sox_decode_ulaw(seen.of(music));
    size_t file_samples = file.size() / 2, samples = 2048;
    size_t start = 0;
    while (2 * start + 1 < heard.size() && sample_at(heard, start) == 0)
        start++;
    ASSERT_GE(heard.size(), 2 * (start + samples)) << "too little music was heard";
    auto wanted = [&](size_t from, size_t i) {
        return (int)(sample_at(file, (from + i) % file_samples) * (long)std::min<size_t>(i, 1024) / 1024);
    };
    // The first block mixed holds the first sound heard, or went before it
    // when its first samples were faded to nothing.
    size_t best_at = 0, best_from = 0;
    long best_error = -1;
    size_t block = start - start % 80;
    for (size_t at : {block, block >= 80 ? block - 80 : block}) {
        for (size_t from = 0; from < file_samples; from += 80) {
            long error = 0;
            for (size_t i = 0; i < samples && (best_error < 0 || error < best_error); i++)
                error += std::abs(sample_at(heard, at + i) - wanted(from, i));
            if (best_error < 0 || error < best_error) {
                best_error = error;
                best_at = at;
                best_from = from;
            }
        }
    }
    int off = 0;
    for (size_t i = 0; i < samples; i++) {
        int want = wanted(best_from, i);
        int got = sample_at(heard, best_at + i);
        if (std::abs(got - want) > ulaw_step(want) && off++ < 5)
            ADD_FAILURE() << "music sample " << i << ": wanted " << want << ", heard " << got;
    }
    EXPECT_EQ(off, 0) << "music from sample " << best_from << " of the file";

    // MoveIVR: the second leg goes on where the first left the file.
    std::string from_stream = seen.of(ivr_from), to_stream = seen.of(ivr_to);
    size_t begun = find_near(from_stream, long_file.substr(0, 800));
    ASSERT_NE(begun, std::string::npos);
    size_t reached = 0;
    while (begun + reached < from_stream.size() && reached < long_file.size() &&
           ulaw_near(from_stream[begun + reached], long_file[reached]))
        reached++;
    ASSERT_GE(reached, 4000u);
    ASSERT_LT(reached, long_file.size() - 1600);
    // What the first leg sent after its last sample of the file (silence)
    // may match the file's next bytes by chance: a few places before the end
    // of the match are as good.
    bool goes_on = false;
    for (size_t back = 0; back <= 8 && !goes_on; back++)
        goes_on = find_near(to_stream, long_file.substr(reached - back, 1600)) != std::string::npos;
    EXPECT_TRUE(goes_on) << "the second leg does not go on from " << reached;
    EXPECT_EQ(find_near(to_stream, long_file.substr(0, 800)), std::string::npos) << "the second leg started again";
}

}
