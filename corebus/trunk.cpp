// corebus/trunk.cpp -- the trunk map, its indexes, the trunk's identifiers and
// its start.
#include "corebus/trunk.h"

#include "runtime/encoding.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "sip/dialog_cseqs.h"

std::map<str, trunk> srvtrunks;
std::map<str, str> trunk::index_hash;
std::map<str, str> trunk::index_callid;

static const str call_id_suffix = "@pbx";

void trunk_index_set(const str& name, std::map<str, str>& index, const str& key)
{
    index[key] = name;
}

void trunk_index_remove(std::map<str, str>& index, const str& key)
{
    index.erase(key);
}

std::map<str, trunk>::iterator trunk::find_from_index(const std::map<str, str>& index, const str& key)
{
    auto it = index.find(key);
    return it == index.end() ? srvtrunks.end() : srvtrunks.find(it->second);
}

trunk* trunk_find(const str& name)
{
    auto it = srvtrunks.find(name);
    return it == srvtrunks.end() ? nullptr : &it->second;
}

int srv_trunk_count()
{
    srv_run_mutex.lock();
    int n = (int)srvtrunks.size();
    srv_run_mutex.unlock();
    return n;
}

// The line names the trunk in the Contact the provider sends its calls to, so
// it must not be guessable from the row id, and no two trunks may share one.
static str new_line()
{
    str line;
    do
        line = to_hex(random_bytes(4), false);
    while (trunk::index_hash.count(line));
    return line;
}

void trunk::ensure_ids()
{
    if (!call_id.empty())
        return;
    call_id = random_string(8) + call_id_suffix;
    from_tag = str(random_int(), 0);
    line = new_line();
    trunk_index_set(name, index_hash, line);
    trunk_index_set(name, index_callid, call_id);
    new_dialog_cseq(call_id, from_tag);
}

void trunk::start_registration()
{
    if (disabled) {
        if (log_enabled(8, 5))
            log_message(8, 5, str::format("Trunk %s is disabled. Not sending registration", trunk_name), str::null);
        return;
    }
    ensure_ids();
    mapped_address.clear();
    if (stun.empty())
        discover_addresses();
    else
        start_stun();
}

void trunk::start()
{
    if (account.empty())
        discover_addresses();
    else
        start_registration();
}
