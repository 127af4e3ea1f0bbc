// settings/settings_catalogue.cpp -- the catalogue as an array indexed by number,
// built from the one data table in settings_catalogue.def.
#include "settings/settings_catalogue.h"

namespace {

struct catalogue {
    setting_info entries[setting_count];
    int keys = 0;

    catalogue()
    {
        for (int i = 0; i < setting_count; i++)
            entries[i] = setting_info{i, "", "", false};
#define SETTING(id, key, value, secret) add(setting_info{id, #key, value, secret});
#include "settings/settings_catalogue.def"
#undef SETTING
    }

    void add(const setting_info& info)
    {
        entries[info.id] = info;
        keys++;
    }
};

const catalogue& table()
{
    static const catalogue c;
    return c;
}

const setting_info no_setting{-1, "", "", false};

} // namespace

const setting_info& setting_catalogue_entry(int id)
{
    if (id < 0 || id >= setting_count)
        return no_setting;
    return table().entries[id];
}

int setting_catalogue_key_count()
{
    return table().keys;
}
