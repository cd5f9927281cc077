/*
 * Keeps a table with one machining record per part: creates it, reads it from a project file, and
 * edits, copies, moves and frees the records. Lookups go through wb_slot and cope with a missing
 * table, while the part setters go through wb_writable, which creates it. A record owns its three
 * texts and three parallel mark arrays, so copying duplicates them and moving zeroes the source.
 * Face materials are read from the stream as well. The predicates at the end answer yes-or-no
 * questions about a part from its workshop flags, often together with its kind.
 */
#include "model/partdata.h"

#include <cstring>
#include <initializer_list>

#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfstrings.h"
#include "core/membuf.h"
#include "core/memheap.h"
#include "core/str.h"
#include "geometry/bandmark.h"
#include "model/geomcache.h"
#include "model/model.h"
#include "model/partmeasure.h"
#include "model/refpoint.h"

namespace {

bool in_parts(ProjectModel* model, int part) { return part >= 1 && part <= model->parts.count; }

// Lookup without side effects: null for a part outside 1 to count or without a record. It does not
// create the table, unlike wb_writable.
WbRecord* wb_slot(ProjectModel* model, int part)
{
    return in_parts(model, part) ? model_array_slot(model->parts.wb, part) : nullptr;
}

// The part's record, creating the table first; null for a bad part or without memory.
WbRecord* wb_writable(ProjectModel* model, int part)
{
    if (!in_parts(model, part) || partdata_wb_table_ensure(model) < 0) return nullptr;
    return model_array_slot(model->parts.wb, part);
}

// An empty text is stored as null, so there is one form for "no text". Otherwise the record gets
// its own copy.
void set_dup_or_null(char16_t** p, const char16_t* text)
{
    if (text && text[0]) {
        str_set_dup(p, text);
    } else {
        mem_heap_free(*p);
        *p = nullptr;
    }
}

// Makes room for one entry more than count. The pointer is replaced only on success, so after a
// failure *array still holds its old value.
template <class T>
int grow_one(T** array, int count)
{
    void* p = mem_heap_realloc(*array, sizeof(T) * size_t(count + 1));
    if (!p) return -1;
    *array = static_cast<T*>(p);
    return 0;
}

// The three arrays run in parallel under one count, so they are released and reset together.
void wb_marks_free(WbRecord* r)
{
    mem_heap_free(r->mark_pos);
    mem_heap_free(r->mark_dir);
    mem_heap_free(r->mark_side);
    r->mark_pos = r->mark_dir = nullptr;
    r->mark_side = nullptr;
    r->mark_count = 0;
}

// The memory is freed before the zeroing, which would otherwise lose the pointers. Do not call it
// on a struct copy that still shares its pointers with another record.
void wb_record_clear(WbRecord* r)
{
    mem_heap_free(r->tool_name);
    mem_heap_free(r->macro_name);
    mem_heap_free(r->text);
    wb_marks_free(r);
    std::memset(r, 0, sizeof *r);
}

}  // namespace

int partdata_wb_table_exists(ProjectModel* model) { return model->parts.wb.items ? 1 : 0; }

int partdata_wb_table_ensure(ProjectModel* model)
{
    PartTable& t = model->parts;
    // Takes the larger of used and available parts, plus two: count 5 with slots 8 asks for a last
    // index of 10.
    const int n = (t.count > t.slots ? t.count : t.slots) + 2;
    if (t.wb.items && t.wb.last >= n) return 0;
    // The resize may move the table, so record pointers fetched earlier must not be used after it.
    return model_array_resize(t.wb, n, model_array_resize_rec232) < 0 ? -8001 : 0;
}

WbRecord* partdata_wb_record(ProjectModel* model, int part)
{
    if (WbRecord* r = wb_slot(model, part)) return r;
    // Callers may write into it: give every caller a fresh zero record.
    static WbRecord shared;
    // Parts without a record share this one, so the next such call wipes anything written through
    // an earlier pointer.
    std::memset(&shared, 0, sizeof shared);
    return &shared;
}

int partdata_wb_type(ProjectModel* model, int part)
{
    const WbRecord* r = wb_slot(model, part);
    return r ? r->type : 0;
}

int partdata_wb_mark_count(ProjectModel* model, int part)
{
    const WbRecord* r = wb_slot(model, part);
    return r ? r->mark_count : 0;
}

// Changes the count alone and leaves the arrays as they are. It does nothing for a part without a
// record.
void partdata_wb_mark_count_set(ProjectModel* model, int part, int n)
{
    if (WbRecord* r = wb_slot(model, part)) r->mark_count = n;
}

int partdata_wb_has_points(ProjectModel* model, int part)
{
    const WbRecord* r = wb_slot(model, part);
    return r && r->mark_count != 0 && r->mark_pos && r->mark_dir && r->mark_side ? 1 : 0;
}

// Type 21 counts too; type 19 does not.
int partdata_wb_type_is_18_20_22(ProjectModel* model, int part)
{
    const int t = partdata_wb_type(model, part);
    return t == 18 || t == 20 || t == 21 || t == 22 ? 1 : 0;
}

// Returns the new mark count, -1 if an array cannot grow, or 0 if there is no record to write to.
int partdata_wb_point_pair_add(ProjectModel* model, int part, const Point3* pos, const Point3* dir, int side)
{
    WbRecord* r = wb_writable(model, part);
    return r ? wb_mark_append(r, pos, dir, side) : 0;
}

int partdata_wb_point_pair_get(ProjectModel* model, int part, int i, Point3* pos, Point3* dir, int* side)
{
    const WbRecord* r = wb_slot(model, part);
    return r ? wb_mark_get(r, i, pos, dir, side) : -1;
}

// Each setter creates the table if needed and does nothing for a bad part number or without
// memory. A plain assignment is enough because these fields own no memory.
#define WB_SETTER(name, field, type)                                  \
    void partdata_wb_##name##_set(ProjectModel* model, int part, type v) \
    {                                                                 \
        if (WbRecord* r = wb_writable(model, part)) r->field = v;     \
    }
WB_SETTER(type, type, int)
WB_SETTER(value_a, value_a, int)
WB_SETTER(dim1, dim1, double)
WB_SETTER(dim2, dim2, double)
WB_SETTER(dim3, dim3, double)
WB_SETTER(dim4, dim4, double)
WB_SETTER(dim5, dim5, double)
WB_SETTER(dim6, dim6, double)
WB_SETTER(int2_b, int2_b, int)
WB_SETTER(int2_c, int2_c, int)
WB_SETTER(int2_d, int2_d, int)
WB_SETTER(int3_a, int3_a, int)
WB_SETTER(int3_b, int3_b, int)
#undef WB_SETTER

void partdata_wb_start_set(ProjectModel* model, int part, const Point3* p)
{
    if (WbRecord* r = wb_writable(model, part)) wb_start_set(r, p);
}
void partdata_wb_second_set(ProjectModel* model, int part, const Point3* p)
{
    if (WbRecord* r = wb_writable(model, part)) wb_second_set(r, p);
}
void partdata_wb_direction_set(ProjectModel* model, int part, const Point3* p)
{
    if (WbRecord* r = wb_writable(model, part)) wb_direction_set(r, p);
}
void partdata_wb_tool_name_set(ProjectModel* model, int part, const char16_t* text)
{
    if (WbRecord* r = wb_writable(model, part)) wb_tool_name_set(r, text);
}
void partdata_wb_macro_name_set(ProjectModel* model, int part, const char16_t* text)
{
    if (WbRecord* r = wb_writable(model, part)) wb_macro_name_set(r, text);
}
void partdata_wb_text_set(ProjectModel* model, int part, const char16_t* text)
{
    if (WbRecord* r = wb_writable(model, part)) wb_text_set(r, text);
}

void wb_start_set(WbRecord* r, const Point3* p) { r->start = *p; }
void wb_second_set(WbRecord* r, const Point3* p) { r->second = *p; }
void wb_direction_set(WbRecord* r, const Point3* p) { r->direction = *p; }
void wb_start_get(const WbRecord* r, Point3* p) { *p = r->start; }
void wb_second_get(const WbRecord* r, Point3* p) { *p = r->second; }
void wb_direction_get(const WbRecord* r, Point3* p) { *p = r->direction; }
// A missing name reads as empty text, never as null. The pointer belongs to the record and ends
// with the next change of the name or clearing of the record.
const char16_t* wb_tool_name(const WbRecord* r) { return r->tool_name ? r->tool_name : u""; }
const char16_t* wb_macro_name(const WbRecord* r) { return r->macro_name ? r->macro_name : u""; }

// The result lies in one static buffer, so the next call overwrites it, even for a different
// record. Text that does not fit into 256 units is cut.
const char16_t* wb_text(const WbRecord* r)
{
    static char16_t buffer[256];
    buffer[0] = 0;
    if (r->text) str_copy_bounded(buffer, r->text, 256);
    return buffer;
}

void wb_tool_name_set(WbRecord* r, const char16_t* text) { set_dup_or_null(&r->tool_name, text); }
void wb_macro_name_set(WbRecord* r, const char16_t* text) { set_dup_or_null(&r->macro_name, text); }
void wb_text_set(WbRecord* r, const char16_t* text) { set_dup_or_null(&r->text, text); }
int wb_mark_count(const WbRecord* r) { return r->mark_count; }

// Marks count from 0, unlike parts. With -1 the output values are not touched.
int wb_mark_get(const WbRecord* r, int i, Point3* pos, Point3* dir, int* side)
{
    if (i < 0 || i >= r->mark_count || !r->mark_pos || !r->mark_dir || !r->mark_side) return -1;
    *pos = r->mark_pos[i];
    *dir = r->mark_dir[i];
    *side = r->mark_side[i];
    return 0;
}

int wb_mark_append(WbRecord* r, const Point3* pos, const Point3* dir, int side)
{
    const int n = r->mark_count;
    // Arrays kept after a count reset are reused; each grows by one entry.
    if (grow_one(&r->mark_pos, n) < 0 || grow_one(&r->mark_dir, n) < 0 || grow_one(&r->mark_side, n) < 0) return -1;
    // The entries are written once all three arrays have grown, and the count is raised last. A
    // failure halfway therefore leaves the count and the existing marks valid.
    r->mark_pos[n] = *pos;
    r->mark_dir[n] = *dir;
    r->mark_side[n] = side;
    r->mark_count = n + 1;
    return n + 1;
}

// Goes by the record's type, not the part's kind. Types 1, 2 and 16 get start and direction from
// the part's reference points; types 5, 25 and 29 get second as well. Other types return 0 with
// the record unchanged.
int partdata_wb_init_by_kind(ProjectModel* model, int part)
{
    WbRecord* r = wb_slot(model, part);
    if (!r) return -1;
    const int t = r->type;
    const bool one_point = t == 1 || t == 2 || t == 16, two_points = t == 5 || t == 25 || t == 29;
    if (!one_point && !two_points) return 0;
    RefPointTable* refs = &model->part_refpoints;
    const int n = model_refpoint_count_of(model, 4, part);
    // Defaults for a part with too few reference points: the origin, looking along negative z.
    r->start = Point3{0, 0, 0};
    r->direction = Point3{0, 0, -1};
    if (n >= 1) {
        model_refpoint_coords(part, 1, &r->start.x, &r->start.y, &r->start.z, refs);
        if (n >= 2) {
            Point3 b{};
            model_refpoint_coords(part, 2, &b.x, &b.y, &b.z, refs);
            // The direction leads from reference point 1 to point 2: (1, 0, 0) to (1, 0, 5) gives
            // (0, 0, 5), which becomes (0, 0, 1). If normalizing reports a negative code, the
            // default stays.
            Point3 v{b.x - r->start.x, b.y - r->start.y, b.z - r->start.z};
            if (math_normalize_point(&v) >= 0) r->direction = v;
        }
    }
    if (two_points) {
        // The third reference point supplies second, since the second one already served for the
        // direction. With fewer than three it becomes the origin.
        r->second = Point3{0, 0, 0};
        if (n > 2) model_refpoint_coords(part, 3, &r->second.x, &r->second.y, &r->second.z, refs);
    }
    return 0;
}

int partdata_wb_copy(ProjectModel* model, int part, ProjectModel* other, int other_part)
{
    const WbRecord* src = wb_slot(other, other_part);
    if (!other->parts.wb.items) return 0;
    if (!in_parts(model, part)) return 0;
    // The table is created here only when the source model has one, so copying between models
    // without records adds none.
    if (!model->parts.wb.items &&
        model_array_resize(model->parts.wb, model->parts.slots + 1, model_array_resize_rec232) < 0)
        return -8001;
    WbRecord* dst = model_array_slot(model->parts.wb, part);
    if (!dst || !src) return 0;
    // These three points remain the destination's own. They are saved because clearing the record
    // and the struct copy would both overwrite them.
    const Point3 start = dst->start, second = dst->second, direction = dst->direction;
    wb_record_clear(dst);
    *dst = *src;
    dst->start = start;
    dst->second = second;
    dst->direction = direction;
    // The struct copy brought in pointers that the source still owns. They are dropped before
    // duplicating, because setting a text or growing a mark array would otherwise free or resize
    // the source's memory. The count restarts at 0 so that wb_mark_append rebuilds the marks from
    // the first one.
    dst->tool_name = dst->macro_name = dst->text = nullptr;
    dst->mark_pos = dst->mark_dir = nullptr;
    dst->mark_side = nullptr;
    dst->mark_count = 0;
    set_dup_or_null(&dst->tool_name, src->tool_name);
    set_dup_or_null(&dst->macro_name, src->macro_name);
    set_dup_or_null(&dst->text, src->text);
    for (int i = 0; i < src->mark_count && src->mark_pos && src->mark_dir && src->mark_side; ++i)
        wb_mark_append(dst, &src->mark_pos[i], &src->mark_dir[i], src->mark_side[i]);
    return src->mark_count;
}

void partdata_wb_clear(ProjectModel* model, int part)
{
    if (WbRecord* r = model_array_slot(model->parts.wb, part)) wb_record_clear(r);
}

void partdata_wb_points_free(ProjectModel* model, int part)
{
    WbRecord* r = model_array_slot(model->parts.wb, part);
    if (r && r->mark_pos) wb_marks_free(r);
    // Also resets a count that partdata_wb_mark_count_set left on a record without mark positions.
    if (r) r->mark_count = 0;
}

// Takes the record's points anew from the reference points. The marks, the integer list and the
// size cache are dropped rather than moved along.
void partdata_motion_step_moved(ProjectModel* model, int part)
{
    partdata_wb_init_by_kind(model, part);
    partdata_wb_points_free(model, part);
    model_part_intlist_free(model, part);
    model_part_size_cache_reset(model, part);
}

void partdata_wb_move(ProjectModel* model, int to, int from)
{
    WbRecord* a = model_array_slot(model->parts.wb, to);
    WbRecord* b = model_array_slot(model->parts.wb, from);
    // Moving a record onto itself has to stop here, because clearing a would destroy the very
    // record to be moved.
    if (!a || !b || a == b) return;
    wb_record_clear(a);
    *a = *b;
    // Ownership has passed to a, so b is zeroed without freeing anything.
    std::memset(b, 0, sizeof *b);
}

void partdata_wb_table_free(ProjectModel* model)
{
    GrowArr<WbRecord>& t = model->parts.wb;
    // Visits every slot from last down to 0, not just the parts in use, so that records beyond the
    // part count release their memory too.
    for (int i = t.last; t.items && i >= 0; --i) wb_record_clear(&t.items[i]);
    model_array_resize(t, 0, model_array_resize_rec232);
    t.items = nullptr;
    t.last = 0;
}

namespace {

// Column c (0-based) of an int32 block of n values per column.
int read_int_column(FILE* stream, int32_t* out, int n, int column, int id, ProjFileReader* reader)
{
    // Column 0 finds the block by its id and later columns continue from there, so they have to be
    // read in order, starting at 0.
    return column == 0 ? projfile_block_read(stream, out, n, PF_TYPE_INT32, id, reader)
                       : projfile_block_read_next(stream, out, n, PF_TYPE_INT32, id, reader);
}

int read_double_column(FILE* stream, double* out, int n, int column, int id, ProjFileReader* reader)
{
    return column == 0 ? projfile_block_read(stream, out, n, PF_TYPE_DOUBLE, id, reader)
                       : projfile_block_read_next(stream, out, n, PF_TYPE_DOUBLE, id, reader);
}

// Texts are optional: if the strings cannot be opened, the records keep what they have. Strings
// count from 0 and records from 1, hence i - 1.
void read_texts(FILE* stream, ProjectModel* model, int n, int len_id, int txt_id, ProjFileReader* reader,
                void (*store)(WbRecord*, const char16_t*))
{
    BlockStrings t{};
    if (projfile_strings_open(&t, n, len_id, txt_id, 0, 0, stream, reader) >= 0) {
        char16_t buffer[256];
        for (int i = 1; i <= n; ++i) {
            projfile_strings_copy(&t, i - 1, buffer, 256);
            store(&model->parts.wb.items[i], buffer);
        }
    }
    projfile_strings_free(&t);
}

}  // namespace

// Nothing is rolled back on failure: after -1 the columns stored so far remain in the records.
int partdata_wb_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int n = model->parts.count;
    if (n < 1) return 0;
    // Each column is read whole before it is used.
    MemBuffer<int32_t> ints(n, mem_unset);
    // Three doubles per part, as the point columns need x, y and z; the dimension columns use only
    // the first n.
    MemBuffer<double> dbls(3 * int64_t(n), mem_unset);
    if (!ints.p || !dbls.p) return -1;
    if (read_int_column(stream, ints.p, n, 0, BLK_WB_INT1, reader) != 0) return -1;
    // The table is made only after the first column has been read, so a stream without that block
    // does not add one.
    if (partdata_wb_table_ensure(model) < 0) return -1;
    WbRecord* r = model->parts.wb.items;
    // Value i of a column belongs to part i + 1, because slot 0 is not a part.
    for (int i = 0; i < n; ++i) r[i + 1].type = ints.p[i];
    if (read_int_column(stream, ints.p, n, 1, BLK_WB_INT1, reader) != 0) return -1;
    for (int i = 0; i < n; ++i) r[i + 1].value_a = ints.p[i];

    // The order in this list is the column order within the block; changing it would put the
    // values into the wrong fields.
    double WbRecord::* const dims[6] = {&WbRecord::dim1, &WbRecord::dim2, &WbRecord::dim3,
                                        &WbRecord::dim4, &WbRecord::dim5, &WbRecord::dim6};
    for (int c = 0; c < 6; ++c) {
        if (read_double_column(stream, dbls.p, n, c, BLK_WB_DOUBLE1, reader) != 0) return -1;
        for (int i = 0; i < n; ++i) r[i + 1].*dims[c] = dbls.p[i];
    }
    // Column 1 of WB_INT2 is read only to reach the others.
    int32_t WbRecord::* const int2[4] = {nullptr, &WbRecord::int2_b, &WbRecord::int2_c, &WbRecord::int2_d};
    for (int c = 0; c < 4; ++c) {
        if (read_int_column(stream, ints.p, n, c, BLK_WB_INT2, reader) != 0) return -1;
        for (int i = 0; c > 0 && i < n; ++i) r[i + 1].*int2[c] = ints.p[i];
    }
    int32_t WbRecord::* const int3[2] = {&WbRecord::int3_a, &WbRecord::int3_b};
    for (int c = 0; c < 2; ++c) {
        // A failed read is tolerated here, unlike in the blocks above, and the field keeps its
        // value.
        if (read_int_column(stream, ints.p, n, c, BLK_WB_INT3, reader) != 0) continue;
        for (int i = 0; i < n; ++i) r[i + 1].*int3[c] = ints.p[i];
    }
    Point3 WbRecord::* const pts[3] = {&WbRecord::start, &WbRecord::second, &WbRecord::direction};
    for (int c = 0; c < 3; ++c) {
        if (read_double_column(stream, dbls.p, 3 * n, c, BLK_WB_DOUBLE2, reader) != 0) return -1;
        // Points are stored one after another, so part 2 has its x, y and z at 3, 4 and 5.
        for (int i = 0; i < n; ++i) r[i + 1].*pts[c] = Point3{dbls.p[3 * i], dbls.p[3 * i + 1], dbls.p[3 * i + 2]};
    }
    read_texts(stream, model, n, BLK_WB_UNI_LEN, BLK_WB_UNI_TXT, reader, wb_text_set);
    read_texts(stream, model, n, BLK_WB_TOOL_UNI_LEN, BLK_WB_TOOL_UNI_TXT, reader, wb_tool_name_set);
    read_texts(stream, model, n, BLK_WB_MY_MACRO_UNI_LEN, BLK_WB_MY_MACRO_UNI_TXT, reader, wb_macro_name_set);
    return 0;
}

int model_face_materials_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    // A file without this block is accepted and leaves the face materials as they are.
    if (projfile_block_count(BLK_FACE_MAT_PID, reader) == 0) return 0;
    const int n = model->faces.count;
    if (n < 1) return 0;
    MemBuffer<int32_t> ids(n + 1);
    if (!ids.p) return -8001;
    // Reading to p + 1 lines the ids up with the faces, which count from 1.
    if (projfile_block_read(stream, ids.p + 1, n, PF_TYPE_INT32, BLK_FACE_MAT_PID, reader) != 0) return -1;
    for (int i = 1; i <= n; ++i)
        if (int rc = model_face_material_set(model, i, ids.p[i]); rc < 0) return rc;
    return 0;
}

// Workshop-flag predicates.

namespace {

int ws_of(ProjectModel* model, int part) { return attr_part_workshop_flags_get(model, part); }
// "Bit 0x8000 clear": the low 16 bits read as a signed value are not negative.
bool bit8000_clear(int ws) { return int16_t(uint16_t(ws & 0xffff)) >= 0; }
bool kind_in(int kind, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}
// Bit 0x2 counts only while 0x400000 is clear: flags 0x400002 alone give false, but true with
// strict, where 0x400000 counts by itself. Bit 0x4 and the kinds 41, 42 and 78 count regardless.
bool special_rule(int ws, int kind, int strict)
{
    return ((ws & 0x2) && !(ws & 0x400000)) || (ws & 0x4) || (strict && (ws & 0x400000)) || kind_in(kind, {41, 42, 78});
}

}  // namespace

// Either 0x800 or 0x8 is enough, but 0x4000, 0x8000 and 0x400000 each rule the part out: flags 0x8
// give 1, 0x4008 give 0.
int partdata_has_wsflags_808(ProjectModel* model, int part)
{
    if (!in_parts(model, part)) return 0;
    const int ws = ws_of(model, part);
    return (ws & 0x808) && !(ws & 0xc000) && !(ws & 0x400000) ? 1 : 0;
}

int partdata_is_flagged_special_b(ProjectModel* model, int part, int strict)
{
    if (!in_parts(model, part)) return 0;
    const int ws = ws_of(model, part);
    // Tested first, so 0x4000 or 0x8000 rules out even kinds 41, 42 and 78;
    // partdata_is_flagged_special has no such test.
    if (ws & 0xc000) return 0;
    return (ws & 0xc0e) || (strict && (ws & 0x400000)) || kind_in(model_part_kind(model, part), {41, 42, 78}) ? 1 : 0;
}

int partdata_is_flagged_special(ProjectModel* model, int part, int strict)
{
    if (!in_parts(model, part)) return 0;
    return special_rule(ws_of(model, part), model_part_kind(model, part), strict) ? 1 : 0;
}

int partdata_has_wsflag_2_or_8(ProjectModel* model, int part)
{
    if (!in_parts(model, part)) return 0;
    const int ws = ws_of(model, part);
    return bit8000_clear(ws) && !(ws & 0x4000) && (ws & 0xa) ? 1 : 0;
}

int partdata_has_wsflags_c08(ProjectModel* model, int part)
{
    return in_parts(model, part) && (ws_of(model, part) & 0xc08) ? 1 : 0;
}

// Kinds 24, 27, 32 and 45 qualify whatever their flags. Other kinds need 0x4000 without 0x8000, so
// 0x4000 gives 1 and 0xc000 gives 0.
int partdata_is_attached_element(ProjectModel* model, int part)
{
    if (!in_parts(model, part)) return 0;
    const int ws = ws_of(model, part);
    return kind_in(model_part_kind(model, part), {24, 27, 32, 45}) || ((ws & 0x4000) && !(ws & 0x8000)) ? 1 : 0;
}

int partdata_has_wsflag_8000(ProjectModel* model, int part)
{
    if (!in_parts(model, part)) return 0;
    return kind_in(model_part_kind(model, part), {26, 31}) || (ws_of(model, part) & 0x8000) ? 1 : 0;
}

int partdata_is_wsflag_1000000_or_kind_42_96(ProjectModel* model, int part)
{
    if (!in_parts(model, part)) return 0;
    const int ws = ws_of(model, part);
    // Flags of 0 give 0 even for kinds 42 and 96.
    return ws != 0 && ((ws & 0x1000000) || kind_in(model_part_kind(model, part), {42, 96})) ? 1 : 0;
}

int partdata_has_wsflag_2000(ProjectModel* model, int part)
{
    return in_parts(model, part) && (ws_of(model, part) & 0x2000) ? 1 : 0;
}

// Looks at the flags alone; the kind plays no role. Bit 0x1 by itself still counts as plain.
int partdata_is_plain(ProjectModel* model, int part)
{
    if (!in_parts(model, part)) return 0;
    const int ws = ws_of(model, part);
    return ws == 0 || ws == 1 ? 1 : 0;
}

int partdata_has_wsflags_4001(ProjectModel* model, int part)
{
    if (!in_parts(model, part)) return 0;
    const int ws = ws_of(model, part);
    // Flags 0x4001 give 1. With 0xc001 the answer is 0, and partdata_has_wsflags_8001 holds
    // instead.
    return bit8000_clear(ws) && (ws & 0x4000) && (ws & 0x1) ? 1 : 0;
}

int partdata_has_wsflags_8001(ProjectModel* model, int part)
{
    if (!in_parts(model, part)) return 0;
    const int ws = ws_of(model, part);
    return (ws & 0x8000) && (ws & 0x1) ? 1 : 0;
}

int partdata_is_list_excluded(ProjectModel* model, int part, int keep_4001, int strict)
{
    if (part > 0) {
        // Comes first, so with keep_4001 such a part stays in the list whatever the tests below
        // would say.
        if (keep_4001 && partdata_has_wsflags_4001(model, part)) return 0;
        if (in_parts(model, part)) {
            const int ws = ws_of(model, part);
            if (special_rule(ws, model_part_kind(model, part), strict)) return 1;
            // Any one of 0x800, 0x400, 0x100, 0x40 and 0x8 excludes the part.
            if (ws & (0xc08 | 0x40 | 0x100)) return 1;
        }
    }
    // Also reached for part numbers of 0 or less, for which the type reads as 0 and does not
    // exclude.
    if (partdata_wb_type_is_18_20_22(model, part)) return 1;
    // A flat outline of banding strips is banding material, not a part of its own.
    return model_part_is_banding_outline(model, part) && !partdata_has_wsflags_4001(model, part) ? 1 : 0;
}
