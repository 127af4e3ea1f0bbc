// standins/web_hooks.cpp -- the stand-ins of the web server's hook table (see
// the header).
#include "standins/web_hooks.h"

#include "standins/standin_log.h"
#include "web/web_hooks.h"

// Frames CSTA XML messages and supplies the hook entries that refuse CSTA requests. A request is
// logged, then standin_csta_error_reply wraps a fixed error document with csta_frame.
str csta_frame(const str& invoke_id, const str& xml)
{
    // The length includes the 8 bytes before the XML, high byte first: 300 bytes of XML give 308,
    // stored as 1 and 52.
    int length = 8 + xml.length();
    str frame = str((u8)0, (u8)0, (u8)((length >> 8) & 0xFF), (u8)(length & 0xFF));
    frame.append(invoke_id.left(4));
    frame.append(xml);
    return frame;
}

static str standin_csta_error_reply(const str& header, const str&)
{
    // The invoke ID sits at offset 4, where csta_frame writes it, so the reply carries the
    // request's own ID.
    return csta_frame(header.substr(4, 4),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CSTAErrorCode "
                      "xmlns=\"http://www.ecma-international.org/standards/ecma-323/csta/ed4\"><operation>"
                      "serviceNotSupported</operation></CSTAErrorCode>");
}

static str standin_csta_request(http_request&, const str&, const str& header, const str& content)
{
    standin_called("csta request");
    return standin_csta_error_reply(header, content);
}

web_hook_table web_standin_entries()
{
    web_hook_table standins = {};
    standins.csta_request = standin_csta_request;
    standins.csta_error_reply = standin_csta_error_reply;
    return standins;
}
