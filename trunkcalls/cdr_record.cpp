// trunkcalls/cdr_record.cpp -- gathering the texts of one ending leg's record.
#include "trunkcalls/cdr_record.h"

#include <cstring>

#include "accounts/account_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"

namespace {

// Builds a call record from the tables: the texts of a leg and its call object are read into
// temporary cells, joined in one block, and handed out as slices of it. One static table pairs
// each column with the record field it fills, and both the reading and the slicing follow its
// order. Ids, direction and talk time are then derived from the finished fields. The small
// functions at the top turn single values into printable text and touch no table.
const str word_true = "true";
const str word_in = "in";
const str word_out = "out";
const str letter_in = "I";
const str letter_out = "O";

// The table pointer also chooses the row: a cell from cobjs is read at the call object, one from
// legs at the leg.
struct source_cell {
    table* from;       // cobjs or legs
    const char* column;
    str cdr_record::*field;
};

// The cells a record prints, in the order they are joined into its block.
const source_cell record_cells[] = {
    {&cobjs, "id", &cdr_record::primary_call_id}, {&cobjs, "from", &cdr_record::from},
    {&cobjs, "to", &cdr_record::to},              {&cobjs, "domain", &cdr_record::domain},
    {&cobjs, "cmc", &cdr_record::cmc},            {&cobjs, "lang", &cdr_record::lang},
    {&cobjs, "iu", &cdr_record::iu},              {&cobjs, "ia", &cdr_record::ia},
    {&cobjs, "ss", &cdr_record::ss},              {&cobjs, "dw", &cdr_record::dw},
    {&cobjs, "dr", &cdr_record::dr},              {&cobjs, "dh", &cdr_record::dh},
    {&cobjs, "tr", &cdr_record::tr},              {&legs, "cid", &cdr_record::call_id},
    {&legs, "trunk", &cdr_record::trunk},         {&legs, "ext", &cdr_record::ext},
    {&legs, "start", &cdr_record::start},         {&legs, "connect", &cdr_record::connect},
    {&legs, "to", &cdr_record::leg_to},           {&legs, "cr", &cdr_record::remote},
    {&legs, "cu", &cdr_record::cu},               {&legs, "cc", &cdr_record::cost},
    {&legs, "source", &cdr_record::source},       {&legs, "rec", &cdr_record::rec},
    {&legs, "stat", &cdr_record::stat},           {&legs, "type", &cdr_record::type},
};
// Taken from the table itself, so an added entry enlarges the arrays and loops of
// gather_cdr_record without further changes.
const int record_cell_count = (int)(sizeof(record_cells) / sizeof(record_cells[0]));

// The account's name, empty for none (0 or an empty cell).
str account_name_of(const str& account_text)
{
    int account = account_text.to_int();
    return account == 0 ? str() : get_account_name(account);
}

}  // namespace

unsigned cdr_seconds(const str& time_text)
{
    // The fraction is cut off, not rounded: "12.75" gives 12.
    return time_text.field(0, '.').to_uint();
}

str cdr_duration_text(unsigned seconds)
{
    // Minutes and seconds are padded to two digits; hours run on past a day. 45296 gives
    // "12:34:56", 90000 gives "25:00:00".
    return str::format("%u:%s:%s", seconds / 3600, str((int)(seconds / 60 % 60), 2), str((int)(seconds % 60), 2));
}

str cdr_single_line(const str& value)
{
    // The usual text without a line break goes back before the character loop.
    if (!value.contains('\r') && !value.contains('\n'))
        return value;
    str out = value;
    for (int i = 0; i < out.length(); i++)
        if (out.at(i) == '\r' || out.at(i) == '\n')
            out.set_char(i, ' ');
    // Each character is replaced singly, so the length stays the same and a CR LF pair becomes two
    // blanks.
    return out;
}

str cdr_rounded_seconds(const str& milliseconds)
{
    // No value stays distinct from a measured 0.
    if (milliseconds.empty())
        return str();
    // Halves round up: 1499 gives 1, 1500 gives 2.
    return str((unsigned)((milliseconds.to_uint() + 500u) / 1000u), 0);
}

void gather_cdr_record(int call_object, int leg, const walltime& now, cdr_record& out)
{
    expect_ctrl_run_mutex();
    out.call_object = call_object;
    out.leg = leg;
    // The three extra cells hold the end time, the local party and who took the call, in that
    // order.
    str cells[record_cell_count + 3];
    for (int i = 0; i < record_cell_count; i++) {
        const source_cell& c = record_cells[i];
        cells[i] = c.from->get(c.from == &cobjs ? call_object : leg, c.column);
    }
    cells[record_cell_count] = now.to_text();
    // The account names need the leg's `cu` and the call's `ia`, read above.
    cells[record_cell_count + 1] = account_name_of(legs.get(leg, column::cu));
    cells[record_cell_count + 2] = account_name_of(cobjs.get(call_object, column::ia));
    int length = 0;
    for (const str& cell : cells)
        length += cell.length();
    str block(nullptr, length);
    // With no text at all there is no buffer; the copy loop then skips every cell, so the null
    // pointer is not used.
    char* bytes = length > 0 ? block.buffer() : nullptr;
    // One offset more than there are cells: the last marks the end of the block, so each length is
    // the next offset minus its own. Cell lengths 3, 0 and 2 give offsets 0, 3, 3 and 5.
    int offsets[record_cell_count + 4];
    int at = 0;
    for (int i = 0; i < record_cell_count + 3; i++) {
        offsets[i] = at;
        if (!cells[i].empty())
            memcpy(bytes + at, cells[i].data(), (size_t)cells[i].length());
        at += cells[i].length();
    }
    offsets[record_cell_count + 3] = at;
    for (int i = 0; i < record_cell_count; i++)
        out.*record_cells[i].field = block.substr(offsets[i], offsets[i + 1] - offsets[i]);
    out.end = block.substr(offsets[record_cell_count], offsets[record_cell_count + 1] - offsets[record_cell_count]);
    out.local_party = block.substr(offsets[record_cell_count + 1],
                                   offsets[record_cell_count + 2] - offsets[record_cell_count + 1]);
    out.taken_by = block.substr(offsets[record_cell_count + 2],
                                offsets[record_cell_count + 3] - offsets[record_cell_count + 2]);

    // A trunk cell holding a word gives 0, and write_leg_cdr then writes no `cdrt` row.
    out.trunk_id = out.trunk.is_number() ? out.trunk.to_int() : 0;
    out.extension_id = out.ext.is_number() ? out.ext.to_int() : 0;
    out.domain_id = out.domain.to_int();
    // Whatever is not exactly "true", an empty cell included, counts as outbound.
    out.inbound = legs.get(leg, column::inbound) == word_true;
    out.direction_word = out.inbound ? word_in : word_out;
    out.direction_letter = out.inbound ? letter_in : letter_out;
    // Set here as well, so that a record object used twice does not keep an earlier talk time.
    out.talk_seconds = 0;
    if (!out.end.empty() && !out.connect.empty()) {
        // Both times lose their fraction before the subtraction: answered at 10.9 and ended at
        // 12.1 counts as 2 seconds.
        unsigned end_seconds = cdr_seconds(out.end);
        unsigned connect_seconds = cdr_seconds(out.connect);
        // A clock set back while the leg talked gives no negative time.
        if (end_seconds > connect_seconds)
            out.talk_seconds = end_seconds - connect_seconds;
    }
}
