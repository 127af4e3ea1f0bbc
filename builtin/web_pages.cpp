// builtin/web_pages.cpp -- the file store and the help links (see the header).
#include "builtin/web_pages.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <ctime>
#include <map>
#include <mutex>
#include <set>

#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/files.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/path_confinement.h"
#include "settings/settings_catalogue.h"

namespace {

struct stored_file {
    const char* location = nullptr;
    int length = 0;
};

std::map<str, stored_file>& builtin_entries()
{
    static std::map<str, stored_file> entries;
    return entries;
}

str& build_time()
{
    static str text;
    return text;
}

// Buffers made at start-up by the vendor filtering; they live until exit.
std::map<str, str>& filtered_buffers()
{
    static std::map<str, str> buffers;
    return buffers;
}

const str byte_order_mark = "\xEF\xBB\xBF";

str without_byte_order_mark(const str& text)
{
    return text.left(3) == byte_order_mark ? text.substr(3) : text;
}

str resolved_path(const str& path)
{
    str p = path;
    char buffer[PATH_MAX];
    if (!realpath(p.c_str(), buffer))
        return str();
    return str(buffer);
}

// The html/ files read so far, by name, each with what one stat tells of its
// file when it was read: a request whose stat shows the same file (device,
// inode, size, modification and change times) gets these bytes without a
// read. A file changed within the last two seconds is read every time, as a
// rewrite inside one time-stamp tick would keep the same stat figures.
struct cached_override {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified = {};
    struct timespec changed = {};
    str content;
};

const off_t largest_cached_file = 1 << 20;
const time_t settling_seconds = 2;

std::mutex& override_cache_lock()
{
    static std::mutex lock;
    return lock;
}

std::map<str, cached_override>& override_cache()
{
    static std::map<str, cached_override> files;
    return files;
}

bool same_time(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool same_file(const cached_override& cached, const struct stat& info)
{
    return cached.device == info.st_dev && cached.inode == info.st_ino && cached.size == info.st_size &&
           same_time(cached.modified, info.st_mtim) && same_time(cached.changed, info.st_ctim);
}

// Still being written: its times are too recent (or ahead of the clock) to
// tell a later rewrite apart.
bool recently_changed(const struct stat& info)
{
    time_t now = time(nullptr);
    return info.st_mtim.tv_sec + settling_seconds > now || info.st_ctim.tv_sec + settling_seconds > now;
}

void forget_override(const str& name)
{
    std::lock_guard<std::mutex> hold(override_cache_lock());
    override_cache().erase(name);
}

// The cached bytes of html/<name> when info shows the file they were read from.
bool cached_override_file(const str& name, const struct stat& info, str& content)
{
    std::lock_guard<std::mutex> hold(override_cache_lock());
    auto it = override_cache().find(name);
    if (it == override_cache().end())
        return false;
    if (!same_file(it->second, info) || recently_changed(info)) {
        override_cache().erase(it);
        return false;
    }
    // A copy of the bytes, not a share: the pages cut from it on one
    // connection thread would otherwise join one ring with every other's.
    const str& kept = it->second.content;
    content = str(kept.data(), kept.length());
    return true;
}

// Keeps the bytes just read when the file did not change while it was read.
void remember_override(const str& name, str path, const struct stat& before, const str& content)
{
    struct stat after;
    if (before.st_size > largest_cached_file || recently_changed(before) || stat(path.c_str(), &after) != 0)
        return;
    cached_override entry;
    entry.device = before.st_dev;
    entry.inode = before.st_ino;
    entry.size = before.st_size;
    entry.modified = before.st_mtim;
    entry.changed = before.st_ctim;
    if (!same_file(entry, after) || (off_t)content.length() != before.st_size)
        return;
    entry.content = content;
    std::lock_guard<std::mutex> hold(override_cache_lock());
    override_cache()[name] = entry;
}

// html/<name> for a safe name whose file, links followed, lies inside html/;
// false when it is absent, empty or leads out. One stat per call: a file seen
// before and unchanged since comes from the cache without a read.
bool read_override_file(const str& name, str& content)
{
    if (name.empty() || !is_safe_file_name(name))
        return false;
    str path = "html/" + name;
    // Most names have no file in html/: one stat answers that, before the
    // path is resolved link by link.
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || info.st_size == 0) {
        forget_override(name);
        return false;
    }
    if (cached_override_file(name, info, content))
        return true;
    str real = resolved_path(path);
    if (real.empty() || !directory_lies_inside(real, "html"))
        return false;
    str text;
    if (read_file_status(path, true, text) != read_ok || text.empty())
        return false;
    remember_override(name, path, info, text);
    content = text;
    return true;
}

bool read_builtin(const str& name, str& content)
{
    auto it = builtin_entries().find(name);
    if (it == builtin_entries().end())
        return false;
    content = str(it->second.location, it->second.length);
    return true;
}

// Where read_store_file found a file.
enum store_origin { origin_none, origin_html, origin_builtin };

// The file of the store below the rows: html/<name>, else the built-in file.
store_origin read_store_file(const str& name, str& content)
{
    if (read_override_file(name, content))
        return origin_html;
    return read_builtin(name, content) ? origin_builtin : origin_none;
}

void log_not_found(const str& name)
{
    if (log_enabled(5, 5))
        log_message(5, 5, str::format("Web Server: File %s not found", name), str::null);
}

// The names of the global `webpages` rows (no domain), copied for the web
// connection threads that serve files without the application lock. The
// copy is current only while no watched cell has changed since it was made:
// the table's row watch (run by every writer, under the application lock)
// marks it stale, and the next get_file (under that lock) makes it again.
struct webpages_global_names {
    std::mutex lock;        // guards both fields; held only to read or swap them
    bool current = false;
    std::set<str> names;
};

webpages_global_names& webpages_names_copy()
{
    static webpages_global_names copy;
    return copy;
}

void mark_webpages_names_stale(table&, int)
{
    webpages_global_names& copy = webpages_names_copy();
    std::lock_guard<std::mutex> hold(copy.lock);
    copy.current = false;
}

// Application lock held. Without both watched columns (a table without the
// name column has no rows that count) the copy stays stale, so the threads
// without the lock always fall back to get_file.
void refresh_webpages_names()
{
    webpages_global_names& copy = webpages_names_copy();
    if (webpages.row_watch != mark_webpages_names_stale || webpages.watched_columns.size() != 2) {
        webpages.watch_columns({column::name, column::domain}, mark_webpages_names_stale);
        mark_webpages_names_stale(webpages, 0);
    }
    {
        std::lock_guard<std::mutex> hold(copy.lock);
        if (copy.current || webpages.watched_columns.size() != 2)
            return;
    }
    std::set<str> names;
    for (int row = webpages.first_row_id(); row != 0; row = webpages.next_row_id(row))
        if (webpages.get(row, column::domain).empty())
            names.insert(webpages.get(row, column::name));
    std::lock_guard<std::mutex> hold(copy.lock);
    copy.names.swap(names);
    copy.current = true;
}

// False when the copy is stale or a global row may name the file.
bool no_webpages_row_may_name(const str& name)
{
    webpages_global_names& copy = webpages_names_copy();
    std::lock_guard<std::mutex> hold(copy.lock);
    return copy.current && copy.names.count(name) == 0;
}

// The file a web connection thread read before it took ctrl_run_mutex, for
// the get_file of the request it is answering (see web_pages::read_ahead).
struct read_ahead_text {
    str name;
    str content;
};

read_ahead_text& thread_read_ahead()
{
    static thread_local read_ahead_text ahead;
    return ahead;
}

// The text read ahead for name, taken once: only while no global row may name
// the file, which get_file has just made sure the copy of the names tells.
bool take_read_ahead(const str& name, str& content)
{
    read_ahead_text& ahead = thread_read_ahead();
    if (ahead.content.empty() || ahead.name != name)
        return false;
    bool usable = no_webpages_row_may_name(name);
    if (usable)
        content = ahead.content;
    ahead.name = str();
    ahead.content = str();
    return usable;
}

bool read_row(int row, str& time_stamp, str& content)
{
    if (row == 0)
        return false;
    time_stamp = webpages.get(row, column::timestamp);
    content = webpages.get(row, column::content);
    return true;
}

}

namespace web_pages {

void register_file(const str& name, const char* location, int length)
{
    stored_file& entry = builtin_entries()[name];
    entry.location = location;
    entry.length = length;
}

const str& build_time_text()
{
    return build_time();
}

void set_build_time_text(const str& text)
{
    build_time() = text;
}

str get_file(const str& name, str& time_stamp, int domain_id, int account_id)
{
    expect_ctrl_run_mutex();
    str content;
    time_stamp.clear();
    refresh_webpages_names();
    if (domain_id == 0 && take_read_ahead(name, content)) {
        time_stamp = build_time();
        return content;
    }
    if (webpages.has_column(column::name)) {
        if (domain_id != 0 && account_id != 0 &&
            read_row(webpages.find_row_2(column::name, name, column::user, str(account_id, 0)), time_stamp, content))
            return content;
        if (domain_id != 0 &&
            read_row(webpages.find_row_2(column::name, name, column::domain, str(domain_id, 0)), time_stamp, content))
            return content;
        if (read_row(webpages.find_row_2(column::name, name, column::domain, ""), time_stamp, content))
            return content;
    }
    if (read_store_file(name, content) != origin_none) {
        time_stamp = build_time();
        return content;
    }
    log_not_found(name);
    return str();
}

str get_text(const str& name, str& time_stamp, int domain_id, int account_id)
{
    return without_byte_order_mark(get_file(name, time_stamp, domain_id, account_id));
}

bool get_text_without_lock(const str& name, str& content, str& time_stamp)
{
    if (!no_webpages_row_may_name(name))
        return false;
    str text;
    if (read_store_file(name, text) == origin_none)
        return false;
    content = without_byte_order_mark(text);
    time_stamp = build_time();
    return !content.empty();
}

void read_ahead(const str& name)
{
    read_ahead_text& ahead = thread_read_ahead();
    ahead.name = str();
    ahead.content = str();
    str text;
    if (!no_webpages_row_may_name(name) || read_store_file(name, text) == origin_none)
        return;
    ahead.name = name;
    ahead.content = text;
}

void forget_read_ahead()
{
    read_ahead_text& ahead = thread_read_ahead();
    ahead.name = str();
    ahead.content = str();
}

str get_text(const str& name)
{
    str time_stamp;
    return get_text(name, time_stamp, 0, 0);
}

str read_raw_file(const str& name)
{
    str content;
    store_origin origin = read_store_file(name, content);
    if (origin == origin_none)
        log_not_found(name);
    return origin == origin_builtin ? without_byte_order_mark(content) : content;
}

void filter_vendor_sections(const str& name)
{
    str text = get_text(name);
    str kept;
    bool keeping = true;
    while (!text.empty()) {
        str line = text.get_line();
        str words = line.trim(str::lws).to_lower();
        if (words.field(0, ' ') == "<!--" && words.field(1, ' ') == "vendor" && words.field(2, ' ') == "orva" &&
            words.field(4, ' ') == "-->") {
            keeping = words.field(3, ' ') == "on";
            continue;
        }
        if (keeping) {
            kept.append(line);
            kept.append(str::crlf);
        }
    }
    str& buffer = filtered_buffers()[name];
    buffer = kept;
    register_file(name, buffer.data(), buffer.length());
}

}

namespace {

std::map<str, str>& help_links()
{
    static std::map<str, str> links;
    return links;
}

str& help_path()
{
    static str path;
    return path;
}

void load_help_links()
{
    help_links().clear();
    help_path().clear();
    str text = web_pages::get_text("helplinks.txt");
    while (!text.empty()) {
        str line = text.get_line().trim(str::lws);
        if (line.empty() || line.at(0) == '#')
            continue;
        int colon = line.find(str(":"));
        str key = (colon < 0 ? line : line.left(colon)).trim(str::lws);
        str value = colon < 0 ? str() : line.substr(colon + 1).trim(str::lws);
        if (key == "path")
            help_path() = value;
        else if (!key.empty())
            help_links()[key] = value;
    }
    if (help_path().empty())
        help_path() = setting_catalogue_entry(setting_app_help).default_value;
}

}

str help_link_of(const str& page)
{
    auto it = help_links().find(page);
    if (it == help_links().end()) {
        load_help_links();
        it = help_links().find(page);
        if (it == help_links().end())
            return str();
    }
    return help_path() + it->second;
}

str get_default_logo()
{
    str content;
    read_builtin("img/l11.gif", content);
    return content;
}
