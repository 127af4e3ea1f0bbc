// runtime/path_confinement.h -- whether a path that a table cell or another
// outside text names stays inside the directory it is meant for.
// Owns:    nothing.
// Lock:    none: reads the file system only.
// Runs on: any thread.
//
// Paths are relative to the working directory, as everywhere in runtime/files.h.
// The last component is never resolved: removing a symbolic link removes the
// link, so only the directory that holds it has to stay inside.
#pragma once

#include "runtime/str.h"

// A name that a request may use inside a served directory: relative, not
// starting with '/', '\\' or '.', without ':' and without "..".
bool is_safe_file_name(const str& name);

// Some component of path is exactly "..".
bool has_dot_dot_component(const str& path);

// The directory that holds path's last component ("." when path has no "/"),
// symbolic links resolved, as an absolute path; empty when it does not exist.
str resolved_directory_of(const str& path);

// The directory base, links resolved, is dir or one of its ancestors; dir must
// already be resolved (resolved_directory_of). False when either is missing.
bool directory_lies_inside(const str& dir, const str& base);

// The file at path exists and, every link followed (the last component's
// too), lies inside the directory base: a link that leads out of it is not
// served.
bool file_lies_inside(const str& path, const str& base);
