// Normalised XML pull reader over libxml2's text reader, and the helpers that walk
// it. The reader passes on only elements, text, CDATA, white space and end elements,
// and reports every empty element as a start followed by an end, so that callers can
// track nesting by counting starts and ends alone. Documents with a DOCTYPE are
// refused; nothing is fetched from the network and no external entity is loaded.
// Names and values come back as UTF-16 texts owned by the reader, valid until the
// next call that moves it.
#pragma once
#include <cstddef>
#include <cstdint>

// Result codes of the reader (the pull parser's own: 0 success, 1 end of input,
// negative failures).
enum : int32_t {
    XML_S_OK = 0,
    XML_S_FALSE = 1,
    XML_E_FAIL = int32_t(0x80004005u),
    XML_E_UNEXPECTED = int32_t(0x8000FFFFu),
    XML_E_INVALIDARG = int32_t(0x80070057u),
    XML_E_OUTOFMEMORY = int32_t(0x8007000Eu),
    XML_E_FILE_NOT_FOUND = int32_t(0x80070002u),
    XML_E_SYNTAX = int32_t(0xC00CEE01u),         // not well-formed, or the input cannot be read
    XML_E_DTD_PROHIBITED = int32_t(0xC00CEE3Au),  // the document has a DOCTYPE
};

// Node types, numbered as the pull parser numbers them.
enum XmlNodeType : int {
    XML_NODE_NONE = 0,
    XML_NODE_ELEMENT = 1,
    XML_NODE_ATTRIBUTE = 2,
    XML_NODE_TEXT = 3,
    XML_NODE_CDATA = 4,
    XML_NODE_PROCESSING_INSTRUCTION = 7,
    XML_NODE_COMMENT = 8,
    XML_NODE_DOCUMENT_TYPE = 10,
    XML_NODE_WHITESPACE = 13,
    XML_NODE_END_ELEMENT = 15,
    XML_NODE_DECLARATION = 17,
};

struct NormalizedXmlReader;

// The bytes are copied. XML_E_OUTOFMEMORY, XML_E_INVALIDARG for a null out or bytes.
int xml_reader_open_memory(NormalizedXmlReader** out, const char* bytes, size_t n);
// A stored path (file_native_path), opened as every outside file is (file_native_open_fd):
// XML_E_SYNTAX when it cannot be opened or is no regular file.
int xml_reader_open_file(NormalizedXmlReader** out, const char16_t* path);
void xml_reader_free(NormalizedXmlReader* reader);

// Reads the next node of the kinds above: XML_S_OK, XML_S_FALSE at the end of the
// input, or a failure; *type is XML_NODE_NONE unless a node was read.
int xml_reader_read(NormalizedXmlReader* reader, int* type);
int xml_reader_node_type(NormalizedXmlReader* reader, int* type);
// Always 0: empty elements are reported as a start and an end.
int xml_reader_is_empty_element(NormalizedXmlReader* reader);
// Name, namespace URI (empty when none) and value of the current node (or attribute).
int xml_reader_local_name(NormalizedXmlReader* reader, const char16_t** out);
int xml_reader_namespace_uri(NormalizedXmlReader* reader, const char16_t** out);
int xml_reader_value(NormalizedXmlReader* reader, const char16_t** out);
int xml_reader_depth(NormalizedXmlReader* reader);
int xml_reader_line_number(NormalizedXmlReader* reader);
// On the synthetic end of an empty element there are no attributes: count 0 and the
// moves return XML_S_FALSE without moving.
int xml_reader_attribute_count(NormalizedXmlReader* reader, int* out);
int xml_reader_move_to_first_attribute(NormalizedXmlReader* reader);
int xml_reader_move_to_next_attribute(NormalizedXmlReader* reader);
// ns null or empty: an attribute without namespace. XML_S_FALSE when there is none.
int xml_reader_move_to_attribute(NormalizedXmlReader* reader, const char16_t* name, const char16_t* ns);
int xml_reader_move_to_element(NormalizedXmlReader* reader);
// The value of the current element's attribute, or null when it has none; the reader
// stays on the element.
const char16_t* xml_reader_attribute(NormalizedXmlReader* reader, const char16_t* name, const char16_t* ns);

// Helpers.
// 0 on an element start, 1 on an end element, XML_E_FAIL when the current node type
// is none, XML_E_UNEXPECTED at the end of input. read_first 0 first looks at the
// current node; text, CDATA and white space are passed over.
int xml_next_element(NormalizedXmlReader* reader, int read_first);
// 0 when the current node is an element of this local name and namespace (null: the
// empty URI; matched by xml_namespace_matches), else XML_E_UNEXPECTED when strict, 1
// otherwise.
int xml_expect_element(NormalizedXmlReader* reader, const char16_t* local_name, const char16_t* ns, int strict);
// 0 after the end element matching the element start the reader stands on;
// XML_E_UNEXPECTED at the end of input or when more than 255 elements are open.
int xml_skip_subtree(NormalizedXmlReader* reader);
// Concatenates the text and CDATA (and white space unless skip_white_space) of the
// current element up to its end, skipping nested elements. Never writes more than
// capacity units: a text that does not fit is cut and terminated, and the result is
// 1. capacity must be at least 1.
int xml_read_text(char16_t* buffer, size_t capacity, NormalizedXmlReader* reader, int skip_white_space);
// The same into a new mem_heap text (white space kept) that the caller frees; null
// when the element has no text. On failure *out is null.
int xml_read_text_alloc(char16_t** out, NormalizedXmlReader* reader);

// Whether text (which holds '_') starts an escape: '_', 'x', four hex digits, '_'.
int xml_is_escape(const char16_t* text);
// A reusable mem_heap buffer of the unescaper; the caller frees it.
struct XmlNameBuffer {
    char16_t* data;
    size_t capacity;
};
void xml_name_buffer_free(XmlNameBuffer* buffer);
// Decodes every _xHHHH_ escape into the unit HHHH. Without escapes *out is text
// itself; otherwise it points into buffer. XML_E_OUTOFMEMORY.
int xml_unescape_name(const char16_t** out, const char16_t* text, XmlNameBuffer* buffer);

// A decimal integer after leading white space and an optional sign; 0 without digits,
// values beyond the range stop at its limit. end (when given) receives the first unit
// not used.
int64_t xml_parse_int64(const char16_t* text, const char16_t** end);
int xml_parse_int(const char16_t* text);  // the same, limited to int

// A growable byte buffer of mem_heap memory.
struct XmlBytes {
    uint8_t* data;
    size_t length;
    size_t capacity;
};
void xml_bytes_free(XmlBytes* bytes);
// Appends the Base64 decoding of count units of text: 0 when no bits are pending at the
// end, 1 when some are (returned through carry_bits/carry_count when given, and taken
// up again by the next call), -8003 for a character outside the alphabet, white space
// and '=', -8001 when the buffer cannot grow.
int xml_base64_decode(XmlBytes* bytes, const char16_t* text, size_t count, uint32_t* carry_bits, int* carry_count);

// Namespaces of our XML formats, given by their paths: a namespace URI matches one
// when it ends in that path, whatever host precedes it.
inline constexpr const char16_t* XML_NS_ATTRIBUTES = u"/attributes/1.0";
inline constexpr const char16_t* XML_NS_MATERIALS = u"/materials/1.0";
inline constexpr const char16_t* XML_NS_DIMENSION_SETTINGS = u"/dimension_settings/1.0";
// 1 when uri is ns or, for a namespace given by its path (starting with '/'), ends in
// it; null reads as the empty text.
int xml_namespace_matches(const char16_t* uri, const char16_t* ns);
