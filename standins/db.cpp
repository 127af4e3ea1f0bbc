// standins/db.cpp -- the database's start-up check, registration restore and
// configuration download until they land (see the header).
#include "standins/db.h"

#include "net/http_client.h"
#include "settings/settings_hooks.h"
#include "standins/standin_log.h"

static void load_config_web_callback(const str&, const str&, const str&, int status, const str& body, const str&)
{
    if (status == 200 && settings_hook_table.apply_configuration_document)
        settings_hook_table.apply_configuration_document(body);
    else
        standin_called("load_config_web_callback");
}

void download_configuration(const str& url)
{
    http_client_get(str(), url, load_config_web_callback);
}
