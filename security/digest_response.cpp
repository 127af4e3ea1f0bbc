// security/digest_response.cpp -- RFC 2617 request-digest without MD5-sess.
#include "security/digest_response.h"

#include "security/md5.h"

// Computes the Digest response from two inner MD5 hex texts and the nonce, feeding the outer hash
// piece by piece rather than joining one long string.
static const str colon(":");

str compute_digest_response(const str& nonce, const str& user, const str& realm, const str& password,
                            const str& method, const str& uri, const str& qop, const str& nc,
                            const str& cnonce)
{
    str ha1 = md5_hex(user + colon + realm + colon + password);
    str ha2 = md5_hex(method + colon + uri);
    md5_context ctx;
    md5_update(ctx, ha1);
    md5_update(ctx, colon);
    md5_update(ctx, nonce);
    md5_update(ctx, colon);
    // Without qop the hashed text is HA1:nonce:HA2; with it, HA1:nonce:nc:cnonce:qop:HA2.
    if (!qop.empty()) {
        md5_update(ctx, nc);
        md5_update(ctx, colon);
        md5_update(ctx, cnonce);
        md5_update(ctx, colon);
        md5_update(ctx, qop);
        md5_update(ctx, colon);
    }
    md5_update(ctx, ha2);
    return md5_final_hex(ctx);
}
