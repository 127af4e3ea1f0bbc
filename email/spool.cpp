// email/spool.cpp -- message files, queueing and the retry names (see the
// header).
#include "email/spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <set>

#include "email/spool_checks.h"
#include "runtime/file_sync.h"
#include "runtime/files.h"
#include "email/email_log.h"
#include "runtime/random.h"
#include "runtime/time.h"

// Turns outgoing mail into message files under spool/ and reads them back. A new message is
// checked, formatted as header lines and body, and stored under the next free number; only then is
// the semaphore posted, so a woken thread finds the finished file. The sending side takes a path
// from the spool, parses its text, and on failure has it stored again under a new number and a
// higher retry count. Storing, listing and retrying rely on one mutex: queueing takes it here,
// while the path lookup and the retry expect their caller to hold it.
mutex email_spool_mutex;
semaphore email_wakeup;

static const char* const spool_index = "spool/index.txt";

email_message read_email_message(const str& text)
{
    email_message m;
    const char* p = text.data();
    int n = text.length();
    int at = 0;
    while (at < n) {
        int end = at;
        while (end < n && p[end] != '\n')
            end++;
        str line = text.substr(at, end - at);
        at = end < n ? end + 1 : n;
        // A line of only blanks also ends the headers. The body starts right after its LF and is
        // taken byte for byte, so later lines that look like headers stay body text. Without such
        // a line the body stays empty.
        if (line.trim(str(" \t\r\n")).empty()) {
            m.body = text.substr(at);
            return m;
        }
        int colon = line.find(":");
        if (colon < 0)
            continue;
        str name = line.left(colon);
        // The cut keeps the colon and trim_left removes it, so colons further on survive:
        // "Subject: Re: hi" gives "Re: hi".
        str value = line.substr(colon).trim_left(':').trim(str(" \t\r\n"));
        if (name == "From")
            m.from = value;
        else if (name == "To")
            m.to = value;
        else if (name == "User")
            m.smtp_user = value;
        else if (name == "Password")
            m.smtp_pass = value;
        else if (name == "Domain")
            m.domain = value.to_int();
        else if (name == "Voicemail") {
            m.voicemail = value.field(0, ' ').to_int();
            m.mailbox = value.field(1, ' ').to_int();
        }
        else if (name == "Subject")
            m.subject = value;
        else if (name == "Content-Type")
            m.content_type = value;
        else if (name == "Content-Transfer-Encoding")
            m.transfer_encoding = value;
        else if (name == "Message-ID")
            m.message_id = value;
    }
    return m;
}

str format_spool_file(const email_message& m)
{
    str out = str::format("From: %s\r\nTo: %s\r\n", m.from, m.to);
    if (!m.smtp_user.empty())
        out += str::format("User: %s\r\n", m.smtp_user);
    if (m.domain != 0)
        out += str::format("Domain: %d\r\n", m.domain);
    // Row and mailbox share one line, which read_email_message splits at the blank; without a row
    // the mailbox is not written either.
    if (m.voicemail != 0)
        out += str::format("Voicemail: %d %d\r\n", m.voicemail, m.mailbox);
    out += str::format("Subject: %s\r\nContent-Type: %s\r\n", m.subject, m.content_type);
    if (!m.transfer_encoding.empty())
        out += str::format("Content-Transfer-Encoding: %s\r\n", m.transfer_encoding);
    if (!m.message_id.empty())
        out += str::format("Message-ID: %s\r\n", m.message_id);
    out += "\r\n";
    out += m.body;
    return out;
}

static str spool_name(int number, int retry)
{
    return str::format("spool/%s-%s.msg", str(number, 7), str(retry, 2));
}

// The message numbers of the files in spool/ ("0000012-03.msg" gives 12).
static std::set<int> numbers_in_use()
{
    std::set<int> used;
    str listing = list_directory("spool", false);
    while (!listing.empty()) {
        str name = listing.get_line();
        // A leftover temporary file such as "0000012-03.msg.ab12cd" counts too, since just the
        // part before the first dash is read.
        int dash = name.find("-");
        if (dash > 0 && name.left(dash).is_number())
            used.insert(name.left(dash).to_int());
    }
    return used;
}

// The next free message number, past the counter file and every file present.
static int take_number(const std::set<int>& used, int after)
{
    int n = after + 1;
    while (used.count(n))
        n++;
    return n;
}

// The counter file's number; false (n 0) when it is missing or not a number.
static bool read_counter(int& n)
{
    str text = read_file(spool_index, true);
    n = text.is_number() ? text.to_int() : 0;
    return text.is_number();
}

// Writes text to a new file of its own at path: 0600, flushed to disk before
// it gets its name, never over an existing file. EEXIST in out_errno when the
// name was taken.
static bool write_exclusive(const str& text, const str& path, int& out_errno)
{
    out_errno = 0;
    str temporary = path + "." + random_string(6);
    str temporary_c = temporary;
    int fd = open(temporary_c.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        out_errno = errno;
        return false;
    }
    const char* p = text.data();
    int left = text.length();
    bool ok = true;
    while (ok && left > 0) {
        ssize_t w = write(fd, p, (size_t)left);
        if (w < 0 && errno == EINTR)
            continue;
        // A write that returns 0 counts as failure, otherwise the loop could spin forever.
        // out_errno stays 0 then, so store_numbered gives up instead of trying another number.
        ok = w > 0;
        if (ok) {
            p += w;
            left -= (int)w;
        }
    }
    ok = ok && fsync(fd) == 0;
    if (close(fd) != 0)
        ok = false;
    str path_c = path;
    // link fails with EEXIST where rename would replace the existing file. It comes after fsync
    // and close, so the final name never shows a half-written message.
    if (ok && link(temporary_c.c_str(), path_c.c_str()) != 0) {
        out_errno = errno;
        ok = false;
    }
    unlink(temporary_c.c_str());
    if (ok)
        file_sync_later(path);
    return ok;
}

// Puts text under a fresh number with the retry count; the number taken, 0
// when nothing was written.
static int store_numbered(const str& text, int retry)
{
    if (!make_directories(spool_index))
        return 0;
    // Only a lost counter file costs a listing: the numbers of the files
    // present are then skipped; otherwise a taken name just moves on.
    int n = 0;
    std::set<int> used;
    // With the counter lost and files 1, 2 and 5 present, the search starts at 1 and settles on 3.
    // With a readable counter the set stays empty and take_number simply adds one.
    if (!read_counter(n))
        used = numbers_in_use();
    for (int tries = 0; tries < 100; tries++) {
        n = take_number(used, n);
        int error = 0;
        if (write_exclusive(text, spool_name(n, retry), error)) {
            // Written after the message: if this is lost, the next call starts from an older
            // number, and a name already taken gives EEXIST and moves it on.
            write_file(str(n, 0), spool_index, flush_soon);
            return n;
        }
        // Another number helps only against a taken name; errors such as a full disk would repeat
        // for each one.
        if (error != EEXIST) {
            log_email(1, "Could not write %s", spool_name(n, retry));
            return 0;
        }
    }
    return 0;
}

bool queue_email_message(const email_message& m)
{
    if (m.from.empty() || m.to.empty()) {
        log_email(8, "Dont send email because To/From header is empty");
        return false;
    }
    const str* fields[] = {&m.from, &m.to, &m.smtp_user, &m.subject, &m.content_type, &m.transfer_encoding};
    const char* names[] = {"From", "To", "User", "Subject", "Content-Type", "Content-Transfer-Encoding"};
    // Each header is one line in the file, so a line break inside a value would be read back as a
    // further header, such as a second "To".
    for (int i = 0; i < 6; i++) {
        if (has_control_bytes(*fields[i])) {
            log_email(3, "Dont send email because the %s header holds a control character", names[i]);
            return false;
        }
    }
    if (!is_single_address(m.from) || !is_single_address(m.to)) {
        log_email(3, "Dont send email because %s is not one address",
                     is_single_address(m.from) ? "To" : "From");
        return false;
    }
    email_message stored = m;
    // Set before formatting so that the identifier is part of the file and every retry sends the
    // same one.
    if (stored.message_id.empty())
        stored.message_id = email_message_id();
    str text = format_spool_file(stored);
    email_spool_mutex.lock();
    int n = store_numbered(text, 0);
    // Released before the post, so the woken thread does not run straight into a held mutex.
    email_spool_mutex.unlock();
    if (n == 0)
        return false;
    email_wakeup.post();
    return true;
}

bool queue_email(int domain, const str& from, const str& to, const str& user, const str&, const str& subject,
                 const str& content_type, const str& transfer_encoding, const str& body)
{
    email_message m;
    m.domain = domain;
    m.from = from;
    m.to = to;
    m.smtp_user = user;
    m.subject = subject;
    m.content_type = content_type;
    m.transfer_encoding = transfer_encoding;
    m.body = body;
    return queue_email_message(m);
}

// The system's host name; "localhost" when it has none.
static str system_host_name()
{
    // Zero-filled and passed one byte short, so the name stays terminated even when gethostname
    // cuts it off.
    char name[256] = "";
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == 0)
        return str("localhost");
    return str(name);
}

str email_message_id()
{
    static std::atomic<unsigned> count{0};
    uint64_t ms = walltime_now().ms;
    // At 1700000000123 ms the first call gives "<1700000000123.1.", then the random part and the
    // host. The milliseconds are padded to three digits, so 7 becomes "007".
    return str::format("<%s%s.%s.%s@%s>", str((unsigned)(ms / 1000), 0), str((int)(ms % 1000), 3),
                       str((unsigned)++count, 0), random_string(16), system_host_name());
}

str next_spool_file()
{
    str listing = list_directory("spool", false);
    while (!listing.empty()) {
        str name = listing.get_line();
        // Passes over index.txt and temporary files, whose names go on after ".msg".
        if (name.length() >= 4 && name.right(4) == ".msg")
            return str("spool/") + name;
    }
    return str();
}

int spool_retry_count(const str& path)
{
    int slash = path.find("/");
    str name = slash < 0 ? str() : path.substr(slash + 1);
    // The extension goes first, then the count is what follows the dash: "0000012-03.msg" becomes
    // "0000012-03", then 3.
    int dot = name.find(".");
    if (dot >= 0)
        name = name.left(dot);
    int dash = name.find("-");
    return dash < 0 ? 0 : name.substr(dash + 1).to_int();
}

bool retry_spool_file(const str& path)
{
    int retry = spool_retry_count(path);
    // A file at 49 is still stored again as 50; one at 50 is deleted.
    if (retry >= 50) {
        remove_file(path, false);
        return false;
    }
    // A file that cannot be read or moved keeps its name: the next pass
    // tries it again.
    str text;
    if (read_file_status(path, false, text) != read_ok || store_numbered(text, retry + 1) == 0)
        return false;
    // Removed only once the new copy exists: a crash between the two steps leaves the message
    // twice rather than not at all. The text was copied unparsed, so its headers stay as they
    // were.
    remove_file(path, false);
    return true;
}
