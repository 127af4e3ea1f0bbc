// trunkcalls/cdr_file.cpp -- the name and the line of the record files (see
// the header).
#include "accounts/display_forms.h"
#include "trunkcalls/cdr_file.h"

#include "accounts/date_texts.h"
#include "accounts/domains.h"
#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/files.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "trunkcalls/cdr_record.h"
#include "trunkcalls/trunkcalls.h"

namespace {

// Appends a leg's record as one separated line to a file whose name is built from a pattern.
// append_cdr_file picks the pattern from the entry or from the settings, expands it, and for a
// domain's own entry checks the expanded path, because only then is the inserted domain name part
// of it. Only after that is the line built and appended. A record without a domain gives an empty
// line, and then nothing is written. Settings are read anew for each record, so a change applies
// from the next line on.
const str suffix_csv = ".csv";
const str suffix_txt = ".txt";

bool has_file_suffix(const str& name)
{
    // The length is tested first so that a shorter name is ruled out before its last four
    // characters are compared; a bare ".csv" passes.
    return name.length() >= 4 && (name.right(4) == suffix_csv || name.right(4) == suffix_txt);
}

// One field of the line: on one line, and quoted when it holds the
// separator or a '"', so that a reader splits the line as it was written.
void append_field(str& line, const str& value, const str& separator, bool last)
{
    str single = cdr_single_line(value);
    // With an empty separator only a '"' in the value leads to quoting.
    bool quote = single.contains('"') || (!separator.empty() && single.find(separator) >= 0);
    if (quote) {
        line += "\"";
        // `from` is the first character not copied yet. For a"b the loop copies a" and adds a
        // second '"', then the tail b follows, giving "a""b" with the outer quotes.
        int from = 0;
        for (int i = 0; i < single.length(); i++) {
            if (single.at(i) != '"')
                continue;
            // The '"' itself and one more.
            line += single.substr(from, i + 1 - from);
            line += "\"";
            from = i + 1;
        }
        line += single.substr(from);
        line += "\"";
    } else {
        line += single;
    }
    // No separator follows the last field, since a reader would take it for one more, empty field.
    if (!last)
        line += separator;
}

str local_time_text(const str& time_text, const str& zone)
{
    // An empty time, such as the connect time of an unanswered call, stays an empty field and is
    // not converted.
    return time_text.empty() ? str() : cdr_time_text(cdr_seconds(time_text), zone);
}

// A path that stays below the working directory: relative, without a ".."
// part. The reason it does not, or empty.
const char* leaves_working_directory(const str& path)
{
    // Trimmed for this test only, so that a blank in front does not hide a leading slash.
    str trimmed = path.trim(str(" \t\r\n"));
    if (trimmed.at(0) == '/' || trimmed.at(0) == '\\')
        return "is not relative";
    str rest = trimmed;
    while (true) {
        int slash = rest.find("/");
        str part = slash < 0 ? rest : rest.left(slash);
        // Whole parts are compared: "a/../b" is refused, while "a..b/c" passes.
        if (part == "..")
            return "leaves the working directory";
        if (slash < 0)
            return nullptr;
        rest = rest.substr(slash + 1);
    }
}

}  // namespace

str expand_cdr_file_name(const str& pattern, const str& domain_id, const str& zone)
{
    str out;
    // Filled at the first "$d" or "$h" and then reused, so a name holding both cannot mix two
    // moments around midnight.
    str date_time;
    int at = 0;
    while (at < pattern.length()) {
        int dollar = pattern.substr(at).find("$");
        if (dollar < 0) {
            out += pattern.substr(at);
            break;
        }
        out += pattern.substr(at, dollar);
        // `dollar` counts from `at`, not from the start of the pattern. In "a$db" it is 1, the
        // letter is at 2, and the walk goes on at 3.
        int letter = pattern.at(at + dollar + 1);
        at += dollar + 2;
        if (letter == '$') {
            out += "$";
        } else if (letter == 'c' || letter == 'C') {
            out += "cdr";
        } else if (letter == 'm' || letter == 'M') {
            // A domain's name names no directory.
            str name = get_domain_name(domain_id.to_int());
            for (int i = 0; i < name.length(); i++)
                if (name.at(i) == '/')
                    name.set_char(i, '_');
            out += name;
        } else if (letter == 'd' || letter == 'D' || letter == 'h' || letter == 'H') {
            if (date_time.empty())
                date_time = format_local_date_time((uint32_t)(walltime_now().ms / 1000), zone);
            // The text is split at blanks: year, month and day are joined for "$d", and of the
            // fourth part, say 13:45:10, "$h" keeps the 13.
            if (letter == 'd' || letter == 'D')
                out += date_time.field(0, ' ') + date_time.field(1, ' ') + date_time.field(2, ' ');
            else
                out += date_time.field(3, ' ').field(0, ':');
        }
    }
    return out;
}

str cdr_file_line(const cdr_record& record)
{
    str separator = get_setting(setting_cdr_field_seperator);
    // The empty result tells append_cdr_file to write nothing.
    if (record.domain_id == 0)
        return str();
    str zone = get_domain_timezone(record.domain_id);
    bool with_report = get_setting(setting_cdr_call_quality_report) == str::t;
    str line;
    append_field(line, get_domain_name(record.domain_id), separator, false);
    append_field(line, record.primary_call_id, separator, false);
    append_field(line, record.call_id, separator, false);
    append_field(line, format_party_display(record.from, record.domain_id, str()), separator, false);
    append_field(line, format_party_display(record.to, record.domain_id, str()), separator, false);
    append_field(line, record.direction_letter, separator, false);
    append_field(line, record.type, separator, false);
    append_field(line, local_time_text(record.start, zone), separator, false);
    append_field(line, local_time_text(record.connect, zone), separator, false);
    append_field(line, local_time_text(record.end, zone), separator, false);
    // A missing trunk still takes its field, so the columns after it keep their places.
    append_field(line, record.trunk_id != 0 ? trunks.get(record.trunk_id, column::name) : str(), separator, false);
    append_field(line, record.local_party, separator, false);
    append_field(line, record.remote, separator, false);
    append_field(line, record.rec, separator, false);
    append_field(line, record.cmc, separator, false);
    append_field(line, record.source, separator, false);
    // The report goes in as field 17 and moves the last two fields from 17 and 18 to 18 and 19, so
    // switching the setting changes the columns within a running file.
    if (with_report)
        append_field(line, record.stat, separator, false);
    append_field(line, record.taken_by, separator, false);
    append_field(line, record.iu, separator, true);
    line += "\r\n";
    return line;
}

void append_cdr_file(const str& entry, const cdr_record& record, bool domain_entry)
{
    expect_ctrl_run_mutex();
    // An entry without one of the two suffixes is dropped whole, not completed.
    str pattern = has_file_suffix(entry) ? entry : str();
    // A domain's entry without a usable name takes the system's pattern,
    // which is the administrator's.
    bool confined = domain_entry && !pattern.empty();
    if (pattern.empty())
        pattern = get_setting(setting_cdr_file_name);
    // Only the setting's pattern can lack a suffix here: "cdr-$d" becomes "cdr-$d.csv".
    if (!pattern.empty() && !has_file_suffix(pattern))
        pattern += suffix_csv;
    // The name follows the moment of writing in the domain's zone, not the start of the call: a
    // call that runs past midnight lands in the new day's file.
    str path = expand_cdr_file_name(pattern, str(record.domain_id, 0), get_domain_timezone(record.domain_id));
    // Reached when neither the entry nor the setting yields a name.
    if (path.empty()) {
        if (log_enabled(3, 8))
            log_message(3, 8, "CDR URL: File location is not configured properly", str::null);
        return;
    }
    const char* refused = confined ? leaves_working_directory(path) : nullptr;
    if (refused) {
        if (log_enabled(3, 4))
            log_message(3, 4, str::format("CDR URL: File location %s %s, no record written", path, refused),
                        str::null);
        return;
    }
    str line = cdr_file_line(record);
    if (!line.empty())
        append_to_file(path, line);
}
