// standins/unbuilt_web_files.cpp -- the answer for unbuilt files until their
// parts land (see the header).
#include "standins/unbuilt_web_files.h"

unbuilt_web_answer answer_unbuilt_web_file(const str& file)
{
    return unbuilt_web_answer{"404 Not Found", "File " + file + " not found"};
}
