// provisioning/vendor_dial_plans.h -- the vendor dial plans of dialplans.xml
// and their select on the settings pages.
// Owns:    vendor_dial_plans, default_vendor_dial_plan (read once at
//          start-up, then only read).
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the main thread at start-up, web connection threads later.
#pragma once

#include <map>
#include <vector>

#include "runtime/str.h"

struct vendor_dial_plan_entry {
    str vendor;     // compared with a vendor name without regard to case
    str text;
};

struct vendor_dial_plan {
    std::vector<vendor_dial_plan_entry> entries;
    int index = 0;  // load order
};

// By lower-cased plan name.
extern std::map<str, vendor_dial_plan> vendor_dial_plans;
extern str default_vendor_dial_plan;

// Reads dialplans.xml from the built-in file store.
void load_vendor_dial_plans();
// The plan's text for the vendor (the default plan when the name is unknown);
// empty when there is none.
str get_vendor_dial_plan(const str& plan, const str& vendor);
// The select of the plans in file order, current value from the cell the address
// ("table:column[:variable]") names; a non-empty label gives an empty first
// option.
void emit_vendor_dial_plan_select(str& out, const std::map<str, str>& variables, const str& cell_address,
                                  const str& label, const str& language);
