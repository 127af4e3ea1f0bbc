// provisioning/dns_config.cpp -- the name server's files (see the header).
#include "provisioning/dns_config.h"

#include "provisioning/host_file_text.h"
#include "provisioning/host_root.h"
#include "provisioning/host_values.h"
#include "runtime/files.h"
#include "settings/settings.h"

// Generates the name server's main configuration and its forward and reverse zone files from the
// domain, the eth1 address and the forwarder settings, and reads the forwarders back from the main
// file. Each file is checked and written on its own, so a value that fails for one leaves just
// that file as it was. The zone names and file paths in the main configuration must agree with the
// zone files written here, and its forwarders block must keep the layout the reader expects.
static const char named_conf_path[] = "/etc/bind/named.conf";
static const char forward_zone_path[] = "/etc/bind/db.calyx.forward";
static const char reverse_zone_path[] = "/etc/bind/db.calyx.reverse";

// The host label of the product among the names of the forward zone.
static const char product_label[] = "pbx";

// Goes into named.conf as a format argument, after the options block and before the two generated
// zones.
static const char standard_zones[] =
    "zone \".\" { type hint; file \"/etc/bind/db.root\"; }; \n"
    "zone \"localhost\" { type master; file \"/etc/bind/db.local\"; }; \n"
    "zone \"127.in-addr.arpa\" { type master; file \"/etc/bind/db.127\"; }; \n"
    "zone \"0.in-addr.arpa\" { type master; file \"/etc/bind/db.0\"; }; \n"
    "zone \"255.in-addr.arpa\" { type master; file \"/etc/bind/db.255\"; };";

str dotted_field(const str& text, int index)
{
    int i = 0;
    for (int field = 0;; field++) {
        // Skips a whole run of dots, so empty fields are not counted: field 1 of "a..b" is "b".
        while (i < text.length() && text.at(i) == '.')
            i++;
        int from = i;
        while (i < text.length() && text.at(i) != '.')
            i++;
        if (field == index)
            return text.substr(from, i - from);
        if (i >= text.length())
            return str();
    }
}

static bool zone_values_fit(const char* path)
{
    // The order matters: the zone files check just the first two entries, so the domain and the
    // address must stay in front of the forwarders.
    static const host_value_check checks[] = {
        {setting_dns_domain_name, host_value_host_name},
        {setting_eth1_address, host_value_ipv4},
        {setting_dns_forwarder1, host_value_ipv4},
        {setting_dns_forwarder2, host_value_ipv4},
    };
    // The zones carry the domain and the address; named.conf the forwarders too.
    int count = str(path) == named_conf_path ? 4 : 2;
    return host_values_fit(path, checks, count);
}

void write_named_conf()
{
    if (!zone_values_fit(named_conf_path))
        return;
    str address = get_setting(setting_eth1_address);
    // Each forwarder stands on its own line right after the opening one; read_dns_forwarders
    // relies on that.
    str forwarders = str::format("forwarders {\n %s;\n %s;\n };", get_setting(setting_dns_forwarder1),
                                 get_setting(setting_dns_forwarder2));
    str listen_on = str::format("listen-on { 127.0.0.1; %s; };", address);
    str domain_zone = str::format("zone \"%s\" { type master; file \"/etc/bind/db.calyx.forward\"; };",
                                  get_setting(setting_dns_domain_name));
    str reverse_zone = str::format(
        "zone \"%s.%s.%s.in-addr.arpa\" { type master; notify no; file \"/etc/bind/db.calyx.reverse\"; };",
        dotted_field(address, 2), dotted_field(address, 1), dotted_field(address, 0));
    str text = str::format("options { \n directory \"/var/cache/bind\"; \n %s\n %s\n %s\n};\n%s\n%s\n%s\n", forwarders,
                           "auth-nxdomain no;", listen_on, standard_zones, domain_zone, reverse_zone);
    write_file(text, host_admin_path(named_conf_path));
}

// Names ending in a dot are absolute; without it the name server would append the zone's domain.
// Short names such as ns and ntp rely on just that. The domain's own first label becomes an alias
// too, "example" for "example.com".
str build_forward_zone()
{
    str domain = get_setting(setting_dns_domain_name), address = get_setting(setting_eth1_address);
    str soa = str::format(";\n@ IN SOA ns.%s. root.%s. (\n 2009100100 ;\n 604800 ;\n 86400 ;\n 2419200 ;\n 604800 );",
                          domain, domain);
    str records = str::format(";\n@ IN NS ns.%s.\n@ IN A %s\nns IN A %s\n", domain, address, address);
    str aliases = str::format(";\n%s IN CNAME ns\nntp IN CNAME ns\ntftp IN CNAME ns\n%s IN CNAME ns\nftp IN CNAME ns\n;\n",
                              dotted_field(domain, 0), product_label);
    // The include comes last and pulls in a separate file, so customer records survive each
    // rewrite of this one.
    return str::format("\n%s\n%s\n%s \n%s \n\n%s\n%s\n;\n", ";\n$TTL 604800", soa, records, aliases,
                       "; Customer specific data should be added to the below file",
                       "$INCLUDE /etc/bind/db.calyx.forward.custom");
}

str build_reverse_zone()
{
    str domain = get_setting(setting_dns_domain_name), address = get_setting(setting_eth1_address);
    str soa = str::format(";\n@ IN SOA ns.%s. root.%s. (\n 1 ;\n 604800 ;\n 86400 ;\n 2419200 ;\n 604800 );", domain,
                          domain);
    str records = str::format(";\n@ IN NS ns.\n%s IN PTR ns.%s.\n", dotted_field(address, 3), domain);
    return str::format("\n%s\n%s\n%s \n%s\n%s\n;\n", ";\n$TTL 604800\n", soa, records,
                       "; Customer specific data should be added to the below file",
                       "$INCLUDE /etc/bind/db.calyx.reverse.custom");
}

void write_forward_zone()
{
    if (zone_values_fit(forward_zone_path))
        write_file(build_forward_zone(), host_admin_path(forward_zone_path));
}

void write_reverse_zone()
{
    if (zone_values_fit(reverse_zone_path))
        write_file(build_reverse_zone(), host_admin_path(reverse_zone_path));
}

// A forwarder that fails its check holds back named.conf alone; the zone files don't carry it and
// are still written.
void write_dns_server_config()
{
    write_named_conf();
    write_forward_zone();
    write_reverse_zone();
}

bool read_dns_forwarders()
{
    str text = read_host_admin_file(named_conf_path);
    std::vector<str> lines = host_file_lines(text);
    for (size_t i = 0; i < lines.size(); i++) {
        if (host_line_word_trimmed(lines[i], 0) != "forwarders")
            continue;
        const int forwarders[] = {setting_dns_forwarder1, setting_dns_forwarder2};
        // Takes the two lines after the "forwarders" line, first to last; the bound on the line
        // count stops it at the end of a short file.
        for (size_t k = 0; k < 2 && i + 1 + k < lines.size(); k++) {
            const str& line = lines[i + 1 + k];
            int semicolon = line.find(str(";"));
            set_setting(forwarders[k], host_text_trimmed(semicolon < 0 ? line : line.left(semicolon)), false);
        }
    }
    // Tells whether the file had content, not whether forwarders were found.
    return !text.empty();
}
