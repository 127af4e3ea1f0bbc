// accounts/domain_archive_forms.cpp -- the detail rows of the eleven account
// types as the domain archive carries them (see accounts/domain_archive.h).
// Export and import read the one table, so a column left out on the way out
// is also never taken from an archive on the way in.
#include "accounts/domain_archive.h"

#include "db/schema.h"

static const account_body_form body_forms[] = {
    {"extensions", &extensions,
     {"dial_plan", "email_status", "vm_indicator", "dnd", "call_return", "call_redial", "avail",
      "active_calls", nullptr},
     {{nullptr, nullptr}}},
    {"acds", &acds,
     {"last_state", "usage", nullptr},
     {{"wavfile0", "recordings/acd0_%d.wav"},
      {"wavfile1", "recordings/acd1_%d.wav"},
      {"wavfile2", "recordings/acd2_%d.wav"},
      {"wavfile3", "recordings/acd3_%d.wav"},
      {"wavfile4", "recordings/acd4_%d.wav"},
      {"wavfile5", "recordings/acd5_%d.wav"},
      {"wavfile6", "recordings/acd6_%d.wav"},
      {"wavfile7", "recordings/acd7_%d.wav"},
      {"wavfile8", "recordings/acd8_%d.wav"},
      {"wavfile9", "recordings/acd9_%d.wav"},
      {nullptr, nullptr}}},
    {"attendants", &attendants,
     {nullptr},
     {{"wavfile", "recordings/att%d.wav"},
      {"wf1", "recordings/att1_%d.wav"},
      {"wf2", "recordings/att2_%d.wav"},
      {"wf3", "recordings/att3_%d.wav"},
      {"wf4", "recordings/att4_%d.wav"},
      {"wf5", "recordings/att5_%d.wav"},
      {nullptr, nullptr}}},
    {"callingcards", &callingcards, {nullptr}, {{nullptr, nullptr}}},
    {"colines", &colines, {"user", "ts", "leg", nullptr}, {{nullptr, nullptr}}},
    {"conferences", &conferences, {nullptr}, {{nullptr, nullptr}}},
    {"orbits", &orbits, {nullptr}, {{nullptr, nullptr}}},
    {"hoots", &hoots, {nullptr}, {{nullptr, nullptr}}},
    {"hunts", &hunts, {nullptr}, {{nullptr, nullptr}}},
    {"ivrnodes", &ivrnodes, {nullptr}, {{"wavfile", "recordings/ivr%d.wav"}, {nullptr, nullptr}}},
    {"srvflags", &srvflags, {nullptr}, {{nullptr, nullptr}}},
};

const account_body_form* find_account_body_form(const str& type)
{
    for (const account_body_form& form : body_forms)
        if (type == form.type)
            return &form;
    return nullptr;
}
