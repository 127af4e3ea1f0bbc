// starcodes/starcode_lists.cpp -- the white and black lists of an
// extension: the last caller put on one by a star code (see
// starcode_script.h). A list entry is an `adrbook` row of the extension
// whose `type` is the list word.
//
// The last caller is taken from the newest call record of the account that
// it received: a record of a call the account placed itself (its leg came
// in, `o` "in", like the star-code call before) names the account as the
// caller and is passed over.
#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "sip/name_addr.h"
#include "starcodes/starcode_script.h"

bool add_last_caller_to_list(starcode& script, int account_id, const str& list_word)
{
    str account_text(account_id, 0);
    int record = 0;
    for (int row : cdre.select_rows(column::u, account_text, 0x7fffffff, 0, true)) {
        if (cdre.get(row, column::o) != "in") {
            record = row;
            break;
        }
    }
    if (record == 0)
        return false;
    name_addr from(cdre.get(record, column::f));
    if (is_anonymous_uri(from))
        return false;
    str number = from.uri().user();
    script.digits() = number;
    int row = adrbook.find_row_2(column::number, number, column::user, account_text);
    if (row == 0) {
        row = adrbook.new_row(false);
        if (row == 0)
            return false;
        adrbook.set(row, column::domain, str(get_account_domain(account_id), 0), false, false);
        adrbook.set(row, column::user, account_text, false, false);
        adrbook.set(row, column::number, number, false, false);
        adrbook.set(row, column::display_number, number, false, false);
    }
    adrbook.set(row, column::type, list_word, false, false);
    adrbook.write_row(row, true);
    return true;
}
