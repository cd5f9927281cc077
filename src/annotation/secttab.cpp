/*
 * Stores the associative sections of a model and answers questions about them: field values with
 * defaults, body and cut part lists, lookup by part or id, and the title as shown. The records and
 * an array of section geometry live in the model's annotation tables. Getters and setters by index
 * go through one bounds-checked lookup. Capacity and count are separate: reserving makes room but
 * leaves the count alone, so new sections stay out of reach until the count is set as well.
 */
#include "annotation/secttab.h"

#include "album/entfilter.h"
#include "annotation/anntables.h"
#include "attributes/attrcol.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/model.h"
#include "model/modelarr.h"
#include "model/parttab.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

AnnotationTables& tab(ProjectModel* model) { return model->annotation; }

// Null unless the index lies within both the count and the allocated slots, which can differ: with
// a count of 5 and a last slot of 3, index 4 gives null.
AssocSection* at(ProjectModel* model, int i)
{
    AnnotationTables& t = tab(model);
    return t.sections && i >= 1 && i <= t.section_count && i <= t.sections_last ? &t.sections[i] : nullptr;
}

// Frees only what the record owns. The record stays in its array, so callers zero the slot or free
// the whole array next.
void release(AssocSection* s)
{
    list_int_free(&s->body_ids);
    list_int_free(&s->cut_ids);
    dim_style_release(&s->style);
    dim_style_texts_release(&s->style_texts);
}

}  // namespace

int sect_count_get(ProjectModel* model) { return tab(model).section_count; }

void sect_count_set(ProjectModel* model, int n)
{
    tab(model).section_count = n;
    if (n == 0) tab(model).last_section_id = 0;
}

int sect_last_id_get(ProjectModel* model) { return tab(model).last_section_id; }
void sect_last_id_set(ProjectModel* model, int id) { tab(model).last_section_id = id; }
AssocSection* sect_get(ProjectModel* model, int i) { return at(model, i); }

namespace {

// Resizes one table by the model's array rule; slots above `keep` lose their owned
// buffers first, since a shrink drops them.
template <class T>
int resize_table(T*& items, int32_t& last, int keep, void (*drop)(T*))
{
    for (int i = last; i > keep && items; --i) {
        drop(&items[i]);
        // Zeroed so that the slot holds no stale pointers if it is released again after a failed
        // resize.
        std::memset(static_cast<void*>(&items[i]), 0, sizeof(T));
    }
    return model_array_resize_of(items, last, keep);
}

void drop_geoms(SectionGeomCache* g) { list_int_free(&g->parts); }

}  // namespace

int model_section_tables_reserve(ProjectModel* model, int n)
{
    AnnotationTables& t = tab(model);
    // Four spare slots, added in 64 bits so that a huge n cannot overflow: 10 asks for 14, while
    // 2147483647 gives 2147483651 and is refused, as is anything below -4.
    const int64_t want = int64_t(n) + 4;
    if (want < 0 || want > 0x7ffffffe) return -8001;
    if (resize_table(t.sections, t.sections_last, int(want), release) < 0 ||
        resize_table(t.section_geoms, t.section_geoms_last, int(want), drop_geoms) < 0)
        return -8001;
    return 0;
}

void sect_clear(ProjectModel* model)
{
    AnnotationTables& t = tab(model);
    // Runs over the allocated slots, not the count, so that records above the count are released
    // too.
    for (int i = t.sections_last; i >= 1 && t.sections; --i) release(&t.sections[i]);
    for (int i = t.section_geoms_last; i >= 1 && t.section_geoms; --i) list_int_free(&t.section_geoms[i].parts);
    mem_heap_free(t.sections);
    mem_heap_free(t.section_geoms);
    t.sections = nullptr;
    t.section_geoms = nullptr;
    t.sections_last = 0;
    t.section_geoms_last = 0;
}

void sect_table_free(ProjectModel* model)
{
    sect_clear(model);
    sect_count_set(model, 0);
}

// The last argument is the answer for an index the lookup rejects. Text getters return a pointer
// into the record itself, so it must not be kept across a reserve or a clear.
#define SECT_GET(name, type, field, missing)        \
    type name(ProjectModel* model, int i)           \
    {                                               \
        const AssocSection* s = at(model, i);       \
        return s ? s->field : missing;              \
    }

SECT_GET(sect_id_get, int, id, 0)
SECT_GET(sect_cut_count_get, int, cut_count, 0)
SECT_GET(sect_label_get, const char16_t*, label, u"")
SECT_GET(sect_view_kind_get, int, view_kind, 1)
SECT_GET(sect_plane_kind_get, int, plane_kind, 1)
SECT_GET(sect_plane_offset_get, double, plane_offset, 0)
SECT_GET(sect_line_type_get, int, line_type, 1)
SECT_GET(sect_pen_get, int, pen, 1)
SECT_GET(sect_layer_get, int, layer, 1)
SECT_GET(sect_source_get, int, source, 0)
SECT_GET(sect_font_get, const char16_t*, face, u"")
SECT_GET(sect_title_get, const char16_t*, title, u"")
SECT_GET(sect_line_angle_get, double, line_angle, 0)
SECT_GET(sect_end_style_get, int, end_style, 0)
SECT_GET(sect_split_get, int, split, 0)
SECT_GET(sect_text_height_raw_get, double, text_height, 0)
SECT_GET(sect_width_factor_get, double, width_factor, 0)
SECT_GET(sect_bold_get, int, bold, 0)
SECT_GET(sect_italic_get, int, italic, 0)
SECT_GET(sect_line_mark_get, int, line_mark, 0)
SECT_GET(sect_title_mark_get, int, title_mark, 0)
SECT_GET(sect_with_dims_get, int, with_dims, 0)
SECT_GET(sect_model_units_get, int, model_units, 0)

int sect_view_normal_get(ProjectModel* model, int i, double* out)
{
    const AssocSection* s = at(model, i);
    out[0] = out[1] = out[2] = 0;
    if (!s) return 0;
    const double* n = s->view_normal;
    // A vector shorter than 2^-20, about 9.5e-7, reads as the z axis. Longer ones are copied as
    // stored, without being scaled to unit length.
    if (std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) < 0x1p-20) out[2] = 1;
    else std::memcpy(out, n, 3 * sizeof(double));
    return 1;
}

int sect_title_style_odd(ProjectModel* model, int i)
{
    const AssocSection* s = at(model, i);
    return s ? s->title_style % 2 : 0;
}

int sect_cut_ids_get(ProjectModel* model, int i, IntList* out)
{
    list_clear(out);
    const AssocSection* s = at(model, i);
    if (!s) return -1;
    // The stored ids count only when cut_count is not -1. With -1 the list is built from the parts
    // the model has at the time of the call.
    if (s->cut_count != -1) return list_int_copy(out, &s->cut_ids);
    for (int p = 1; p <= model_part_count(model); ++p)
        if (int rc = list_int_append(attr_part_pid_get(model, p), out); rc < 0) return rc;
    return 0;
}

int sect_has_body_id(ProjectModel* model, int i, int part_id)
{
    const AssocSection* s = at(model, i);
    return s && part_id != 0 && list_int_sorted_contains(part_id, &s->body_ids);
}

int sect_body_count(ProjectModel* model, int i)
{
    const AssocSection* s = at(model, i);
    return s ? s->body_ids.count : 0;
}

void sect_view_kind_set(ProjectModel* model, int i, int v)
{
    if (AssocSection* s = at(model, i)) s->view_kind = v >= -3 && v <= 3 ? v : 1;
}

void sect_layer_set(ProjectModel* model, int i, int v)
{
    if (AssocSection* s = at(model, i)) s->layer = v <= 0 ? 1 : v;
}

int sect_body_ids_set(ProjectModel* model, int i, const IntList* ids)
{
    AssocSection* s = at(model, i);
    if (!s) return -1;
    if (ids->count == 0) return 0;
    sect_part_cache_free(model, i);
    if (int rc = list_int_copy(&s->body_ids, ids); rc < 0) return rc;
    // Membership tests search this list as sorted, so the order has to be restored after the copy.
    int_list_sort_unique(&s->body_ids);
    return 0;
}

// Id 0 leaves the list empty. A single id needs no sorting.
int sect_body_id_set(ProjectModel* model, int i, int id)
{
    AssocSection* s = at(model, i);
    if (!s) return -1;
    sect_part_cache_free(model, i);
    list_clear(&s->body_ids);
    return id != 0 ? list_int_append(id, &s->body_ids) < 0 ? -8001 : 0 : 0;
}

int sect_part_kind_get(ProjectModel* model, int part)
{
    // Without sections a section part kind is an ordinary part: shown and listed.
    if (part < 1 || part > model_part_count(model) || sect_count_get(model) <= 0) return 0;
    const int kind = model_part_kind(model, part);
    return kind == 11 ? 1 : kind == 12 ? 2 : 0;
}

// The part is an index while sections store part ids, so it is translated first. When several
// sections list the same part, the lowest section index is returned.
int sect_of_part(ProjectModel* model, int part)
{
    if (part < 1 || part > model_part_count(model)) return 0;
    const int id = attr_part_pid_get(model, part);
    for (int i = 1; i <= sect_count_get(model); ++i)
        if (sect_has_body_id(model, i, id)) return i;
    return 0;
}

// Searches from the end, so of several sections with the same id the one with the highest index is
// found.
int sect_find_by_id(ProjectModel* model, int id)
{
    for (int i = sect_count_get(model); i >= 1; --i)
        if (sect_id_get(model, i) == id) return i;
    return 0;
}

// A title of "-" gives an empty text. For the album, or with an even title style, a usable label
// is appended twice: title "Cut" and label "A" give "Cut A-A". Otherwise the title stands between
// asterisks, "*Cut*", without the label.
void sect_title_text(ProjectModel* model, int i, char16_t* out, int album)
{
    out[0] = 0;
    const AssocSection* s = at(model, i);
    if (!s || str_compare(s->title, u"-", 0) == 0) return;
    char16_t label[SECT_LABEL_UNITS];
    str_copy_trimmed(label, SECT_LABEL_UNITS, s->label);
    if (album || s->title_style % 2 == 0) {
        str_copy_bounded(out, s->title, 128);
        if (label[0] && str_compare(label, u"-", 0) != 0) {
            char16_t* end = out + str_len(out);
            const char16_t* parts[] = {u" ", label, u"-", label};
            for (const char16_t* p : parts) {
                str_copy_bounded(end, p, size_t(128 - (end - out)));
                end += str_len(end);
            }
        }
        return;
    }
    out[0] = u'*';
    // The limit of 126 leaves room in the 128 units for the asterisks on both sides.
    str_copy_bounded(out + 1, s->title, 126);
    const size_t n = str_len(out);
    out[n] = u'*';
    out[n + 1] = 0;
}
