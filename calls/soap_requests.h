// calls/soap_requests.h -- the SOAP requests that call scripts post to
// external applications: a calling-card web service, an IVR node's
// application, an ACD queue's welcome application.
// Owns:    nothing: the builders keep no state.
// Lock:    none; they read no table.
// Runs on: any thread.
//
// Each builder returns a whole SOAP 1.1 envelope (soap_envelope, the bus's
// own) around one "sns:" element whose fields follow in a fixed order. Every
// field is XML-escaped after bytes that cannot stand in an XML document are
// replaced: the values come from SIP headers, DTMF and configured columns,
// and the receiving application must never see an element we did not write
// or a document its parser refuses. Fields said to be optional are left out
// when empty.
#pragma once

#include "runtime/str.h"

// One call waiting in an ACD queue, as the queue announces it.
struct acd_welcome_element {
    str call_id;
    str from;
    str to;
    str state;       // the queue's state word for the call
    str extension;   // optional: the extension serving the call
    int duration = 0;   // seconds waited so far
    str agent;       // optional
    str reason;      // optional
};

// CallingCardLogin: CallID, UniqueID, Account, From, To.
str soap_calling_card_login(const str& call_id, const str& unique_id, const str& account, const str& from,
                            const str& to);

// CallingCardCredit: CallID, UniqueID, Account, From, To, Destination, then
// Parameter1..3, each only when set.
str soap_calling_card_credit(const str& call_id, const str& unique_id, const str& account,
                             const str& destination, const str& from, const str& to, const str& parameter1,
                             const str& parameter2, const str& parameter3);

// CallingCardCDR: CallID, UniqueID, From, To, Destination, then Duration when
// set. No script posts it yet; the layout is fixed for the services that
// expect it.
str soap_calling_card_cdr(const str& call_id, const str& unique_id, const str& destination, const str& from,
                          const str& to, const str& duration);

// IVRInput: CallID, Output, From, To, IpAdr.
str soap_ivr_input(const str& call_id, const str& output, const str& from, const str& to,
                   const str& ip_address);

// ACDAvailable: CallID, From, To, Queue, Agent. No script posts it yet.
str soap_acd_available(const str& call_id, const str& queue, const str& agent, const str& from, const str& to);

// ACDWelcome: Queue, then one Element with CallID, From, To, Duration (decimal),
// State, then Extension, Agent and Reason, each only when set.
str soap_acd_welcome(const str& queue, const acd_welcome_element& element);
