// runtime/files_io.h -- the byte loop shared by the file helpers (private to
// runtime/files*.cpp).
#pragma once

// Reads or writes exactly length bytes, going on after EINTR; false on an
// error or an early end of file.
bool file_io_all(int fd, char* data, int length, bool writing);
