/*
 * Reads attribute values from XML and appends them to one entity of a store. Each child element is
 * matched to an attribute by registry key or numeric id, and its type letter decides between a
 * scalar, added at once, and a container, whose nested elements are flattened into a sequence
 * under the same key. Elements that name no attribute or carry no type are skipped whole; a bad
 * type or an id conflict ends the read with the earlier values left in place.
 */
#include "attributes/attrxml.h"

#include "attributes/attrpart.h"
#include "attributes/attrreg.h"
#include "attributes/attrstore.h"
#include "attributes/xmlread.h"
#include "core/memheap.h"
#include "core/strwc.h"


namespace {

// The value type of a "t" attribute: 's', 'd', 'i' or 'c'; 0 when absent; -8008 for any
// other text.
int value_type_of(NormalizedXmlReader* reader)
{
    const char16_t* t = xml_reader_attribute(reader, u"t", nullptr);
    if (!t) return 0;
    // The first character is tested before the second, so an empty text is not read past its
    // terminator.
    if (t[0] == 0 || t[1] != 0) return -8008;
    switch (t[0]) {
    case u's': case u'd': case u'i': case u'c': return t[0];
    default: return -8008;
    }
}

// Collects the element's text and adds it as a value of type s, d or i.
int add_scalar(AttrStore* store, int entity, int key, int row, int code, int type, NormalizedXmlReader* reader)
{
    char16_t* text = nullptr;
    int rc = xml_read_text_alloc(&text, reader);
    if (rc < 0) return rc;
    switch (type) {
    case u's': {
        XmlNameBuffer buffer{};
        const char16_t* plain = nullptr;
        rc = xml_unescape_name(&plain, text, &buffer);
        if (rc >= 0) rc = attrstore_add_string(store, entity, key, row, plain ? plain : u"", code);
        // Text and buffer are both kept until attrstore_add_string has interned the unescaped
        // result.
        xml_name_buffer_free(&buffer);
        break;
    }
    case u'd': rc = attrstore_add_double(store, entity, key, row, text ? wc_to_double(text, nullptr) : 0.0, code); break;
    default: rc = attrstore_add_int64(store, entity, key, row, xml_parse_int64(text, nullptr), code); break;
    }
    mem_heap_free(text);
    return rc;
}

bool is_value_element(NormalizedXmlReader* reader) { return xml_expect_element(reader, u"f", XML_NS_ATTRIBUTES, 0) == 0; }

// Grows the store when the entity lies beyond its end, and does not shrink it.
int ensure_entity(AttrStore* store, int entity)
{
    if (entity < 1) return -8002;
    return entity > attrstore_entity_count(store) ? attrstore_resize(store, entity) : 0;
}

}  // namespace

// One loop walks the whole tree, with open counting the nested containers not yet closed. The
// outer container gets no markers of its own: its end is the one met while open is 0. A number
// followed by a nested container with one string is stored as double, container, string, container
// end.
int attrstore_read_xml_container(AttrStore* store, int entity, int key, NormalizedXmlReader* reader)
{
    if (int rc = ensure_entity(store, entity); rc < 0) return rc;
    int open = 0;
    int last = 0;
    for (;;) {
        const int found = xml_next_element(reader, 1);
        if (found < 0) return found;
        if (found == 1) {
            if (open == 0) return last;
            --open;
            if ((last = attrstore_add_container_end(store, entity, key)) < 0) return last;
            continue;
        }
        if (!is_value_element(reader)) {
            if (int rc = xml_skip_subtree(reader); rc < 0) return rc;
            continue;
        }
        // The row is cut to 16 bits and then loses its sign bit, so -1 becomes 32767 and 32768
        // becomes 0.
        const int row = int(int16_t(xml_parse_int(xml_reader_attribute(reader, u"r", nullptr)))) & 0x7FFF;
        const int code = xml_parse_int(xml_reader_attribute(reader, u"i", nullptr));
        const int type = value_type_of(reader);
        if (type < 0) return type;
        if (type == 0) {
            if (int rc = xml_skip_subtree(reader); rc < 0) return rc;
            continue;
        }
        if (type == u'c') {
            if ((last = attrstore_add_container(store, entity, key, row)) < 0) return last;
            ++open;
            continue;
        }
        if ((last = add_scalar(store, entity, key, row, code, type, reader)) < 0) return last;
    }
}

int attrstore_read_xml(AttrStore* store, int entity, NormalizedXmlReader* reader)
{
    if (!store || !reader) return -8003;
    if (int rc = ensure_entity(store, entity); rc < 0) return rc;
    int last = 0;
    for (;;) {
        const int found = xml_next_element(reader, 1);
        if (found < 0) return found;
        if (found == 1) return last;
        const char16_t* name = nullptr;
        if (int rc = xml_reader_local_name(reader, &name); rc < 0) return rc;
        const int k = attr_registry_id_at(attr_registry_index_of_key(name));
        const int id = xml_parse_int(xml_reader_attribute(reader, u"id", nullptr));
        // Key and id may each be missing, but when both are known they have to agree.
        if (k != 0 && id != 0 && k != id) return -8008;
        // An element that names no attribute is skipped before its type is looked at.
        const int type = k == 0 && id == 0 ? 0 : value_type_of(reader);
        if (type < 0) return type;
        if (type == 0) {
            if (int rc = xml_skip_subtree(reader); rc < 0) return rc;
            continue;
        }
        const int key = k != 0 ? k : id;
        last = type == u'c' ? attrstore_read_xml_container(store, entity, key, reader)
                            : add_scalar(store, entity, key, 0, 0, type, reader);
        if (last < 0) return last;
    }
}

// After a result of 1 the reader has not moved, so the caller has to pass over the element itself.
int attrstore_read_xml_for_kind(ProjectModel* model, int kind, int entity, NormalizedXmlReader* reader)
{
    AttrStore* store = attrstore_of_kind(model, kind);
    return store ? attrstore_read_xml(store, entity, reader) : 1;
}
