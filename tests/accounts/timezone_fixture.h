// tests/accounts/timezone_fixture.h -- a timezones.xml of the zones the tests
// need, placed as html/timezones.xml of a scratch working directory and read
// through the same path as at start-up (web_pages::get_text), and the built-in
// file read back into the map.
#pragma once

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "accounts/timezones.h"
#include "accounts/timezones_builtin.h"
#include "runtime/files.h"
#include "builtin/web_pages.h"
#include "tests/common/scratch_directory.h"
#include "tests/common/text.h"
#include "tests/common/utc_time.h"

namespace timezone_fixture {

// EU: the European rule. South: DST from the first Sunday of October to the
// first Sunday of April. Fixed: DST from April 15 0:00 to September 15 0:00.
// NoDst: a rule but no DST offset. Plus530, Minus330: half-hour offsets.
inline const char* fixture_text()
{
    return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<!-- zones for the tests -->\n"
           "<timezones dict=\"tzdict\">\n"
           "<zone name=\"EU\"><gmt_offset>3600</gmt_offset><dst_offset>3600</dst_offset>"
           "<dst_start_month>3</dst_start_month><dst_start_day_of_week>1</dst_start_day_of_week>"
           "<dst_start_week_of_month>last</dst_start_week_of_month><dst_start_time>2:00</dst_start_time>"
           "<dst_stop_month>10</dst_stop_month><dst_stop_day_of_week>1</dst_stop_day_of_week>"
           "<dst_stop_week_of_month>LAST</dst_stop_week_of_month><dst_stop_time>3:00</dst_stop_time>"
           "<ampm>24</ampm></zone>\n"
           "<zone name=\"South\"><gmt_offset>3600</gmt_offset><dst_offset>3600</dst_offset>"
           "<dst_start_month>10</dst_start_month><dst_start_day_of_week>1</dst_start_day_of_week>"
           "<dst_start_week_of_month>1</dst_start_week_of_month><dst_start_time>2:00</dst_start_time>"
           "<dst_stop_month>4</dst_stop_month><dst_stop_day_of_week>1</dst_stop_day_of_week>"
           "<dst_stop_week_of_month>1</dst_stop_week_of_month><dst_stop_time>3:00</dst_stop_time></zone>\n"
           "<zone name=\"Fixed\"><gmt_offset>-18000</gmt_offset><dst_offset>3600</dst_offset>"
           "<dst_start_month>4</dst_start_month><dst_start_day>15</dst_start_day><dst_start_time>0</dst_start_time>"
           "<dst_stop_month>9</dst_stop_month><dst_stop_day>15</dst_stop_day><dst_stop_time>1:0</dst_stop_time>"
           "</zone>\n"
           "<zone name=\"NoDst\"><gmt_offset>7200</gmt_offset><dst_offset>0</dst_offset>"
           "<dst_start_month>3</dst_start_month><dst_start_day>1</dst_start_day>"
           "<dst_stop_month>10</dst_stop_month><dst_stop_day>1</dst_stop_day></zone>\n"
           "<zone name=\"Plus530\"><gmt_offset> +19800</gmt_offset></zone>\n"
           "<zone name=\"Minus330\"><gmt_offset>-12600</gmt_offset></zone>\n"
           "<zone name=\"a&quot;&lt;b\"><gmt_offset>0</gmt_offset></zone>\n"
           "</timezones>\n";
}

using ::utc_seconds;

// Runs inside a scratch working directory holding html/<name> = text, and
// restores the previous one.
struct html_directory {
    scratch_directory dir{"pbx-tz"};
    std::string previous;

    html_directory()
    {
        char cwd[4096];
        previous = getcwd(cwd, sizeof cwd) ? cwd : "/";
        std::string html = dir.file("html");
        mkdir(html.c_str(), 0700);
        if (chdir(dir.path.c_str()) != 0)
            previous.clear();
    }
    ~html_directory()
    {
        if (!previous.empty() && chdir(previous.c_str()) != 0)
            previous.clear();
    }
    void put(const std::string& name, const std::string& text)
    {
        write_file(str_of(text), str_of("html/" + name));
    }
};

// The fixture zones and extra ones, read as start-up reads them.
inline void load_fixture_zones(const std::string& extra_zones = "")
{
    html_directory here;
    std::string text = fixture_text();
    text.insert(text.find("</timezones>"), extra_zones);
    here.put("timezones.xml", text);
    read_timezones(web_pages::get_text("timezones.xml"));
}

inline void load_builtin_zones()
{
    read_timezones(str(builtin_timezones_xml, builtin_timezones_xml_length));
}

}
