// tests/starcodes/starcode_fixture.h -- the call model's tables with the
// accounts of tests/ivr/ivr_fixture.h, example.org with the default star
// codes, the star-code script wired as the daemon does, the extension
// status notices counted, and a star-code call of account 11 ("123").
#pragma once

#include <string>
#include <vector>

#include "../ivr/ivr_fixture.h"
#include "accounts/domain_create.h"
#include "accounts/email_notice_hooks.h"
#include "calls/calls.h"
#include "calls/starcode_script_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "starcodes/starcode_script.h"
#include "tests/common/ivr_wiring.h"

inline std::vector<int>& starcode_status_notices()
{
    static std::vector<int> notices;
    return notices;
}

class starcode_test : public ivr_test {
protected:
    int call = 0;
    int leg = 0;

    void SetUp() override
    {
        ivr_test::SetUp();
        wire_ivr_helpers();
        starcode_script = starcode_script_entries();
        email_notices.extension_status = [](int account) { starcode_status_notices().push_back(account); };
        set_default_star_codes(1);
        starcode_status_notices().clear();
    }
    void TearDown() override
    {
        starcode_script = starcode_script_hooks();
        email_notices = email_notice_hooks();
        ivr_test::TearDown();
    }

    // A new star-code call of the account (not routed yet).
    void make_call(int account = 11)
    {
        call = cobjs.new_row(false);
        cobjs.set(call, column::type, "starcode", false, false);
        cobjs.set(call, column::iu, str::format("%d", account), false, false);
        leg = new_leg(true, "41", "sip-41", "<sip:123@example.org>", "<sip:star@example.org>", call, false);
        cobjs.set(call, column::leg, str::format("%d", leg), false, false);
        legs.set(leg, column::ext, str::format("%d", account), false, false);
        take_queued();
        starcode_status_notices().clear();
    }

    // A new call that dialled the text; the files played since.
    std::vector<std::string> dial(const char* text, int account = 11)
    {
        make_call(account);
        starcode_route(call, text, false);
        return played();
    }

    // The files of the SetDialogState commands queued since the last look
    // ("end 200" for a stopped prompt, "end 486" for the hang-up), and
    // whether each loops.
    std::vector<std::string> played(std::vector<bool>* loops = nullptr)
    {
        std::vector<std::string> files;
        for (const std::string& text : take_queued()) {
            size_t at = text.find("<PlayFile>");
            if (text.find("SetDialogState") == std::string::npos || at == std::string::npos)
                continue;
            std::string file = text.substr(at + 10);
            file = file.substr(0, file.find("</PlayFile>"));
            // An empty file: a stopped prompt (200) or the end of the call.
            files.push_back(file.empty() ? "end " + state_code(text) : file);
            if (loops)
                loops->push_back(text.find("<PlayLoop>true</PlayLoop>") != std::string::npos);
        }
        return files;
    }

    static std::string state_code(const std::string& text)
    {
        size_t at = text.find("<StateCode>");
        return at == std::string::npos ? std::string() : text.substr(at + 11, 3);
    }

    // The script's columns and the extension row of account 11.
    std::string word() const { return cell(cobjs, call, "is"); }
    static std::string feature(const char* column) { return cell(extensions, 1, column); }
    static std::string cell(table& t, int row, const char* column) { return std::string(t.get(row, column).c_str()); }
};
