// web/csta_input.cpp -- the CSTA requests of a web connection: each message is
// an 8-byte frame header (two zero bytes, the frame's 16-bit big-endian
// length, a 4-character invoke id) and one XML document; a client that sends
// bare XML ('<' first) has no header. A framed message is handled once the
// whole frame is there, however the bytes arrive.
#include "runtime/log.h"
#include "runtime/xml.h"
#include "web/http_request.h"
#include "web/web_hooks.h"

// The request names with a handler, in the order of comparison.
static const char* const csta_request_names[] = {
    "StartApplicationSession", "StopApplicationSession", "ResetApplicationSessionTimer",
    "GetSwitchingFunctionCaps", "GetLogicalDeviceInformation", "GetCSTAFeatures", "SnapshotDevice",
    "GetSwitchingFunctionDevices", "MonitorStart", "MonitorStop", "AlternateCall", "AnswerCall",
    "ClearConnection", "ConsultationCall", "DeflectCall", "GenerateDigits", "HoldCall", "MakeCall",
    "ReconnectCall", "RetrieveCall", "SingleStepTransferCall", "TransferCall", "GetMessageWaitingIndicator",
    "SetMessageWaitingIndicator", "GetDoNotDisturb", "SetDoNotDisturb", "GetForwarding", "SetForwarding",
    "DirectedPickupCall",
};

static bool is_known_csta_request(const str& name)
{
    for (const char* known : csta_request_names)
        if (name.equals_nocase(known))
            return true;
    return false;
}

// The invoke id that answers to a request sent without a frame header.
static const char* const bare_request_header = "\0\0\0\x08"
                                               "0000";

// The request element of an XML document: declarations and comments before
// it are skipped. Empty when the document holds no complete element.
static str request_element(str document)
{
    for (;;) {
        document = document.trim_left(str(" \t\r\n"));
        str item = xml_first_element(document);
        if (item.empty())
            return str();
        int second = item.at(1);
        if (second != '?' && second != '!')
            return item;
    }
}

static void answer_csta_request(http_request& request, const str& header, const str& element)
{
    xml_tag tag(element, 0);
    str name = tag.name();
    int colon = name.find(str(":"));
    if (colon >= 0)
        name = name.substr(colon + 1);
    if (name.empty())
        return;
    str reply;
    if (is_known_csta_request(name)) {
        reply = web_csta_request(request, name, header, tag.content());
    } else {
        if (log_enabled(5, 6))
            log_message(5, 6, str::format("Unsupported CSTA request %s", name), str::null);
        reply = web_csta_error_reply(header, tag.content());
    }
    if (!reply.empty())
        request.send(reply);
}

void http_request::handle_csta_input()
{
    for (;;) {
        str header, document;
        // Blanks between bare documents may come in a later read than the
        // document before them; a frame header never begins with one.
        input = input.trim_left(str(" \t\r\n"));
        if (input.empty())
            return;
        if (input.at(0) == '<') {
            // Bare XML: the message is its request element.
            document = request_element(input);
            if (document.empty()) {
                // An element that never ends must not hold the connection's
                // memory without bound.
                if (input.length() > size_limit) {
                    if (log_enabled(5, 4))
                        log_message(5, 4, str::format("CSTA request from %s over %d bytes, closing connection",
                                                      peer_text(), size_limit), str::null);
                    input.clear();
                    close_after_sending = true;
                }
                return;
            }
            int at = input.find(document);
            input = input.substr(at + document.length()).trim_left(str(" \t\r\n"));
            header = str(bare_request_header, 8);
        } else {
            if (input.length() < 8)
                return;
            int length = input.at(2) * 256 + input.at(3);
            if (length < 8) {
                if (log_enabled(5, 4))
                    log_message(5, 4, str::format("Unusable CSTA frame length from %s, closing connection",
                                                  peer_text()), str::null);
                input.clear();
                close_after_sending = true;
                return;
            }
            if (input.length() < length)
                return;
            header = input.left(8);
            document = request_element(input.substr(8, length - 8));
            input = input.substr(length);
        }
        if (!document.empty())
            answer_csta_request(*this, header, document);
        if (input.empty())
            return;
    }
}
