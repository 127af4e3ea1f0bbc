// calls/soap_requests.cpp -- the bodies of the SOAP requests to external
// applications (see the header).
#include "calls/soap_requests.h"

#include "calls/command_body.h"
#include "calls/sns_bus.h"
#include "runtime/xml.h"

// A field fit for a document: command_body escapes it, this drops the bytes
// that no escaping can carry (control characters, broken UTF-8).
static str field(const str& value)
{
    // Cleaning has to happen as well as escaping: XML 1.0 forbids a byte such as 0x01 even as a
    // character reference, so a single one in a caller's name would make the whole document
    // unreadable to a parser.
    return xml_valid_chars(value);
}

// Returns the finished text and sends nothing. The work runs from the inside out, as in the other
// builders here: each value is cleaned by field(), command_body assembles the element, and
// soap_envelope wraps the result.
str soap_calling_card_login(const str& call_id, const str& unique_id, const str& account, const str& from,
                            const str& to)
{
    return soap_envelope(command_body("CallingCardLogin")
                             .text("CallID", field(call_id))
                             .text("UniqueID", field(unique_id))
                             .text("Account", field(account))
                             .text("From", field(from))
                             .text("To", field(to))
                             .finish());
}

// The parameters are not in document order: destination comes before from and to here, but is
// written after To. With nine str parameters in a row the compiler cannot notice a swap. The
// optional ones are cleaned before text_if_set sees them, so a Parameter1 made up only of
// forbidden characters counts as empty.
str soap_calling_card_credit(const str& call_id, const str& unique_id, const str& account,
                             const str& destination, const str& from, const str& to, const str& parameter1,
                             const str& parameter2, const str& parameter3)
{
    return soap_envelope(command_body("CallingCardCredit")
                             .text("CallID", field(call_id))
                             .text("UniqueID", field(unique_id))
                             .text("Account", field(account))
                             .text("From", field(from))
                             .text("To", field(to))
                             .text("Destination", field(destination))
                             .text_if_set("Parameter1", field(parameter1))
                             .text_if_set("Parameter2", field(parameter2))
                             .text_if_set("Parameter3", field(parameter3))
                             .finish());
}

// Here destination also precedes from and to in the signature but follows them in the text. The
// duration arrives as text and is cleaned like the other fields, whereas soap_acd_welcome takes
// its duration as a number.
str soap_calling_card_cdr(const str& call_id, const str& unique_id, const str& destination, const str& from,
                          const str& to, const str& duration)
{
    return soap_envelope(command_body("CallingCardCDR")
                             .text("CallID", field(call_id))
                             .text("UniqueID", field(unique_id))
                             .text("From", field(from))
                             .text("To", field(to))
                             .text("Destination", field(destination))
                             .text_if_set("Duration", field(duration))
                             .finish());
}

// The element names are part of the format the external application reads, so they stay as they
// are even where a parameter is spelled differently, as with ip_address and IpAdr.
str soap_ivr_input(const str& call_id, const str& output, const str& from, const str& to,
                   const str& ip_address)
{
    return soap_envelope(command_body("IVRInput")
                             .text("CallID", field(call_id))
                             .text("Output", field(output))
                             .text("From", field(from))
                             .text("To", field(to))
                             .text("IpAdr", field(ip_address))
                             .finish());
}

// queue and agent come before from and to in the signature, but are written after them.
str soap_acd_available(const str& call_id, const str& queue, const str& agent, const str& from, const str& to)
{
    return soap_envelope(command_body("ACDAvailable")
                             .text("CallID", field(call_id))
                             .text("From", field(from))
                             .text("To", field(to))
                             .text("Queue", field(queue))
                             .text("Agent", field(agent))
                             .finish());
}

str soap_acd_welcome(const str& queue, const acd_welcome_element& element)
{
    // Queue stands beside Element, and the fields of the call stand inside it. The open and close
    // calls must stay paired under the same name, and a new field belongs before or after the
    // close depending on whether it describes the call or the queue. Duration skips field()
    // because a number written out has no forbidden characters. One request describes one call.
    return soap_envelope(command_body("ACDWelcome")
                             .text("Queue", field(queue))
                             .open("Element")
                             .text("CallID", field(element.call_id))
                             .text("From", field(element.from))
                             .text("To", field(element.to))
                             .number("Duration", element.duration)
                             .text("State", field(element.state))
                             .text_if_set("Extension", field(element.extension))
                             .text_if_set("Agent", field(element.agent))
                             .text_if_set("Reason", field(element.reason))
                             .close("Element")
                             .finish());
}
