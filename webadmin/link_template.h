// webadmin/link_template.h -- one row of a link list: a row template from the
// page with "$1" standing for the row id and "$2" for its name.
// Owns:    nothing.
// Lock:    none.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// Appends the template to out with "$1" replaced by id, "$2" by name and "$$"
// by one "$"; a "$" followed by any other byte is dropped with that byte, and a
// "$" at the very end is dropped. The name is inserted as it is: the template
// decides how it is quoted.
str& expand_link_template(str& out, const str& row_template, const str& id, const str& name);
