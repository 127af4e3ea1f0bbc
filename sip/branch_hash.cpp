// sip/branch_hash.cpp -- the branch token (see the header).
#include "sip/branch_hash.h"

#include "runtime/protocol_words.h"
#include "security/md5.h"

// Hashes one joined text, such as "id1 b7 7INVITE" for Call-ID id1, branch b7 and CSeq 7; without
// a Via or branch it is "id1 7INVITE".
str branch_hash(const sip_packet& message)
{
    str text = message.call_id;
    text += ' ';
    if (!message.vias.empty()) {
        str branch = get_header_param(message.vias.front(), c_branch);
        text += branch;
        if (!branch.empty())
            text += ' ';
    }
    text += str((unsigned)message.cseq, 1);
    text += message.ack_of_invite ? m_invite : message.method;
    return md5_hex(text);
}
