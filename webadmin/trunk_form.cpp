// webadmin/trunk_form.cpp -- the trunk edit form (see the header).
#include "webadmin/trunk_form.h"

#include "accounts/domains.h"
#include "accounts/http_session.h"
#include "accounts/validators.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "trunkcalls/co_lines.h"

// Moves a trunk's settings between its row in trunks, the web session and a submitted form or SOAP
// request. Saving goes through store_trunk for both sources: it checks name and domain, finds or
// creates the row, copies the columns listed in trunk_fields, writes the row once and then updates
// the CO lines. emit_trunk_form does the reverse for the edit page, with a mask in place of the
// password. Refusals are reported by a return of 0, and for a bad or taken name also by flags in
// the session.
const char* const trunk_password_mask = "********";

namespace {

// How a field's value is stored.
enum field_kind { as_received, first_word };

// A stored column, the form's field and the SOAP parameter that carry it, in
// the order the row is written.
struct trunk_form_field {
    const char* column;
    // Differs from the column where the page uses another name: global is posted as "reg_global".
    const char* form_name;
    const char* soap_name;      // null: not taken from SOAP
    field_kind kind;
};

// Every column here is overwritten on each save. A column that the page should also show must be
// added to form_columns as well. The name, domain, uuid and reg_pass are missing because
// store_trunk handles them by their own rules.
const trunk_form_field trunk_fields[] = {
    {column::type, "type", "type", as_received},
    {column::to, "to", "to", as_received},
    {column::dir, "dir", "dir", as_received},
    {column::dis, "dis", "dis", as_received},
    {column::global, "reg_global", "global", as_received},
    {column::reg_display, "reg_display", "reg_display", as_received},
    {column::reg_account, "reg_account", "reg_account", first_word},
    {column::reg_registrar, "reg_registrar", "reg_registrar", first_word},
    {column::reg_keep, "reg_keep", "reg_keep", first_word},
    {column::reg_user, "reg_user", "reg_user", first_word},
    {column::icid, "icid", "icid", first_word},
    {column::require, "require", "require", as_received},
    {column::outbound_proxy, "outbound_proxy", "outbound_proxy", first_word},
    {column::remote_party, "remote_party", "remote_party", as_received},
    {column::dial_extension, "dial_extension", "dial_extension", as_received},
    {column::prefix, "prefix", "prefix", as_received},
    {column::trusted, "trusted", "trusted", as_received},
    {column::redirect, "redirect", "redirect", as_received},
    {column::rfcrtp, "rfcrtp", "rfcrtp", as_received},
    {column::analog, "analog", "analog", as_received},
    {column::send_email, "send_email", "send_email", as_received},
    {column::use_uuid, "use_uuid", "use_uuid", as_received},
    {column::use_epid, "use_epid", nullptr, as_received},
    {column::ring180, "ring180", "ring180", as_received},
    {column::failover, "failover", "failover", as_received},
    {column::privacy, "privacy", "privacy", as_received},
    {column::glob, "glob", "glob", as_received},
    {column::request_timeout, "request_timeout", "request_timeout", as_received},
    {column::codecs, "codecs", "codecs", as_received},
    {column::codec_lock, "codec_lock", "codec_lock", as_received},
    {column::expires, "expires", "expires", as_received},
    {column::from_user, "from_user", "from_user", as_received},
    {column::tel, "tel", "tel", as_received},
    {column::dtmf, "dtmf", "dtmf", as_received},
    {column::aadr, "aadr", "aadr", as_received},
    {column::interoffice, "interoffice", "interoffice", as_received},
    {column::dialplan, "dialplan", "dialplan", as_received},
};

// The columns the edit page shows, in the order they are loaded; global is
// shown as "reg_global".
const char* const form_columns[] = {
    column::name, column::type, column::to, column::dir, column::dis, column::global, column::reg_display,
    column::reg_account, column::icid, column::reg_registrar, column::reg_keep, column::reg_user,
    column::require, column::outbound_proxy, column::remote_party, column::dial_extension, column::prefix,
    column::trusted, column::redirect, column::rfcrtp, column::analog, column::send_email, column::use_uuid,
    column::use_epid, column::ring180, column::failover, column::privacy, column::glob, column::request_timeout,
    column::codecs, column::codec_lock, column::expires, column::from_user, column::tel, column::dtmf,
    column::aadr, column::interoffice, column::dialplan,
};

const str form_blanks(" \t\r\n");

// A missing field reads as empty, the same as one posted empty, so a save that leaves out a listed
// field clears its column.
str value_of(const std::map<str, str>& values, const char* name)
{
    auto it = values.find(name);
    return it == values.end() ? str() : it->second;
}

// The text up to the first blank, leading blanks skipped.
str first_word_of(const str& text)
{
    // " sip.example.com backup" gives "sip.example.com"; text of blanks only gives the empty text.
    str rest = text.trim_left(form_blanks);
    for (int i = 0; i < rest.length(); i++)
        if (form_blanks.find(str((char)rest.at(i), 1)) >= 0)
            return rest.substr(0, i);
    return rest;
}

// The differences of the form and the SOAP request.
struct trunk_source {
    bool form;
    // A reference to the caller's map, so a trunk_source must not outlive the call it is built
    // for.
    const std::map<str, str>& values;
};

// The checks come before the first write, so a refused save leaves the rows as they were.
// trunk_field decides the case: empty creates a trunk and receives its id, anything else must name
// a trunk of the session's domain.
int store_trunk(http_session& session, const trunk_source& source, str& trunk_field)
{
    // Flags of an earlier attempt are cleared first, or a corrected form would still show the old
    // error.
    session.variables.erase("dom_exists");
    session.variables.erase("dom_name");
    str name = value_of(source.values, "name").trim(form_blanks);
    if (!is_valid_trunk_name(name)) {
        session.variables["dom_name"] = "true";
        session.variables["name"] = name;
        return 0;
    }
    str domain_text = session.variable("domain");
    int domain_id = domain_text.to_int();
    // A session without a valid domain stores nothing and sets no flag.
    if (domain_id <= 0 || !domains.has_row(domain_id))
        return 0;
    int found = trunks.find_row_2(column::domain, domain_text, column::name, name);
    // For a new trunk any row with this name in the domain is a clash. For trunk 7, finding row 7
    // is the trunk itself and passes, while finding row 9 is a clash.
    bool taken = trunk_field.empty() ? found > 0 : found > 0 && found != trunk_field.to_int();
    if (taken) {
        session.variables["dom_exists"] = "true";
        session.variables["name"] = name;
        log_at(8, 7, "Trunk %s in domain %s already exists", name, get_domain_name(domain_id));
        return 0;
    }
    int trunk_id;
    if (trunk_field.empty()) {
        trunk_id = trunks.new_row(false);
        // No row could be made; trunk_field is still empty, so the caller sees that no trunk came
        // into being.
        if (trunk_id == 0)
            return 0;
        str type = value_of(source.values, "type");
        log_at(8, 7, "Adding new trunk %s (id=%d, type=%s) in domain %s", name, trunk_id, type,
               get_domain_name(domain_id));
        trunk_field = str(trunk_id, 0);
        // Set only at creation: later saves do not touch uuid, so a trunk keeps its instance id
        // for life.
        trunks.set(trunk_id, column::uuid, make_instance_id(), false, false);
    } else {
        trunk_id = trunk_field.to_int();
        // Only an existing trunk of this domain is updated: an id of another
        // domain's trunk would otherwise move that trunk here.
        if (trunk_id <= 0 || !trunks.has_row(trunk_id) || trunks.get(trunk_id, column::domain) != domain_text)
            return 0;
    }
    trunks.set(trunk_id, column::name, name, false, false);
    trunks.set(trunk_id, column::domain, domain_text, false, false);
    if (source.form) {
        str pass1 = value_of(source.values, "pass1");
        // Two different fields or two masks leave the stored password alone. Two empty fields
        // match and are not the mask, so they clear it.
        if (pass1 == value_of(source.values, "pass2") && pass1 != trunk_password_mask)
            trunks.set(trunk_id, column::reg_pass, pass1, false, false);
    } else {
        // There is no pair and no mask here: a request without "reg_pass" stores an empty
        // password, even when it updates an existing trunk.
        trunks.set(trunk_id, column::reg_pass, value_of(source.values, "reg_pass"), false, false);
    }
    for (const trunk_form_field& field : trunk_fields) {
        const char* key = source.form ? field.form_name : field.soap_name;
        // The column has no SOAP parameter, so it is skipped rather than cleared: an update over
        // SOAP keeps the stored use_epid.
        if (key == nullptr)
            continue;
        str value = value_of(source.values, key);
        if (field.kind == first_word)
            value = first_word_of(value);
        trunks.set(trunk_id, field.column, value, false, false);
    }
    // The sets above fill the row column by column; this one call writes it, after the last column
    // is in place.
    trunks.write_row(trunk_id, true);
    // Runs last because the CO lines are tied to the trunk's id, which a new trunk has only by
    // now.
    set_trunk_colines(trunk_id, value_of(source.values, "co_lines"), value_of(source.values, "dialog_permission"),
                      domain_id);
    session.variables.erase("name");
    return trunk_id;
}

}  // namespace

bool is_valid_trunk_name(const str& name)
{
    if (name.empty())
        return false;
    for (int i = 0; i < name.length(); i++)
        if (!is_valid_name_char((char)name.at(i)))
            return false;
    return true;
}

// Sets every variable of the page, to empty text when the row is missing, so nothing of a trunk
// shown earlier in this session remains on the form.
void emit_trunk_form(http_session& session, const str& trunk_id)
{
    session.variables["trunk"] = trunk_id;
    int id = trunk_id.to_int();
    bool exists = id > 0 && trunks.has_row(id);
    for (const char* name : form_columns) {
        str value = exists ? trunks.get(id, name) : str();
        // Only global changes its name on the way out, matching the form_name that brings it back
        // on save.
        session.variables[str(name) == column::global ? str("reg_global") : str(name)] = value;
    }
    bool has_password = exists && !trunks.get(id, column::reg_pass).empty();
    // The page learns only whether a password is stored. Posted back unchanged in both fields, the
    // mask makes store_trunk keep it.
    session.variables["reg_pass"] = has_password ? str(trunk_password_mask) : str();
    str lines, dialog_permission;
    if (exists)
        get_trunk_coline_names(id, lines, dialog_permission);
    session.variables["co_lines"] = lines;
    session.variables["dialog_permission"] = dialog_permission;
}

int save_trunk_form(http_session& session, const std::map<str, str>& fields, str& trunk_field)
{
    return store_trunk(session, trunk_source{true, fields}, trunk_field);
}

// An optional "trunk" parameter updates that trunk, and without it a new one is made. The new id
// is written to a local copy, so the caller learns it from the return value.
int create_trunk(http_session& session, const std::map<str, str>& parameters)
{
    str trunk_field = value_of(parameters, "trunk");
    return store_trunk(session, trunk_source{false, parameters}, trunk_field);
}

str random_hex_group(unsigned mask, unsigned bits)
{
    static const char digits[] = "0123456789abcdef";
    // The mask clears the bits to be fixed and the second value sets them: random bits 0xabcd with
    // mask 0x0fff and bits 0x4000 give 0x4bcd, so "4bcd".
    unsigned value = ((unsigned)random_int() & mask) | bits;
    str out;
    // Takes four bits at a time from the top, so leading zeros are kept: 0x000f gives "000f".
    for (int shift = 12; shift >= 0; shift -= 4)
        out.append(digits[(value >> shift) & 0xf]);
    return out;
}

// Joins eight groups of four digits in the UUID layout 8-4-4-4-12.
str make_instance_id()
{
    str id("urn:uuid:");
    id.append(random_hex_group(0xffff, 0)).append(random_hex_group(0xffff, 0)).append("-");
    id.append(random_hex_group(0xffff, 0)).append("-");
    // The first digit of this group is the UUID version, fixed at 4; the other three stay random.
    id.append(random_hex_group(0x0fff, 0x4000)).append("-");
    // The top two bits are fixed at binary 10, the UUID variant, so this group starts with 8, 9, a
    // or b.
    id.append(random_hex_group(0x3fff, 0x8000)).append("-");
    for (int i = 0; i < 3; i++)
        id.append(random_hex_group(0xffff, 0));
    return id;
}
