// apis/ldap_server.cpp -- the LDAP message loop, bind and unbind (see the
// header).
#include "apis/ldap_server.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/domains.h"
#include "apis/ldap_elements.h"
#include "apis/ldap_search.h"
#include "db/column_names.h"
#include "net/access_list.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "security/secret_compare.h"
#include "web/http_request.h"

namespace {

// Runs one step of an LDAP connection: it cuts the buffered input into messages, answers them in
// order and hands the collected replies back to the web connection. process_ldap_messages checks
// the access list, loads the bound account into a temporary ldap_connection and calls
// ldap_process_input, which passes each message to answer_message for a bind, search or unbind.
// The handlers only append to replies, and the account set by a bind is what later searches in the
// same input, or in a later step, work with.
const int tag_message = 0x30;
const int tag_bind_response = 0x61;
const int tag_simple_credential = 0x80;
const int result_success = 0;
const int result_operations_error = 1;

// The extension named "<domain>\<account>" whose web password is the
// credential; 0 when there is none.
int bind_account(const str& name, const str& credential)
{
    int domain = find_domain(name.field(0, '\\'));
    str account_name = name.field(1, '\\');
    // Without a known domain or with nothing after the backslash the account lookup is not tried,
    // and 0 falls through to the refusal below.
    int account = domain == 0 || account_name.empty() ? 0 : find_account(domain, account_name, false);
    // An empty credential is refused before the comparison; otherwise it could match an extension
    // whose web password is empty.
    if (account == 0 || !is_extension_account(account) || credential.empty())
        return 0;
    return secrets_equal(credential, get_extension_field(account, column::web_pass)) ? account : 0;
}

// One LDAPMessage: its id and operation, dispatched by the operation's low
// four tag bits; anything after the operation is ignored.
void answer_message(ldap_connection& connection, const str& message)
{
    ldap_cursor m{message, 0, message.length()};
    ber_element id, operation;
    // Without both elements there is no operation to answer, so the message is dropped without a
    // reply.
    if (!ldap_next(m, id) || !ldap_next(m, operation))
        return;
    uint64_t message_id = ldap_unsigned(ldap_content(m, id));
    str content = ldap_content(m, operation);
    // The tags 0x60, 0x63 and 0x42 give 0, 3 and 2: bind, search and unbind. An unbind may have no
    // content, so only the other two require some.
    int kind = operation.tag & 0x0F;
    if (kind == 0 && !content.empty())
        ldap_bind_request(connection, message_id, content);
    else if (kind == 3 && !content.empty())
        ldap_search_request(connection, message_id, content);
    else if (kind == 2)
        ldap_unbind_response(connection, message_id);
}

}  // namespace

void ldap_process_input(str& input, ldap_connection& connection)
{
    int at = 0;
    for (;;) {
        ber_element message;
        // An element takes at least two bytes, so at grows with every message read, and the loop
        // ends at the latest when the input is used up and the read comes back short.
        int read = ldap_read_element(input, at, input.length(), ldap_max_message, message);
        if (read == ldap_element_too_long) {
            // Messages ahead of this one are already answered, and their replies are still sent
            // before the connection closes.
            connection.close = true;
            break;
        }
        if (read != ldap_element_read)
            break;
        at = message.end;
        // An element with another tag is passed over unanswered, yet at has already moved behind
        // it, so it cannot block the messages that follow.
        if (message.tag == tag_message)
            answer_message(connection, input.substr(message.content, message.length));
    }
    // Drops the consumed front in one cut after the loop, because the offsets in message and at
    // count from the start of the unchanged input.
    input = input.substr(at);
}

void ldap_bind_request(ldap_connection& connection, uint64_t message_id, const str& content)
{
    ldap_cursor c{content, 0, content.length()};
    ber_element version, name, authentication;
    str user, credential;
    if (ldap_next(c, version) && ldap_next(c, name)) {
        user = ldap_content(c, name);
        // Any other authentication choice leaves the credential empty, which bind_account refuses
        // for a named user.
        if (ldap_next(c, authentication) && authentication.tag == tag_simple_credential)
            credential = ldap_content(c, authentication);
    }
    if (log_enabled(14, 6))
        log_message(14, 6, str::format("Received bindRequest for user %s", user), str::null);
    // An anonymous bind (no name, no credential) is no guess: it succeeds,
    // binds no account and leaves the address's count alone.
    if (user.empty() && credential.empty()) {
        // Unlike a failed bind, an anonymous one gives up an account bound earlier on this
        // connection; searches after it return no entries.
        connection.account = 0;
        connection.replies.append(ldap_reply(message_id, tag_bind_response, ldap_result_content(result_success)));
        return;
    }
    int account = bind_account(user, credential);
    // Every refusal counts toward black-listing the address; only a bind
    // that succeeds clears its count.
    register_access_attempt(rtimestamp::now(), connection.peer_address, account != 0, str("ldap"));
    if (account != 0)
        connection.account = account;
    connection.replies.append(ldap_reply(message_id, tag_bind_response,
                                         ldap_result_content(account != 0 ? result_success
                                                                          : result_operations_error)));
}

void ldap_unbind_response(ldap_connection& connection, uint64_t message_id)
{
    connection.replies.append(ldap_reply(message_id, tag_bind_response, ldap_result_content(result_success)));
}

void process_ldap_messages(http_request& request)
{
    expect_ctrl_run_mutex();
    // Listed while the connection was open: its next guess is not taken.
    if (!access_list_allows(request.peer_address())) {
        if (log_enabled(0, 8))
            log_message(0, 8, str::format("Rejecting blacklisted IP address %s", request.peer_text()), str::null);
        request.input.clear();
        request.close_after_sending = true;
        return;
    }
    ldap_connection connection;
    connection.account = request.ldap_state;
    connection.peer_address = request.peer_address();
    connection.peer_text = request.peer_text();
    ldap_process_input(request.input, connection);
    // The ldap_connection lives for this step only; without copying the account back, a bind would
    // be forgotten before a search that arrives with later input.
    request.ldap_state = connection.account;
    if (!connection.replies.empty())
        request.send(connection.replies);
    if (connection.close) {
        if (log_enabled(14, 4))
            log_message(14, 4, str::format("LDAP message from %s longer than %d bytes, closing connection",
                                           connection.peer_text, (int)ldap_max_message), str::null);
        // The oversized message is still at the front of the input, where ldap_process_input
        // stopped; clearing drops it along with whatever came after it.
        request.input.clear();
        request.close_after_sending = true;
    }
}
