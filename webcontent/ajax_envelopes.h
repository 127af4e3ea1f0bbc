// webcontent/ajax_envelopes.h -- the opening and closing texts of the XML
// answers of "ajax.htm": the console envelope (attendant console, the text
// loaders) and the list envelope (every other list).
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
#pragma once

inline constexpr const char* console_envelope_open = "<?xml version=\"1.0\"?>\r\n<resultSet>";
inline constexpr const char* console_envelope_close = "</resultSet>\r\n";
inline constexpr const char* list_envelope_open = "<?xml version=\"1.0\"?>\r\n<ResultSet>";
inline constexpr const char* list_envelope_close = "</ResultSet>\r\n";
