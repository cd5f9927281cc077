/*
 * Wraps libxml2's text reader in a small state machine that filters node kinds and makes up an end
 * for each empty element. Opening from memory or from a file goes through one wrapping step that
 * settles who owns the parser and its input. Reading then moves the parser, and the accessors
 * convert the current UTF-8 text into buffers kept in the reader. The state set by reading also
 * governs the attribute calls, since the parser still stands on the start tag while the made-up
 * end is current.
 */
#include "attributes/xmlread.h"

#include "core/enc.h"
#include "core/file.h"
#include "core/filenative.h"
#include "core/memheap.h"

#include <libxml/xmlreader.h>

#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// A UTF-16 copy of one of the parser's UTF-8 texts.
struct XmlWide {
    char16_t* data;
    size_t capacity;
};

}  // namespace

// Each kind of text has its own buffer, so a name, a namespace, a value and a looked-up attribute
// can be held side by side; asking for the same kind again overwrites the earlier text.
struct NormalizedXmlReader {
    xmlTextReaderPtr parser;
    char* input;  // our copy of an in-memory document
    int fd;       // the file of a document read from one (the parser leaves it open), else -1
    // 0 normal; 1 the last node was an empty element; 2 its synthetic end is current.
    int state;
    XmlWide name;
    XmlWide ns;
    XmlWide value;
    XmlWide attribute;
};

namespace {

// Parser messages go nowhere: failures come back as codes.
void xml_quiet(void*, const char*, xmlParserSeverities, xmlTextReaderLocatorPtr) {}

// Keeps the parser off the network and silent. Neither entity substitution nor loading of external
// DTDs is asked for.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Converts into a buffer that grows but never shrinks. A null text gives the static empty string,
// so on success the result is never null; it must not be freed by the caller.
int xml_wide_set(XmlWide* w, const xmlChar* utf8, const char16_t** out)
{
    static const char16_t empty[1] = {0};
    *out = empty;
    if (!utf8) return XML_S_OK;
    const size_t n = strlen(reinterpret_cast<const char*>(utf8));
    // The first pass only measures, and the second, below, writes that many units; the terminator
    // is added by hand, hence the extra unit in the capacity.
    const size_t units = enc_utf8_to_utf16(reinterpret_cast<const char*>(utf8), n, nullptr, 0);
    if (units + 1 > w->capacity) {
        auto* grown = static_cast<char16_t*>(mem_heap_realloc(w->data, (units + 1) * sizeof(char16_t)));
        if (!grown) return XML_E_OUTOFMEMORY;
        w->data = grown;
        w->capacity = units + 1;
    }
    enc_utf8_to_utf16(reinterpret_cast<const char*>(utf8), n, w->data, units);
    w->data[units] = 0;
    *out = w->data;
    return XML_S_OK;
}

// Takes over parser and input: whatever goes wrong, both are released here. A file descriptor
// stays with the caller, who records or closes it.
int xml_reader_wrap(NormalizedXmlReader** out, xmlTextReaderPtr parser, char* input)
{
    if (!parser) {
        mem_heap_free(input);
        return XML_E_SYNTAX;
    }
    auto* r = static_cast<NormalizedXmlReader*>(mem_heap_calloc(1, sizeof(NormalizedXmlReader)));
    if (!r) {
        xmlFreeTextReader(parser);
        mem_heap_free(input);
        return XML_E_OUTOFMEMORY;
    }
    xmlTextReaderSetErrorHandler(parser, xml_quiet, nullptr);
    r->parser = parser;
    r->input = input;
    // The zeroed record would hold 0, which is a valid descriptor that xml_reader_free would
    // close.
    r->fd = -1;
    *out = r;
    return XML_S_OK;
}

// Comments, processing instructions and the XML declaration are among the kinds dropped here.
bool xml_kept(int type)
{
    return type == XML_NODE_ELEMENT || type == XML_NODE_TEXT || type == XML_NODE_CDATA ||
           type == XML_NODE_WHITESPACE || type == XML_NODE_END_ELEMENT;
}

// The parser's node type in our numbering (significant white space is white space).
int xml_parser_type(xmlTextReaderPtr parser)
{
    // Apart from significant white space the library's numbers match ours; its -1 for an error
    // becomes "no node".
    const int t = xmlTextReaderNodeType(parser);
    return t == XML_READER_TYPE_SIGNIFICANT_WHITESPACE ? XML_NODE_WHITESPACE : (t < 0 ? XML_NODE_NONE : t);
}

// The library's moves return 1 for moved, 0 for nothing there and -1 for an error.
int xml_move_result(int rc) { return rc == 1 ? XML_S_OK : (rc == 0 ? XML_S_FALSE : XML_E_FAIL); }

}  // namespace

int xml_reader_open_memory(NormalizedXmlReader** out, const char* bytes, size_t n)
{
    // The library takes the size as an int, so larger documents are refused before the cast below.
    if (!out || !bytes || n > size_t(INT32_MAX)) return XML_E_INVALIDARG;
    *out = nullptr;
    // An empty document still gets one byte, so that a null result can only mean that memory ran
    // out.
    auto* copy = static_cast<char*>(mem_heap_malloc(n ? n : 1));
    if (!copy) return XML_E_OUTOFMEMORY;
    memcpy(copy, bytes, n);
    return xml_reader_wrap(out, xmlReaderForMemory(copy, int(n), nullptr, nullptr, kParseOptions), copy);
}

int xml_reader_open_file(NormalizedXmlReader** out, const char16_t* path)
{
    if (!out || !path) return XML_E_INVALIDARG;
    *out = nullptr;
    const std::string native = file_native_path(path);
    const int fd = file_native_open_fd(native.c_str(), 0);
    if (fd < 0) return XML_E_SYNTAX;
    const int rc = xml_reader_wrap(out, xmlReaderForFd(fd, native.c_str(), nullptr, kParseOptions), nullptr);
    // On success the reader owns the descriptor; on failure nobody else would close it.
    if (rc == XML_S_OK) (*out)->fd = fd;
    else close(fd);
    return rc;
}

void xml_reader_free(NormalizedXmlReader* reader)
{
    if (!reader) return;
    // The parser goes first, as it was set up on the descriptor and the input copy released after
    // it.
    xmlFreeTextReader(reader->parser);
    if (reader->fd >= 0) close(reader->fd);
    mem_heap_free(reader->input);
    for (XmlWide* w : {&reader->name, &reader->ns, &reader->value, &reader->attribute}) mem_heap_free(w->data);
    mem_heap_free(reader);
}

// For an empty element the first call returns the start and sets state 1, the second returns an
// end without moving the parser and sets state 2, and the third clears the state and reads on.
int xml_reader_read(NormalizedXmlReader* reader, int* type)
{
    if (!reader || !type) return XML_E_INVALIDARG;
    *type = XML_NODE_NONE;
    if (reader->state == 1) {
        // The caller may have gone to an attribute in between; the made-up end has to report the
        // element's name, not the attribute's.
        if (xmlTextReaderMoveToElement(reader->parser) < 0) return XML_E_FAIL;
        reader->state = 2;
        *type = XML_NODE_END_ELEMENT;
        return XML_S_OK;
    }
    reader->state = 0;
    for (;;) {
        const int rc = xmlTextReaderRead(reader->parser);
        if (rc == 0) return XML_S_FALSE;
        if (rc < 0) return XML_E_SYNTAX;
        const int t = xml_parser_type(reader->parser);
        // This must come before the filter below, which would otherwise pass over the DOCTYPE
        // silently.
        if (t == XML_NODE_DOCUMENT_TYPE) return XML_E_DTD_PROHIBITED;
        if (!xml_kept(t)) continue;
        // Noted now, because the parser gives no end node of its own for such an element.
        if (t == XML_NODE_ELEMENT && xmlTextReaderIsEmptyElement(reader->parser) == 1) reader->state = 1;
        *type = t;
        return XML_S_OK;
    }
}

// In state 2 the parser would still answer "element", so the made-up end is reported from the
// state.
int xml_reader_node_type(NormalizedXmlReader* reader, int* type)
{
    if (!reader || !type) return XML_E_INVALIDARG;
    *type = reader->state == 2 ? int(XML_NODE_END_ELEMENT) : xml_parser_type(reader->parser);
    return XML_S_OK;
}

int xml_reader_is_empty_element(NormalizedXmlReader*) { return 0; }

int xml_reader_local_name(NormalizedXmlReader* reader, const char16_t** out)
{
    if (!reader || !out) return XML_E_INVALIDARG;
    return xml_wide_set(&reader->name, xmlTextReaderConstLocalName(reader->parser), out);
}

int xml_reader_namespace_uri(NormalizedXmlReader* reader, const char16_t** out)
{
    if (!reader || !out) return XML_E_INVALIDARG;
    return xml_wide_set(&reader->ns, xmlTextReaderConstNamespaceUri(reader->parser), out);
}

int xml_reader_value(NormalizedXmlReader* reader, const char16_t** out)
{
    if (!reader || !out) return XML_E_INVALIDARG;
    return xml_wide_set(&reader->value, xmlTextReaderConstValue(reader->parser), out);
}

int xml_reader_depth(NormalizedXmlReader* reader) { return reader ? xmlTextReaderDepth(reader->parser) : -1; }

int xml_reader_line_number(NormalizedXmlReader* reader)
{
    return reader ? xmlTextReaderGetParserLineNumber(reader->parser) : 0;
}

int xml_reader_attribute_count(NormalizedXmlReader* reader, int* out)
{
    if (!reader || !out) return XML_E_INVALIDARG;
    *out = reader->state == 2 ? 0 : xmlTextReaderAttributeCount(reader->parser);
    // The library reports an error as -1; callers then see no attributes.
    if (*out < 0) *out = 0;
    return XML_S_OK;
}

int xml_reader_move_to_first_attribute(NormalizedXmlReader* reader)
{
    if (!reader) return XML_E_INVALIDARG;
    // The parser would find the start tag's attributes here, so on a made-up end it is not asked
    // at all.
    return reader->state == 2 ? XML_S_FALSE : xml_move_result(xmlTextReaderMoveToFirstAttribute(reader->parser));
}

int xml_reader_move_to_next_attribute(NormalizedXmlReader* reader)
{
    if (!reader) return XML_E_INVALIDARG;
    return reader->state == 2 ? XML_S_FALSE : xml_move_result(xmlTextReaderMoveToNextAttribute(reader->parser));
}

int xml_reader_move_to_attribute(NormalizedXmlReader* reader, const char16_t* name, const char16_t* ns)
{
    if (!reader || !name) return XML_E_INVALIDARG;
    if (reader->state == 2) return XML_S_FALSE;
    const std::string n = enc_utf8_from_wide(name);
    // Points into n, which has to live until the library call is done; the same goes for u below.
    const xmlChar* xn = reinterpret_cast<const xmlChar*>(n.c_str());
    if (!ns || !*ns) return xml_move_result(xmlTextReaderMoveToAttribute(reader->parser, xn));
    const std::string u = enc_utf8_from_wide(ns);
    return xml_move_result(xmlTextReaderMoveToAttributeNs(reader->parser, xn, reinterpret_cast<const xmlChar*>(u.c_str())));
}

int xml_reader_move_to_element(NormalizedXmlReader* reader)
{
    if (!reader) return XML_E_INVALIDARG;
    return reader->state == 2 ? XML_S_FALSE : xml_move_result(xmlTextReaderMoveToElement(reader->parser));
}

// Null covers a missing attribute as well as a failed conversion. The text lies in the attribute
// buffer and is replaced by the next lookup that finds one.
const char16_t* xml_reader_attribute(NormalizedXmlReader* reader, const char16_t* name, const char16_t* ns)
{
    if (!reader || !name || xml_reader_move_to_attribute(reader, name, ns) != XML_S_OK) return nullptr;
    const char16_t* text = nullptr;
    const int rc = xml_wide_set(&reader->attribute, xmlTextReaderConstValue(reader->parser), &text);
    // The value has already been copied, so moving back does not disturb it.
    xmlTextReaderMoveToElement(reader->parser);
    return rc == XML_S_OK ? text : nullptr;
}
