// builtin/builtin_files.h -- the built-in files as the build packs them
// (builtin/pack_files.py writes the definitions): the eight registration
// lists and the build time.
// Owns:    the packed bytes (read-only data of the program image).
// Lock:    none: constant data; the lists run at start-up only.
// Runs on: main at start-up.
#pragma once

namespace builtin_files {
// Each calls web_pages::register_file once per file, in the list's order.
void register_email_templates();
void register_user_pages();
void register_domain_pages();
void register_system_pages();
void register_text_files();
void register_images();
void register_phone_menus();
void register_provisioning_templates();

// The build time text ("Mon, DD YYYY HH:MM:SS GMT").
extern const char build_time[];
}
