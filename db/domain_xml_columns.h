// db/domain_xml_columns.h -- the pieces of a domain archive's document
// (domain.xml) that are plain table rows: column maps written as child
// elements and read back, the recordings that travel as numbered archive
// members, and the word lists of names and displays.
// Owns:    nothing; results go to the caller's maps.
// Lock:    none of its own; the export and import hold ctrl_run_mutex.
// Runs on: the application threads (the web connection of the request).
//
// The document comes from outside on import: element names only select map
// keys (set_row_values ignores keys that are not columns), and a recording is
// written only to a file name the caller chose, never to one the archive names.
#pragma once

#include <map>
#include <vector>

#include "db/table.h"
#include "runtime/str.h"

// Recording number (decimal text) -> the recording's bytes. A std::map keeps
// the bytewise order in which the members go into the archive.
typedef std::map<str, str> recording_map;
// Archive member name -> content, as read_tar fills it.
typedef std::map<str, str> member_map;

// "<wrapper>", then "<key>escaped value</key>" for each non-empty value in
// bytewise key order, then "</wrapper>"; an empty wrapper writes the column
// elements alone.
str serialize_columns(const row_values& columns, const str& wrapper);

// Empties out_columns, then sets out_columns[name] = decoded text for every
// child element of text, in order (a later element of one name wins).
void parse_columns(const str& text, row_values& out_columns);
// The same, but the children named list_name are not put in the map: their
// raw content is appended to out_list in document order.
void parse_columns_with_list(const str& text, row_values& out_columns, const str& list_name,
                             std::vector<str>& out_list);
void parse_columns_with_lists(const str& text, row_values& out_columns, const str& name1,
                              std::vector<str>& out_list1, const str& name2, std::vector<str>& out_list2);

// A recording a cell names, for the export. An empty name, a name that may
// leave the working directory (absolute, or with a ".." part), or a missing or
// empty file removes the column; otherwise the bytes go into the map under
// the counter's number, the column holds that number and the counter advances.
// True when the recording was taken.
bool export_recording(const str& file_name, const str& column, row_values& columns,
                      recording_map& recordings, int& counter);

// A recording member a cell names, for the import: when the column holds the
// name of a non-empty member, its bytes are written to file_name (chosen by
// the caller, never by the archive) and the column gets file_name. A missing
// or empty member clears the column, so no cell keeps a member number that
// names no file. Nothing happens when the map has no such column. True when
// written.
bool import_recording(const str& column, row_values& columns, const member_map& members,
                      const str& file_name);

// Names and displays travel as space-separated words: each word encodes "%"
// as "%25" and a blank as "%20", and decoding turns every "%" and two
// hexadecimal digits back into the byte (other bytes are kept).
str encode_list_word(const str& word);
str decode_list_word(const str& word);
