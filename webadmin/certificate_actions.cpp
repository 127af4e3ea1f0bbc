// webadmin/certificate_actions.cpp -- importing and deleting certificates
// (see the header).
#include "webadmin/certificate_actions.h"

#include "db/column_names.h"
#include "db/schema.h"
#include "security/certificate.h"
#include "webadmin/form_dispatch.h"

bool import_certificate_action(http_request&, const str&, const std::map<str, str>& fields, const str&)
{
    str public_text = form_field(fields, "public");
    str private_text = form_field(fields, "private");
    str type = form_field(fields, "type");
    certificate parsed;
    load_pem(parsed, certificate::c_default, public_text, private_text);
    // The common name, else the first DNS name: a common name that is not a
    // printable string (openssl's default UTF8String) is not read as a name.
    str subject = parsed.host_name();
    if (subject.empty())
        return false;
    int row = certificates.find_row_2(column::subject, subject, column::type, type);
    if (row <= 0) {
        row = certificates.new_row(true);
        if (row <= 0)
            return false;
        certificates.set(row, column::subject, subject, false, false);
    }
    certificates.set(row, column::private_, private_text, false, false);
    certificates.set(row, column::public_, public_text, false, false);
    certificates.set(row, column::type, type, true, true);
    add_certificate(type, subject, public_text, private_text);
    return false;
}

bool delete_certificate_action(http_request&, const str& action, const std::map<str, str>& fields, const str&)
{
    int row = form_field(fields, action).to_int();
    if (row <= 0 || !certificates.has_row(row))
        return false;
    str subject = certificates.get(row, column::subject);
    if (subject.empty())
        return false;
    remove_certificate(certificates.get(row, column::type), subject);
    certificates.delete_row(row);
    return false;
}
