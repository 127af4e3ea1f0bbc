// builtin/template_files.h -- which files of the store are templates: pages,
// scripts and data written with page variables, which the page server expands
// before sending (every other file goes out unchanged), and the content type
// of each expansion.
// Owns:    nothing; a fixed table of name endings.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

struct template_file_type {
    const char* content_type;   // null: not a template
    bool page;                  // a page: a refused page variable answers 403, a missing file 404
};

// The type by the file's name: the text after its first dot "htm", "html",
// "xml" or "txt" (a page), or the name ending ".js" or ".csv".
template_file_type template_type_of(const str& name);
// The page server expands the file.
bool is_template_name(const str& name);
