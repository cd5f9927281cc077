// XML material libraries (".ommat"): materials with attributes and PNG previews, file
// references, attribute definitions, hatch definitions and the vector symbols of
// symbol hatchings, read into a model. Every count is checked against the size of the
// document before anything is sized by it.
#include "appearance/matxml.h"

#include "annotation/dimunit.h"

#include "model/options.h"
#include "appearance/hatchdef.h"
#include "appearance/hatchpat.h"
#include "appearance/mat.h"
#include "attributes/attrdefs.h"
#include "attributes/attrstore.h"
#include "attributes/attrxml.h"
#include "attributes/xmlread.h"
#include "core/file.h"
#include "core/memheap.h"
#include "core/str.h"
#include "core/strwc.h"
#include "model/fileref.h"
#include "model/header.h"

#include <climits>
#include <initializer_list>
#include <cmath>

namespace {

// Reads an XML material library into a model in one forward pass. The root element is checked,
// then its sections are handled in the order they appear, and unknown ones are skipped. An entry
// is added to the model first, filled from its attributes and child elements, and removed again if
// that fails, while entries finished earlier stay. The functions share one reader position, so
// each must consume its element to the end before the loop over the parent's children goes on.
// Negative results stop the reading and travel up to the caller.
struct MatXml {
    ProjectModel* model;
    NormalizedXmlReader* r;
    int64_t byte_count;  // a count above it cannot be backed by the document
    XmlNameBuffer names;
};

// Several names are tried in turn on the same element, so a mismatch must leave the reader where
// it is.
bool is_element(MatXml& x, const char16_t* name) { return xml_expect_element(x.r, name, XML_NS_MATERIALS, 0) == 0; }
bool is_attributes(MatXml& x) { return xml_expect_element(x.r, u"attributes", XML_NS_ATTRIBUTES, 0) == 0; }

// Calls read on every child element of the element the reader stands on, up to and
// including its end; read must consume the child through its own end. Stops at the
// first negative result.
template <class Read>
int each_child(MatXml& x, Read read)
{
    for (;;) {
        // 0 means that a child was found, 1 that the end of the parent was reached and consumed.
        const int found = xml_next_element(x.r, 1);
        if (found < 0) return found;
        if (found == 1) return 0;
        if (int rc = read(); rc < 0) return rc;
    }
}

int skip(MatXml& x) { return xml_skip_subtree(x.r); }

// An XML attribute as a decimal integer: false when absent.
bool int_attribute(MatXml& x, const char16_t* name, int* out)
{
    // out is written even when the attribute is absent, so a value preset by the caller does not
    // survive the call.
    const char16_t* text = xml_reader_attribute(x.r, name, nullptr);
    *out = xml_parse_int(text);
    return text != nullptr;
}

// An XML attribute with its _xHHHH_ escapes decoded, valid until the next attribute is
// read; null when absent or when memory runs out (*rc then negative).
const char16_t* text_attribute(MatXml& x, const char16_t* name, int* rc)
{
    *rc = 0;
    const char16_t* text = xml_reader_attribute(x.r, name, nullptr);
    // Null with *rc at 0 means absent, and callers carry on; they test rc afterwards so that a
    // failed decoding is not taken for a missing attribute.
    if (!text) return nullptr;
    const char16_t* plain = nullptr;
    *rc = xml_unescape_name(&plain, text, &x.names);
    return *rc < 0 ? nullptr : plain;
}

// A count attribute: 0 below 1; false when absent or larger than the document.
bool count_attribute(MatXml& x, int* count)
{
    if (!int_attribute(x, u"count", count)) return false;
    if (*count < 1) *count = 0;
    // In a document of 500 bytes a count of 501 is refused, while -3 has already become 0 and
    // passes.
    return *count <= x.byte_count;
}

// The numbers of an element's text in turn; a missing or unreadable number reads 0.
struct NumberCursor {
    const char16_t* p;
    void skip_token()
    {
        while (*p && wc_isspace(*p)) ++p;
        while (*p && !wc_isspace(*p)) ++p;
    }
    // The next number by parse (text, &end); 0 for an unreadable one, whose token is
    // passed over.
    template <class T, class Parse>
    T next(Parse parse)
    {
        if (!p) return T{};
        const char16_t* end = p;
        // parse leaves end at p when it read nothing. The bad token must then be passed over, or
        // each later call would stop at it again: "4 x 7" gives 4, 0, 7.
        const T v = parse(p, &end);
        if (end == p) {
            skip_token();
            return T{};
        }
        p = end;
        return v;
    }
    double next_double()
    {
        const double v = next<double>(wc_to_double);
        // Infinity and not-a-number become 0, so they cannot spoil the width and height worked out
        // from the coordinates.
        return std::isfinite(v) ? v : 0.0;
    }
    int next_int()
    {
        // Read as 64 bits and clamped, so 3000000000 becomes INT_MAX instead of a wrapped negative
        // number.
        const int64_t v = next<int64_t>(xml_parse_int64);
        return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v));
    }
};

// Reads the whole text of the current element and hands it to use.
template <class Use>
int with_text(MatXml& x, Use use)
{
    char16_t* text = nullptr;
    const int rc = xml_read_text_alloc(&text, x.r);
    if (rc < 0) return rc;
    // The cursor points into text, which is freed right after use returns, so use must not keep
    // it.
    NumberCursor cursor{text};
    use(cursor);
    mem_heap_free(text);
    return 0;
}

int header_read(MatXml& x)
{
    return each_child(x, [&] {
        if (!is_element(x, u"unit-system")) return skip(x);
        return each_child(x, [&] {
            if (!is_element(x, u"length")) return skip(x);
            char16_t unit[32];
            const int rc = xml_read_text(unit, 32, x.r, 1);
            if (rc != 0) return rc < 0 ? rc : 0;  // a longer text names no unit
            // A unit name that is not valid is ignored, and the model keeps the unit it has.
            if (dim_unit_name_valid(unit)) {
                model_unit_set(x.model, unit);
                opt_default_unit_name_set(x.model, unit);
            }
            return 0;
        });
    });
}

int extension_one(MatXml& x)
{
    int index = 0;
    if (int rc = attr_def_add(x.model, &index, 0); rc < 0) return rc;
    int id = 0, rc = 0;
    // The element's own attributes are read before its children, because they belong to the start
    // tag and the reader then moves on.
    if (int_attribute(x, u"id", &id) && id != 0) attr_def_id_set(x.model, index, id);
    // A failed decoding skips the assignment but leaves rc negative, so the children are not read
    // and the definition is removed.
    if (const char16_t* external = text_attribute(x, u"external-id", &rc))
        rc = attr_def_external_id_set(x.model, index, external);
    if (rc >= 0)
        rc = each_child(x, [&] {
            return is_attributes(x) ? attrstore_read_xml_for_kind(x.model, 21, index, x.r) : skip(x);
        });
    if (rc < 0) attr_def_remove(x.model, index);
    return rc;
}

int asset_one(MatXml& x)
{
    int index = 0;
    if (int rc = fileref_append(x.model, &index, 0); rc < 0) return rc;
    int id = 0;
    if (int_attribute(x, u"id", &id) && id != 0) fileref_id_set(x.model, index, id);
    const int rc = each_child(x, [&] {
        if (is_attributes(x)) return attrstore_read_xml_for_kind(x.model, 33, index, x.r);
        if (!is_element(x, u"source")) return skip(x);
        int status = 0;
        // A source without a url is no error: the element is skipped and the file reference stays.
        if (const char16_t* url = text_attribute(x, u"url", &status)) {
            char16_t buffer[2085];
            status = fileref_url_set(x.model, index, fileref_path_resolve(x.model, url, buffer, 2085));
        }
        // The source element has to be consumed here, because each_child goes on with what follows
        // its end.
        return status < 0 ? status : skip(x);
    });
    if (rc < 0) fileref_remove(x.model, index);
    return rc;
}

int material_one(MatXml& x)
{
    int index = 0;
    if (int rc = mat_add(x.model, &index, 0); rc < 0) return rc;
    int id = 0, hidden = 0, rc = 0;
    if (int_attribute(x, u"id", &id) && id != 0) mat_id_set(x.model, index, id);
    // The path of the library becomes the folder part of the name, which later leads
    // mat_library_resolve back to the same file.
    if (const char16_t* name = text_attribute(x, u"name", &rc))
        rc = mat_name_set_joined(x.model, index, model_doc_path(x.model), name);
    if (rc >= 0 && int_attribute(x, u"hidden", &hidden)) mat_hidden_set(x.model, index, hidden);
    if (rc >= 0)
        rc = each_child(x, [&] {
            if (is_attributes(x)) return attrstore_read_xml_for_kind(x.model, 28, index, x.r);
            if (is_element(x, u"preview")) return mat_xml_preview_read(x.model, index, x.r);
            return skip(x);
        });
    if (rc < 0) mat_delete(x.model, index);
    return rc;
}

int hatchings_read(MatXml& x)
{
    // Attributes are gathered in a temporary store under the index of their hatch definition and
    // applied in one step once the whole section has been read.
    AttrStore values{};
    // Marks the first definition of this section, so that the final step starts after those the
    // model already had.
    const int first = hatch_def_count(x.model) + 1;
    const int rc = each_child(x, [&] {
        int id = 0;
        // A hatching without a nonzero id is skipped, unlike a material, which is kept with id 0.
        if (!is_element(x, u"hatching") || !int_attribute(x, u"id", &id) || id == 0) return skip(x);
        int index = 0;
        int status = hatch_def_add(x.model, &index, 0);
        if (status < 0) return status;
        if (index > attrstore_entity_count(&values)) status = attrstore_resize(&values, index);
        hatch_def_id_set(x.model, index, id);
        if (status >= 0)
            status = each_child(x, [&] { return is_attributes(x) ? attrstore_read_xml(&values, index, x.r) : skip(x); });
        if (status < 0) {
            hatch_def_remove(x.model, index);
            attrstore_entity_clear(&values, index);
        }
        return status;
    });
    if (rc >= 0) hatch_defs_from_attrs(x.model, &values, first);
    attrstore_free(&values);
    return rc;
}

int mat_xml_symbol_lines_read(MatXml& x, int index)
{
    // The number of lines was fixed by the allocation in symbol_child, so the texts cannot write
    // past it: extra numbers are ignored and missing ones read 0.
    const int n = hatch_pattern_line_count_get(x.model, index);
    return each_child(x, [&] {
        if (is_element(x, u"vertices"))
            return with_text(x, [&](NumberCursor& c) {
                for (int i = 1; i <= n; ++i) {
                    // The start is read in its own statement to keep the order of the pair. With
                    // two lines, "1 2 2 3" gives one line from 1 to 2 and one from 2 to 3.
                    const int start = c.next_int();
                    hatch_pattern_line_start_set(x.model, index, i, start);
                    hatch_pattern_line_end_set(x.model, index, i, c.next_int());
                }
            });
        if (is_element(x, u"pen"))
            return with_text(x, [&](NumberCursor& c) {
                for (int i = 1; i <= n; ++i) hatch_pattern_line_pen_set(x.model, index, i, c.next_int());
            });
        if (is_element(x, u"linetype"))
            return with_text(x, [&](NumberCursor& c) {
                for (int i = 1; i <= n; ++i) hatch_pattern_line_type_set(x.model, index, i, c.next_int());
            });
        return skip(x);
    });
}

int symbol_child(MatXml& x, int index)
{
    int count = 0;
    if (is_element(x, u"coordinates")) {
        // With a missing or impossible count only this element is skipped; the symbol stays and
        // the library goes on loading.
        if (!count_attribute(x, &count)) return skip(x);
        // The vertices must be allocated before the text is read, as the setters below fill them
        // by index.
        if (int rc = hatch_pattern_vertices_alloc(x.model, index, count); rc < 0) return rc;
        return with_text(x, [&](NumberCursor& c) {
            double width = 0.0, height = 0.0;
            for (int v = 1; v <= count; ++v) {
                // x is read before y because declarators are evaluated in order; as arguments of
                // one call their order would be open.
                const double px = c.next_double(), py = c.next_double();
                hatch_pattern_vertex_x_set(x.model, index, v, px);
                hatch_pattern_vertex_y_set(x.model, index, v, py);
                // Width and height are the largest coordinates, measured from 0, so negative ones
                // add nothing: (0,0), (4,1) and (2,3) give 4 and 3.
                width = px > width ? px : width;
                height = py > height ? py : height;
            }
            hatch_pattern_width_set(x.model, index, width);
            hatch_pattern_height_set(x.model, index, height);
        });
    }
    if (is_element(x, u"lines")) {
        if (!count_attribute(x, &count)) return skip(x);
        if (int rc = hatch_pattern_lines_alloc(x.model, index, count); rc < 0) return rc;
        // This consumes the lines element through its end, so no skip may follow.
        return mat_xml_symbol_lines_read(x, index);
    }
    if (is_element(x, u"source")) {
        int rc = 0;
        // path may lie in the shared name buffer, so it is stored before another attribute is
        // read.
        if (const char16_t* path = text_attribute(x, u"path", &rc)) rc = hatch_pattern_source_set(x.model, index, path);
        return rc < 0 ? rc : skip(x);
    }
    return skip(x);
}

int symbol_one(MatXml& x, int id)
{
    int index = 0;
    if (int rc = hatch_pattern_add(x.model, &index, 0); rc < 0) return rc;
    hatch_pattern_id_set(x.model, index, id);
    const int rc = each_child(x, [&] { return symbol_child(x, index); });
    if (rc < 0) hatch_pattern_delete(x.model, index);
    return rc;
}

// Runs one for every child element named entry; other children are skipped.
template <class One>
int section_read(MatXml& x, const char16_t* entry, One one)
{
    // The first entry that fails ends the section, since each_child stops at a negative result.
    return each_child(x, [&] { return is_element(x, entry) ? one(x) : skip(x); });
}

int mat_xml_extension_read(MatXml& x) { return section_read(x, u"extension-attribute", extension_one); }
int mat_xml_material_read(MatXml& x) { return section_read(x, u"material", material_one); }
int mat_xml_asset_read(MatXml& x) { return section_read(x, u"asset", asset_one); }
int mat_xml_hatching_read(MatXml& x) { return hatchings_read(x); }

int mat_xml_symbol_read(MatXml& x)
{
    return each_child(x, [&] {
        int id = 0;
        if (!is_element(x, u"symbol") || !int_attribute(x, u"id", &id) || id == 0) return skip(x);
        return symbol_one(x, id);
    });
}

}  // namespace

int mat_xml_preview_read(ProjectModel* model, int index, NormalizedXmlReader* reader)
{
    // No count attribute is read here, so the size limit is left open.
    MatXml x{model, reader, INT64_MAX, {}};
    return each_child(x, [&] {
        int size = 0;
        // The size stored with the preview is the value of this attribute; it is not compared with
        // the picture data.
        const bool sized = is_element(x, u"image") && int_attribute(x, u"size", &size);
        const char16_t* type = sized ? xml_reader_attribute(reader, u"type", nullptr) : nullptr;
        if (!type || str_compare(type, u"image/png", 0) != 0) return skip(x);
        XmlBytes bytes{};
        // The text may arrive in several nodes. Four base64 characters make three bytes, and a
        // node boundary can cut such a group, so carry and carry_count live outside the loop and
        // hand the rest to the next call.
        uint32_t carry = 0;
        int carry_count = 0;
        int rc = 0;
        for (;;) {
            int node = XML_NODE_NONE;
            rc = xml_reader_read(reader, &node);
            // Input that ends before the closing tag is no failure for the reader, but here it
            // means a cut-off picture.
            if (rc == XML_S_FALSE) rc = XML_E_UNEXPECTED;
            if (rc < 0 || node == XML_NODE_END_ELEMENT) break;
            if (node == XML_NODE_WHITESPACE) continue;
            // Only text, CDATA and white space may stand inside the image; another kind of node
            // ends the reading with an error.
            if (node != XML_NODE_TEXT && node != XML_NODE_CDATA) {
                rc = XML_E_UNEXPECTED;
                break;
            }
            const char16_t* text = nullptr;
            rc = xml_reader_value(reader, &text);
            if (rc >= 0) rc = xml_base64_decode(&bytes, text, str_len(text), &carry, &carry_count);
            if (rc < 0) break;
        }
        // mat_preview_add takes the length as an int, so a larger one is refused before the cast.
        if (rc >= 0 && bytes.length > size_t(INT_MAX)) rc = -8002;
        // An image without data adds no preview and is no error.
        if (rc >= 0 && bytes.length > 0) {
            // take = 1 moves the buffer into the material without a copy, but only on success;
            // after a failure xml_bytes_free below still releases it.
            rc = mat_preview_add(model, index, size, int(bytes.length), bytes.data, 1);
            if (rc >= 0) bytes = XmlBytes{};  // the material owns them now
        }
        xml_bytes_free(&bytes);
        return rc < 0 ? rc : 0;
    });
}

int mat_xml_read(ProjectModel* model, NormalizedXmlReader* reader, int64_t byte_count)
{
    if (!model || !reader) return XML_E_INVALIDARG;
    MatXml x{model, reader, byte_count, {}};
    int rc = xml_next_element(reader, 1);
    // The first element must be the root; reaching an end without finding one is an error as well.
    if (rc == 0) rc = xml_expect_element(reader, u"ommat", XML_NS_MATERIALS, 1);
    else if (rc > 0) rc = XML_E_UNEXPECTED;
    int last = 0;
    while (rc >= 0) {
        const int found = xml_next_element(reader, 1);
        // At the end of the root found is 1: the loop ends with a positive rc, and the result of
        // the last section is returned.
        if (found != 0) {
            rc = found;
            break;
        }
        if (is_element(x, u"header")) last = header_read(x);
        else if (is_element(x, u"extension-attributes")) last = mat_xml_extension_read(x);
        else if (is_element(x, u"materials")) last = mat_xml_material_read(x);
        else if (is_element(x, u"assets")) last = mat_xml_asset_read(x);
        else if (is_element(x, u"hatchings")) last = mat_xml_hatching_read(x);
        else if (is_element(x, u"symbols")) last = mat_xml_symbol_read(x);
        else last = skip(x);
        // A negative section result ends the loop, so the remaining sections stay unread.
        rc = last;
    }
    // The buffer serves the attribute texts of all sections, so it is freed only here, after
    // success and failure alike.
    xml_name_buffer_free(&x.names);
    return rc < 0 ? rc : last;
}

int mat_xml_open(ProjectModel* model, const char16_t* path)
{
    // A null path and a file without a size give the same code, on which mat_library_resolve goes
    // on to try the project's folder.
    const int64_t size = path ? file_size(path) : -1;
    if (size < 0) return XML_E_FILE_NOT_FOUND;
    NormalizedXmlReader* reader = nullptr;
    const int opened = xml_reader_open_file(&reader, path);
    // A positive code other than XML_S_OK would pass for success with callers that test for
    // negative values, so it becomes XML_E_FAIL.
    if (opened != XML_S_OK) return opened < 0 ? opened : XML_E_FAIL;
    // This must come before the reading, because material_one builds the material names from this
    // path.
    model_doc_path_set(model, path);
    const int rc = mat_xml_read(model, reader, size);
    xml_reader_free(reader);
    return rc;
}
