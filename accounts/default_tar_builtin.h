// accounts/default_tar_builtin.h -- the built-in "default.tar": the archive that
// a first start without domains restores. Generated at build time by
// accounts/default_tar/generate_default_tar.cpp, which runs create_domain for
// "localhost" in an empty directory and packs the rows it wrote (`domains`,
// `domain_alias` and their index.txt) with our tar_writer; compiled into a
// library of its own (default_tar_builtin) so the built-in file store can
// serve it without depending on the rest of accounts/.
// Owns:    the bytes (constant).
// Lock:    none.
// Runs on: any thread.
#pragma once

extern const unsigned char builtin_default_tar[];
extern const int builtin_default_tar_length;
