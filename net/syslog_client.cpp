// net/syslog_client.cpp -- BSD syslog datagrams for the log writer.
#include "net/syslog_client.h"

#include <unistd.h>

#include "net/ip_adr.h"
#include "runtime/log.h"

// Formats log lines as syslog datagrams and sends them over UDP to one configured server.
// Registration hands the log writer a plain function that forwards each line to this single
// client; configuring switches the client off or swaps in a new socket. The enabled flag gates
// every send and is changed under log_output_mutex.
syslog_client sl_client;

namespace {

const int syslog_port = 514;
const int max_datagram = 1024;
const int facility_local0 = 16;

const str month_names[12] = {str("Jan"), str("Feb"), str("Mar"), str("Apr"), str("May"), str("Jun"),
                             str("Jul"), str("Aug"), str("Sep"), str("Oct"), str("Nov"), str("Dec")};

// Log levels 0..4 keep their number; 5 and 6 are notice, 7 informational, above debug.
int severity_of(int level)
{
    // Negative levels count as 0, since a severity below 0 would spoil the priority number.
    if (level <= 4)
        return level < 0 ? 0 : level;
    if (level <= 6)
        return 5;
    return level == 7 ? 6 : 7;
}

str machine_name()
{
    char name[128];
    if (gethostname(name, sizeof(name)) != 0)
        return str("unknown-pbx");
    // gethostname may leave a truncated name without its terminating zero.
    name[sizeof(name) - 1] = 0;
    return str(name);
}

} // namespace

str syslog_format(int level, const str& host, const str& text, const str& attachment, const tm& local)
{
    // A month outside 0..11 is shown as January instead of indexing past the table.
    int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon : 0;
    // The priority is facility times 8 plus severity: level 5 gives 16 * 8 + 5 = 133, level 9
    // gives 128 + 7 = 135.
    return str::format("<%03d>%s %02d %02d:%02d:%02d %s %s %s", facility_local0 * 8 + severity_of(level),
                       month_names[month], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, host, text,
                       attachment);
}

void syslog_client::configure(const str& server)
{
    if (server.empty()) {
        log_output_mutex.lock();
        enabled = false;
        log_output_mutex.unlock();
        if (log_enabled(3, 7))
            log_message(3, 7, str("syslog is disabled on the PBX"), str::null);
        return;
    }
    // Name and address are worked out before the lock is taken, so the log writer does not wait
    // for them.
    str name = machine_name();
    str adr = string_to_ip(server);
    bool v6 = adr.length() == 16;
    // The old socket holds port 514, so it goes first; the new one is opened
    // outside log_output_mutex because opening may log.
    log_output_mutex.lock();
    // Stays false until the new socket is in place, so lines written in between are skipped here
    // and not sent on a closed socket.
    enabled = false;
    socket.close();
    log_output_mutex.unlock();
    UDP fresh;
    // The all-zero local address means any interface; its length must match the server's family,
    // 16 bytes for IPv6 and 4 otherwise.
    fresh.open(syslog_port, v6 ? str((u8)0, 16) : str((u8)0, 4), false);
    fresh.set(ip_adr(adr, syslog_port));
    log_output_mutex.lock();
    host = name;
    socket = fresh;
    enabled = true;
    log_output_mutex.unlock();
    if (log_enabled(3, 1))
        log_message(3, 1, str::format("syslog messages will be sent to %s", server), str::null);
}

void syslog_client::send(int level, const str& text, const str& attachment, const tm& local)
{
    // Takes no lock itself: the flag, host and socket are steady only because the log writer calls
    // with log_output_mutex held.
    if (!enabled)
        return;
    str message = syslog_format(level, host, text, attachment, local);
    // The cut takes the tail of the text, so priority, time and host survive.
    socket.send(message.length() > max_datagram ? message.left(max_datagram) : message);
}

static void send_log_line(int level, const str& text, const str& attachment, const tm& local)
{
    sl_client.send(level, text, attachment, local);
}

void syslog_client_configure(const str& server)
{
    sl_client.configure(server);
}

void syslog_client_register()
{
    set_log_remote_sender(send_log_line);
}
