// apis/csta_devices.cpp -- the CSTA capability and directory requests (see the
// header).
#include "apis/csta_devices.h"

#include <map>
#include <set>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/caller_identity.h"
#include "accounts/domains.h"
#include "apis/csta_frames.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/registration_lookups.h"
#include "runtime/lock_check.h"
#include "runtime/random.h"
#include "runtime/xml.h"

// Empty elements one after the other, "<a/>" (blank false) or "<a />".
static str empty_elements(std::initializer_list<const char*> names, bool blank)
{
    // The flag only picks the format text; both forms mean the same in XML, but each reply keeps
    // one of them throughout its lists.
    str out;
    for (const char* name : names)
        out.append(str::format(blank ? "<%s />" : "<%s/>", name));
    return out;
}

// The inner text is not escaped, since it is often markup itself. Callers escape plain values
// first, as csta_get_logical_device_information's body does with the device ids.
static str wrapped(const char* name, const str& inner)
{
    return str::format("<%s>%s</%s>", name, inner, name);
}

str csta_switching_function_caps_body()
{
    str lengths;
    // Each name becomes one element with the same limit, for example <authCode>128</authCode>, and
    // the whole run is then wrapped in maxLengthParameters.
    for (const char* name : {"accountInfo", "authCode", "agentID", "agentPassword", "callIDInConnectionID",
                             "correlatorData", "privateData", "deviceIdentifiers", "userData", "buttonLabel",
                             "lampLabel", "charactersToSend"})
        lengths.append(wrapped(name, "128"));
    // The arguments fill the placeholders in order: declaration, namespace, the four empty
    // elements, and last the length limits behind connectionView. Moving a piece of the text means
    // moving its argument too.
    return str::format("%s<GetSwitchingFunctionCapsResponse xmlns=\"%s\"><switchingSubDomainName>CtiServer"
                       "</switchingSubDomainName><manufacturerName>quillon</manufacturerName><profiles>"
                       "<basicTelephonyProfile>true</basicTelephonyProfile></profiles>%s<ignoreUnsupportedParameters>"
                       "ignoreParameters</ignoreUnsupportedParameters><connectionView>fixed</connectionView>%s"
                       "</GetSwitchingFunctionCapsResponse>",
                       csta_declaration, csta_ed4_namespace,
                       empty_elements({"deviceIDFormat", "swDomainFeatures", "swAppearanceAddressability",
                                       "swAppearanceTypes"}, false),
                       wrapped("maxLengthParameters", lengths));
}

str csta_features_body()
{
    // These lists are fixed text and are not derived from the request handlers, so adding or
    // removing a service does not change them by itself. The logical-device reply keeps separate
    // lists of its own, which differ from these.
    str services = wrapped("capExchangeServList",
                           empty_elements({"getSwitchingFunctionCaps", "getSwitchingFunctionDevices"}, false));
    services.append(wrapped("systemStatServList", empty_elements({"requestSystemStatus", "systemStatus"}, false)));
    services.append(wrapped("monitoringServList", empty_elements({"monitorStart", "monitorStop"}, false)));
    services.append(wrapped("snapshotServList", empty_elements({"snapshotDevice"}, false)));
    services.append(wrapped("callControlServList",
                            empty_elements({"answerCall", "clearConnection", "deflectCall", "holdCall", "makeCall",
                                            "retrieveCall", "singleStepTransfer"}, false)));
    str events = wrapped("callControlEvtsList",
                         empty_elements({"connectionCleared", "delivered", "diverted", "established", "failed",
                                         "held", "netwReached", "retrieved", "serviceInitiated", "transferred"},
                                        false));
    // This reply uses the session namespace, whereas the other replies built here use the ed4 one.
    return str::format("%s<GetCSTAFeaturesResponse xmlns=\"%s\">%s%s</GetCSTAFeaturesResponse>", csta_declaration,
                       csta_session_namespace, wrapped("supportedServices", services),
                       wrapped("supportedEvents", events));
}

str csta_get_switching_function_caps(const str& header)
{
    return csta_frame(csta_invoke_id(header), csta_switching_function_caps_body());
}

str csta_get_csta_features(const str& header)
{
    return csta_frame(csta_invoke_id(header), csta_features_body());
}

str csta_snapshot_device(const str& header)
{
    // The snapshot data is always empty and the device in the request is not looked at, so an
    // unknown device gets this same positive reply.
    return csta_frame(csta_invoke_id(header),
                      str::format("%s<SnapshotDeviceResponse xmlns=\"%s\"><crossRefIDorSnapshotData><snapshotData />"
                                  "</crossRefIDorSnapshotData></SnapshotDeviceResponse>",
                                  csta_declaration_lower, csta_ed4_namespace));
}

// The extensions of the domain by primary alias name, in byte-wise order.
static std::map<str, int> collect_extensions(int domain)
{
    // The map does the sorting. As its key is the name, two accounts with the same primary name
    // leave one entry, holding the one read last.
    std::map<str, int> out;
    for (int account : users.select_rows(column::domain, str(domain, 0), INT_MAX, 0, false)) {
        // The users table holds accounts of other kinds too; those are left out of the directory.
        if (is_extension_account(account))
            out[get_account_name(account)] = account;
    }
    return out;
}

static str device_list_frame(const str& cross_reference_id, bool last, const str& devices)
{
    // Sent under the event invoke id, not that of the request, because these frames follow the
    // response on their own. The serviceCrossRefID ties them to it.
    return csta_frame(csta_event_invoke_id,
                      str::format("%s<SwitchingFunctionDevices xmlns=\"%s\"><serviceCrossRefID>%s</serviceCrossRefID>"
                                  "<lastSegment>%s</lastSegment><deviceList>%s</deviceList></SwitchingFunctionDevices>",
                                  csta_declaration, csta_ed4_namespace, cross_reference_id, last ? "true" : "false",
                                  devices));
}

str csta_device_list(const str& cross_reference_id, int domain)
{
    expect_ctrl_run_mutex();
    if (domain == 0)
        domain = domains.first_row_id();
    // Escaped once here, as each device entry repeats the same domain name.
    str domain_name = xml_escape(get_domain_name(domain));
    // What a frame holds besides its devices.
    int frame_overhead = device_list_frame(cross_reference_id, false, str()).length();
    str out, devices;
    // Only the name is used from each entry; the account number beside it is not needed for the
    // list.
    for (auto& entry : collect_extensions(domain)) {
        str device = str::format("<device><deviceID>%s@%s</deviceID></device>", xml_escape(entry.first),
                                 domain_name);
        // The size is tested before the device is added, so an entry is never split. With an
        // overhead of 300, entries of 100 bytes and a limit of 1000, seven entries give exactly
        // 1000 and fit; the eighth would give 1100, so it opens the next frame. The test for an
        // empty list avoids sending a frame without devices ahead of a very long entry.
        if (!devices.empty() && frame_overhead + devices.length() + device.length() > csta_frame_limit) {
            out.append(device_list_frame(cross_reference_id, false, devices));
            devices = str();
        }
        devices.append(device);
    }
    // Runs even when nothing was collected: a domain without extensions yields one frame with an
    // empty list and lastSegment "true", so the receiver still learns that the list is complete.
    out.append(device_list_frame(cross_reference_id, true, devices));
    return out;
}

str csta_get_switching_function_devices(const str& header, int domain)
{
    // One random id serves both the response and the frames behind it; the receiver matches the
    // list to its request by it.
    str id = random_string(20);
    str out = csta_frame(csta_invoke_id(header),
                         str::format("%s<GetSwitchingFunctionDevicesResponse xmlns=\"%s\"><serviceCrossRefID>%s"
                                     "</serviceCrossRefID></GetSwitchingFunctionDevicesResponse>",
                                     csta_declaration_lower, csta_ed4_namespace, id));
    // The response has to come first in the bytes sent, because it introduces the id that the list
    // frames carry.
    out.append(csta_device_list(id, domain));
    return out;
}

// The phone's id: the account's address, with ";instance=" and the instance
// without its "<urn:uuid:" and ">" when the registration carries one.
static str physical_device_id(const str& address, int registration)
{
    str instance = registrations.get(registration, column::instance);
    if (instance.empty())
        return address;
    // "<urn:uuid:" is 10 characters and the closing ">" one more, hence the start at 10 and the
    // length less 11. A stored instance of 47 characters leaves the 36 of the UUID. This relies on
    // the registration holding the instance in that form.
    return str::format("%s;instance=%s", address, instance.substr(10, instance.length() - 11));
}

static str logical_device_body(int account)
{
    // The empty second argument names no particular subscription. The result decides three parts
    // of the reply: hasPhysicalElement, the list of physical devices and appearanceAddressable.
    std::set<int> phones = find_subscriptions(account, str());
    bool physical = !phones.empty();
    str address = get_account_address(account);
    str others;
    bool own_brand = false;
    // One deviceID for each registration, so an extension with two phones lists two entries that
    // share the address and differ in their instance.
    for (int row : phones) {
        others.append(wrapped("deviceID", xml_escape(physical_device_id(address, row))));
        // One matching phone is enough to set the flag for the whole device; the others do not
        // clear it. The comparison looks at the first four characters of the user agent.
        if (registrations.get(row, column::user_agent).left(4) == "orva")
            own_brand = true;
    }
    str services = wrapped("callControlServList",
                           empty_elements({"acceptCall", "alternateCall", "answerCall", "callBack", "clearConnection",
                                           "consultationCall", "holdCall", "makeCall", "reconnectCall",
                                           "retrieveCall"}, true));
    services.append("<callAssociatedServList></callAssociatedServList>");
    services.append(wrapped("logicalServList",
                            empty_elements({"getDoNotDisturb", "getForwarding", "setDoNotDisturb", "setForwarding"},
                                           true)));
    str events = wrapped("callControlEvtsList",
                         empty_elements({"connectionCleared", "delivered", "established", "held", "offered",
                                         "originated", "serviceInitiated"}, true));
    events.append("<callAssociatedEvtsList></callAssociatedEvtsList>");
    events.append(wrapped("logicalEvtsList", empty_elements({"doNotDisturb", "forwarding"}, true)));
    str body = str::format("%s<GetLogicalDeviceInformationResponse xmlns=\"%s\">  <deviceCategory>station"
                           "</deviceCategory><hasPhysicalElement>%s</hasPhysicalElement>",
                           csta_declaration_lower, csta_ed4_namespace, physical ? "true" : "false");
    body.append(wrapped("logDevServList", services));
    body.append(wrapped("logDevEvtsList", events));
    // Stands beside the logical-device events rather than inside them; these are the two events
    // that csta_service_body builds.
    body.append(wrapped("deviceMaintEvtsList", empty_elements({"backInService", "outOfService"}, true)));
    body.append(wrapped("otherPhysicalDeviceList", others));
    body.append(str::format("<appearanceAddressable>%s</appearanceAddressable><appearanceType>selectedStandard"
                            "</appearanceType></GetLogicalDeviceInformationResponse>",
                            own_brand ? "true" : "false"));
    return body;
}

str csta_get_logical_device_information(const str& header, const str& content, int domain)
{
    expect_ctrl_run_mutex();
    std::map<str, str> parameters;
    csta_read_parameters(content, parameters);
    int account = find_account_by_address(csta_parameter(parameters, "device"), false);
    // An unknown device and one of another domain get the same error, so a session limited to a
    // domain cannot tell them apart. Domain 0 lifts the limit.
    if (account == 0 || (domain != 0 && get_account_domain(account) != domain))
        return csta_error_reply_frame(header, "invalidDeviceID");
    return csta_frame(csta_invoke_id(header), logical_device_body(account));
}
