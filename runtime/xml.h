// runtime/xml.h -- the small, lenient XML element parser and writer used for
// all of the system's XML (pbx.xml, rows, SOAP and CSTA, built-in documents).
// Owns:    the five entity texts (built at start-up, read only).
// Lock:    none.
// Runs on: any thread, on its own str values.
//
// Not a validating parser: an element is cut out of a text by counting angle
// brackets, its name and attribute pieces are read, and everything between the
// opening and the closing tag is kept raw. Callers descend level by level with
// xml_next_element; nothing is copied into a tree. Entities are decoded only
// when text() or attribute() is asked for.
#pragma once

#include <list>

#include "runtime/str.h"

class xml_tag {
public:
    str tag_name;               // as written, namespace prefix included; empty when nothing parsed
    std::list<str> attributes;  // pieces of the opening tag as written: name="escaped value"
    str raw_content;            // between the opening and the closing tag, unescaped

    // Mode 1: a document; declarations, comments and stray closing tags before
    // the first named element are skipped. Any other mode: one element.
    xml_tag(const str& text, int mode);
    // An empty element to fill and write; the flag is always false (no indenting).
    explicit xml_tag(bool indent);
    // An element holding the escaped text, without attributes.
    xml_tag(const str& name, const str& text);

    void parse(const str& element_text);

    str name() const { return tag_name; }
    str content() const { return raw_content; }
    // The content with entities decoded.
    str text() const;
    // The value of the first piece whose part before '=' equals name exactly,
    // unquoted and decoded; str::null when there is none.
    str attribute(const str& name) const;

    void set_name(const str& name) { tag_name = name; }
    void add_attribute(const str& name, const str& value);
    void add_child(const xml_tag& child);
    // str::null when the name is empty; with_declaration puts the utf-8 XML
    // declaration and CR LF first.
    str to_text(bool with_declaration) const;
};

// The root element of a document (declarations and comments before it
// skipped), which must be complete: a truncated file has no end tag, and
// reading half of it would silently drop the rest. False when there is no
// complete named element; out_root then holds nothing or a part.
bool xml_document_root(const str& text, xml_tag& out_root);

// One element piece read in place, in block offsets of its text: what
// xml_tag::parse reads, for readers that make no handles. tag is false when
// the piece holds no start tag ('<' after blanks, not "<?" or "<!"); the name
// is as written (empty for "< >"); the attributes run from after the name's
// blanks to where the start tag ends; the content from the end of the start
// tag to the piece's last '<' (empty when there is none).
struct xml_piece {
    bool tag = false;
    int name_from = 0, name_to = 0;
    int attributes_from = 0, attributes_to = 0;
    int content_from = 0, content_to = 0;
};
void xml_read_piece(const char* b, int from, int to, xml_piece& out);

// Block offset one past the '>' that ends the first complete element in the
// bytes b[from, to), or -1. The depth counts "<x", "<?" and "<!" up and "</"
// down; '>' after '/', '?' or '-' closes a level itself. A comment
// ("<!--" to "-->") is one unit: the brackets inside it do not count.
int xml_element_end(const char* b, int from, int to);

// Cuts the first complete element (with any text before it) off the front of
// text; when there is none, returns the whole text and empties it.
str xml_next_element(str& text);
// The same cut, but str::null and text unchanged when no element is complete.
str xml_first_element(str& text);

// &apos; &quot; &amp; &lt; &gt; (and &aquot;) decoded once, left to right;
// anything else (numeric references too) stays.
str xml_unescape(const str& text);
// ' " & < > replaced by their entities.
str xml_escape(const str& text);
// The entity xml_escape writes for byte c (with the apostrophe), else null.
const char* xml_entity_of(char c);
// The text with every byte that cannot stand in an XML 1.0 document replaced
// by '?': control characters other than tab, CR and LF, and bytes outside a
// well-formed UTF-8 sequence of an XML character (overlong forms,
// surrogates, U+FFFE, U+FFFF and code points above U+10FFFF included).
// Text from outside goes through it before it is escaped into a document.
str xml_valid_chars(const str& text);
// The value in double quotes with & < > and " always escaped, so any value
// survives a write and a read byte for byte.
str xml_quote_attribute(const str& value);
// Quotes (double or single) removed, then decoded when it holds '&';
// str::null for an empty value; other values unchanged.
str xml_unquote_attribute(const str& value);
