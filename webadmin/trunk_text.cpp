// webadmin/trunk_text.cpp -- trunk settings as text (see the header).
#include "webadmin/trunk_text.h"

#include "accounts/domains.h"
#include "accounts/http_session.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "trunkcalls/co_lines.h"
#include "webadmin/form_dispatch.h"
#include "webadmin/trunk_form.h"

namespace {

// A line of the text and its column, in the order of the export.
struct text_key {
    // Spelled as the export writes it; the import compares it in lower case, so two keys must
    // differ in more than case.
    const char* key;
    const char* column;
};

// Both directions run on this table: an entry added here is exported and accepted by the import.
// Key and column names may differ, as "Ani" for remote_party. The keys "Colines" and
// "DialogPermission" are not here because their values go through the CO-line functions and not
// through a column.
const text_key text_keys[] = {
    {"Name", column::name},
    {"Type", column::type},
    {"To", column::to},
    {"RegPass", column::reg_pass},
    {"Direction", column::dir},
    {"Disabled", column::dis},
    {"Global", column::global},
    {"Display", column::reg_display},
    {"RegAccount", column::reg_account},
    {"RegRegistrar", column::reg_registrar},
    {"RegKeep", column::reg_keep},
    {"RegUser", column::reg_user},
    {"Icid", column::icid},
    {"Require", column::require},
    {"OutboundProxy", column::outbound_proxy},
    {"Ani", column::remote_party},
    {"DialExtension", column::dial_extension},
    {"Prefix", column::prefix},
    {"Trusted", column::trusted},
    {"AcceptRedirect", column::redirect},
    {"RfcRtp", column::rfcrtp},
    {"Analog", column::analog},
    {"SendEmail", column::send_email},
    {"UseUuid", column::use_uuid},
    {"Ring180", column::ring180},
    {"Failover", column::failover},
    {"Privacy", column::privacy},
    {"Glob", column::glob},
    {"RequestTimeout", column::request_timeout},
    {"Codecs", column::codecs},
    {"CodecLock", column::codec_lock},
    {"Expires", column::expires},
    {"FromUser", column::from_user},
    {"Tel", column::tel},
    {"TranscodeDtmf", column::dtmf},
    {"AssociatedAddresses", column::aadr},
    {"InterOffice", column::interoffice},
    {"DialPlan", column::dialplan},
};

// Holds the carriage return because the import splits at line feeds only, which leaves the CR of a
// CR LF at the end of the line.
const str text_blanks(" \t\r\n");

// Expects a key already in lower case. The result points into the static table, or is null for an
// unknown key.
const text_key* find_key(const str& lower_key)
{
    for (const text_key& k : text_keys)
        if (str(k.key).to_lower() == lower_key)
            return &k;
    return nullptr;
}

// Whether the value may be written: the password mask keeps the stored
// password, a name must pass the form's check.
bool value_applies(int trunk_id, const text_key& k, const str& value)
{
    // Only the exact mask is held back; an empty value counts as a new password and is written.
    if (str(k.column) == column::reg_pass)
        return value != trunk_password_mask;
    // A bad name loses just its own line; the import goes on with the next one.
    if (str(k.column) == column::name && !is_valid_trunk_name(value)) {
        log_at(8, 3, "Trunk %d: imported name \"%s\" is not valid, line skipped", trunk_id, value);
        return false;
    }
    return true;
}

}  // namespace

str emit_trunk_txt(int trunk_id)
{
    if (trunk_id <= 0 || !trunks.has_row(trunk_id))
        return str();
    // The heading starts with "#", so the import passes over it when the text is sent back.
    str out = str::format("# Trunk %d in domain %s\r\n", trunk_id,
                          get_domain_name(trunks.get(trunk_id, column::domain).to_int()));
    for (const text_key& k : text_keys) {
        str value = str(k.column) == column::reg_pass ? str(trunk_password_mask) : trunks.get(trunk_id, k.column);
        out.append(k.key).append(": ").append(value).append("\r\n");
    }
    str lines, dialog_permission;
    // Fills both texts, which go out under the two keys that import_trunk_text collects apart from
    // the table.
    get_trunk_coline_names(trunk_id, lines, dialog_permission);
    out.append("Colines: ").append(lines).append("\r\n");
    out.append("DialogPermission: ").append(dialog_permission).append("\r\n");
    return out;
}

void save_trunk_text(http_session& session, const std::map<str, str>& fields)
{
    int trunk_id = form_field(fields, "trunk").to_int();
    // The existence test comes before the domain is read. This is the only domain check on the
    // way: import_trunk_text tests just that the row exists, so another caller has to check the
    // domain itself.
    if (trunk_id <= 0 || !trunks.has_row(trunk_id) ||
        trunks.get(trunk_id, column::domain) != session.variable("domain")) {
        log_at(5, 2, "Could not save trunk because it affects another domain");
        return;
    }
    import_trunk_text(trunk_id, form_field(fields, "text"), session);
}

void import_trunk_text(int trunk_id, const str& text, http_session&)
{
    if (trunk_id <= 0 || !trunks.has_row(trunk_id))
        return;
    str lines, dialog_permission;
    int from = 0;
    while (from < text.length()) {
        // The search runs on the rest of the text, so its result is relative to from. With "a\nb"
        // the first line ends at 1 and the second starts at 2; there no line feed is found, the
        // end becomes the length 3, and from = 4 stops the loop.
        int end = text.substr(from).find(str("\n"));
        end = end < 0 ? text.length() : from + end;
        str line = text.substr(from, end - from);
        from = end + 1;
        // Colons at the start of a line are skipped, so ":Name: x" still has the key "name".
        int at = 0;
        while (at < line.length() && line.at(at) == ':')
            at++;
        int colon = line.substr(at).find(str(":"));
        if (colon >= 0)
            colon += at;
        // A line without a colon is all key and has an empty value: the line "Prefix" alone
        // empties the prefix column.
        str key = (colon < 0 ? line.substr(at) : line.substr(at, colon - at)).trim(text_blanks).to_lower();
        if (key.empty() || key.at(0) == '#')
            continue;
        str value;
        if (colon >= 0) {
            // The whole run of colons after the key is the separator, so "Name::x" gives "x".
            // Later colons belong to the value: "To: a:b" gives "a:b".
            int value_at = colon;
            while (value_at < line.length() && line.at(value_at) == ':')
                value_at++;
            value = line.substr(value_at).trim(text_blanks);
        }
        // The two CO-line values are kept until the loop ends because set_trunk_colines takes them
        // together, whatever their order in the text. If a key is repeated, the last line counts.
        if (key == "colines") {
            lines = value;
            continue;
        }
        if (key == "dialogpermission") {
            dialog_permission = value;
            continue;
        }
        // Unknown keys are passed over without a log line.
        const text_key* k = find_key(key);
        if (k != nullptr && value_applies(trunk_id, *k, value))
            trunks.set(trunk_id, k->column, value, true, true);
    }
    // Runs even when the text had neither key, with empty values. The domain is no key of the
    // table, so the import cannot have moved the trunk before it is read here.
    set_trunk_colines(trunk_id, lines, dialog_permission, trunks.get(trunk_id, column::domain).to_int());
}
