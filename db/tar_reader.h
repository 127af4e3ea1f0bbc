// db/tar_reader.h -- reading tar archives: the domain import's member map and
// the checked walk that the configuration restore makes before it changes
// anything.
// Owns:    nothing global; results go to the caller's containers.
// Lock:    none of its own.
// Runs on: the application threads.
//
// Archives come from outside (an upload, a file named on the command line):
// every header, size and name is checked, and a bad one refuses the whole
// archive, so a restore never stops half-way with the configuration emptied.
#pragma once

#include <map>
#include <vector>

#include "runtime/str.h"

// An octal field: each space counts as the digit 0, any other byte outside
// 0 to 7 makes it invalid (-1); computed in 32 bits (higher bits are lost),
// and 2^31 or more is invalid too.
int parse_octal(const str& field);
// The name of the header at the start of text: the bytes before the first
// zero byte in the first 99, or empty when there is none there or a byte
// before it lies outside 33 to 127.
str tar_entry_name(const str& text);

// The regular files of an archive into out (name -> content); stops at the
// first directory entry, empty file or bad header, keeping what came before.
void read_tar(const str& archive, std::map<str, str>& out);

struct tar_entry {
    str name;           // directories without their trailing "/"
    bool directory;
    str content;        // a file's bytes (never empty)
    bool outside = false;   // a file whose name leaves the working directory (see tar_check)
};

// Why tar_check refused an archive; the text is logged by the caller.
struct tar_refusal {
    str message;
};

// Walks the whole archive and checks it: every header's checksum, its type
// (a file with content or a directory), its size against the bytes left, its
// name (no leading "/", no "." or ".." part, no backslash, no empty part;
// leading "./" parts are dropped and the entry "./" is skipped) and the end
// blocks. True with every entry in order; false with the reason, and
// out_entries then says nothing. A file whose name leaves the working
// directory is taken only when its last part is outside_base (not empty):
// it is marked outside, and the caller must not write it at its own name.
bool tar_check(const str& archive, std::vector<tar_entry>& out_entries, tar_refusal& out_refusal,
               const str& outside_base = str());
