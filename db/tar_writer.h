// db/tar_writer.h -- writing tar archives: the configuration backup and the
// domain export build theirs here, in memory, as one str.
// Owns:    each tar_writer owns its archive text.
// Lock:    none of its own; the writers run under the application lock.
// Runs on: the application threads; the build-time generator of default.tar.
//
// The form is the old one (no ustar magic, no user or group names): mode
// 0100644 or 0040755, owner 500, group 100, one time stamp for every member,
// contents padded with zeros to 512 bytes, two zero blocks at the end. GNU tar
// and Python's tarfile read it as it is.
#pragma once

#include <cstdint>

#include "runtime/str.h"

// Names an archive can carry: 1 to 98 bytes from 33 to 127.
const int tar_name_max = 98;

class tar_writer {
public:
    str data;               // headers and contents so far, without the end blocks
    int32_t time_stamp;     // seconds since 1970 when the writer was made
    int32_t max_size = 0;   // bytes; 0: no limit
    // Entries left out since the writer was made: over max_size, and names
    // the format cannot hold. A backup with any is refused as a whole.
    int refused_size = 0;
    int refused_names = 0;
    str first_refused;      // the first of them, as a log line may show it

    tar_writer();
    void set_max_size(int32_t bytes) { max_size = bytes; }

    // Adds a regular file. False when it is left out: over the maximum ("tar:
    // Cannot add file because it would exceed the total size", category 5,
    // level 5) or a name that is empty, too long or holds a byte outside 33 to
    // 127 (logged with the name's length; the name itself may hold anything).
    bool add_file(const str& name, const str& content);
    // Adds a directory entry named name + "/".
    bool add_directory(const str& name);
    // The file at path under its path as name; a missing or empty file adds
    // nothing (true).
    bool add_path(const str& path);
    // The directory entry, then each entry of the listing in the order the
    // file system gives: subdirectories by add_tree, the rest by add_path.
    // Symbolic links are left out: a backup holds what lies in the working
    // directory, not what a link points at.
    bool add_tree(const str& path);
    // The archive with its end blocks; the empty str when that would exceed the
    // maximum.
    str finish() const;
};

// Exactly width octal digits, zero-padded; higher digits are dropped.
str format_octal(uint32_t value, int width);
// Bytes 148 to 155 of a header: six octal digits of the sum of all 512 bytes
// (148 to 155 counted as spaces), a NUL and a space.
str tar_checksum(const str& header);
// The sum the checksum field holds for this header (bytes 148 to 155 counted as spaces).
uint32_t tar_header_sum(const str& header);
// True for a name the writer accepts (see tar_name_max).
bool tar_name_is_valid(const str& name);
