// calls/call_script.cpp -- loading and writing back the script columns of a
// call object (see the header).
#include "calls/call_script.h"

#include "db/column_names.h"
#include "db/schema.h"

// In the order of column_value.
static const char* const script_columns[] = {column::leg, column::iu, column::is, column::if_,
                                              column::i1,  column::i2, column::i3, column::i4,
                                              column::i5,  column::i6, column::i7, column::ia};

// The index follows script_columns, so an entry moved there must move here too; columns 4 to 10
// are values[0] to values[6], as 4 - 4 = 0 and 10 - 4 = 6.
str* call_script::column_value(int column)
{
    switch (column) {
    case 0: return &leg;
    case 1: return &account;
    case 2: return &state;
    case 3: return &prompt;
    case 11: return &argument;
    default: return &values[column - 4];
    }
}

call_script::call_script(int call_object_id) : call_object(call_object_id)
{
    if (!cobjs.has_row(call_object))
        return;
    for (int c = 0; c < column_count; c++) {
        loaded[c] = cobjs.get(call_object, script_columns[c]);
        *column_value(c) = loaded[c];
    }
}

call_script::~call_script()
{
    write_back();
}

void call_script::write_back()
{
    if (call_object == 0 || !cobjs.has_row(call_object))
        return;
    // Compared column by column, so a value that other code put into the row meanwhile survives
    // unless this script changed the same column.
    for (int c = 0; c < column_count; c++) {
        const str& now = *column_value(c);
        if (now == loaded[c])
            continue;
        cobjs.set(call_object, script_columns[c], now, false, false);
        loaded[c] = now;
    }
}

int call_script::hand_over()
{
    int handed = call_object;
    // With 0 here the destructor writes nothing, so changes not yet written are dropped; call
    // write_back() first to keep them.
    call_object = 0;
    return handed;
}
