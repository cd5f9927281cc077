// Walking the normalised reader: element to element, name tests, subtrees and the
// text of an element.
#include "attributes/xmlread.h"

#include "core/memheap.h"
#include "core/str.h"

#include <cstring>

namespace {

// The element a skip starts from counts as the first of these.
constexpr int kMaxOpenElements = 255;

// Text collected from an element: into a fixed buffer (cut when full) or a growing
// heap block.
struct TextSink {
    char16_t* data;
    size_t length;
    // In units, with the terminator included; length leaves it out.
    size_t capacity;
    bool fixed;
    bool cut;
};

// Adds text and keeps the result terminated. An empty text returns early without allocating, so a
// growing sink that received nothing still has null data.
int sink_append(TextSink* sink, const char16_t* text)
{
    size_t n = str_len(text);
    if (n == 0) return XML_S_OK;
    if (sink->fixed) {
        // One unit is kept for the terminator, and length never exceeds capacity - 1, so the
        // subtraction cannot wrap. With capacity 4, "abcdef" is cut to "abc"; later texts find
        // room 0 and add nothing.
        const size_t room = sink->capacity - 1 - sink->length;
        if (n > room) {
            n = room;
            sink->cut = true;
        }
    } else if (sink->length + n + 1 > sink->capacity) {
        // Doubles from 64 units: a first text of 100 units needs 101 and gets 128.
        size_t capacity = sink->capacity ? sink->capacity : 64;
        while (capacity < sink->length + n + 1) capacity *= 2;
        auto* grown = static_cast<char16_t*>(mem_heap_realloc(sink->data, capacity * sizeof(char16_t)));
        if (!grown) return XML_E_OUTOFMEMORY;
        sink->data = grown;
        sink->capacity = capacity;
    }
    memcpy(sink->data + sink->length, text, n * sizeof(char16_t));
    sink->length += n;
    sink->data[sink->length] = 0;
    return XML_S_OK;
}

// Expects the reader on the element's start or on one of its attributes, and on success leaves it
// on the element's end. A full fixed sink does not stop the loop, so the reader ends up in the
// same place whether or not the text was cut.
int collect_text(TextSink* sink, NormalizedXmlReader* reader, bool keep_white_space)
{
    int type = XML_NODE_NONE;
    if (xml_reader_node_type(reader, &type) == XML_S_OK && type == XML_NODE_ATTRIBUTE) {
        int rc = xml_reader_move_to_element(reader);
        if (rc < 0) return rc;
    }
    for (;;) {
        const int rc = xml_reader_read(reader, &type);
        if (rc < 0) return rc;
        // The input ended before the element did.
        if (rc == XML_S_FALSE) return XML_E_UNEXPECTED;
        switch (type) {
        // Nested elements are consumed whole below, so the first end seen here belongs to the
        // element itself.
        case XML_NODE_END_ELEMENT: return XML_S_OK;
        case XML_NODE_ELEMENT:
            if (int s = xml_skip_subtree(reader); s < 0) return s;
            break;
        case XML_NODE_WHITESPACE:
            // Leaves only the switch; the loop goes on with the next node.
            if (!keep_white_space) break;
            [[fallthrough]];
        case XML_NODE_TEXT:
        case XML_NODE_CDATA: {
            const char16_t* text = nullptr;
            int v = xml_reader_value(reader, &text);
            if (v >= 0) v = sink_append(sink, text);
            if (v < 0) return v;
            break;
        }
        default: return XML_E_UNEXPECTED;
        }
    }
}

}  // namespace

int xml_next_element(NormalizedXmlReader* reader, int read_first)
{
    if (!reader) return XML_E_INVALIDARG;
    int type = XML_NODE_NONE;
    if (!read_first) {
        if (int rc = xml_reader_node_type(reader, &type); rc < 0) return rc;
        // Before the first read there is no current node to judge.
        if (type == XML_NODE_NONE) return XML_E_FAIL;
        if (type == XML_NODE_ELEMENT) return 0;
        if (type == XML_NODE_END_ELEMENT) return 1;
    }
    // Reached when the current node is neither a start nor an end, or when the caller asked to
    // move on first.
    for (;;) {
        const int rc = xml_reader_read(reader, &type);
        if (rc < 0) return rc;
        if (rc == XML_S_FALSE) return XML_E_UNEXPECTED;
        if (type == XML_NODE_ELEMENT) return 0;
        if (type == XML_NODE_END_ELEMENT) return 1;
        if (type == XML_NODE_NONE) return XML_E_FAIL;
    }
}

int xml_expect_element(NormalizedXmlReader* reader, const char16_t* local_name, const char16_t* ns, int strict)
{
    const int miss = strict ? XML_E_UNEXPECTED : 1;
    int type = XML_NODE_NONE;
    // A null reader or a failed query counts as a plain mismatch, so a lenient caller sees 1 and
    // never an error code.
    if (!reader || xml_reader_node_type(reader, &type) < 0 || type != XML_NODE_ELEMENT) return miss;
    const char16_t* name = nullptr;
    if (xml_reader_local_name(reader, &name) < 0 || str_compare(name, local_name ? local_name : u"", 0) != 0)
        return miss;
    const char16_t* uri = nullptr;
    if (xml_reader_namespace_uri(reader, &uri) < 0 || !xml_namespace_matches(uri, ns)) return miss;
    return 0;
}

int xml_namespace_matches(const char16_t* uri, const char16_t* ns)
{
    if (!uri) uri = u"";
    if (!ns) ns = u"";
    const size_t n = str_len(uri), k = str_len(ns);
    // Anything not starting with a slash, the empty namespace included, has to match in full.
    if (ns[0] != u'/') return str_compare(uri, ns, 0) == 0;
    // The length test keeps the start of the comparison inside uri. For x/materials/1.0 (15 units)
    // against /materials/1.0 (14 units), the comparison starts at unit 1; an empty uri fails at
    // once.
    return n >= k && std::memcmp(uri + n - k, ns, k * sizeof(char16_t)) == 0;
}

int xml_skip_subtree(NormalizedXmlReader* reader)
{
    if (!reader) return XML_E_INVALIDARG;
    int depth = 1;
    // Depth counts open elements, the current one included. If it holds one empty child, the count
    // goes 1, 2, 1, 0, as the reader reports an end for the child too.
    while (depth > 0) {
        int type = XML_NODE_NONE;
        const int rc = xml_reader_read(reader, &type);
        if (rc < 0) return rc;
        if (rc == XML_S_FALSE || type == XML_NODE_NONE) return XML_E_UNEXPECTED;
        // The 256th open element stops the walk, leaving the reader inside the subtree.
        if (type == XML_NODE_ELEMENT && ++depth > kMaxOpenElements) return XML_E_UNEXPECTED;
        if (type == XML_NODE_END_ELEMENT) --depth;
    }
    return XML_S_OK;
}

int xml_read_text(char16_t* buffer, size_t capacity, NormalizedXmlReader* reader, int skip_white_space)
{
    if (!buffer || capacity == 0 || !reader) return XML_E_INVALIDARG;
    // The buffer holds a terminated text from here on, even if reading fails; a failure later on
    // leaves the part collected so far.
    buffer[0] = 0;
    TextSink sink{buffer, 0, capacity, true, false};
    const int rc = collect_text(&sink, reader, !skip_white_space);
    if (rc < 0) return rc;
    return sink.cut ? 1 : XML_S_OK;
}

int xml_read_text_alloc(char16_t** out, NormalizedXmlReader* reader)
{
    if (!out || !reader) return XML_E_INVALIDARG;
    *out = nullptr;
    // All zero means a growing sink that has no block yet, which is how an element without text
    // yields null.
    TextSink sink{};
    const int rc = collect_text(&sink, reader, true);
    if (rc < 0) {
        // Text collected before the failure is dropped, and *out stays null.
        mem_heap_free(sink.data);
        return rc;
    }
    *out = sink.data;
    return XML_S_OK;
}
