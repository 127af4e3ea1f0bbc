// accounts/config_download.cpp -- a whole configuration document applied, and
// its download.
#include "accounts/config_download.h"

#include "accounts/alias_index.h"
#include "db/config_xml.h"
#include "net/http_client.h"
#include "runtime/log.h"

void load_config_web_callback(const str&, const str&, const str&, int status, const str& body, const str&)
{
    if (status < 200 || status > 299) {
        if (log_enabled(5, 2))
            log_message(5, 2, str::format("Loading Configuration: Server returned %d", status), str::null);
        return;
    }
    apply_configuration_elements(body);
    // Accounts written as rows are in no domain's account list until then.
    rebuild_all_domain_indexes();
}

void apply_configuration_document(const str& text)
{
    load_config_web_callback(str(), str(), str(), 200, text, str());
}

void download_configuration(const str& url)
{
    http_client_get(str(), url, load_config_web_callback);
}
