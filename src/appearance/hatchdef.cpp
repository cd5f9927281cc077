/*
 * Keeps a model's table of hatch definitions: it adds, removes, finds, copies and compares
 * records, and converts old per-face hatch codes into them. Access by index goes through
 * hatch_def_get, which gives null for a bad index, and the record getters and setters turn that
 * null into 0 or no action. Definitions are stored by position but referred to by id, so a
 * position may change while the id stays. A definition names its pattern by id too and caches the
 * pattern's index, which is checked again on use. The last id search is remembered in one variable
 * shared by all models.
 */
#include "appearance/hatchdef.h"

#include <cmath>
#include <cstring>

#include "appearance/apptables.h"
#include "appearance/hatchpat.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "model/facetab.h"
#include "model/model.h"
#include "model/modelarr.h"

namespace {

HatchDefTable& tab(ProjectModel* model) { return model->appearance.hatch_defs; }

// Remembered across models: lookups come in runs for one model.
int g_last_hit = 0;

// The tolerance is absolute and does not scale with the values.
bool same(double a, double b) { return std::fabs(a - b) <= math_tolerance; }

}  // namespace

// Slot 0 is never handed out. The pointer is good until the table changes: adding may move the
// array, and removing shifts the records.
HatchDef* hatch_def_get(ProjectModel* model, int index)
{
    HatchDefTable& t = tab(model);
    return t.items && index >= 1 && index <= t.count ? &t.items[index] : nullptr;
}

// On failure *index stays 0 and the error code is returned. With fresh_id 0 the new record has id
// 0, and the caller must give it one.
int hatch_def_add(ProjectModel* model, int* index, int fresh_id)
{
    HatchDefTable& t = tab(model);
    *index = 0;
    void* items = t.items;
    // Works on a local copy of the pointer, so the table's own pointer changes only after the
    // resize succeeded.
    if (int rc = model_array_resize_elem(&items, &t.capacity, t.count + 1, sizeof(HatchDef), false); rc < 0) return rc;
    t.items = static_cast<HatchDef*>(items);
    *index = ++t.count;
    // The slot may hold values of an earlier definition, for example after the count was lowered.
    t.items[*index] = HatchDef{};
    if (fresh_id) t.items[*index].id = hatch_def_next_id(model);
    return 0;
}

// Later definitions move down by one, so indexes held elsewhere no longer fit, while ids remain
// good.
void hatch_def_remove(ProjectModel* model, int index)
{
    HatchDefTable& t = tab(model);
    if (!hatch_def_get(model, index)) return;
    // With count 5 and index 2, three records move: 3..5 go to 2..4. The freed last slot is then
    // cleared.
    std::memmove(&t.items[index], &t.items[index + 1], size_t(t.count - index) * sizeof(HatchDef));
    t.items[t.count] = HatchDef{};
    --t.count;
    g_last_hit = 0;
}

int hatch_def_count(ProjectModel* model) { return tab(model).count; }
// Changes the count alone: nothing is allocated or cleared, and n is held within 0..capacity.
void hatch_def_count_set(ProjectModel* model, int n)
{
    HatchDefTable& t = tab(model);
    t.count = n < 0 ? 0 : (n > t.capacity ? t.capacity : n);
}
// Uses up an id on each call: with last_id 7 it returns 8 and stores 8.
int hatch_def_next_id(ProjectModel* model) { return ++tab(model).last_id; }
// Takes the last id in use, not the next one; the following hatch_def_next_id returns id + 1.
void hatch_def_next_id_set(ProjectModel* model, int id) { tab(model).last_id = id; }

// Record forms hold the rules; the forms by index apply them to hatch_def_get's record.
#define REC_GET(name, type, expr) \
    type name(const HatchDef* d) { return d ? type(expr) : type{}; }
// The expression is evaluated only for a non-null record, so it may use d freely.
REC_GET(hatch_def_type_of, int, d->type)
REC_GET(hatch_def_rec_size_get, double, std::fabs(d->size))
REC_GET(hatch_def_rec_angle_get, double, d->angle)
REC_GET(hatch_def_rec_pen_get, int, d->pen)
REC_GET(hatch_def_rec_image_get, int, d->image)
REC_GET(hatch_def_rec_units_flag_get, int, d->type == 5 ? 0 : d->units_flag)
REC_GET(hatch_def_rec_orientation_flag_get, int, d->type == 5 ? 0 : d->orientation_flag)
REC_GET(hatch_def_rec_sizing_get, int, d->sizing)
namespace {
// These three have no public record form and serve the getters by index below.
REC_GET(id_of, int, d->id)
REC_GET(pattern_id_of, int, d->pattern_id)
REC_GET(linetype_of, int, d->line_type)
}  // namespace
#undef REC_GET

// The statement passed in uses the macro's own parameter names d and v.
#define REC_SET(name, type, stmt) \
    void name(HatchDef* d, type v)  \
    {                               \
        if (d) stmt;                \
    }
// Setting a pattern id does not reset the cached index; hatch_def_pattern_index notices the
// mismatch and searches again. Flags are cut to one byte, so pass 0 or 1: 256 would be stored as
// 0.
REC_SET(hatch_def_rec_type_set, int, d->type = v)
REC_SET(hatch_def_rec_pattern_id_set, int, d->pattern_id = v)
REC_SET(hatch_def_rec_image_set, int, d->image = v)
REC_SET(hatch_def_rec_units_flag_set, int, d->units_flag = uint8_t(v))
REC_SET(hatch_def_rec_orientation_flag_set, int, d->orientation_flag = uint8_t(v))
REC_SET(hatch_def_rec_angle_set, double, d->angle = v)
REC_SET(hatch_def_rec_size_set, double, d->size = v)
REC_SET(hatch_def_rec_linetype_set, int, d->line_type = v <= 0 ? 1 : v)
REC_SET(hatch_def_rec_pen_set, int, d->pen = v < 0 ? 0 : v)
REC_SET(hatch_def_rec_sizing_set, int, d->sizing = v)
namespace {
REC_SET(id_set, int, d->id = v)
}  // namespace
#undef REC_SET

// No range check is needed here, as a bad index becomes a null record, which the record form
// handles.
#define DEF_GET(name, type, rec) \
    type name(ProjectModel* model, int index) { return rec(hatch_def_get(model, index)); }
DEF_GET(hatch_def_type_get, int, hatch_def_type_of)
DEF_GET(hatch_def_id_get, int, id_of)
DEF_GET(hatch_def_pattern_id_get, int, pattern_id_of)
DEF_GET(hatch_def_linetype_get, int, linetype_of)
DEF_GET(hatch_def_angle_get, double, hatch_def_rec_angle_get)
DEF_GET(hatch_def_size_get, double, hatch_def_rec_size_get)
DEF_GET(hatch_def_pen_get, int, hatch_def_rec_pen_get)
DEF_GET(hatch_def_image_get, int, hatch_def_rec_image_get)
DEF_GET(hatch_def_sizing_get, int, hatch_def_rec_sizing_get)
DEF_GET(hatch_def_units_flag_get, int, hatch_def_rec_units_flag_get)
DEF_GET(hatch_def_orientation_flag_get, int, hatch_def_rec_orientation_flag_get)
#undef DEF_GET

#define DEF_SET(name, type, rec) \
    void name(ProjectModel* model, int index, type v) { rec(hatch_def_get(model, index), v); }
DEF_SET(hatch_def_type_set, int, hatch_def_rec_type_set)
DEF_SET(hatch_def_id_set, int, id_set)
DEF_SET(hatch_def_pattern_id_set, int, hatch_def_rec_pattern_id_set)
DEF_SET(hatch_def_image_set, int, hatch_def_rec_image_set)
DEF_SET(hatch_def_angle_set, double, hatch_def_rec_angle_set)
DEF_SET(hatch_def_size_set, double, hatch_def_rec_size_set)
DEF_SET(hatch_def_units_flag_set, int, hatch_def_rec_units_flag_set)
DEF_SET(hatch_def_orientation_flag_set, int, hatch_def_rec_orientation_flag_set)
DEF_SET(hatch_def_sizing_set, int, hatch_def_rec_sizing_set)
DEF_SET(hatch_def_linetype_set, int, hatch_def_rec_linetype_set)
DEF_SET(hatch_def_pen_set, int, hatch_def_rec_pen_set)
#undef DEF_SET

int hatch_def_display_class(ProjectModel* model, int index)
{
    // Types 3 and 4 are settled before the orientation flag is looked at, so the flag has no
    // effect on them.
    const HatchDef* d = hatch_def_get(model, index);
    if (!d || d->type == 0 || d->type == 5) return 0;
    if (d->type == 3) return 2;
    if (d->type == 4) return 3;
    return d->orientation_flag ? 4 : 1;
}

int hatch_def_pattern_index(ProjectModel* model, int index)
{
    HatchDef* d = hatch_def_get(model, index);
    if (!d || d->pattern_id == 0) return 0;
    // A cached index is trusted only while its pattern still has the id.
    if (d->pattern_index >= 1 && hatch_pattern_id_get(model, d->pattern_index) == d->pattern_id &&
        d->pattern_index <= hatch_pattern_count(model))
        return d->pattern_index;
    // A failed search stores -1, which does not pass the test above, so the next call searches
    // again and can find a pattern added since. Note that this query writes to the record.
    return d->pattern_index = hatch_pattern_find_by_id(model, d->pattern_id);
}

int hatch_def_find_by_id(ProjectModel* model, int id)
{
    if (id == 0) return 0;
    HatchDefTable& t = tab(model);
    // The remembered index may come from another model, so it counts only if it lies within this
    // table and its record has the id.
    if (g_last_hit >= 1 && g_last_hit <= t.count && t.items[g_last_hit].id == id) return g_last_hit;
    // Runs from the end, so among duplicate ids a new search finds the last one.
    for (int i = t.count; t.items && i >= 1; --i)
        if (t.items[i].id == id) return g_last_hit = i;
    return -1;
}

int hatch_def_equal_find(int* pattern_index, HatchDef* def, const HatchPattern* pattern, int count,
                         const HatchDef* defs, int pattern_count, const HatchPattern* patterns)
{
    // *pattern_index is written only on a match, so the caller must set it beforehand.
    if (pattern)
        for (int p = 1; patterns && p <= pattern_count; ++p)
            if (hatch_pattern_equal(&patterns[p], pattern)) {
                *pattern_index = p;
                // Taking over the id of the equal pattern lets the search below compare patterns
                // by id. Both def and defs must therefore use the ids of one model.
                def->pattern_id = patterns[p].id;
                break;
            }
    // A type 9 definition without a pattern id has nothing to be matched by, so it counts as new.
    if (def->type == 9 && def->pattern_id == 0) return 0;
    for (int i = 1; defs && i <= count; ++i) {
        const HatchDef& o = defs[i];
        if (o.pattern_id != def->pattern_id || o.image != def->image || o.type != def->type ||
            o.units_flag != def->units_flag || o.orientation_flag != def->orientation_flag ||
            o.line_type != def->line_type || o.pen != def->pen || !same(o.angle, def->angle))
            continue;
        // Type 6 is matched by its sizing and ignores the size; the other types do the reverse.
        if (def->type == 6 ? o.sizing == def->sizing : same(o.size, def->size)) return i;
    }
    return 0;
}

void hatch_def_copy_record(HatchDef* dst, const HatchDef* src, int copy_id)
{
    // Saved first because the assignment below overwrites it.
    const int id = dst->id;
    *dst = *src;
    // The cached index may not fit the destination's patterns, so it must be resolved anew.
    dst->pattern_index = 0;
    if (!copy_id) dst->id = id;
}

// The source's id comes along, but the pattern it names is not copied.
void hatch_def_copy_from(ProjectModel* model, int index, ProjectModel* other, int other_index)
{
    HatchDef* d = hatch_def_get(model, index);
    const HatchDef* s = hatch_def_get(other, other_index);
    if (d && s) hatch_def_copy_record(d, s, 1);
}

int hatch_def_copy_all(ProjectModel* model, ProjectModel* other)
{
    // The destination is emptied first, so model and other must differ. A failure further down
    // leaves it partly filled.
    hatch_free_all(model);
    const HatchDefTable& sd = other->appearance.hatch_defs;
    for (int i = 1; i <= sd.count; ++i) {
        int at = 0;
        if (hatch_def_add(model, &at, 0) < 0) return -1;
        *hatch_def_get(model, at) = sd.items[i];
    }
    // The records were added without fresh ids, so the counter is taken over here and new ids
    // continue after the source's last one.
    hatch_def_next_id_set(model, sd.last_id);
    // Patterns are added in the source's order, so indexes cached in the copied definitions still
    // fit.
    const HatchPatternTable& sp = other->appearance.patterns;
    for (int i = 1; i <= sp.count; ++i) {
        int at = 0;
        if (hatch_pattern_add(model, &at, 0) < 0 || hatch_pattern_copy(hatch_pattern_get(model, at), &sp.items[i], 1) < 0)
            return -1;
    }
    hatch_pattern_last_id_set(model, sp.last_id);
    return 0;
}

void hatch_free_all(ProjectModel* model)
{
    HatchDefTable& t = tab(model);
    mem_heap_free(t.items);
    // Clearing the pointer together with the counts makes hatch_def_get answer null until
    // something is added.
    t = HatchDefTable{};
    hatch_pattern_table_free(&model->appearance.patterns);
    g_last_hit = 0;
}

// Pairs start at element 0 for face 1, while records is indexed from 1.
int hatch_defs_from_legacy_ints(ProjectModel* model, const double* pairs, int n, HatchFaceRecord* records)
{
    for (int face = 1; face <= n; ++face) {
        const double s = pairs[2 * (face - 1)], t = pairs[2 * (face - 1) + 1];
        // The code packs three values. For 45.0312 the whole part is angle 45, the first two
        // decimals are line type 3 and the next two are pen 12. The fraction is taken from the
        // magnitude, so a negative angle decodes the same way.
        const double a = std::fabs(t) - std::floor(std::fabs(t));
        const double b = 100 * a - std::floor(100 * a);
        HatchDef d{};
        d.angle = std::trunc(t);
        d.size = std::fabs(s);
        // Adding a half before cutting rounds to the nearest whole number, as 3.12 gives 3 and a
        // product like 11.9999 gives 12.
        d.line_type = int32_t(std::trunc(100 * a + 0.5));
        d.pen = int32_t(std::trunc(100 * b + 0.5));
        // Tested before the range checks, because an angle of 2 means type 5 even with no line
        // type or pen.
        if (same(d.angle, 2))
            d.type = 5;
        else if (d.size < math_tolerance || a == 0 || d.line_type < 1 || d.line_type > 5 || d.pen < 1 || d.pen > 20)
            d.type = 0;
        else
            d.type = s >= math_tolerance ? 1 : 2;
        int unused = 0;
        // Faces with equal codes share one definition, since those added for earlier faces are
        // searched too. No pattern is passed, so the pattern index goes unused.
        int at = hatch_def_equal_find(&unused, &d, nullptr, hatch_def_count(model), tab(model).items, 0, nullptr);
        if (at == 0) {
            if (int rc = hatch_def_add(model, &at, 0); rc < 0) return rc;
            d.id = at;
            *hatch_def_get(model, at) = d;
            // The id was set directly, so the counter is raised to cover it but never lowered.
            if (tab(model).last_id < at) tab(model).last_id = at;
        }
        records[face].field[0] = hatch_def_id_get(model, at);
        // Field 2 is the face's cached definition index, which no longer fits the new id.
        records[face].field[2] = 0;
    }
    return 0;
}
