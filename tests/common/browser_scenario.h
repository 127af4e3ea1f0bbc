// tests/common/browser_scenario.h -- the features configuration made the way
// an operator makes it: one pbx started on an empty working directory as
// scripts/run starts it (the prompts of the build, built-in defaults; only
// the test's free ports in pbx.xml), then the administration pages in ONE
// headless Chromium over HTTPS (tests/common/browser_scenario.py), the
// installation's certificate trusted through an NSS store.
//
// How a scenario file uses it:
//   - The set-up runs once as the ctest fixture whole_configuration_setup
//     (tests/CMakeLists.txt); it leaves the working directory it made at
//     browser_configuration_directory() (in the build tree).
//   - A test derived from features_scenario_test (features_scenario.h) then
//     starts on a copy of it instead of on doc/features.xml when the
//     environment names it: PBX_FEATURES_DIRECTORY=<that directory>. The
//     ctest entries whole_features_* run the features programs so, with
//     FIXTURES_REQUIRED whole_configuration.
//   - The objects are those of doc/features.xml (same numbers, names,
//     passwords, PINs, peer addresses 127.0.0.1:5070, :2525, :8089) plus
//     extension 205 (password "Change-Me-205", PIN 2055), made last; the
//     domain is named "example.test" with the alias "localhost"; the
//     administrator's password is browser_admin_password; the auto
//     attendant 100 has a recorded menu (a sox tone uploaded on its page).
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/common/chromium_page.h"
#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/test_paths.h"

const std::string browser_admin_password = "Whole-Admin-7";

// Where the set-up leaves the working directory it made.
inline std::string browser_configuration_directory()
{
    return std::string(PBX_BIN_DIR) + "/../test-output/whole_configuration/work";
}

class browser_scenario_test : public daemon_test {
protected:
    pid_t daemon_pid = 0;
    std::string browser_output;   // what browser_scenario.py printed

    // The daemon as scripts/run starts it on the empty directory; false
    // when its HTTPS port did not open within 20 s.
    bool start_as_installed()
    {
        copy_audio();
        write_settings();
        daemon_pid = start(foreground_args());
        return wait_connect("127.0.0.1", https_port, 20);
    }

    // A home whose NSS store trusts the daemon's certificate; "" when
    // certutil failed.
    std::string trusting_home()
    {
        return nss_trusting_home(dir + "/certs/default.pem", dir.substr(0, dir.rfind('/')) + "/browser-home");
    }

    // The menu the operator records for the auto attendant: 2 s of a tone.
    std::string menu_recording()
    {
        std::string wav = dir.substr(0, dir.rfind('/')) + "/menu.wav";
        std::string made = command_output("sox -n -r 8000 -c 1 -b 16 '" + wav +
                                          "' synth 2 sine 600 vol 0.5 2>&1 && echo made");
        return made.find("made") == std::string::npos ? std::string() : wav;
    }

    // Every page of the configuration in one browser, screenshots into the
    // test's output folder; true when the script ended with "done" and
    // reported no missing field and no browser error.
    bool make_configuration()
    {
        std::string home = trusting_home();
        std::string menu = menu_recording();
        if (home.empty() || menu.empty()) {
            browser_output = "no NSS store or no recording";
            return false;
        }
        std::string script = std::string(PBX_SOURCE_DIR) + "/tests/common/browser_scenario.py";
        browser_output = command_output(
            "/usr/bin/python3 '" + script + "' --base https://127.0.0.1:" + std::to_string(https_port) +
            " --home '" + home + "' --shots '" + test_output_directory() + "' --password '" +
            browser_admin_password + "' --provider 127.0.0.1:5070 --smtp 127.0.0.1:2525 --menu '" + menu + "' 2>&1");
        return browser_output.find("\ndone\n") != std::string::npos &&
               browser_output.find("missing ") == std::string::npos &&
               browser_output.find("error: ") == std::string::npos;
    }

    // The working directory, the daemon stopped (its rows written), copied
    // to where the features programs take it from; false when the copy
    // failed.
    bool leave_configuration()
    {
        if (daemon_pid > 0)
            stop(daemon_pid);
        daemon_pid = 0;
        std::string target = browser_configuration_directory();
        std::string copied = command_output("rm -rf '" + target + "' && mkdir -p '" + target + "' && cp -a '" + dir +
                                            "/.' '" + target + "/' && echo copied");
        return copied.find("copied") != std::string::npos;
    }
};
