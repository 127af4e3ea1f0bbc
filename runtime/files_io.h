// runtime/files_io.h -- the byte loop shared by the file helpers
// (runtime/files*.cpp) and the writers of whole files elsewhere (a new row's
// first file).
#pragma once

// Reads or writes exactly length bytes, going on after EINTR; false on an
// error or an early end of file.
bool file_io_all(int fd, char* data, int length, bool writing);
