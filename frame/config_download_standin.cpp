// frame/config_download_standin.cpp -- the download of a configuration
// document from a URL (create_default_domain with a URL). The download is the
// web client's; what the document does is the configuration database's
// load_config_web_callback, stood in for here until db/ provides it: a
// document that arrived with status 200 goes to the database's hook, anything
// else is only logged.
#include "frame/neighbour_services.h"
#include "frame/neighbours.h"
#include "net/http_client.h"

static void load_config_web_callback(const str&, const str&, const str&, int status, const str& body, const str&)
{
    if (status == 200 && settings_neighbours.apply_configuration_document)
        settings_neighbours.apply_configuration_document(body);
    else
        standin_called("load_config_web_callback");
}

void http_client_get(const str& url)
{
    http_client_get(str(), url, load_config_web_callback);
}
