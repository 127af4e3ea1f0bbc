// builtin/web_pages_init.cpp -- registers the packed files in the store (see
// builtin/web_pages.h). Linked with the packed bytes, apart from the store, so
// that the store's users below the default configuration's generator build
// without them.
#include "builtin/builtin_files.h"
#include "builtin/web_pages.h"

namespace web_pages {

void init()
{
    set_build_time_text(builtin_files::build_time);
    builtin_files::register_email_templates();
    builtin_files::register_user_pages();
    builtin_files::register_domain_pages();
    builtin_files::register_system_pages();
    builtin_files::register_text_files();
    builtin_files::register_images();
    builtin_files::register_phone_menus();
    builtin_files::register_provisioning_templates();
    filter_vendor_sections("pnp.xml");
    filter_vendor_sections("ringtones.xml");
}

}
