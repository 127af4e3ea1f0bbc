// registrar/dialog_info_body.cpp -- dialog-info documents (see the header).
#include "registrar/dialog_info_body.h"

#include "runtime/xml.h"
#include "sip/name_addr.h"

// Builds dialog-info XML by joining text, from a single party up to the whole document. dialog_xml
// picks the confirmed or the early form by the dialog's state word, and make_dialog_info wraps the
// elements it is given. Outside text is cleaned and escaped where it is inserted, so finished
// elements must not be escaped again.
str xml_document_text(const str& text)
{
    return xml_escape(xml_valid_chars(text));
}

str xml_document_attribute(const str& text)
{
    return xml_quote_attribute(xml_valid_chars(text));
}

str dialog_party_xml(const str& party, const str& display, bool on_hold)
{
    // Only the URI of the party is used; a display name inside it is dropped in favour of the
    // separate display argument.
    str uri = xml_document_text(name_addr(party).uri().get_text());
    str out = "<identity display=\"";
    out += xml_document_text(display);
    out += "\">";
    out += uri;
    out += "</identity><target uri=\"";
    out += uri;
    // On hold the target element stays open to hold the param child; otherwise it closes itself.
    out += on_hold ? "\"><param pname=\"sip.rendering\" pval=\"no\"/></target>" : "\"/>";
    return out;
}

// One party inside its wrapper element ("local" or "remote").
static void append_party(str& out, const char* element, const str& party, const str& display, bool on_hold)
{
    out += str::format("<%s>", element);
    out += dialog_party_xml(party, display, on_hold);
    out += str::format("</%s>", element);
}

str dialog_element_xml(bool on_hold, const str& call_id, const str& direction, const str& from, const str& to,
                       const str& from_display, const str& to_display)
{
    str out = "<dialog id=\"dummy\"";
    if (!call_id.empty()) {
        // xml_document_attribute brings its own quotes, so none are written here.
        out += " call-id=";
        out += xml_document_attribute(call_id);
    }
    if (!direction.empty()) {
        out += " direction=";
        out += xml_document_attribute(direction);
    }
    out += "><state>confirmed</state>";
    bool recipient = direction == c_dialog_recipient;
    // The from party always comes first; the direction says on which side.
    if (!from.empty())
        append_party(out, recipient ? "remote" : "local", from, from_display, on_hold);
    // An empty party leaves out its whole wrapper element, not just its content.
    if (!to.empty())
        append_party(out, recipient ? "local" : "remote", to, to_display, on_hold);
    out += "</dialog>";
    return out;
}

// An early dialog that the watcher may pick up.
static str early_dialog_xml(const account_dialog& d)
{
    str call_id = xml_document_attribute(d.call_id);
    str from = xml_document_text(d.from);
    str to = xml_document_text(d.to);
    // The direction is fixed, whatever d.direction says, so from is the remote side. The parties
    // go in unparsed and must already be bare URIs, as set_dialog_parties leaves them.
    return str::format("<dialog id=%s call-id=%s direction=\"recipient\"><state>early</state><remote><identity "
                       "display=\"%s\">%s</identity><target uri=\"%s\"/></remote><local><identity "
                       "display=\"%s\">%s</identity><target uri=\"%s\"/></local></dialog>\r\n",
                       call_id, call_id, xml_document_text(d.from_display), from, from, xml_document_text(d.to_display), to, to);
}

str dialog_xml(const account_dialog& dialog)
{
    if (dialog.state == c_dialog_on || dialog.state == c_dialog_hold)
        return dialog_element_xml(dialog.state == c_dialog_hold, dialog.call_id, dialog.direction, dialog.from,
                                  dialog.to, dialog.from_display, dialog.to_display);
    if (dialog.state == c_dialog_pickup)
        return early_dialog_xml(dialog);
    // "off" and an unset state end here and add no element.
    return str();
}

str make_dialog_info(int version, const str& entity, const str& inner)
{
    str out = "<?xml version=\"1.0\"?>\r\n<dialog-info xmlns=\"urn:ietf:params:xml:ns:dialog-info\" version=\"";
    out += str(version, 0);
    out += "\" state=\"full\" entity=\"";
    out += xml_document_text(entity);
    out += "\">";
    // Inserted as it stands: inner must already be well-formed XML.
    out += inner;
    out += "</dialog-info>\r\n";
    return out;
}
