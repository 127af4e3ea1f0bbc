// apis/csta_frames.cpp -- CSTA frames, error replies and parameters (see the
// header).
#include "apis/csta_frames.h"

#include "corebus/bus_envelope.h"
#include "runtime/xml.h"

const char* const csta_ed4_namespace = "http://www.ecma-international.org/standards/ecma-323/csta/ed4";
const char* const csta_ed3_namespace = "http://www.ecma-international.org/standards/ecma-323/csta/ed3";
// The text carries a closing quote and a second attribute and leaves its own last quote open, so
// it only forms valid XML when a format puts it between the quotes of xmlns="%s".
const char* const csta_session_namespace =
    "http://www.ecma-international.org/standards/ecma-354/appl_session\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance";
const char* const csta_declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const char* const csta_declaration_lower = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
const char* const csta_event_invoke_id = "9999";

// Containers nest parameters only this deep; deeper elements are not read.
static const int parameter_depth = 4;

str csta_frame(const str& invoke_id, const str& xml)
{
    // The length counts the 8 header bytes too: 300 bytes of XML give 308, or 0x0134, so the frame
    // begins 00 00 01 34. Two bytes hold the length, so callers must stay within csta_frame_limit.
    int length = 8 + xml.length();
    str frame = str((u8)0, (u8)0, (u8)((length >> 8) & 0xFF), (u8)(length & 0xFF));
    // A short id is filled up on the right, "12" becoming "1200", so the XML starts at offset 8
    // whatever the caller passed.
    str id = invoke_id.left(4);
    while (id.length() < 4)
        id.append('0');
    frame.append(id);
    frame.append(xml);
    return frame;
}

str csta_invoke_id(const str& header)
{
    return header.substr(4, 4);
}

str csta_error_reply_frame(const str& header, const str& value)
{
    return csta_frame(csta_invoke_id(header), str::format("%s<CSTAErrorCode xmlns=\"%s\"><operation>%s</operation>"
                                                          "</CSTAErrorCode>",
                                                          csta_declaration, csta_ed4_namespace, value));
}

str csta_positive_reply_frame(const str& header, const char* element)
{
    return csta_frame(csta_invoke_id(header),
                      str::format("%s<%s xmlns=\"%s\"/>", csta_declaration, element, csta_ed4_namespace));
}

// Reads one level of siblings, then recurses into containers. The content is taken by value
// because the loop uses it up: xml_first_element has to take each element off its front, or the
// loop would not end.
static void read_level(str content, int depth, std::map<str, str>& out)
{
    while (!content.empty()) {
        str piece = xml_first_element(content);
        if (piece.empty())
            return;
        xml_tag tag(piece, 0);
        str name = xml_local_name(tag.name()).to_lower();
        if (name.empty())
            continue;
        // A container is stored under its own name before its children are read, so a nested
        // element counts as later: <a>1</a><b><a>2</a></b> leaves "2" for a.
        out[name] = tag.text();
        // Depths 0 to 3 are read; at depth 3 the sum reaches 4 and the descent stops.
        if (depth + 1 < parameter_depth && tag.content().contains('<'))
            read_level(tag.content(), depth + 1, out);
    }
}

void csta_read_parameters(const str& content, std::map<str, str>& out)
{
    read_level(content, 0, out);
}

str csta_parameter(const std::map<str, str>& parameters, const char* name)
{
    auto it = parameters.find(str(name));
    return it == parameters.end() ? str() : it->second;
}
