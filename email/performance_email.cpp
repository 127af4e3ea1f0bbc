// email/performance_email.cpp -- the performance report (see the header).
#include "email/performance_email.h"

#include <unistd.h>

#include "accounts/languages.h"
#include "accounts/timezones.h"
#include "builtin/web_pages.h"
#include "calls/call_ending.h"
#include "codecs/audio_io.h"
#include "db/schema.h"
#include "email/domain_status_email.h"
#include "email/email_log.h"
#include "email/email_senders.h"
#include "email/performance_report_hooks.h"
#include "email/smtp_client.h"
#include "email/spool.h"
#include "net/host_network.h"
#include "runtime/encoding.h"
#include "runtime/mime_parts.h"
#include "runtime/protocol_words.h"
#include "runtime/text_tools.h"
#include "runtime/time.h"
#include "settings/process_state.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/receive_filter.h"
#include "sip/sip_socket_send.h"
#include "web/http_sessions.h"
#include "runtime/lock_check.h"

// Builds the performance report as one multipart/related mail and queues a copy for each recipient
// that parses. send_performance_email expands the page with the figures from performance_vars,
// takes the subject from the expanded title and puts the page and four images into a body shared
// by all copies. Thread counts come through this hook table, whose entries start out null. The
// caller must already hold ctrl_run_mutex.
performance_report_hooks performance_report_calls = {};

namespace {

// The date this file was compiled: the build's date in the report.
const char* const performance_build_date = __DATE__;

int hooked_count(int (*entry)())
{
    // A null entry counts as 0, so a report can be built before the table is filled.
    return entry ? entry() : 0;
}

str working_directory()
{
    char buffer[1024];
    // getcwd returns null when it fails, for example when the path and its terminator need more
    // than 1024 bytes; the report then shows an empty directory.
    return getcwd(buffer, sizeof buffer) ? str(buffer) : str();
}

}  // namespace

str format_uptime(int64_t seconds)
{
    // 93784 seconds give 1 day and a rest of 7384, printed as "1 02:03:04". Days are not capped.
    int days = (int)(seconds / 86400);
    int rest = (int)(seconds % 86400);
    return str::format("%d %02d:%02d:%02d", days, rest / 3600, rest / 60 % 60, rest % 60);
}

str format_mem_usage(unsigned bytes)
{
    // The shift rounds down: 1048575 bytes print as "0MB ", 1048576 as "1MB ".
    return str::format("%dMB ", (int)(bytes >> 20));
}

str format_sessions_stat()
{
    // Read once, so that the printed PAC figure is the one subtracted from the HTTP total: 12
    // sessions with 3 PAC print as PAC=3, HTTP=9.
    int pac = pac_session_count;
    return str::format("Sessions: PAC=%d, HTTP=%d; Threads: SIP=%d, HTTP=%d", pac, http_session_count() - pac,
                       hooked_count(performance_report_calls.sip_thread_count),
                       hooked_count(performance_report_calls.http_thread_count));
}

email_template_vars performance_vars()
{
    email_template_vars vars;
    vars["date"] = report_date(get_system_timezone());
    vars["lang"] = get_system_web_language();
    // Adding 500 rounds to the nearest second: 1499 ms count as 1, 1500 ms as 2.
    vars["uptime"] = format_uptime((rtimestamp::now().ms_since(start_time) + 500) / 1000);
    vars["mem_usage"] = format_mem_usage(str::get_allocated_size());
    vars["version"] = pbx_version;
    vars["build_date"] = performance_build_date;
    vars["cwd"] = working_directory();
    vars["mac"] = get_mac_addresses();
    // The order is answered/unanswered, the rows of the three CDR tables, then the rows of cobjs
    // and legs. The relaxed loads suffice for display, but the two counters are not one consistent
    // snapshot.
    vars["callstat"] = str::format("%d/%d (CDR: %d/%d/%d) %d/%d Calls",
                                   (int)ended_calls_answered.load(std::memory_order_relaxed),
                                   (int)ended_calls_unanswered.load(std::memory_order_relaxed), cdrt.row_count(),
                                   cdre.row_count(), cdri.row_count(), cobjs.row_count(), legs.row_count());
    vars["packet_stat"] = str::format("Tx: %d Rx: %d", sip_transmit, sip_receive);
    vars["email_stat"] = str::format("%d / %d", email_sent_count.load(std::memory_order_relaxed),
                                     email_failed_count.load(std::memory_order_relaxed));
    vars["wavstat"] = audio_cache_status();
    vars["sessions_stat"] = format_sessions_stat();
    return vars;
}

void send_performance_email(const str& recipients, const str& performance_image, const str& calls_image,
                            const str& registrations_image, const str& statistics_image)
{
    expect_ctrl_run_mutex();
    // Checked first, so that without a sender no page is expanded and no image encoded.
    str from = normalize_email_address(get_setting(setting_email_from));
    if (from.empty()) {
        log_email(8, "No from address for sending performance email");
        return;
    }
    email_template_vars vars = performance_vars();
    str time_stamp;
    str page = expand_email_template(web_pages::get_text("email_performance.htm", time_stamp, 0, 0), vars,
                                     "email_performance.htm");
    // Taken after the expansion, so variables used in the title already have their values.
    str subject = extract_html_title(page);
    str system_name = get_setting(setting_sys_name);
    if (!system_name.empty())
        subject = str::format("%s: %s", system_name, subject);

    // The same string must separate the parts, close the body and appear in content_type, or a
    // mail reader cannot split the message.
    str boundary = make_mime_boundary();
    str body = "This is a multi-part message in MIME format.\r\n";
    append_mime_boundary(body, boundary);
    append_mime_header(body, "Content-Transfer-Encoding", "base64");
    // The 18 counts groups of four characters, giving base64 lines of 72.
    append_mime_part(body, c_text_html_utf8, base64_encode(html_encode_utf8(page), 18), true);
    const str* images[] = {&performance_image, &calls_image, &registrations_image, &statistics_image};
    // Paired with images by index: change the order of both arrays together, or the page shows the
    // wrong picture.
    const char* const ids[] = {"<performance.bmp>", "<calls.bmp>", "<registrations.bmp>", "<mos.bmp>"};
    for (int i = 0; i < 4; i++) {
        append_mime_boundary(body, boundary);
        append_mime_header(body, "Content-Transfer-Encoding", "base64");
        append_mime_header(body, "Content-Id", ids[i]);
        append_mime_part(body, "image/bmp", base64_encode(*images[i], 18), true);
    }
    append_mime_end(body, boundary);

    str content_type = str::format("multipart/related;boundary=\"%s\"", boundary);
    str user = get_setting(setting_email_user);
    str password = get_setting(setting_email_pass);
    for (const str& piece : split_to_list(recipients, ';')) {
        str name, address;
        // A piece that does not parse is skipped without ending the loop, so later recipients
        // still get their report.
        if (!split_email_address(piece, name, address))
            continue;
        str to = format_email_address(name, address);
        log_email(6, "Sending performance email to %s", to);
        // One message per address, because the SMTP dialogue sends a single RCPT TO from the To
        // field. Domain 0 makes the client take the server from the settings.
        queue_email(0, from, to, user, password, subject, content_type, str(), body);
    }
}
