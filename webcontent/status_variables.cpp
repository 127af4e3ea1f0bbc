// webcontent/status_variables.cpp -- the status page variables (see the
// header).
#include "webcontent/status_variables.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include "accounts/alias_index.h"
#include "accounts/date_texts.h"
#include "accounts/timezones.h"
#include "calls/call_ending.h"
#include "calls/call_status_listing.h"
#include "codecs/audio_io.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "net/host_network.h"
#include "registrar/registration_lookups.h"
#include "registrar/registration_store.h"
#include "runtime/html_escape.h"
#include "runtime/log.h"
#include "runtime/str_block.h"
#include "settings/process_state.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/pending_packets.h"
#include "sip/receive_filter.h"
#include "sip/sip_socket_send.h"
#include "web/http_request.h"
#include "web/http_sessions.h"
#include "webcontent/status_figure_hooks.h"
#include "webcontent/variable_command.h"
#include "webcontent/web_texts.h"

// Writes the figures of the status pages into the request's page buffer, one marker at a time.
// expand_status_variable compares the name and either appends a value itself or calls a helper.
// Figures owned by other parts come through the function pointers in this table, which is zero
// until it is filled, so a figure asked for earlier reads 0. The rest is read from live counters,
// tables and settings at the moment of the call, and nothing is kept here between calls.
status_figure_hooks status_figures;

namespace {

// Serves the entries that take no argument; max_calls_of needs a key and is tested for null where
// it is called.
int figure(int (*entry)())
{
    return entry != nullptr ? entry() : 0;
}

// The clock counts milliseconds and the division drops the fraction, so 1999 ms gives 1.
uint32_t now_seconds()
{
    walltime now;
    now.set_now();
    return (uint32_t)(now.ms / 1000);
}

str two_digits(int value)
{
    return str(value, 2);
}

void append_uptime(http_request& request)
{
    str& out = request.page_buffer;
    // Adding half a second before the division rounds to the nearest second: 1.6 s becomes
    // 2,100,000,000 ns and gives 2, where plain division would give 1.
    int64_t up = (rtimestamp::now().ns - start_time.ns + 500000000) / 1000000000;
    // get_local_time fills all of these; offset and weekday are needed for the call but not
    // printed.
    int offset = 0, year = 0, weekday = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    get_local_time(now_seconds(), get_setting(setting_timezone), offset, year, weekday, month, day, hour, minute,
                   second);
    out.append(str::format("%d/%d/%d %s:%s:%s (uptime: %s)", year, month, day, two_digits(hour),
                           two_digits(minute), two_digits(second), format_uptime_span(up)));
    // The first number is the memory in use divided by 1024, the other two are the raw counters.
    // With 5120000 allocated and 1024000 freed the text is "(4000 5120000-1024000)".
    out.append(str::format(" (%d %d-%d) ", (int)((allocated_memory - freed_memory) >> 10), (int)allocated_memory,
                           (int)freed_memory));
    out.append(audio_cache_status());
    // The setting picks at most one extra listing; with any other value the line ends after the
    // audio cache status.
    str extended = get_setting(setting_extended_status);
    if (extended == "true") {
        str dump;
        if (status_figures.format_object_counts != nullptr)
            status_figures.format_object_counts(dump);
        out.append("<br><pre>").append(dump).append("</pre>\r\n");
    } else if (extended == "reg_ins") {
        str list;
        format_reg_ins(list);
        out.append("<br>").append(list).append("\r\n");
    } else if (extended == "pending_packets") {
        out.append("<br>").append(format_pending_packets()).append("\r\n");
    }
}

void append_http_sessions(http_request& request)
{
    // Read once, so that the count shown and the count subtracted agree. With 10 sessions of which
    // 3 are PAC, the line shows PAC=3, HTTP=7.
    int pac = pac_session_count;
    request.page_buffer.append(str::format("Sessions: PAC=%d, HTTP=%d; Threads: SIP=%d, HTTP=%d", pac,
                                           http_session_count() - pac, figure(status_figures.sip_thread_count),
                                           figure(status_figures.http_thread_count)));
}

void append_callstat(http_request& request)
{
    // The arguments must keep the order of the format: ended calls answered and unanswered, the
    // rows of the three record tables, then the rows of cobjs and legs.
    request.page_buffer.append(str::format("%d/%d (CDR: %d/%d/%d) %d/%d Calls", (int)ended_calls_answered.load(),
                                           (int)ended_calls_unanswered.load(), cdrt.row_count(), cdre.row_count(),
                                           cdri.row_count(), cobjs.row_count(), legs.row_count()));
}

// Fields 1 and 2 of the marker are the labels before the sent and failed counts, translated in the
// page's group. Field 3 is the warning shown only while the last finished attempt counts as
// failed.
void append_emailstat(http_request& request, const str& command, const str& group)
{
    str& out = request.page_buffer;
    out.append(str::format("%s %d %s %d", dict_translate_for_session(request, group, command_field(command, 1)),
                           figure(status_figures.emails_sent),
                           dict_translate_for_session(request, group, command_field(command, 2)),
                           figure(status_figures.emails_failed)));
    if (figure(status_figures.last_email_failed) != 0)
        out.append(dict_translate_for_session(request, group, command_field(command, 3)));
}

void append_fsstat(http_request& request)
{
    char path[1024];
    struct statvfs fs;
    // getcwd must succeed first, as statvfs works on the path it fills in. If either fails, or the
    // path does not fit the buffer, nothing is written.
    if (getcwd(path, sizeof path) == nullptr || statvfs(path, &fs) != 0)
        return;
    // f_bavail counts the blocks open to ordinary users, without those reserved for root. Both
    // figures use the same block unit, so the share needs no block size.
    request.page_buffer.append(format_free_share(fs.f_bavail, fs.f_blocks));
}

void append_cwd(http_request& request)
{
    char path[1024];
    if (getcwd(path, sizeof path) != nullptr)
        request.page_buffer.append(path);
}

// Lines of the in-memory log as table rows; the zone is read before the lock.
void append_rlog(http_request& request)
{
    if (!is_system_admin_session(request))
        return;
    str zone = get_setting(setting_timezone);
    str& out = request.page_buffer;
    // Held over the whole walk, so the list cannot change under the loop while another thread
    // logs.
    log_mutex.lock();
    for (const log_entry& entry : log_entries) {
        // The text is split at spaces: the first three fields are joined with slashes and the
        // fourth follows after a space, so "a b c d" is shown as "a/b/c d".
        str when = format_local_date_time((uint32_t)(entry.time.ms / 1000), zone);
        out.append("<tr><td>[").append(str(entry.level, 0)).append("]&nbsp;");
        out.append(when.field(0, ' ')).append("/").append(when.field(1, ' ')).append("/");
        out.append(when.field(2, ' ')).append("&nbsp;").append(when.field(3, ' '));
        // Log text can hold characters such as '<', which would otherwise be read as markup and
        // break the table.
        out.append(":</td><td class=\"cText\">").append(html_escape(entry.text)).append("</td></tr>\r\n");
        if (!entry.attachment.empty())
            out.append("<tr><td colspan=2 class=\"attachmentText\">")
                .append(html_escape(entry.attachment))
                .append("</td></tr>\r\n");
    }
    log_mutex.unlock();
}

// Without an account in the session variable id nothing is written, which differs from the 0 of an
// account with no registrations.
void append_num_regs(http_request& request)
{
    int account = request.session->number("id");
    if (account != 0)
        request.page_buffer.append(str((int)find_subscriptions(account, str()).size(), 0));
}

// The word "total" counts every account of the session's domain; any other word is matched against
// the type column, so "extensions" counts only the extensions.
void append_dom_user_count(http_request& request, const str& type)
{
    str domain = request.session->variable("domain");
    int count = type == "total" ? users.count_rows(column::domain, domain)
                                : users.count_rows_2(column::domain, domain, column::type, type);
    request.page_buffer.append(str(count, 0));
}

}  // namespace

str format_uptime_span(int64_t seconds)
{
    // For 93784 seconds days is 1 and rest is 7384. That gives 2 hours, 123 % 60 = 3 minutes and 4
    // seconds, written as "1 days 02:03:04".
    int64_t days = seconds / 86400, rest = seconds % 86400;
    return str::format("%d days %s:%s:%s", (int)days, two_digits((int)(rest / 3600)),
                       two_digits((int)(rest / 60 % 60)), two_digits((int)(rest % 60)));
}

str format_free_share(uint64_t available_blocks, uint64_t total_blocks)
{
    // Guards the division below; the caller then appends an empty text.
    if (total_blocks == 0)
        return str();
    // Multiplying first keeps the integer division from giving 0 for every share below the whole:
    // 250 of 1000 blocks is 25000 / 1000 = "25%". Fractions are cut, so 999 of 1000 gives "99%".
    return str((int)(available_blocks * 100 / total_blocks), 0).append("%");
}

bool expand_status_variable(http_request& request, const str& name, const str& command, const str& group)
{
    str& out = request.page_buffer;
    // The names are compared in full, so at most one branch runs. The order of the branches does
    // not matter, but a new name must come before the final else.
    if (name == "date")
        out.append(format_local_date_time(now_seconds(), get_setting(setting_timezone)));
    else if (name == "uptime")
        append_uptime(request);
    else if (name == "http_sessions")
        append_http_sessions(request);
    else if (name == "callstat")
        append_callstat(request);
    else if (name == "emailstat")
        append_emailstat(request, command, group);
    else if (name == "fsstat")
        append_fsstat(request);
    else if (name == "packet_stat")
        out.append(str::format("Tx: %d Rx: %d", sip_transmit, sip_receive));
    else if (name == "cwd")
        append_cwd(request);
    else if (name == "mac")
        out.append(get_mac_addresses());
    else if (name == "reset_ip_cache")
        reset_ip_adr_cache();
    else if (name == "max_calls")
        out.append(str(status_figures.max_calls_of ? status_figures.max_calls_of(command_field(command, 1)) : 0, 0));
    else if (name == "max_registrations")
        out.append(str(figure(status_figures.max_registrations_today), 0));
    else if (name == "rlog")
        append_rlog(request);
    else if (name == "call_objects")
        out.append(is_system_admin_session(request) ? print_call_objects() : str());
    else if (name == "num_regs")
        append_num_regs(request);
    else if (name == "dom_user_count")
        append_dom_user_count(request, command_field(command, 1));
    else if (name == "dom_reg_count")
        out.append(str(count_domain_registrations(request.session->number("domain")), 0));
    else
        return false;
    // True means the name was recognised, not that text was written: reset_ip_cache writes none,
    // and rlog and call_objects stay empty below the system administrator.
    return true;
}
