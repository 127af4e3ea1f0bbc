// Saves three rows of a table again and again until it is killed: the process
// that the kill test of row saves stops with SIGKILL in the middle of a save.
// Usage: db_row_saver <table directory> <value size>
// Every save of a row writes one cell of value-size bytes, all the letter of
// its round, so a whole file is recognisable whatever the round.
#include <cstdlib>
#include <cstring>

#include "db/table.h"

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    table t(true);
    t.set_binary_rows();
    t.add_column("v", false);
    read_table(t, argv[1], 0, 0);
    int size = atoi(argv[2]);
    for (unsigned round = 0;; round++) {
        str value(nullptr, size);
        memset(value.buffer(), 'a' + (int)(round % 26), (size_t)size);
        for (int id = 1; id <= 3; id++)
            t.set(id, "v", value, true, false);
    }
}
