// web/config_downloads.cpp -- backup, domain archive and certificate
// downloads (see the header).
#include "web/config_downloads.h"

#include "accounts/domain_archive.h"
#include "accounts/domains.h"
#include "db/column_names.h"
#include "db/config_tar.h"
#include "db/schema.h"
#include "security/certificate.h"
#include "web/http_request.h"
#include "web/http_sessions.h"

namespace {

str config_query_value(const std::map<str, str>& query, const char* name)
{
    auto it = query.find(name);
    return it == query.end() ? str() : it->second;
}

// True for a nonempty text of the characters 0 to 9. A sign, a blank or an empty text gives false,
// which sends domain_archive to the look-up by name.
bool all_digits(const str& text)
{
    if (text.empty())
        return false;
    for (int i = 0; i < text.length(); i++)
        if (text.at(i) < '0' || text.at(i) > '9')
            return false;
    return true;
}

// The first certificate of the row's chain as DER; the row's key is never read.
str stored_certificate(const std::map<str, str>& query)
{
    int row = config_query_value(query, "id").to_int();
    if (row <= 0 || !certificates.has_row(row))
        return str();
    certificate cert;
    load_pem(cert, certificate::c_default, certificates.get(row, column::public_), str());
    // A text that yields no certificate ends as an empty string, like a missing row.
    return cert.chain.empty() ? str() : cert.chain.front();
}

str domain_archive(const std::map<str, str>& query)
{
    str domain = config_query_value(query, "domain");
    // "12" is taken as row id 12, "example.com" is looked up by name; a domain whose name is all
    // digits is therefore reached by its id.
    int id = all_digits(domain) ? domain.to_int() : find_domain(domain);
    if (id <= 0 || !domains.has_row(id))
        return str();
    return export_domain_xml(id);
}

}   // namespace

bool serve_config_download(http_request& request, const str& page, const std::map<str, str>& query)
{
    // The last branch below relies on this test: what is neither of the first two names must be
    // "domain.tar".
    if (page != "certificate.cert" && page != "pbx.tar" && page != "domain.tar")
        return false;
    if (!is_system_admin_request(request))
        return false;
    str content;
    const char* type = "application/x-tar";
    if (page == "certificate.cert") {
        content = stored_certificate(query);
        type = "application/x-x509-ca-cert";
    } else if (page == "pbx.tar") {
        content = make_config_tar();
    } else {
        content = domain_archive(query);
    }
    // Empty content is the one failure signal of the helpers. Nothing has been sent yet, so the
    // caller can still answer the request.
    if (content.empty())
        return false;
    request.send_ok(content, type, str(), true);
    return true;
}
