// registrar/dialog_info_body.h -- the dialog-info documents (RFC 4235,
// namespace "urn:ietf:params:xml:ns:dialog-info") that phones read for their
// busy lamp field, rendered from a dialog snapshot.
// Owns:    nothing: pure text building.
// Lock:    none of its own; the callers hold ctrl_run_mutex for the snapshot.
// Runs on: the caller's thread.
//
// Every text that came from outside (displays, URIs, Call-IDs) is escaped, so
// a caller's display name such as  a"<b  cannot break a watcher's document.
#pragma once

#include "registrar/dialog_snapshots.h"
#include "runtime/str.h"

// Text from outside (displays, URIs, Call-IDs, account names) as XML text,
// or as a double-quoted attribute value: bytes that no XML document may hold
// become '?', then the markup characters are escaped.
str xml_document_text(const str& text);
str xml_document_attribute(const str& text);

// The dialog element of one dialog: "on" confirmed, "hold" confirmed with
// the parties' rendering off, "pickup" an early dialog whose id and call-id
// are the Call-ID; empty text for any other state word.
str dialog_xml(const account_dialog& dialog);
// One confirmed dialog element (id "dummy"). A "recipient" dialog puts the
// from party in <remote> and the to party in <local>; any other direction the
// reverse. on_hold adds the sip.rendering parameter "no" to both targets.
str dialog_element_xml(bool on_hold, const str& call_id, const str& direction, const str& from, const str& to,
                       const str& from_display, const str& to_display);
// The identity and target elements of one party (party: a name-addr text).
str dialog_party_xml(const str& party, const str& display, bool on_hold);
// The whole document, always state "full", around the inner dialog elements.
str make_dialog_info(int version, const str& entity, const str& inner);
