// The web side of a mailbox's recordings, in-process: uploads made by sox at
// test time (8000 Hz mono PCM and GSM 6.10 are stored byte for byte, 16 kHz,
// stereo and non-RIFF content are not), the columns kept in step, deletions,
// downloads and the "wavfile" and "wavlink" page variables; other kinds and
// accounts that are no extension are ignored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "accounts/account_fields.h"
#include "accounts/extension_fields.h"
#include "db/column_names.h"
#include "rooms/greeting_files.h"
#include "runtime/files.h"
#include "tests/common/command_output.h"
#include "tests/rooms/rooms_fixture.h"

namespace greeting_files_test {

// Drives the greeting functions for one extension, `owner`, and checks what each call leaves
// behind: the file under recordings/, the extension's columns personal_greetings and name_use, and
// the rf column of `users`. The helpers make real WAV bytes with sox, build the expected paths and
// reach the columns directly. A save changes columns as well as files, so tests that need a
// particular column value set it after their saves. Paths are relative to the working directory,
// which the sox and cmp commands share with the file functions.
class greeting_files : public rooms_test {
protected:
    // A WAV file made by sox with the given options; its bytes.
    static std::string sox_wav(const std::string& name, const std::string& options)
    {
        // The fixture stays on disk after the call, and the byte comparison of the upload test
        // reads it again by this name.
        std::string path = "fixture-" + name + ".wav";
        // The options stand before the output path, so they describe the written file and not the
        // input, which -n leaves empty for synth to fill. Redirecting stderr makes a sox warning,
        // such as one about an unsupported encoding, fail the check below.
        std::string out = command_output("sox -n " + options + " '" + path + "' synth 0.3 sine 440 2>&1");
        EXPECT_EQ(out, "") << name;
        return text_of(read_file(str(path.c_str()), true));
    }
    static std::string column(const char* name) { return text_of(get_extension_field(owner, name)); }
    static void set_column(const char* name, const std::string& value)
    {
        set_extension_field(owner, name, str(value.c_str()));
    }
    // Reads the disk directly, so a check of the stored file does not depend on
    // read_mailbox_greeting.
    static std::string file_text(const std::string& path) { return text_of(read_file(str(path.c_str()), true)); }
    // The length is passed because WAV data contains zero bytes, at which a plain C string would
    // end.
    static str bytes(const std::string& s) { return str(s.data(), (int)s.size()); }
    static std::string file_of(const std::string& kind)
    {
        return "recordings/" + kind + std::to_string(owner) + ".wav";
    }
    // Personal greetings put a hyphen between account and number, unlike file_of: for account 41
    // and number 3 the name is personal41-3.wav.
    static std::string personal(const std::string& number)
    {
        return "recordings/personal" + std::to_string(owner) + "-" + number + ".wav";
    }
};

TEST_F(greeting_files, an_upload_is_stored_byte_for_byte_and_listed_once)
{
    // A new number is appended after a space, even to an empty column, so "1 2" becomes "1 2 3"
    // and "" becomes " 3" with its leading space. A number already listed is not added again.
    struct upload_case {
        const char* why;
        const char* options;        // sox's output options
        const char* before;         // personal_greetings
        const char* after;
    } cases[] = {
        {"PCM, 1 and 2 listed", "-r 8000 -c 1 -b 16 -e signed-integer", "1 2", "1 2 3"},
        {"GSM 6.10, already listed", "-r 8000 -c 1 -e gsm-full-rate", "1 2 3", "1 2 3"},
        {"PCM, nothing listed", "-r 8000 -c 1 -b 16 -e signed-integer", "", " 3"},
    };
    for (const upload_case& c : cases) {
        // Without this, the file stored by the previous row could satisfy the checks of a save
        // that wrote nothing.
        remove_file(str(personal("3").c_str()), true);
        set_column("personal_greetings", c.before);
        std::string wav = sox_wav("upload", c.options);
        save_mailbox_greeting(owner, "personal3", bytes(wav));
        EXPECT_EQ(std::system(("cmp -s fixture-upload.wav '" + personal("3") + "'").c_str()), 0) << c.why;
        EXPECT_EQ(column(column::personal_greetings), c.after) << c.why;
        EXPECT_EQ(text_of(read_mailbox_greeting(owner, "personal3")), wav) << c.why;
    }
    // A second upload of the same greeting leaves the column as it is.
    save_mailbox_greeting(owner, "personal3", bytes(sox_wav("again", "-r 8000 -c 1 -b 16 -e signed-integer")));
    // The value comes from the last row above; the 3 has to be recognised behind its leading
    // space.
    EXPECT_EQ(column(column::personal_greetings), " 3");
}

TEST_F(greeting_files, an_upload_that_is_no_8000_hz_mono_wav_changes_nothing)
{
    std::string old_wav = sox_wav("old", "-r 8000 -c 1 -b 16 -e signed-integer");
    save_mailbox_greeting(owner, "personal2", bytes(old_wav));
    save_mailbox_greeting(owner, "name", bytes(old_wav));
    // Set after the saves, which change these columns themselves. With name_use back at false and
    // 4 not listed, an upload wrongly accepted below would show in the columns too.
    set_column("personal_greetings", "1 2");
    set_column("name_use", "false");
    // The RIFX row differs from a good recording in its first four bytes only, so nothing but the
    // RIFF tag can cause the refusal.
    struct refused_case {
        const char* why;
        std::string content;
    } cases[] = {
        {"16 kHz", sox_wav("wide", "-r 16000 -c 1 -b 16 -e signed-integer")},
        {"stereo", sox_wav("stereo", "-r 8000 -c 2 -b 16 -e signed-integer")},
        {"not starting RIFF", "RIFX" + old_wav.substr(4)},
        {"empty", ""},
    };
    for (const refused_case& c : cases) {
        // personal2 and name already have a file, which must survive; personal4 and ringback have
        // none, and none may appear.
        for (const char* kind : {"personal2", "personal4", "name", "ringback"})
            save_mailbox_greeting(owner, kind, bytes(c.content));
        EXPECT_EQ(file_text(personal("2")), old_wav) << c.why;
        EXPECT_FALSE(file_exists(str(personal("4").c_str()))) << c.why;
        EXPECT_EQ(file_text(file_of("name")), old_wav) << c.why;
        EXPECT_FALSE(file_exists(str(file_of("ringback").c_str()))) << c.why;
        EXPECT_EQ(column(column::personal_greetings), "1 2") << c.why;
        EXPECT_EQ(column(column::name_use), "false") << c.why;
        EXPECT_EQ(text_of(users.get(owner, column::rf)), "") << c.why;
    }
}

TEST_F(greeting_files, deleting_keeps_the_columns_in_step)
{
    std::string wav = sox_wav("greeting", "-r 8000 -c 1 -b 16 -e signed-integer");
    save_mailbox_greeting(owner, "personal2", bytes(wav));
    // The list is out of order on purpose, and this test saves a file for 2 only. Deleting 2 gives
    // "1 3": the rest is sorted, and numbers stay listed although they have no file here.
    set_column("personal_greetings", "3 1 2");
    delete_mailbox_greeting(owner, "personal2");
    EXPECT_FALSE(file_exists(str(personal("2").c_str())));
    EXPECT_EQ(column(column::personal_greetings), "1 3");
    // No file: the column is rebuilt all the same.
    delete_mailbox_greeting(owner, "personal3");
    EXPECT_EQ(column(column::personal_greetings), "1");

    save_mailbox_greeting(owner, "name", bytes(wav));
    EXPECT_EQ(column(column::name_use), "true");
    EXPECT_EQ(file_text(file_of("name")), wav);
    delete_mailbox_greeting(owner, "name");
    EXPECT_EQ(column(column::name_use), "false");
    EXPECT_FALSE(file_exists(str(file_of("name").c_str())));

    save_mailbox_greeting(owner, "ringback", bytes(wav));
    // For ringback the column holds the path of the recording, not a flag like name_use, and it is
    // on the `users` row. Deleting must empty it, or it would name a file that is gone.
    EXPECT_EQ(text_of(users.get(owner, column::rf)), file_of("ringback"));
    EXPECT_EQ(file_text(file_of("ringback")), wav);
    delete_mailbox_greeting(owner, "ringback");
    EXPECT_EQ(text_of(users.get(owner, column::rf)), "");
    EXPECT_FALSE(file_exists(str(file_of("ringback").c_str())));
}

TEST_F(greeting_files, other_kinds_and_accounts_that_are_no_extension_get_nothing)
{
    std::string wav = sox_wav("greeting", "-r 8000 -c 1 -b 16 -e signed-integer");
    set_column("personal_greetings", "1");
    set_column("name_use", "false");
    // Near misses of the valid kinds: no number, a letter for the number, text after the number,
    // another case, a longer word and nothing. The whole kind has to match, not just its
    // beginning.
    for (const char* kind : {"personal", "personalx", "personal1x", "Name", "ringbackx", ""}) {
        save_mailbox_greeting(owner, kind, bytes(wav));
        delete_mailbox_greeting(owner, kind);
        EXPECT_EQ(text_of(read_mailbox_greeting(owner, kind)), "") << kind;
        EXPECT_EQ(text_of(emit_greeting_wav_file(owner, kind, "p.htm")), "") << kind;
    }
    // Dropping stderr makes a missing directory and an empty one look the same; either means that
    // nothing was stored.
    EXPECT_EQ(command_output("ls recordings 2>/dev/null"), "");
    EXPECT_EQ(column(column::personal_greetings), "1");
    EXPECT_EQ(column(column::name_use), "false");

    // Account 12 is a hunt group.
    for (const char* kind : {"personal1", "name", "ringback"}) {
        save_mailbox_greeting(12, kind, bytes(wav));
        EXPECT_EQ(text_of(read_mailbox_greeting(12, kind)), "") << kind;
        delete_mailbox_greeting(12, kind);
    }
    EXPECT_EQ(command_output("ls recordings 2>/dev/null"), "");
    EXPECT_EQ(text_of(users.get(12, column::rf)), "");
}

TEST_F(greeting_files, the_page_variables_show_listed_recordings_that_are_not_empty)
{
    std::string wav = sox_wav("greeting", "-r 8000 -c 1 -b 16 -e signed-integer");
    save_mailbox_greeting(owner, "personal2", bytes(wav));
    save_mailbox_greeting(owner, "personal1", bytes(wav));
    // The saves listed both greetings, so the column is cut back to 1 afterwards, leaving 2 with a
    // file but no listing.
    set_column("personal_greetings", "1");
    // Written directly, because a save refuses empty content and would leave no file to test with.
    write_file(str(), str(file_of("name").c_str()));
    struct page_case {
        const char* why;
        const char* kind;
        std::string file;           // "wavfile"; empty: none
    } cases[] = {
        {"listed and present", "personal1", personal("1")},
        {"present but not listed", "personal2", ""},
        {"an empty file", "name", ""},
        {"no file", "ringback", ""},
    };
    for (const page_case& c : cases) {
        EXPECT_EQ(text_of(emit_greeting_wav_file(owner, c.kind, "mailbox.htm")), c.file) << c.why;
        // The link has to be empty in exactly the cases where the file variable is.
        EXPECT_EQ(text_of(emit_greeting_wav_link(owner, c.kind, "mailbox.htm")).empty(), c.file.empty()) << c.why;
    }
    // Not listed, yet the download reads it.
    EXPECT_EQ(text_of(read_mailbox_greeting(owner, "personal2")), wav);
    // A missing recording reads as empty content.
    EXPECT_EQ(text_of(read_mailbox_greeting(owner, "ringback")), "");

    // The exact markup matters: the play link passes the kind to playback.wav, while the delete
    // link returns to the page given by the caller with deletewav=true and the same kind.
    EXPECT_EQ(text_of(emit_greeting_wav_link(owner, "personal1", "mailbox.htm")),
              "<a href=\"playback.wav?file=personal1\" class=\"cText\" target=\"_blank\"><img "
              "src=\"img/speaker.gif\"/></a><a href=\"mailbox.htm?deletewav=true&file=personal1\" onclick=\"return "
              "confirm_delete();\"><img src=\"img/delete.gif\" /></a>");
    // A page name that would end the attribute stays inside it.
    std::string link = text_of(emit_greeting_wav_link(owner, "personal1", "x\"><b>"));
    // The page name is percent-encoded: the quote becomes %22, > becomes %3E and < becomes %3C,
    // while the ? and & added by the function itself stay as they are.
    EXPECT_NE(link.find("<a href=\"x%22%3E%3Cb%3E?deletewav=true&file=personal1\""), std::string::npos) << link;
    EXPECT_EQ(link.find("<b>"), std::string::npos) << link;
}

}  // namespace greeting_files_test
