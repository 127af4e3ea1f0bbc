// Saves rows of a table again and again until it is killed: the process that
// the kill tests of row saves stop with SIGKILL in the middle of a save.
// Usage: db_row_saver <table directory> <value size> [new]
// Every save of a row writes one cell of value-size bytes, all the letter of
// its round, so a whole file is recognisable whatever the round. Without
// "new" it saves rows 1 to 3 over and over; with it, it makes a new row each
// round and deletes the one made three rounds before.
#include <cstdlib>
#include <cstring>

#include "db/table.h"

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
        return 2;
    bool new_rows = argc == 4 && strcmp(argv[3], "new") == 0;
    table t(true);
    t.set_binary_rows();
    t.add_column("v", false);
    read_table(t, argv[1], 0, 0);
    int size = atoi(argv[2]);
    for (unsigned round = 0;; round++) {
        str value(nullptr, size);
        memset(value.buffer(), 'a' + (int)(round % 26), (size_t)size);
        if (new_rows) {
            int id = t.new_row(false);
            t.set(id, "v", value, true, false);
            if (id > 3)
                t.delete_row(id - 3);
            continue;
        }
        for (int id = 1; id <= 3; id++)
            t.set(id, "v", value, true, false);
    }
}
